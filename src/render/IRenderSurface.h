#pragma once
// Stand-in for the interface of a level's render surface, as placed objects and
// the level use it. The rendering layer replaces it.

#include <memory>

#include "display/Rectangle.h"
#include "math/Vector2D.h"

namespace core {
class Entity;
}

namespace render {

class IRenderSurface {
public:
    virtual ~IRenderSurface() = default;

    // The camera scroll of the level.
    math::Vector2D scroll;
    // The visible area in view coordinates.
    display::Rectangle viewRect;

    // Sprite mode (edit) shows the objects' images instead of the tilemaps.
    virtual bool set_spriteMode(bool value) { return value; }
    // layer: 0 background, 1 game, 2 user interface. tileOnly: no sprite of its
    // own in sprite mode.
    virtual void insert(const std::shared_ptr<core::Entity>& entity, int layer, bool tileOnly) = 0;
    virtual void remove(const std::shared_ptr<core::Entity>& entity, int layer, bool flag) = 0;
    virtual void resize() {}
    virtual void render() {}
    virtual void setMaskEnabled(bool) {}
    virtual void bgDirty() {}
    virtual void cleanup() {}
    // The camera zoom: the horizontal scale of the game-layer container.
    virtual double zoom() const { return 1; }
};

}  // namespace render
