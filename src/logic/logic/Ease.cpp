/*
 * Moves a value from one number to another along a curve, one step per trigger() call, with
 * separate progress for each object in states. Signals at "from" and "to" fill in the object's
 * state and checkActive() starts the run once both are usable. trigger() then calls evaluate()
 * with index -1, which emits the next value and, at the end, clears the state and signals "done".
 */
#include "logic/logic/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Entity.h"
#include "util/LooseJson.h"
#include "util/Log.h"

namespace logic::logic {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double ELASTIC_PERIOD = 0.4;

Node::Json getDuration(const Node& n) { return static_cast<const Ease&>(n).duration; }
void setDuration(Node& n, const Node::Json& v) { static_cast<Ease&>(n).set_duration(util::loose::toInt(v)); }
Node::Json getEasing(const Node& n) { return static_cast<const Ease&>(n).easing; }
void setEasing(Node& n, const Node::Json& v) {
    static_cast<Ease&>(n).set_easing(util::loose::toText(v).value_or("null"));
}

const Node::Setting easeSettings[] = {{"duration", &getDuration, &setDuration}, {"easing", &getEasing, &setEasing}};

// Four parabola arcs, each shifted to its own centre; u runs from 0 to 1. At u = 1 the last arc
// gives 7.5625 * (0.125 / 2.75)^2 + 0.984375 = 1, so the curve ends exactly on its target.
double bounceOut(double u) {
    constexpr double k = 7.5625, w = 2.75;
    if (u < 1 / w) return k * u * u;
    if (u < 2 / w) {
        u -= 1.5 / w;
        return k * u * u + 0.75;
    }
    if (u < 2.5 / w) {
        u -= 2.25 / w;
        return k * u * u + 0.9375;
    }
    u -= 2.625 / w;
    return k * u * u + 0.984375;
}

bool known(const std::string& name) {
    return std::find_if(Ease::easingTypes.begin(), Ease::easingTypes.end(),
                        [&](const char* t) { return name == t; }) != Ease::easingTypes.end();
}

}  // namespace

const std::array<const char*, 7> Ease::easingTypes = {"Linear", "Quadratic", "Cubic", "Elastic",
                                                      "Bounce", "Exponential", "Sine"};

std::shared_ptr<Ease> Ease::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Ease>(cls);
    n->name = "Ease";
    n->behaviorType = PATH;
    n->iconName = "ease.png";
    n->passIndices = {false, false};
    n->inputNames = {"from", "to"};
    n->outputNames = {"out", "done"};
    n->setup(record, 2, 2);
    resetOnToggleMode[n] = true;
    n->isTrigger = true;
    n->_active = true;
    n->serializable(record, easeSettings);
    return n;
}

void Ease::set_duration(int32_t steps) {
    if (steps <= 0) {
        // A record without a duration reads as 0: x = t / 0 would never end.
        LOG("Warning: ease duration ", steps, " is not above 0, using ", DEFAULT_DURATION);
        steps = DEFAULT_DURATION;
    }
    duration = steps;
}

// An unknown name is stored as given; ease() then falls through to its last line.
void Ease::set_easing(const std::string& name) {
    if (!known(name)) LOG("Invalid ease type:", name, " (easing with ", DEFAULT_EASING, ")");
    easing = name;
}

