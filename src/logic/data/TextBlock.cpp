/*
 * Stores a text for each placed object and answers signals from it. Set replaces the stored text
 * and sends nothing; the other inputs work on the entry, or on the start text when there is none,
 * and send a result. Splits leave through output 1 and everything else through output 0. Only set
 * and add change the stored text.
 */
#include "logic/data/TextBlock.h"

#include "expr/Value.h"
#include "logic/Port.h"
#include "logic/triggers/SettingRows.h"
#include "util/Log.h"
#include "util/LooseJson.h"

namespace logic::data {

namespace {

Node::Json getTextBlockStart(const Node& n) { return static_cast<const TextBlock&>(n).get_startVal(); }
// A record without a start text starts from the empty text.
void setTextBlockStart(Node& n, const Node::Json& v) {
    static_cast<TextBlock&>(n).set_startVal(util::loose::toText(v).value_or(""));
}

const Node::Setting textBlockSettings[] = {{"startVal", &getTextBlockStart, &setTextBlockStart}, triggers::tagRow()};

// The text a signal brings: its text, else its value's text form ("null"
// when it has neither).
std::string textOf(const Value& value, const Text& text) { return text ? *text : value.toText(); }

}  // namespace

std::shared_ptr<TextBlock> TextBlock::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<TextBlock>(cls);
    n->name = "Text";
    n->behaviorType = PATH;
    n->passIndices = {false, true, true, true, true};
    n->inputNames = {"set", "get", "char", "+", "split"};
    n->outputNames = {"out", "split"};
    n->iconName = "label.png";
    const std::vector<int32_t> ins(5, Port::TEXT), outs = {Port::TEXT, Port::TEXT_LIST};
    n->setup(record, 5, 2, &ins, &outs);
    resetOnToggleMode[n] = true;
    n->serializable(record, textBlockSettings);
    return n;
}

const std::string& TextBlock::set_startVal(const std::string& text) {
    _startVal = text;
    setStatus(_startVal);
    return _startVal;
}

Text TextBlock::statusForm(const Text& text) {
    if (!text) return std::nullopt;
    if (*text == " ") return std::string("\" \"");
    if (text->empty()) return std::string("empty");
    return text;
}

void TextBlock::setStatus(const Text& text) { set_status(statusForm(text)); }

void TextBlock::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // This has to be asked before the branches below, because storing a text creates the entry and
    // the object would no longer look new.
    if (!states.has(entity)) noteRuntimeObject(entity);
    if (index == SET) {
        // A text wins over a list, and a list over the value. A text list of a and b is stored as
        // "a,b".
        std::string t = text ? *text : (list ? joinList(list, ",") : value.toText());
        const std::string& stored = states.set(entity, std::move(t));
        if (liveFor(entity)) setStatus(stored);
        endProfile();
        return;
    }
    // This refers to the stored text itself, so the append below lasts beyond this signal.
    std::string& own = states.getOr(entity, _startVal);
    switch (index) {
        case ADD: {
            own += textOf(value, text);
            if (BuilderState::live) setStatus(own);
            const std::string sent = own;  // the graph behind may change the entry
            evaluateOutputs(entity, 0, std::nullopt, sent, nullptr);
            return;
        }
        case CHAR: {
            // From the value, truncated; else the number the text begins with.
            // 0 (also "no number") is no position.
            const int64_t n = value ? value.toInt() : (text ? expr::leadingInt(*text) : 0);
            // With "abc" stored, 2 gives "b". A position of 0, below 0 or past the end gives the
            // empty text, which is still sent.
            std::string c = n >= 1 && n <= static_cast<int64_t>(own.size()) ? own.substr(n - 1, 1) : std::string();
            evaluateOutputs(entity, 0, std::nullopt, c, nullptr);
            return;
        }
        case SPLIT: {
            const std::string sep = textOf(value, text);
            LOG("split '", own, "' on '", sep, "'");
            List parts = newList();
            // The empty separator needs its own branch: find would match it at once without moving
            // forward, and the loop below would never end. Here each byte becomes a part, so an
            // empty text gives an empty list.
            if (sep.empty()) {
                for (char c : own) parts->emplace_back(std::string(1, c));
            } else {
                size_t from = 0;
                // Each turn takes the part before a separator and continues after it. Splitting
                // "a,,b" on "," gives "a", "" and "b".
                for (size_t at; (at = own.find(sep, from)) != std::string::npos; from = at + sep.size())
                    parts->emplace_back(own.substr(from, at - from));
                // What follows the last separator is a part too, even when empty: "a," gives "a"
                // and "". A text without the separator comes out whole, as one part.
                parts->emplace_back(own.substr(from));
            }
            evaluateOutputs(entity, 1, std::nullopt, std::nullopt, parts);
            return;
        }
        default: {
            const std::string sent = own;
            evaluateOutputs(entity, 0, std::nullopt, sent, nullptr);
            return;
        }
    }
}

void TextBlock::reset(bool) {
    states.dropResettable();
    // The status goes back to the start text because that is what objects whose entry was dropped
    // will read next.
    if (BuilderState::live) setStatus(_startVal);
}

void TextBlock::resetEntity(const EntityPtr& entity) {
    // An object without an entry needs nothing, as its next signal falls back to the start text
    // anyway.
    if (std::string* t = states.find(entity)) *t = _startVal;
}

void TextBlock::onDespawn(const EntityPtr& entity) { states.erase(entity); }

}  // namespace logic::data
