/*
 * Does its work in evaluate alone and keeps nothing between signals: each one overwrites the
 * clipboard and is sent on as text.
 */
#include "logic/data/ClipboardCopy.h"

#include "display/Clipboard.h"
#include "logic/Port.h"
#include "util/Numbers.h"

namespace logic::data {

std::shared_ptr<ClipboardCopy> ClipboardCopy::create(const std::weak_ptr<core::EntityClass>& cls,
                                                     const Json* record) {
    auto n = std::make_shared<ClipboardCopy>(cls);
    n->name = "Clipboard";
    n->behaviorType = PATH;
    n->iconName = "clipboard_invoice.png";
    n->passIndices = {true};
    n->inputNames = {"copy"};
    n->outputNames = {"out"};
    const std::vector<int32_t> types = {Port::TEXT};
    n->setup(record, 1, 1, &types, &types);
    n->helpLinkOverride = "Clipboard";
    return n;
}

void ClipboardCopy::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                             const List& list) {
    Node::evaluate(entity, index, value, text, list);
    auto& clipboard = display::Clipboard::generalClipboard();
    clipboard.clear();
    // Text wins over a value, even when it is empty; "empty" is written only for a signal with
    // neither.
    std::string copied = text ? *text : value ? util::numberToText(*value) : std::string("empty");
    clipboard.setData(display::ClipboardFormats::TEXT_FORMAT, copied);
    // A number has become text by now: a value of 5 leaves as text, in line with the TEXT port.
    evaluateOutputs(entity, 0, std::nullopt, copied, nullptr);
}

}  // namespace logic::data
