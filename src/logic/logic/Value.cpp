/*
 * Keeps one number per object in `states`, with the start value standing in for an object that has
 * no entry. Numbers pass the rounding mode on their way in, so a change of mode leaves numbers
 * already stored as they are. The label is optional: it exists only once makeRenderable has run
 * with a sprite, and evaluate updates it only for an object that liveFor accepts.
 */
#include "logic/logic/Value.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/Entity.h"
#include "logic/triggers/SettingRows.h"
#include "util/LooseJson.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/BitmapLabel.h"
#include "widgets/SimpleSprite.h"
#include "widgets/Style.h"

namespace logic::logic {

namespace {

Node::Json getValueStart(const Node& n) { return static_cast<const Value&>(n).get_startVal(); }
void setValueStart(Node& n, const Node::Json& v) {
    auto& node = static_cast<Value&>(n);
    node.set_startVal(v.is_number() ? v.get<double>() : 0.0);
}
Node::Json getRound(const Node& n) { return static_cast<const Value&>(n).roundMode; }
void setRound(Node& n, const Node::Json& v) { static_cast<Value&>(n).roundMode = util::loose::toInt(v); }

const Node::Setting valueSettings[] = {{"startVal", &getValueStart, &setValueStart}, triggers::tagRow(),
                                  {"roundMode", &getRound, &setRound}};

// A rounded result is a 32-bit integer: truncated, wrapping outside the range.
double whole(double x) { return double(util::toInt32Checked(x)); }

}  // namespace

std::shared_ptr<Value> Value::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Value>(cls);
    n->name = "Number";
    n->behaviorType = PATH;
    // Only "set" is false here, in step with evaluate, which ends without an output for index 0.
    n->passIndices = {false, true, true};
    n->inputNames = {"set", "get", "+"};
    n->outputNames = {"out"};
    n->setup(record, 3, 1);
    resetOnToggleMode[n] = true;
    n->serializable(record, valueSettings);
    return n;
}

// Halves go up, not away from zero: in the nearest mode 2.5 gives 3 and -2.5 gives -2. A mode
// outside 2 to 4 returns the number as it is.
double Value::roundForMode(const ::logic::Value& value) const {
    double x = value.value_or(0.0);
    switch (roundMode) {
        case ROUND_NEAREST: return whole(std::floor(x + 0.5));
        case ROUND_UP: return whole(std::ceil(x));
        case ROUND_DOWN: return whole(std::floor(x));
        default: return x;
    }
}

double Value::set_startVal(double value) {
    _startVal = roundForMode(value);
    if (BuilderState::playOnly) return _startVal;
    // Only existing entries need the rewrite, since an object without one reads the new start
    // value anyway.
    if (BuilderState::live) states.forEach([&](const EntityPtr&, double& n) { n = _startVal; });
    if (numberLabel) setNumberText(_startVal);
    return _startVal;
}

void Value::evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (!entity) LOG("evaluate called with null entity!");
    const double v = value.value_or(0.0);
    // Asked before the branches below write an entry; after that the object would no longer count
    // as new.
    if (!states.has(entity)) noteRuntimeObject(entity);
    if (index == 2) {
        double& n = states.getOr(entity, _startVal);
        // The sum is rounded, not the amount added: in the nearest mode 1 + 0.4 is stored as 1
        // again, so small steps never add up.
        n = roundMode == ROUND_NONE ? n + v : roundForMode(n + v);
        if (numberLabel && liveFor(entity)) setNumberText(n);
    } else if (index == 0) {
        states.set(entity, roundForMode(v));
        if (numberLabel && liveFor(entity)) setNumberText(*states.find(entity));
        endProfile();
        return;
    }
    // "get": always a double, also when the number is whole.
    const double current = states.getOr(entity, _startVal);
    evaluateOutputs(entity, 0, current, std::nullopt, nullptr);
}

void Value::onDespawn(const EntityPtr& entity) { states.erase(entity); }

void Value::reset(bool) {
    states.dropResettable();
    if (BuilderState::live) setNumberText(_startVal);
}

void Value::resetEntity(const EntityPtr& entity) {
    // No entry is made here, because a missing one already reads as the start value.
    if (double* n = states.find(entity)) *n = _startVal;
}

void Value::readSettings(const Json& record) {
    // With the mode at none, set_startVal lets the saved number through: a saved 2.5 with mode 2
    // stays 2.5.
    roundMode = ROUND_NONE;
    LogicNode::readSettings(record);
}

void Value::syncState() {
    // The title follows the tag; without one it shows the name, and the
    // missing tag stays missing.
    const auto tag = get_tag();
    set_tag(tag ? tag : std::optional<std::string>(""));
    _tag = tag;
}

void Value::makeRenderable(std::optional<bool>) {
    Node::makeRenderable(false);
    LOG("makeRenderable Number");
    // A second call keeps the label already made, and a call without a sprite leaves it to a later
    // one.
    if (numberLabel || !sprite) return;
    LOG("makeRenderable Number set startval:", _startVal);
    numberLabel = ui::BitmapLabel::create(sprite, util::numberToText(_startVal), nullptr, false);
    numberLabel->set_autoSize(true);
    numberLabel->set_textAlign("center");
    numberLabel->set_color(static_cast<uint32_t>(widgets::Style::NODE_LABEL));
    numberLabel->set_size(2);
    numberLabel->set_y(28);
    setNumberText(_startVal);
    numberLabel->set_x(FULL_WIDTH / 2.0);
}

void Value::setNumberText(double x) {
    if (!sprite || !numberLabel) return;
    // The longest "%.15g" result takes 22 characters (sign, 15 digits, point, "e-308"), so 32
    // leave room for the closing zero.
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", x);
    // "12345" has five characters and is drawn at size 2, "-12345" has six and drops to size 1,
    // placed lower.
    const bool large = std::char_traits<char>::length(text) < 6;
    numberLabel->set_text(text);
    numberLabel->set_size(large ? 2 : 1);
    numberLabel->set_y(large ? 28 : 38);
}

}  // namespace logic::logic
