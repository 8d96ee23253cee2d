#pragma once
// Stand-in for the registry of per-object collision callback types that
// collision nodes ask for before the object's body exists. The physics-
// simulation layer replaces it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "physics/CbType.h"

namespace sim {

class CollisionListenerRegistry {
public:
    static std::shared_ptr<CollisionListenerRegistry> get_instance();
    static void resetInstance();

    void registerEntityId(int32_t id, physics::CbType type) { _pending.insert_or_assign(id, type); }
    bool hasPendingRegistration(int32_t id) const { return _pending.count(id) > 0; }
    std::optional<physics::CbType> collisionTypeForEntityId(int32_t id) const;

private:
    static std::shared_ptr<CollisionListenerRegistry>& slot();
    std::map<int32_t, physics::CbType> _pending;
};

}  // namespace sim
