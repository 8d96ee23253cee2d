/*
 * Passes each incoming signal straight on to the DESKTOP output; the other two outputs exist as
 * ports but get no signal from here.
 */
#include "logic/logic/DeviceCheck.h"

namespace logic::logic {

std::shared_ptr<DeviceCheck> DeviceCheck::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<DeviceCheck>(cls);
    n->name = "DeviceCheck";
    n->behaviorType = PATH;
    n->iconName = "nokia_s60.png";
    n->passIndices = {true};
    n->inputNames = {"in"};
    n->outputNames = {"browser", "mobile", "desktop"};
    n->setup(record, 1, 3);
    return n;
}

void DeviceCheck::evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                           const List& list) {
    // The base handles the signal first; value, text and list then go on unchanged, whatever the
    // input index.
    Node::evaluate(entity, index, value, text, list);
    evaluateOutputs(entity, DESKTOP, value, text, list);
}

}  // namespace logic::logic
