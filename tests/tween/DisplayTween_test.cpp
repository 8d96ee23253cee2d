/*
 * Drives property tweens on a real sprite through the frame event, with a manual clock in place of
 * the system one. A test starts a tween, steps frames of a chosen length and reads the sprite
 * back. The tween manager is shared, so the fixture resets it before handing the clock back to the
 * system.
 */
#include "tween/DisplayTween.h"

#include <gtest/gtest.h>

#include "display/Clock.h"
#include "display/Event.h"
#include "display/EventDispatcher.h"
#include "display/Sprite.h"

namespace {

using tween::DisplayTween;

class DisplayTweenTest : public ::testing::Test {
protected:
    void SetUp() override { display::Clock::useManual(0); }
    void TearDown() override {
        tween::TweenManager::instance().reset();
        display::Clock::useSystem();
    }
    // One frame of the loop, `ms` after the last.
    static void frame(int64_t ms) {
        // The clock moves before the broadcast, so a listener that reads the time sees this
        // frame's value.
        display::Clock::advance(ms);
        display::EventDispatcher::broadcast(display::Event(display::Event::ENTER_FRAME));
    }
};

TEST_F(DisplayTweenTest, FadeOutHidesAtTheEndAndFrameClockDrivesIt) {
    auto s = std::make_shared<display::Sprite>();
    tween::TweenOptions o;
    o.ease = tween::Ease::Linear;
    bool done = false;
    o.onComplete = [&] { done = true; };
    ASSERT_TRUE(DisplayTween::to(s, "alpha", 0, 1.0, o));
    frame(0);
    frame(500);
    EXPECT_NEAR(s->get_alpha(), 0.5, 1e-9);
    EXPECT_TRUE(s->get_visible());
    // 500 + 600 ms is past the 1 s duration, so the end value must be exact, not 0.1 beyond it.
    frame(600);
    EXPECT_EQ(s->get_alpha(), 0);
    EXPECT_FALSE(s->get_visible());
    EXPECT_TRUE(done);

    DisplayTween::to(s, "alpha", 1, 0.5);  // fading in shows it at once
    EXPECT_TRUE(s->get_visible());
    EXPECT_FALSE(DisplayTween::to(s, "nonsense", 1, 1));
}

TEST_F(DisplayTweenTest, SlideWithQuadOutReachesTheEnd) {
    auto s = std::make_shared<display::Sprite>();
    tween::TweenOptions o;
    o.ease = tween::Ease::QuadOut;
    DisplayTween::to(s, "x", -349, 0.3, o);
    frame(0);
    frame(150);
    // 150 of 300 ms is t = 0.5, and the quadratic curve gives 1 - 0.5 * 0.5 = 0.75 of the way.
    EXPECT_NEAR(s->get_x(), -349 * 0.75, 1e-3);
    frame(200);
    EXPECT_EQ(s->get_x(), -349);
}

}  // namespace
