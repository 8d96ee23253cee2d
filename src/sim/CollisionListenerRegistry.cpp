/*
 * Keeps one shared registry that is created on first use and maps object ids to callback types.
 * After a reset, holders of the old pointer keep the old registry, while the next get_instance
 * makes an empty one.
 */
#include "sim/CollisionListenerRegistry.h"

namespace sim {

std::shared_ptr<CollisionListenerRegistry>& CollisionListenerRegistry::slot() {
    static std::shared_ptr<CollisionListenerRegistry> instance;
    return instance;
}

std::shared_ptr<CollisionListenerRegistry> CollisionListenerRegistry::get_instance() {
    auto& s = slot();
    if (!s) s = std::make_shared<CollisionListenerRegistry>();
    return s;
}

void CollisionListenerRegistry::resetInstance() { slot().reset(); }

std::optional<physics::CbType> CollisionListenerRegistry::collisionTypeForEntityId(int32_t id) const {
    auto it = entityCollisionTypes.find(id);
    if (it == entityCollisionTypes.end()) return std::nullopt;
    return it->second;
}

// Registering the same id twice gives two different types; listeners built on the first no longer
// match what collisionTypeForEntityId returns.
physics::CbType CollisionListenerRegistry::register_(int32_t id) {
    auto type = physics::CbType::create();
    entityCollisionTypes.insert_or_assign(id, type);
    pendingRegistrations[id] = true;
    return type;
}

}  // namespace sim
