#pragma once
// One named animation of a sprite: its frames (shared data) and its own
// playback state. An image holds one per name; each placed object's image
// holds clones that share the frame data and step on their own.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "assets/AnimationData.h"
#include "display/Point.h"

namespace display {
class Tileset;
}

namespace assets {

class Animation {
public:
    static constexpr int32_t STATE_NONE = 0;
    static constexpr int32_t STATE_PENDING = 1;
    static constexpr int32_t STATE_IDLE = 2;
    static constexpr int32_t STATE_REVERT = 3;
    // Serial of the last animation made (clones included).
    static int32_t ids;

    bool loop = false;
    int32_t priority = 0;
    bool running = false;
    int32_t goToState = STATE_NONE;
    std::function<void(int32_t)> stepCallBack;
    int32_t loops = 0;
    int32_t id = 0;
    bool done = false;
    std::shared_ptr<AnimationData> data;
    std::function<void()> completeCallback;
    bool revert = false;

    explicit Animation(std::string name, int32_t delay = 5);

    const std::string& get_name() const { return _name; }
    int32_t get_currentFrame() const { return _currentFrame; }
    // Tile id of the current frame (frame 0 before the first step; 0 when unknown).
    int32_t get_currentRectIndex() const;
    int32_t frameCount() const { return static_cast<int32_t>(data->frameOffsets.size()); }

    // Appends the cell (0, 0); the sprite sheet rewrites it at its next join.
    void addFrame();
    // Removes the current frame's offset (-1: the last one; past the end: none).
    void deleteFrame();
    int32_t step(int32_t n = 1);
    // Holds frame `frame` (counted from 1, clamped).
    void goTo(int32_t frame);
    void reset();
    // Same name, delay and loop flag; the very same frame data; own playback.
    std::shared_ptr<Animation> clone() const;
    std::optional<display::Point> currentFrameOffset() const;
    // Tile ids of every frame's atlas rectangle, reusing rectangles the tileset
    // already has.
    void updateGeometry(display::Tileset& tileset, int32_t w, int32_t h);

private:
    int32_t _currentFrame = -1;
    std::string _name;
};

}  // namespace assets
