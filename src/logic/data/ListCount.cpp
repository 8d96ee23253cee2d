/*
 * Turns each signal into a number, the size of its list, and keeps nothing between signals.
 */
#include "logic/data/ListCount.h"

namespace logic::data {

std::shared_ptr<ListCount> ListCount::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<ListCount>(cls);
    n->plainName = "List Count";
    n->name = n->plainName;
    n->behaviorType = PATH;
    n->passIndices = {true};
    n->inputNames = {"list"};
    n->outputNames = {"count"};
    n->iconName = "category.png";
    // The items are not looked at, so the port asks for no particular kind of list.
    const std::vector<int32_t> ins = {Port::ANY_LIST}, outs = {Port::NUMBER};
    n->setup(record, 1, 1, &ins, &outs);
    n->helpLinkOverride = "ListCount";
    return n;
}

void ListCount::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // No list counts as an empty one.
    const int32_t count = list ? static_cast<int32_t>(list->size()) : 0;
    // The input's index serves as the output's: the node has one of each, so both are 0.
    evaluateOutputs(entity, index, count, std::nullopt, nullptr);
}

}  // namespace logic::data
