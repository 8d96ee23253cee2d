/*
 * Steps the shared tween manager by hand, in seconds, with no clock or frame event involved.
 * Tweens run on a plain struct through a getter and a setter: the start value is read from the
 * target and the steps are written back to it. Because the tests use one manager instance, the
 * fixture resets it after each of them.
 */
#include "tween/TweenManager.h"

#include <gtest/gtest.h>

namespace {

using tween::Ease;
using tween::TweenManager;
using tween::TweenOptions;

struct Box {
    double x = 0;
    double alpha = 1;
};

class TweenTest : public ::testing::Test {
protected:
    void TearDown() override { tm.reset(); }
    // The options are taken by value, so a test can pass the same ones to several tweens.
    uint64_t tweenX(const std::shared_ptr<Box>& b, double end, double dur, TweenOptions o = {}) {
        // The accessors must not own the target: the manager holds it weakly.
        Box* p = b.get();
        return tm.to(b, "x", [p] { return p->x; }, [p](double v) { p->x = v; }, end, dur, std::move(o));
    }
    TweenManager& tm = TweenManager::instance();
};

TEST_F(TweenTest, CurvesStartAndEndExactly) {
    for (Ease e : {Ease::Linear, Ease::QuadOut, Ease::CubicInOut, Ease::SineIn, Ease::ExpoOut, Ease::BounceOut,
                   Ease::ElasticIn, Ease::BackOut}) {
        // Exact comparison is intended: curves that swing past their range, such as ElasticIn and
        // BackOut, must still land on both end values without rounding error.
        EXPECT_EQ(tween::ease(e, 0, 3, -7), 3);
        EXPECT_EQ(tween::ease(e, 1, 3, -7), -7);
    }
    EXPECT_DOUBLE_EQ(tween::ease(Ease::Linear, 0.25, 0, 8), 2);
    EXPECT_DOUBLE_EQ(tween::ease(Ease::QuadOut, 0.5, 0, 100), 75);
}

TEST_F(TweenTest, DelayThenMoveThenCompleteOnce) {
    auto b = std::make_shared<Box>();
    int done = 0;
    TweenOptions o;
    o.ease = Ease::Linear;
    o.delay = 0.5;
    o.onComplete = [&] { ++done; };
    tweenX(b, 10, 1.0, o);
    tm.advance(0.25);
    EXPECT_EQ(b->x, 0);
    tm.advance(0.5);  // 0.25 s past the delay
    EXPECT_DOUBLE_EQ(b->x, 2.5);
    // 0.25 + 0.5 + 0.8 = 1.55 s, which is 0.05 s more than delay and run together; the value stops
    // at 10 and does not reach 10.5.
    tm.advance(0.8);
    EXPECT_EQ(b->x, 10);
    EXPECT_EQ(done, 1);
    tm.advance(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tm.count(), 0u);
}

TEST_F(TweenTest, NewTweenOfSamePropertyReplacesTheRunningOne) {
    auto b = std::make_shared<Box>();
    int firstDone = 0;
    TweenOptions o;
    o.ease = Ease::Linear;
    o.onComplete = [&] { ++firstDone; };
    tweenX(b, 100, 1.0, o);
    tm.advance(0.5);
    EXPECT_DOUBLE_EQ(b->x, 50);
    TweenOptions lin;
    lin.ease = Ease::Linear;
    tweenX(b, 0, 1.0, lin);  // starts from 50, where the first one left it
    tm.advance(0.5);
    // Half-way from 50 to 0. A start value remembered from before the first tween would not give
    // 25.
    EXPECT_DOUBLE_EQ(b->x, 25);
    tm.advance(1);
    EXPECT_EQ(b->x, 0);
    // Being replaced is not completion, so the first callback stays silent.
    EXPECT_EQ(firstDone, 0);
}

TEST_F(TweenTest, StopByTargetAndGoneTargets) {
    auto a = std::make_shared<Box>();
    auto b = std::make_shared<Box>();
    int completions = 0;
    TweenOptions o;
    o.onComplete = [&] { ++completions; };
    tweenX(a, 10, 1, o);
    Box* pa = a.get();
    // A second property on the same target, so that stopping by target alone has two tweens to
    // remove.
    tm.to(a, "alpha", [pa] { return pa->alpha; }, [pa](double v) { pa->alpha = v; }, 0, 1, o);
    tweenX(b, 10, 1, o);
    tm.stop(a);
    EXPECT_FALSE(tm.isTweening(a));
    EXPECT_TRUE(tm.isTweening(b, "x"));
    b.reset();  // the target goes away mid-tween
    tm.advance(2);
    // Neither a stop nor a vanished target counts as completion.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tm.count(), 0u);

    auto c = std::make_shared<Box>();
    tweenX(c, 4, 1, o);
    // With the last argument true the stop jumps to the end value and runs the callback.
    tm.stop(c, "x", true);
    EXPECT_EQ(c->x, 4);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, RepeatWithReflectEndsWhereItStarted) {
    auto b = std::make_shared<Box>();
    TweenOptions o;
    o.ease = Ease::Linear;
    o.repeat = 1;
    o.reflect = true;
    tweenX(b, 10, 1, o);
    // One repeat makes two runs of 1 s. At 1.5 s the second run is half done and, being reflected,
    // goes from 10 towards 0.
    tm.advance(1.5);
    EXPECT_DOUBLE_EQ(b->x, 5);  // half-way back
    tm.advance(1);
    EXPECT_EQ(b->x, 0);
    EXPECT_EQ(tm.count(), 0u);
}

TEST_F(TweenTest, CompletionMayChainANewTween) {
    auto b = std::make_shared<Box>();
    TweenOptions o;
    o.ease = Ease::Linear;
    o.onComplete = [&] {
        TweenOptions back;
        back.ease = Ease::Linear;
        tweenX(b, 0, 1, back);
    };
    tweenX(b, 10, 1, o);
    // The callback adds a tween for the same property while the manager is still advancing. The
    // new one must survive the removal of the finished one, and it has not moved yet, so x stays
    // 10.
    tm.advance(1);
    EXPECT_EQ(b->x, 10);
    EXPECT_TRUE(tm.isTweening(b, "x"));
    tm.advance(1);
    EXPECT_EQ(b->x, 0);
}

}  // namespace
