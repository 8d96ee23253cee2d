/*
 * Draws, measures, hashes and hit-tests a container's own vector graphics, treating empty graphics
 * as absent in each case. Dragging is handed to the stage, which holds all the drag state.
 */
#include "display/Sprite.h"

#include "display/Renderer.h"
#include "display/Stage.h"
#include "util/Log.h"

namespace display {

Sprite::Sprite() : _graphics(std::make_unique<Graphics>()) {}
Sprite::~Sprite() = default;

void Sprite::startDrag(bool lockCenter, std::optional<Rectangle> bounds) {
    auto stage = get_stage();
    if (!stage) {
        LOG("ERROR - startDrag: the sprite is not on a stage");
        return;
    }
    stage->beginDrag(std::static_pointer_cast<Sprite>(self()), lockCenter, bounds);
}

void Sprite::stopDrag() {
    // Off a stage this does nothing. On one, endDrag compares pointers, so stopping this sprite
    // leaves another sprite's drag running.
    if (auto stage = get_stage()) stage->endDrag(this);
}

void Sprite::renderContent(Renderer& renderer) {
    if (!_graphics->isEmpty()) renderer.drawVector(_cache, *_graphics);
}

// Graphics versions are never reused, even across objects.
void Sprite::hashContent(RenderHash& h) const {
    h.add(_graphics->isEmpty());
    h.add(_graphics->paintVersion());
}

Rectangle Sprite::contentBounds() const { return _graphics->isEmpty() ? Rectangle() : _graphics->paintBounds(); }

bool Sprite::hitTestContent(double x, double y) const { return !_graphics->isEmpty() && _graphics->hitTest(x, y); }

}  // namespace display
