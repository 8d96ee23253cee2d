#pragma once
// Fires "out" after a delay (tenths of a second), once, a set number of times
// or for ever, separately for each placed object. Timers start by themselves
// while nothing is linked to "start"; "reset" makes an object's timer wait
// again and "delay" changes one object's delay. Durations are measured on the
// frame clock handed to trigger(), so time spent paused counts in full.
//
// Version 2 or more keeps the periods on a fixed grid: a period takes over the
// time by which the one before overshot, so repeating timers do not drift.

#include <map>
#include <memory>

#include "logic/Node.h"
#include "logic/triggers/TimerState.h"

namespace logic::triggers {

class Timer : public Node {
public:
    static constexpr const char* PATH = "logic.triggers.Timer";

    struct Record {
        TimerState state = TimerState::Waiting;
        double iteration = 0;
        double startTimeMS = 0;  // seconds on the frame clock; 0 = not begun
        double delayDS = 0;
        int32_t count = 0;
    };

    using Node::Node;
    static std::shared_ptr<Timer> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    std::map<EntityPtr, Record> timers;
    double _delay = 10.0;
    int32_t _count = 1;
    bool autoStart = false;
    int32_t version = 1;

    double get_delay() const { return _delay; }
    double set_delay(double delay);
    int32_t get_count() const { return _count; }
    int32_t set_count(int32_t count);
    void resetTimers();
    void resetTimer(Record& record) const;
    void checkAutoActivate(const std::shared_ptr<Link>& link, int32_t change);

    void readSettings(const Json& record) override;
    Json data(Json record = Json::object(), bool withState = false) const override;
    void trigger(const EntityPtr& entity, double time) override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void onDespawn(const EntityPtr& entity) override;
    void onLinkChanged(const std::shared_ptr<Link>& link, int32_t change) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
};

}  // namespace logic::triggers
