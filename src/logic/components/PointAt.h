#pragma once
// The Point-at node: "x" and "y" arriving for one object in the same frame
// turn the object so that its forward side faces the point (level pixels),
// within 180 degrees of its current rotation; "rot" reports the angle. A
// static body is made kinematic first so that it can turn. The pair is kept
// per object id until the object leaves the game.

#include <cstdint>
#include <map>
#include <memory>

#include "logic/Node.h"
#include "logic/components/FrameData.h"

namespace logic::components {

class PointAt : public Node {
public:
    static constexpr const char* PATH = "logic.components.PointAt";

    using Node::Node;
    static std::shared_ptr<PointAt> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // Object id -> the coordinates received in its current frame.
    std::map<int32_t, FrameData> states;

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    // A run-time object leaving the game drops its pair, so spawners that keep
    // making pointing objects do not grow the table.
    void onDespawn(const EntityPtr& entity) override;
};

}  // namespace logic::components
