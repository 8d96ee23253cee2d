#pragma once
// A sprite with a timeline; ours has a single frame and is used as a plain root container.

#include "display/Sprite.h"

namespace display {

class MovieClip : public Sprite {
public:
    std::string className() const override { return "MovieClip"; }
    int get_currentFrame() const { return 1; }
    int get_totalFrames() const { return 1; }
    void play() {}
    void stop() {}
};

}  // namespace display
