/*
 * Runs timers from one static list that shares ownership of each while it runs. start() sets the
 * due time and joins the list, fireDue() picks those whose time has come, and tick() counts, then
 * reschedules or stops, and last calls the function or sends the events. Because the bookkeeping
 * comes before the handlers, they already see the new state.
 */
#include "display/Timer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/Clock.h"
#include "display/TimerEvent.h"
#include "util/Log.h"

namespace display {

namespace {
std::vector<std::shared_ptr<Timer>>& running() {
    static std::vector<std::shared_ptr<Timer>> list;
    return list;
}
uint64_t nextOrder() {
    static uint64_t n = 0;
    return ++n;
}
// Rounds to whole milliseconds, 2.5 to 3; the cap keeps llround within range.
int64_t delayMs(double d) {
    if (!(d >= 1)) return 1;  // NaN, zero and negative delays tick every millisecond
    if (d > 1e15) return int64_t(1e15);
    return int64_t(std::llround(d));
}
}  // namespace

Timer::Timer(double delay, int repeatCount) : _delay(delay), _repeatCount(repeatCount) {}

Timer::~Timer() = default;

void Timer::set_delay(double ms) {
    _delay = ms;
    if (_running) _due = Clock::getTimer() + delayMs(_delay);
}

void Timer::start() {
    if (_running) return;
    // lock() yields null where shared_from_this() would throw.
    auto me = std::dynamic_pointer_cast<Timer>(weak_from_this().lock());
    if (!me) {
        LOG("ERROR - Timer started without shared ownership; it will not run");
        return;
    }
    _running = true;
    _due = Clock::getTimer() + delayMs(_delay);
    _order = nextOrder();
    running().push_back(me);
}

void Timer::stop() {
    if (!_running) return;
    _running = false;
    auto& list = running();
    list.erase(std::remove_if(list.begin(), list.end(), [this](auto& t) { return t.get() == this; }), list.end());
}

void Timer::reset() {
    stop();
    _currentCount = 0;
}

std::shared_ptr<Timer> Timer::delay(std::function<void()> fn, double ms) {
    auto t = std::make_shared<Timer>(ms, 1);
    t->_oneShot = std::move(fn);
    t->start();
    return t;
}

void Timer::tick(int64_t now) {
    auto keep = std::dynamic_pointer_cast<Timer>(shared_from_this());
    ++_currentCount;
    bool last = _repeatCount > 0 && _currentCount >= _repeatCount;
    if (last) stop();
    else {
        // Counting from the old due time avoids drift: due at 100 with a delay of 50, a tick at
        // 120 sets 150, but one at 170 sets 220.
        _due += delayMs(_delay);
        if (_due <= now) _due = now + delayMs(_delay);  // no burst of catch-up ticks
    }
    if (_oneShot) {
        auto fn = _oneShot;
        fn();
        return;
    }
    TimerEvent tick(TimerEvent::TIMER);
    dispatchEvent(tick);
    // Decided before the handlers ran, so a reset() in one of them does not hold this event back.
    if (last) {
        TimerEvent done(TimerEvent::TIMER_COMPLETE);
        dispatchEvent(done);
    }
}

void Timer::fireDue(int64_t now) {
    auto due = running();  // snapshot: handlers start and stop timers
    std::erase_if(due, [now](auto& t) { return !t->_running || t->_due > now; });
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) {
        return a->_due != b->_due ? a->_due < b->_due : a->_order < b->_order;
    });
    // Checked again because an earlier handler may have stopped or postponed this timer since the
    // snapshot.
    for (auto& t : due)
        if (t->_running && t->_due <= now) t->tick(now);
}

void Timer::stopAll() {
    // Copied because stop() erases from the running list.
    auto all = running();
    for (auto& t : all) t->stop();
}

size_t Timer::runningCount() { return running().size(); }

}  // namespace display
