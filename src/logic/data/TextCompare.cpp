/*
 * Keeps one text per object from input A and, on input B, tests it against the incoming text and
 * passes the signal to one of two outputs. The map is keyed by weak reference, so it keeps no
 * object alive. A signal on B leaves the stored text as it is, so one A can serve many B signals.
 */
#include "logic/data/TextCompare.h"

#include <algorithm>

#include "core/Entity.h"
#include "logic/Port.h"
#include "util/LooseJson.h"
#include "util/Log.h"

namespace logic::data {

namespace {

Node::Json getHsv(const Node& n) { return static_cast<const TextCompare&>(n).hsv; }
void setHsv(Node& n, const Node::Json& v) { static_cast<TextCompare&>(n).hsv = util::loose::toText(v).value_or(""); }
Node::Json getTextCompareMode(const Node& n) { return static_cast<const TextCompare&>(n).mode; }
void setTextCompareMode(Node& n, const Node::Json& v) { static_cast<TextCompare&>(n).mode = util::loose::toInt(v); }

const Node::Setting textCompareSettings[] = {{"hsv", &getHsv, &setHsv}, {"mode", &getTextCompareMode, &setTextCompareMode}};

}  // namespace

std::shared_ptr<TextCompare> TextCompare::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<TextCompare>(cls);
    n->name = "Text Compare";
    n->behaviorType = PATH;
    n->iconName = "label.png";
    n->passIndices = {false, true};
    n->inputNames = {"A", "B"};
    n->outputNames = {"yes", "no"};
    const std::vector<int32_t> types = {Port::TEXT, Port::TEXT};
    n->setup(record, 2, 2, &types, &types);
    resetOnToggleMode[n] = true;
    n->serializable(record, textCompareSettings);
    return n;
}

bool TextCompare::test(const std::string& a, const std::string& b) const {
    switch (mode) {
        case EQUALS: return a == b;
        // An empty b is found in any a, so an empty incoming text matches here and in STARTS_WITH.
        case CONTAINS: return a.find(b) != std::string::npos;
        // compare() clamps to the length of a, so a shorter a is unequal: "ab" does not start with
        // "abc".
        case STARTS_WITH: return a.compare(0, b.size(), b) == 0 && a.size() >= b.size();
        case CONTAINED_IN: return b.find(a) != std::string::npos;
        default: return false;
    }
}

void TextCompare::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (!text) {
        endProfile();
        return;
    }
    if (index == 0) {
        states[entity] = *text;
        if (entity && entity->get_id() < 0 && entity->nodeRefs) {
            auto self = shared_from_this();
            auto& refs = *entity->nodeRefs;
            // The search keeps the node from being listed twice when A fires again.
            if (std::find(refs.begin(), refs.end(), self) == refs.end()) refs.push_back(self);
        }
        endProfile();
        return;
    }
    auto it = states.find(entity);
    // The stored text is a, the incoming one b: stored "red door" and incoming "red" match in
    // CONTAINS but not in CONTAINED_IN.
    bool match = test(it != states.end() ? it->second : hsv, *text);
    LOG("match found:", match ? "true" : "false");
    evaluateOutputs(entity, match ? 0 : 1, value, text, list);
}

void TextCompare::onDespawn(const EntityPtr& entity) { states.erase(entity); }

void TextCompare::reset(bool) {
    for (auto it = states.begin(); it != states.end();) {
        auto e = it->first.lock();
        // Entries of vanished objects go too; a live object that cannot be reset keeps its text.
        if (!e || e->get_canReset())
            it = states.erase(it);
        else
            ++it;
    }
}

void TextCompare::resetEntity(const EntityPtr& entity) { states.erase(entity); }

}  // namespace logic::data