// Value at step t of d, starting at b and changing by c. Quadratic from 0 to 100 over 10 steps
// gives 100 * 0.5 * 0.5 = 25 at step 5.
double Ease::ease(const std::string& curve, double t, double b, double c, double d) {
    const double x = t / d;
    if (curve == "Linear") return b + c * x;
    if (curve == "Cubic") return b + c * x * x * x;
    // Without the test for 0 the curve would start at b + c / 1024 instead of b.
    if (curve == "Exponential") return t == 0 ? b : b + c * std::pow(2.0, 10 * (x - 1));
    if (curve == "Sine") return b + c - c * std::cos(x * PI / 2);
    if (curve == "Bounce") return b + c - c * bounceOut(1 - x);
    if (curve == "Elastic") {
        if (t == 0) return b;
        if (x == 1) return b + c;
        const double p = ELASTIC_PERIOD;
        double& a = elasticAmplitude;
        double s;
        if (std::fabs(c) > a) {
            a = c;
            s = p / 4;
            return b - c * std::pow(2.0, 10 * (x - 1)) * std::sin(((x - 1) * d - s) * 2 * PI / p);
        }
        // Here |c| is at most a, which keeps c / a within the range asin accepts.
        s = p / (2 * PI) * std::asin(c / a);
        return b - a * std::pow(2.0, 10 * (x - 1)) * std::sin(((x - 1) * d - s) * 2 * PI / p);
    }
    return b + c * x * x;  // Quadratic, and the fallback for unknown names
}

void Ease::trigger(const EntityPtr& entity, double) { evaluate(entity, -1, 0.0, std::nullopt, nullptr); }

void Ease::evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                    const List& list) {
    auto it = states.find(entity);
    if (it == states.end() || !it->second) {
        if (it == states.end())
            it = states.emplace(entity, EaseState{}).first;
        else
            it->second = EaseState{};
        // Registers the node with a spawned object so that onDespawn() can drop its state. The
        // search avoids a second entry when a state is rebuilt after a reset.
        if (entity && entity->get_id() < 0 && entity->nodeRefs) {
            auto self = shared_from_this();
            auto& refs = *entity->nodeRefs;
            if (std::find(refs.begin(), refs.end(), self) == refs.end()) refs.push_back(self);
        }
    }
    EaseState& st = *it->second;
    // A new end point during a run leaves time as it is, so the value continues from the same step
    // on the changed curve.
    if (index == 1 || index == 0) {
        (index == 1 ? st.to : st.from) = value.value_or(0.0);
        checkActive(entity);
        return;
    }
    if (!st.active) return;
    Node::evaluate(entity, index, value, text, list);
    const double t = st.time + 1;
    const double b = st.from, to = st.to, c = to - b;
    const bool ends = t >= duration;
    // The last step lands on the end value exactly: computed, it may miss it
    // by rounding and take a step more (or overshoot).
    result = ends ? to : ease(easing, t, b, c, duration);
    // Keeps the node alive while the outputs run. They may also reset or erase this state, so st
    // must not be used after them and the entry is looked up again.
    auto self = shared_from_this();
    evaluateOutputs(entity, 0, result, std::nullopt, nullptr);
    auto again = states.find(entity);
    if (again == states.end() || !again->second) return;  // reset from downstream
    EaseState& now = *again->second;
    // Linear from 0 to 10 with duration 4 emits 2.5, 5, 7.5 and 10, then "done". A curve that
    // reaches the end value early stops there.
    if (ends || (to > b && result >= to) || (to < b && result <= to)) {
        // Cleared before "done" goes out, so that end points set in response to it start a new run
        // instead of being wiped.
        now = EaseState{};
        evaluateOutputs(entity, 1, 1.0, std::nullopt, nullptr);
    } else {
        now.time = t;
    }
}

void Ease::checkActive(const EntityPtr& entity) {
    auto it = states.find(entity);
    if (it == states.end() || !it->second) return;
    EaseState& st = *it->second;
    // Equal end points do not start a run. This only switches active on; clearing the state
    // switches it off.
    if (st.to != st.from && st.to != UNSET && st.from != UNSET) st.active = true;
}

void Ease::onDespawn(const EntityPtr& entity) { states.erase(entity); }

void Ease::reset(bool) { states.clear(); }

// Empties the state but keeps the map entry; evaluate() treats an empty one like a missing one.
void Ease::resetEntity(const EntityPtr& entity) {
    auto it = states.find(entity);
    if (it != states.end()) it->second.reset();
}

}  // namespace logic::logic
