/*
 * Checks repeating, counted and one-shot timers against a clock moved by hand, so no test waits in
 * real time. Each step advances the clock and then fires what is due, as one frame would;
 * listeners write to a log or counter that shows how often and in what order they ran.
 */
#include <gtest/gtest.h>

#include "display/Clock.h"
#include "display/Timer.h"
#include "display/TimerEvent.h"

using namespace display;

namespace {
struct ManualClock : ::testing::Test {
    void SetUp() override { Clock::useManual(0); }
    void TearDown() override {
        // Running timers are kept by the Timer class, not the test, and their listeners capture
        // test locals, so they must not outlive it.
        Timer::stopAll();
        Clock::useSystem();
    }
    void step(int64_t ms) {
        Clock::advance(ms);
        Timer::fireDue(Clock::getTimer());
    }
};
}  // namespace

TEST_F(ManualClock, CountedTimerTicksThenCompletesAndStops) {
    auto t = std::make_shared<Timer>(100, 2);
    std::vector<std::string> log;
    t->addEventListener(TimerEvent::TIMER, [&](Event&) { log.push_back("tick" + std::to_string(t->get_currentCount())); });
    t->addEventListener(TimerEvent::TIMER_COMPLETE, [&](Event&) { log.push_back("done"); });
    t->start();
    step(99);
    EXPECT_TRUE(log.empty());
    step(1);
    step(100);
    // The timer finished at 200, with the second tick and the completion in one step; this adds
    // nothing.
    step(500);
    EXPECT_EQ(log, (std::vector<std::string>{"tick1", "tick2", "done"}));
    EXPECT_FALSE(t->get_running());
    t->reset();
    EXPECT_EQ(t->get_currentCount(), 0);
}

TEST_F(ManualClock, OneShotDelayFiresOnceFromTheFrameLoopAndCanBeCancelled) {
    int fired = 0, cancelledFired = 0;
    Timer::delay([&] { ++fired; }, 250);
    auto c = Timer::delay([&] { ++cancelledFired; }, 250);
    // Stopping before the delay is up cancels the call.
    c->stop();
    step(249);
    EXPECT_EQ(fired, 0);
    step(1);
    step(1000);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelledFired, 0);
    EXPECT_EQ(Timer::runningCount(), 0u);
}

TEST_F(ManualClock, ALongFrameFiresOnceAndDueTimersRunInDueOrder) {
    std::string order;
    auto slow = std::make_shared<Timer>(30);
    auto fast = std::make_shared<Timer>(20);
    slow->addEventListener(TimerEvent::TIMER, [&](Event&) { order += "s"; });
    fast->addEventListener(TimerEvent::TIMER, [&](Event&) { order += "f"; });
    // The slower timer starts first, so "fs" can come only from the due times, 20 before 30.
    slow->start();
    fast->start();
    step(1000);  // no burst of catch-up ticks
    EXPECT_EQ(order, "fs");
    // A handler stopping a timer that is also due this frame stops it at once.
    fast->addEventListener(TimerEvent::TIMER, [&](Event&) { slow->stop(); });
    order.clear();
    step(1000);
    EXPECT_EQ(order, "f");
}
