/*
 * Turns an incoming text into a number signal on the single output.
 */
#include "logic/data/TextLength.h"

#include "logic/Port.h"

namespace logic::data {

std::shared_ptr<TextLength> TextLength::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<TextLength>(cls);
    n->name = "Text Length";
    n->behaviorType = PATH;
    n->iconName = "label.png";
    n->passIndices = {true};
    n->inputNames = {"in"};
    n->outputNames = {"out"};
    const std::vector<int32_t> in = {Port::TEXT}, out = {Port::NUMBER};
    n->setup(record, 1, 1, &in, &out);
    n->helpLinkOverride = "TextLength";
    return n;
}

void TextLength::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // Counts bytes, so "é" in UTF-8 gives 2. A signal without text gives 0, the same as an empty
    // text, and its own value is not passed on.
    evaluateOutputs(entity, 0, text ? double(text->size()) : 0.0, std::nullopt, nullptr);
}

}  // namespace logic::data
