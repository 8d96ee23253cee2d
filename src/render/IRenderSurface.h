#pragma once
// Stand-in for the interface of a level's render surface, as placed objects use
// it. The rendering layer replaces it.

#include <memory>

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

    // layer: 0 background, 1 game, 2 user interface. tileOnly: no sprite of its
    // own in sprite mode.
    virtual void insert(const std::shared_ptr<core::Entity>& entity, int layer, bool tileOnly) = 0;
    virtual void remove(const std::shared_ptr<core::Entity>& entity, int layer, bool flag) = 0;
};

}  // namespace render
