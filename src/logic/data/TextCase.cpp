/*
 * Changes the case of a passing text and sends it on at once. The mode is the only state, shared
 * by all objects, and the incoming text is left as it was because the work is done on a copy.
 */
#include "logic/data/TextCase.h"

#include "logic/Port.h"
#include "util/LooseJson.h"

namespace logic::data {

namespace {

// Only the letters a to z are changed. Other bytes, including those of multi-byte characters, pass
// through, so the length stays the same.
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

Node::Json getTextCaseMode(const Node& n) { return static_cast<const TextCase&>(n).mode; }
void setTextCaseMode(Node& n, const Node::Json& v) { static_cast<TextCase&>(n).mode = util::loose::toInt(v); }

const Node::Setting textCaseSettings[] = {{"mode", &getTextCaseMode, &setTextCaseMode}};

}  // namespace

std::shared_ptr<TextCase> TextCase::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<TextCase>(cls);
    n->name = "Text Case";
    n->behaviorType = PATH;
    n->iconName = "label.png";
    n->passIndices = {false};
    n->inputNames = {"in"};
    n->outputNames = {"out"};
    const std::vector<int32_t> types = {Port::TEXT};
    n->setup(record, 1, 1, &types, &types);
    n->serializable(record, textCaseSettings);
    return n;
}

std::string TextCase::apply(std::string text) const {
    if (mode == UPPER)
        for (char& c : text) c = upper(c);
    else if (mode == LOWER)
        for (char& c : text) c = lower(c);
    else if (mode == FIRST && !text.empty())
        text[0] = upper(text[0]);
    return text;
}

void TextCase::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // A signal with only a value or a list ends here and nothing is sent.
    if (!text) {
        endProfile();
        return;
    }
    evaluateOutputs(entity, 0, value, apply(*text), nullptr);
}

}  // namespace logic::data
