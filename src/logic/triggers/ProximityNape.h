#pragma once
// The proximity trigger by a query of the level's physics space: every frame,
// for each placed object of its class, the bodies overlapping a circle (or a
// box) around the object that belong to the target class or target object;
// the found object's position goes out on "x" and "y".

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "logic/Node.h"
#include "physics/AABB.h"

namespace physics {
class Body;
}

namespace logic::triggers {

class ProximityNape : public Node {
public:
    static constexpr const char* PATH = "logic.triggers.ProximityNape";
    static constexpr int32_t CIRCLE_PROXIMITY = 0;
    static constexpr int32_t BOX_PROXIMITY = 1;

    using Node::Node;
    static std::shared_ptr<ProximityNape> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    int32_t targetEntityId = 0;
    int32_t threshold = 32;
    bool once = true;
    int32_t targetClassId = 0;
    bool nearestOnly = false;
    int32_t delay = 0;
    bool firstObject = true;
    bool allObjects = false;
    bool contains = false;
    int32_t shape = CIRCLE_PROXIMITY;

    // Object id -> frame of its last report.
    std::map<int32_t, int32_t> triggered;
    EntityPtr targetObject;
    physics::AABB sampleAABB;
    std::vector<std::shared_ptr<physics::Body>> bodyList;
    std::string status;

    int32_t get_targetClassId() const { return targetClassId; }
    int32_t set_targetClassId(int32_t id);
    int32_t get_targetEntityId() const { return targetEntityId; }
    int32_t set_targetEntityId(int32_t id);
    void updateStatus();
    bool validateTarget(const EntityPtr& entity) const;

    bool get_active() const override { return true; }
    void trigger(const EntityPtr& entity, double time) override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
};

}  // namespace logic::triggers
