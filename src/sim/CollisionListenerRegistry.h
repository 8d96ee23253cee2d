#pragma once
// One collision callback type per placed-object id, handed out to collision
// nodes that watch one particular object, and remembered for the whole run so
// that a body built later for that object carries the type too.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "physics/CbType.h"

namespace sim {

class CollisionListenerRegistry {
public:
    static std::shared_ptr<CollisionListenerRegistry> get_instance();
    // Drops the registry (between tests); nothing in the program calls it.
    static void resetInstance();

    // Ids that were given to register_; an entry leaves only through clearPendingRegistration.
    std::map<int32_t, bool> pendingRegistrations;
    std::map<int32_t, physics::CbType> entityCollisionTypes;

    bool isRegistered(int32_t id) const { return entityCollisionTypes.count(id) > 0; }
    std::optional<physics::CbType> collisionTypeForEntityId(int32_t id) const;
    bool hasPendingRegistration(int32_t id) const { return pendingRegistrations.count(id) > 0; }
    bool clearPendingRegistration(int32_t id) { return pendingRegistrations.erase(id) > 0; }
    // A fresh type for the id, replacing any earlier one; the id becomes pending.
    // (`register` is reserved in C++.)
    physics::CbType register_(int32_t id);

private:
    static std::shared_ptr<CollisionListenerRegistry>& slot();
};

}  // namespace sim
