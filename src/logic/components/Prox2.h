#pragma once
// The Proximity node: "check" searches the current level's physics space for
// bodies overlapping a circle (or a square) around the evaluating object and
// sends the position of each object found that is the target object or of the
// target class (or a class below it): x out of "x", then y out of "y". Modes:
// the first match, the nearest one, or every one. "dist" sets the search
// distance of one object; others use the node's default.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "logic/Node.h"
#include "physics/AABB.h"

namespace physics {
class Body;
}

namespace logic::components {

class Prox2 : public Node {
public:
    static constexpr const char* PATH = "logic.components.Prox2";
    static constexpr int32_t CIRCLE = 0;
    static constexpr int32_t BOX = 1;

    using Node::Node;
    static std::shared_ptr<Prox2> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // Default search distance in pixels: the circle's radius, half the square's side.
    int32_t threshold = 32;
    bool nearestOnly = false;
    bool firstObject = true;
    bool allObjects = false;
    physics::AABB sampleAABB;
    int32_t shape = CIRCLE;
    // Only bodies lying wholly inside the shape count.
    bool contains = false;
    std::vector<EntityPtr> targetObjects;
    std::vector<std::shared_ptr<physics::Body>> bodyList;
    // Object id -> its own search distance.
    std::map<int32_t, int32_t> thresholds;

    int32_t get_targetEntityId() const { return _targetEntityId; }
    // A chosen object keeps a body of its own (it is never merged into the
    // shared static colliders), so the search can find it.
    int32_t set_targetEntityId(int32_t id);
    int32_t get_targetClassId() const { return _targetClassId; }
    // Choosing a class forgets the chosen object.
    int32_t set_targetClassId(int32_t id);
    // The status line names the target class (empty when there is none).
    void updateStatus();

    bool get_active() const override { return true; }
    void readSettings(const Json& record) override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    // Fills the first entries of `out` with the objects found; returns how many.
    int32_t checkProx(const EntityPtr& entity, std::vector<EntityPtr>& out, int32_t distance);
    bool validateTarget(const EntityPtr& entity) const;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
    // Also hides the editor's preview of the search distance.
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;

private:
    int32_t _targetEntityId = 0;
    int32_t _targetClassId = 0;
};

}  // namespace logic::components
