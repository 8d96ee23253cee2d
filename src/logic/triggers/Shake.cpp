/*
 * Builds a trigger node with one output and no inputs; trigger() ends in the empty evaluate(), so
 * no signal leaves it, and reset() clears _active before the base class resets.
 */
#include "logic/triggers/Shake.h"

namespace logic::triggers {

std::shared_ptr<Shake> Shake::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Shake>(cls);
    n->name = "Shake";
    n->outputNames = {"out"};
    n->iconName = "iphone.png";
    n->behaviorType = PATH;
    n->setup(record, 0, 1);
    n->isTrigger = true;
    return n;
}

void Shake::trigger(const EntityPtr& entity, double) { evaluate(entity, 0, 1.0, std::nullopt, nullptr); }

void Shake::reset(bool editing) {
    _active = false;
    Node::reset(editing);
}

}  // namespace logic::triggers
