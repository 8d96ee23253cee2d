/*
 * Runs a separate clock for each entity, kept as a Record in timers that goes from Waiting through
 * Running to Complete. trigger() hands the frame time to evaluate() as index -1, which advances
 * the clock, while indexes 0 to 2 are the signals from the input ports. A record is made on the
 * first evaluate() for an entity and erased in onDespawn(). autoStart, worked out again on link
 * changes and resets, decides whether a Waiting record starts without a signal.
 */
#include "logic/triggers/Timer.h"

#include <cmath>

#include "core/Entity.h"
#include "logic/Port.h"
#include "util/Log.h"
#include "util/LooseJson.h"

namespace logic::triggers {

std::shared_ptr<Timer> Timer::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Timer>(cls);
    n->name = "Timer";
    n->inputNames = {"start", "reset", "delay"};
    n->outputNames = {"out"};
    n->iconName = "clock.png";
    n->behaviorType = PATH;
    n->setup(record, 3, 1);
    n->isTrigger = true;
    if (record) n->readSettings(*record);
    resetOnToggleMode[n] = true;
    return n;
}

// The node writes these itself; a missing key reads as 0.
void Timer::readSettings(const Json& record) {
    Node::readSettings(record);
    if (!record.is_object()) return;
    set_delay(util::loose::readNumber(record, "delay"));
    // A count of 0 or less repeats for ever, so a record without this key does too.
    set_count(util::loose::readInt(record, "count"));
    version = util::loose::readInt(record, "version");
}

// Existing records restart with the new value, which also overwrites a delay that one object got
// through input 2.
double Timer::set_delay(double delay) {
    _delay = delay;
    resetTimers();
    return delay;
}

int32_t Timer::set_count(int32_t count) {
    _count = count;
    resetTimers();
    return count;
}

// startTimeMS can stay stale here: both ways out of Waiting set it, auto start to the current time
// and input 0 to 0.
void Timer::resetTimer(Record& r) const {
    r.delayDS = _delay;
    r.count = _count;
    r.iteration = 0;
    r.state = TimerState::Waiting;
}

void Timer::resetTimers() {
    for (auto& [_, r] : timers) resetTimer(r);
}

void Timer::checkAutoActivate(const std::shared_ptr<Link>& link, int32_t change) {
    autoStart = true;
    if (!inputs.empty() && inputs[0]) {
        const auto& links = inputs[0]->links;
        std::shared_ptr<Link> first = links.empty() ? nullptr : links.front();
        auto n = static_cast<int32_t>(links.size());
        if (link == first) {
            if (change == 2) {
                // The link being removed is still counted, so 1 link left means none afterwards
                // and the timer starts by itself; with 2 it stays manual.
                autoStart = n < 2;
                LOG("were just about to delete the last one, autoStart:", autoStart);
            } else {
                autoStart = n <= 0;
                LOG("we just added one, autoStart:", autoStart, " len:", n);
            }
        } else {
            autoStart = links.empty();
        }
    }
    // This only switches _active on; a change to manual start leaves it as it was.
    if (autoStart) _active = true;
    setStatusIfLive(std::string(autoStart ? "auto start" : "manual start"));
}

Node::Json Timer::data(Json record, bool withState) const {
    if (!record.is_object()) record = Json::object();
    record["delay"] = _delay;
    record["count"] = _count;
    record["version"] = version;
    return Node::data(std::move(record), withState);
}

void Timer::trigger(const EntityPtr& entity, double time) { evaluate(entity, -1, time, std::nullopt, nullptr); }

void Timer::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text&, const List&) {
    auto it = timers.find(entity);
    if (it == timers.end()) {
        Record r;
        r.delayDS = _delay;
        r.count = _count;
        it = timers.emplace(entity, r).first;
        if (entity && entity->get_id() < 0 && entity->nodeRefs) entity->nodeRefs->push_back(shared_from_this());
    }
    Record& r = it->second;
    switch (index) {
        case 0:
            // A second start during a period is ignored and does not lengthen it. After Complete,
            // a start begins a new run, as iteration is already back at 0.
            if (r.state == TimerState::Running) return;
            r.state = TimerState::Running;
            // A signal brings no frame time, so 0 makes the next tick take its own time as the
            // start.
            r.startTimeMS = 0;
            _active = true;
            return;
        case 1:
            r.startTimeMS = 0;
            r.iteration = 0;
            // With autoStart on, the wait lasts only until the next tick.
            r.state = TimerState::Waiting;
            return;
        case 2:
            // This applies to the period already running, and holds until a reset copies _delay
            // back.
            r.delayDS = value.value_or(0);
            return;
        case -1:
            break;
        default:
            return;
    }
    double now = value.value_or(0);
    if (r.state == TimerState::Waiting && autoStart) {
        r.state = TimerState::Running;
        r.startTimeMS = now;
    }
    if (r.state != TimerState::Running) return;
    if (r.startTimeMS == 0 || std::isnan(r.startTimeMS)) r.startTimeMS = now;
    // Seconds become tenths: 1.5 s since the start gives 15, enough for a delay of 10.
    double elapsed = (now - r.startTimeMS) * 10;
    if (elapsed < r.delayDS) return;
    r.iteration += 1;
    if (version < 2) {
        r.startTimeMS = now;
    } else {
        // With delay 10 and elapsed 12, over is 2 and the next period starts 0.2 s before now.
        // With elapsed 25, over is 15, more than a whole delay, so the missed periods are dropped
        // and the next starts at now.
        double over = elapsed - r.delayDS;
        r.startTimeMS = over > r.delayDS ? now : now - over / 10;
    }
    if (_count > 0 && std::floor(r.iteration) >= r.count) {
        r.state = TimerState::Complete;
        r.iteration = 0;
    }
    // The signal may despawn the object and drop its record: nothing of r is used below.
    Node::evaluate(entity, 0, 1.0, std::nullopt, nullptr);
    evaluateOutputs(entity, 0, 1.0, std::nullopt, nullptr);
}

void Timer::onDespawn(const EntityPtr& entity) { timers.erase(entity); }

void Timer::onLinkChanged(const std::shared_ptr<Link>& link, int32_t change) { checkAutoActivate(link, change); }

void Timer::reset(bool) {
    // Records go back to Waiting first; the null link then equals the first link only when "start"
    // has none, so no link is taken as added or removed.
    resetTimers();
    checkAutoActivate(nullptr, 1);
}

void Timer::resetEntity(const EntityPtr& entity) {
    auto it = timers.find(entity);
    if (it != timers.end()) resetTimer(it->second);
    checkAutoActivate(nullptr, 1);
}

}  // namespace logic::triggers
