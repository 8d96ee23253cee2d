/*
 * Turns each call into a plain 1.0 on the outputs: trigger goes through evaluate, so the node's
 * own trigger and a signal from outside take one path.
 */
#include "logic/triggers/Always.h"

namespace logic::triggers {

std::shared_ptr<Always> Always::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Always>(cls);
    n->name = "Always";
    n->outputNames = {"out"};
    n->iconName = "battery.png";
    n->behaviorType = PATH;
    n->setup(record, 0, 1);
    n->isTrigger = true;
    n->_active = true;
    return n;
}

void Always::trigger(const EntityPtr& entity, double) { evaluate(entity, 0, 1.0, std::nullopt, nullptr); }

void Always::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // The incoming value, text and list end here; just the index is passed on, which is 0 when
    // trigger made the call.
    evaluateOutputs(entity, index, 1.0, std::nullopt, nullptr);
}

void Always::reset(bool editing) {
    _active = true;
    Node::reset(editing);
}

}  // namespace logic::triggers
