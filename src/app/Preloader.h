#pragma once
// The view shown while the packaged library loads. It draws nothing; making it
// turns the stage black, so the stage is black wherever nothing is drawn.

#include <memory>

#include "display/Sprite.h"

namespace display {
class Stage;
}

class Preloader : public display::Sprite {
public:
    static std::shared_ptr<Preloader> create(const std::shared_ptr<display::Stage>& stage);

    void this_onProgress(display::Event&) {}
    void this_onComplete(display::Event&) {}

    std::string className() const override { return "Preloader"; }
};
