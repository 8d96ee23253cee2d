/*
 * Keeps a frame index that moves through frame cells held in shared data, and maps those cells to
 * tile ids. The index is -1 before the first step; step moves it and goTo pins it, while the
 * owning image decides when to call step. Editing frames changes the data for every clone, but
 * index, loop count and flags belong to each one.
 */
#include "assets/Animation.h"

#include "display/Rectangle.h"
#include "display/Tileset.h"

namespace assets {

int32_t Animation::ids = 0;

Animation::Animation(std::string name, int32_t delay)
    : data(std::make_shared<AnimationData>()), _name(std::move(name)) {
    done = false;
    goToState = STATE_NONE;
    _currentFrame = -1;
    data->delay = delay;
    id = ++ids;
    // With no frames yet this step wraps, so a new animation stands at frame 0 with loops at 1,
    // not at -1.
    step();
}

int32_t Animation::get_currentRectIndex() const {
    size_t i = static_cast<size_t>(std::max(_currentFrame, 0));
    return i < data->geometryBuffer.size() ? data->geometryBuffer[i] : 0;
}

void Animation::addFrame() { data->frameOffsets.emplace_back(0, 0); }

void Animation::deleteFrame() {
    auto& offsets = data->frameOffsets;
    if (offsets.empty()) return;
    if (_currentFrame == -1) {
        offsets.pop_back();
    } else if (_currentFrame >= 0 && static_cast<size_t>(_currentFrame) < offsets.size()) {
        offsets.erase(offsets.begin() + _currentFrame);
    }
}

// Without loop, arriving at the last frame sets done but keeps that frame: with 3 frames, index 2
// is done. One more step would wrap to 0 and count a loop.
int32_t Animation::step(int32_t n) {
    _currentFrame += n;
    int32_t count = frameCount();
    if (_currentFrame == count - 1 && !loop) {
        done = true;
    } else if (_currentFrame >= count) {
        _currentFrame = 0;
        ++loops;
    } else if (_currentFrame < 0) {
        _currentFrame = count - 1;
    }
    if (stepCallBack) stepCallBack(_currentFrame);
    return _currentFrame;
}

// The pending state stops the image from advancing the frame until reset. With 3 frames, 2 gives
// index 1, 5 gives index 2 and 0 gives index 0.
void Animation::goTo(int32_t frame) {
    goToState = STATE_PENDING;
    int32_t count = frameCount();
    if (frame > count) {
        _currentFrame = count - 1;
    } else if (frame <= 0) {
        _currentFrame = 0;
    } else {
        _currentFrame = frame - 1;
    }
}

void Animation::reset() {
    running = false;
    loops = 0;
    _currentFrame = -1;
    goToState = STATE_NONE;
    done = false;
}

std::shared_ptr<Animation> Animation::clone() const {
    auto copy = std::make_shared<Animation>(_name, data->delay);
    copy->loop = loop;
    // Replaces the empty data the constructor made, so both animations now see the same frames and
    // tile ids.
    copy->data = data;
    return copy;
}

std::optional<display::Point> Animation::currentFrameOffset() const {
    if (_currentFrame < 0 || _currentFrame >= frameCount()) return std::nullopt;
    return data->frameOffsets[static_cast<size_t>(_currentFrame)];
}

void Animation::updateGeometry(display::Tileset& tileset, int32_t w, int32_t h) {
    auto& buffer = data->geometryBuffer;
    for (size_t i = 0; i < data->frameOffsets.size(); ++i) {
        const auto& off = data->frameOffsets[i];
        // Cells become pixels: cell (2, 1) at 32 x 32 starts at (64, 32). An equal rectangle is
        // looked up first so that repeated calls add no duplicates.
        display::Rectangle rect(off.x * w, off.y * h, w, h);
        int32_t tileId = -1;
        for (int32_t r = 0; r < tileset.get_numRects(); ++r) {
            auto existing = tileset.getRect(r);
            if (existing && existing->x == rect.x && existing->y == rect.y && existing->width == rect.width &&
                existing->height == rect.height) {
                tileId = r;
                break;
            }
        }
        if (tileId < 0) tileId = tileset.addRect(rect);
        if (buffer.size() <= i) buffer.resize(i + 1, 0);
        buffer[i] = tileId;
    }
}

}  // namespace assets
