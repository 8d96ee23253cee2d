#pragma once
// The Toggle node: a signal into "in" leaves through the object's current
// output, out1 or out2; "next" moves the object to the other one, back and
// forth with `loop`, or once to out2 for good without it.

#include <cstdint>
#include <memory>

#include "logic/logic/EntityStates.h"
#include "logic/logic/LogicNode.h"

namespace logic::logic {

class FlipFlop : public LogicNode {
public:
    static constexpr const char* PATH = "logic.logic.FlipFlop";

    using LogicNode::LogicNode;
    static std::shared_ptr<FlipFlop> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    bool loop = true;
    // The output every object starts at: 0 out1, 1 out2.
    int32_t initialState = 0;
    EntityStates<int32_t> states;

    // The icon upside down while the shown object is at out1.
    void updateIcon(bool atFirst) { flipIcon(atFirst); }

    void evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                  const List& list = nullptr) override;
    void onDespawn(const EntityPtr& entity) override;
    void reset(bool editing) override;
};

}  // namespace logic::logic
