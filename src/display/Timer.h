#pragma once
// A repeating or counted timer, fired from the frame loop (Timer::fireDue) against
// the Clock. A running timer is kept alive by the timer list until it stops.
// Create with std::make_shared (start() needs shared ownership).

#include <cstdint>
#include <functional>
#include <memory>

#include "display/EventDispatcher.h"

namespace display {

class Timer : public EventDispatcher {
public:
    // delay in ms; repeatCount 0 = forever.
    explicit Timer(double delay, int repeatCount = 0);
    ~Timer() override;

    double get_delay() const { return _delay; }
    // Takes effect from the next tick; a running timer is rescheduled from now.
    void set_delay(double ms);
    int get_repeatCount() const { return _repeatCount; }
    void set_repeatCount(int n) { _repeatCount = n; }
    int get_currentCount() const { return _currentCount; }
    bool get_running() const { return _running; }

    void start();
    void stop();
    // Stops and sets the count back to 0.
    void reset();

    std::string className() const override { return "Timer"; }

    // Calls fn once after `ms` milliseconds, from the frame loop. Keep the returned
    // timer to cancel it with stop().
    static std::shared_ptr<Timer> delay(std::function<void()> fn, double ms);

    // Fires every running timer that is due at `now` (at most once per timer per
    // call), earliest due first. The frame loop calls this once per frame.
    static void fireDue(int64_t now);
    // Stops every timer (test isolation).
    static void stopAll();
    static size_t runningCount();

private:
    void tick(int64_t now);

    double _delay;
    int _repeatCount;
    int _currentCount = 0;
    bool _running = false;
    int64_t _due = 0;
    uint64_t _order = 0;
    std::function<void()> _oneShot;
};

}  // namespace display
