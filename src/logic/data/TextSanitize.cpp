/*
 * Sorts signals by whether their text holds only permitted bytes. A text goes out unmodified on
 * either output; only the choice of output depends on the check.
 */
#include "logic/data/TextSanitize.h"

#include "logic/Port.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace logic::data {

std::shared_ptr<TextSanitize> TextSanitize::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<TextSanitize>(cls);
    n->name = "Text Sanitize";
    n->behaviorType = PATH;
    n->iconName = "label.png";
    n->passIndices = {true};
    n->inputNames = {"in"};
    n->outputNames = {"good", "bad"};
    const std::vector<int32_t> in = {Port::TEXT}, out = {Port::TEXT, Port::TEXT};
    n->setup(record, 1, 2, &in, &out);
    n->helpLinkOverride = "TextSanitize";
    return n;
}

void TextSanitize::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                            const List& list) {
    Node::evaluate(entity, index, value, text, list);
    bool good = true;
    Text out = text;
    if (text) {
        for (char c : *text) {
            // Where char is signed, byte 0xE9 would otherwise read as -23 instead of 233 and be
            // logged that way.
            int code = static_cast<unsigned char>(c);
            if (isASCII(code)) continue;
            LOG("TextSanitize scrubbing invalid char: '", std::string(1, c), "' code:", code);
            good = false;
        }
    } else if (value) {
        // A number without text is converted and goes out of "good" without the byte check.
        out = util::numberToText(*value);
    } else {
        // With neither text nor value, "bad" fires with no text.
        good = false;
    }
    evaluateOutputs(entity, good ? 0 : 1, std::nullopt, out, nullptr);
}

}  // namespace logic::data
