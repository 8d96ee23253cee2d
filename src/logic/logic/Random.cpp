/*
 * Draws a whole number between two bounds when a signal arrives on the first input. evaluate keeps
 * incoming bounds in states, one entry per object, and for a draw prefers that entry to the node's
 * settings before calling generate, which takes its real number from the replaceable source. Both
 * resets drop entries, so the settings apply again.
 */
#include "logic/logic/Random.h"

#include <cmath>

#include "core/Entity.h"
#include "expr/Builtins.h"
#include "expr/Interp.h"
#include "util/LooseJson.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace logic::logic {

namespace {

double mathRandom() { return expr::Builtins::random(); }

Node::Json getMin(const Node& n) { return static_cast<const Random&>(n).min; }
void setMin(Node& n, const Node::Json& v) { static_cast<Random&>(n).min = util::loose::toInt(v); }
Node::Json getMax(const Node& n) { return static_cast<const Random&>(n).max; }
void setMax(Node& n, const Node::Json& v) { static_cast<Random&>(n).max = util::loose::toInt(v); }

const Node::Setting randomSettings[] = {{"min", &getMin, &setMin}, {"max", &getMax, &setMax}};

}  // namespace

std::function<double()> Random::source = mathRandom;

void Random::resetSourceForTests() { source = mathRandom; }

std::shared_ptr<Random> Random::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Random>(cls);
    n->name = "Random";
    n->behaviorType = PATH;
    n->iconName = "dice.png";
    n->passIndices = {true, false, false};
    n->inputNames = {"new", "min", "max"};
    n->outputNames = {"out"};
    n->setup(record, 3, 1);
    resetOnToggleMode[n] = true;
    n->serializable(record, randomSettings);
    n->showRange(n->min, n->max);
    return n;
}

void Random::showRange(int32_t lo, int32_t hi) { set_status(std::to_string(lo) + "-" + std::to_string(hi)); }

void Random::syncState() { showRange(min, max); }

int32_t Random::generate(int32_t lo, int32_t hi) {
    double r = source();
    // Adding 0.5 before floor rounds to the nearest number: for 0 and 10, r = 0.42 gives
    // floor(4.7) = 4. The two ends get half the share of the others, 0 for r below 0.05 and 10
    // from 0.95 up. The bounds become double before the subtraction, so their difference cannot
    // overflow 32 bits.
    return util::toInt32Checked(std::floor(r * (double(hi) - double(lo)) + double(lo) + 0.5));
}

void Random::evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (index == 1 || index == 2) {
        int32_t n = util::toInt32Checked(value.value_or(0.0));
        auto it = states.find(entity);
        // The first bound to arrive copies both settings, so the other one is defined too: with 0
        // and 10, a "max" of 20 stores 0 and 20. Later changes to the settings do not reach this
        // entry.
        if (it == states.end()) it = states.emplace(entity, Bounds{min, max}).first;
        (index == 1 ? it->second.min : it->second.max) = n;
        // The node's own other bound beside the new one.
        if (BuilderState::live) index == 1 ? showRange(n, max) : showRange(min, n);
        endProfile();
        return;
    }
    int32_t lo = min, hi = max;
    auto it = states.find(entity);
    if (it != states.end()) {
        lo = it->second.min;
        hi = it->second.max;
        LOG("dynamic min:", lo, " max:", hi);
    }
    evaluateOutputs(entity, 0, double(generate(lo, hi)), std::nullopt, nullptr);
}

void Random::reset(bool) {
    states.clear();
    if (BuilderState::live) showRange(min, max);
}

void Random::resetEntity(const EntityPtr& entity) {
    states.erase(entity);
    if (liveFor(entity)) showRange(min, max);
}

}  // namespace logic::logic
