/*
 * Converts text signals to numbers through read(), while signals that carry only a value go on as
 * they are.
 */
#include "logic/data/ToNumber.h"

#include <cmath>

#include "logic/Port.h"
#include "logic/logic/Numeric.h"

namespace logic::data {

std::shared_ptr<ToNumber> ToNumber::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<ToNumber>(cls);
    n->name = "To Number";
    n->behaviorType = PATH;
    n->iconName = "label.png";
    n->passIndices = {true};
    n->inputNames = {"in"};
    n->outputNames = {"out"};
    const std::vector<int32_t> in = {Port::TEXT}, out = {Port::NUMBER};
    n->setup(record, 1, 1, &in, &out);
    n->helpLinkOverride = "ToNumber";
    return n;
}

double ToNumber::read(const std::string& text) {
    double v = logic::numeric::fullFloat(text);
    // Not-a-number becomes 0 so that it cannot spread into later arithmetic; infinity is let
    // through.
    return std::isnan(v) ? 0.0 : v;
}

void ToNumber::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // Text wins over the value: a signal with text "12" and value 5 sends 12. With neither,
    // nothing is sent.
    if (text)
        evaluateOutputs(entity, 0, read(*text), std::nullopt, nullptr);
    else if (value)
        evaluateOutputs(entity, 0, value, std::nullopt, nullptr);
    else
        endProfile();
}

}  // namespace logic::data
