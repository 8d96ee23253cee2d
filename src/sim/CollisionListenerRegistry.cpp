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
    auto it = _pending.find(id);
    if (it == _pending.end()) return std::nullopt;
    return it->second;
}

}  // namespace sim
