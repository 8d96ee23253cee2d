#pragma once
// A level's physics world as the level, its placed objects, the particle
// emitters and the ray-cast node reach it.

#include <cstdint>
#include <memory>

#include "math/Vector2D.h"
#include "sim/CollisionMerger.h"

namespace core {
class Entity;
class IPhysics;
class Particle;
}  // namespace core

namespace sim {

class ISim {
public:
    virtual ~ISim() = default;

    // The level's merged static colliders.
    std::shared_ptr<CollisionMerger> collisionMerger = std::make_shared<CollisionMerger>();

    // addBody for the particle's placed object.
    virtual void addParticle(const std::shared_ptr<core::Particle>&, bool = true, bool = true) {}
    // Builds the object's shapes from its class and adds its body to the world.
    virtual void addBody(const std::shared_ptr<core::Entity>& entity, bool collides = true, bool solid = true) = 0;
    // Kept for older callers; every cast goes through raycast2.
    virtual std::shared_ptr<core::Entity> raycast(const math::Vector2D&, const math::Vector2D&, int32_t) {
        return nullptr;
    }
    // The first qualifying object along the ray, or null.
    virtual std::shared_ptr<core::Entity> raycast2(const math::Vector2D&, const math::Vector2D&, double, int32_t,
                                                   int32_t, bool) {
        return nullptr;
    }
    // Empties the world when its level unloads.
    virtual void cleanup() {}
    // Takes a body out of the world.
    virtual void destroyPhysics(const std::shared_ptr<core::IPhysics>& body) = 0;
    // Steps the world once.
    virtual void update() {}
    // Redraws the debug overlay.
    virtual void render() {}
};

}  // namespace sim
