#pragma once
// The proximity trigger by a query of the level's physics space: every frame,
// for each placed object of its class, the bodies overlapping a circle (or a
// box) around the object that belong to the target class or target object;
// the found object's position goes out on "x" and "y".

#include <map>
#include <memory>
#include <vector>

#include "logic/triggers/ProximityBase.h"
#include "physics/AABB.h"

namespace physics {
class Body;
}

namespace logic::triggers {

class ProximityNape : public ProximityBase {
public:
    static constexpr const char* PATH = "logic.triggers.ProximityNape";
    static constexpr int32_t CIRCLE_PROXIMITY = 0;
    static constexpr int32_t BOX_PROXIMITY = 1;

    using ProximityBase::ProximityBase;
    static std::shared_ptr<ProximityNape> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // Only bodies lying wholly inside the query shape count.
    bool contains = false;
    int32_t shape = CIRCLE_PROXIMITY;

    // Object id -> frame of its last report.
    std::map<int32_t, int32_t> triggered;
    physics::AABB sampleAABB;
    std::vector<std::shared_ptr<physics::Body>> bodyList;

    // The target object keeps a body of its own, which the query can find.
    int32_t set_targetEntityId(int32_t id) override;
    bool validateTarget(const EntityPtr& entity) const;
    // Whether a body the query found belongs to a target: the target object,
    // or any object of the target class, also when a target object is set
    // (the panel sets both when the user picks an object of a class).
    bool matchesFound(const core::Entity& entity) const;

    void trigger(const EntityPtr& entity, double time) override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
};

}  // namespace logic::triggers
