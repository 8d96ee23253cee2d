#pragma once
// Stand-in for the interface of a level's physics world, as placed objects and
// the level use it. The physics-simulation layer replaces it.

#include <memory>

#include "sim/CollisionMerger.h"

namespace core {
class Entity;
class IPhysics;
}  // namespace core

namespace sim {

class ISim {
public:
    virtual ~ISim() = default;

    std::shared_ptr<CollisionMerger> collisionMerger = std::make_shared<CollisionMerger>();

    // Builds the object's shapes from its class and adds its body to the world.
    virtual void addBody(const std::shared_ptr<core::Entity>& entity, bool collides = true, bool solid = true) = 0;
    // Removes a body from the world.
    virtual void destroyPhysics(const std::shared_ptr<core::IPhysics>& body) = 0;
    // Empties the world (the level unloads).
    virtual void cleanup() {}
    // One fixed step.
    virtual void update() {}
    // Redraws the debug drawing.
    virtual void render() {}
};

}  // namespace sim
