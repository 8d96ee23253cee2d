// Random, Repeater, Function, Ease and the device check on placed objects.

#include <cmath>

#include "DataFixture.h"
#include "logic/logic/DeviceCheck.h"
#include "logic/logic/Ease.h"
#include "logic/logic/Function.h"
#include "logic/logic/Random.h"
#include "logic/logic/Repeater.h"
#include "util/Log.h"

namespace propstest {
namespace {

using logic::logic::Ease;
using logic::logic::Function;
using logic::logic::Random;
using logic::logic::Repeater;

// Worked at the edges for 0..10: r 0.049 gives floor(0.99) = 0 but 0.05 gives floor(1.0) = 1, and
// 0.95 gives floor(10.0) = 10, so 0 and 10 each get half the share of a number between them.
// Reversed bounds need no swap: for 10..0, r 0.96 gives floor(-9.6 + 10 + 0.5) = 0.
TEST_F(DataTest, RandomDrawsWholeNumbersWithHalfWeightBounds) {
    struct Case {
        int32_t lo, hi;
        double r;
        int32_t expected;
    };
    // floor(r * (hi - lo) + lo + 0.5): each bound has half a step of r.
    const Case cases[] = {{0, 10, 0.0, 0},    {0, 10, 0.049, 0},  {0, 10, 0.05, 1},  {0, 10, 0.5, 5},
                          {0, 10, 0.949, 9},  {0, 10, 0.95, 10},  {0, 10, 0.9999, 10}, {3, 3, 0.7, 3},
                          {10, 0, 0.0, 10},   {10, 0, 0.96, 0},   {-5, 5, 0.5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi) + " r=" + std::to_string(c.r));
        script({c.r});
        EXPECT_EQ(Random::generate(c.lo, c.hi), c.expected);
    }
}

// Input 1 sets the lower bound, input 2 the upper one, and input 0 draws. A bound set through an
// input counts for that object alone and lies over the node's own 0 and 10 until a reset.
TEST_F(DataTest, RandomBoundsPerObjectAndReset) {
    Json r = record(3, 1, {{"min", 0}, {"max", 10}});
    auto n = node<Random>(Random::PATH, &r);
    auto a = place(cls, 0, 0, 1, "a"), b = place(cls, 0, 0, 2, "b");
    util::log::Capture log;
    n->evaluate(a, 1, v(2.9), std::nullopt, nullptr);  // a's lower bound 2
    // One r per draw, in the order of the calls below: a gets floor(0.0 * 8 + 2.5) = 2, b gets
    // floor(0.5) = 0, and a again gets floor(0.999 * 8 + 2.5) = 10.
    script({0.0, 0.0, 0.999});
    n->evaluate(a, 0, std::nullopt, std::nullopt, nullptr);
    n->evaluate(b, 0, std::nullopt, std::nullopt, nullptr);  // b keeps the node's bounds
    n->evaluate(a, 0, std::nullopt, std::nullopt, nullptr);
    EXPECT_EQ(values(n), (std::vector<double>{2, 0, 10}));
    EXPECT_TRUE(log.contains("dynamic min:2 max:10"));

    auto p = placePersistent("p");
    n->evaluate(p, 2, v(4), std::nullopt, nullptr);
    n->reset(false);  // every object, persistent ones too
    // This r tells the two upper bounds apart: p's own 4 would give floor(0.999 * 4 + 0.5) = 4,
    // the node's 10 gives floor(10.49) = 10.
    script({0.999});
    n->evaluate(p, 0, std::nullopt, std::nullopt, nullptr);
    EXPECT_EQ(values(n).back(), 10);
    // Bounds set through the inputs stay out of the saved record, which still holds the node's own
    // maximum.
    EXPECT_EQ(n->data()["max"], 10);
}

// The text is "min-max". It takes an object's bounds once the builder is live, and goes back to
// the node's own range when that object is reset.
TEST_F(DataTest, RandomShowsItsRangeAndLiveBoundsOfTheWatchedObject) {
    Json r = record(3, 1, {{"min", 2}, {"max", 7}});
    auto n = node<Random>(Random::PATH, &r);
    EXPECT_EQ(n->statusText(), "2-7");
    auto a = place(cls, 0, 0, 1, "a");
    n->evaluate(a, 1, v(4), std::nullopt, nullptr);  // not live: the range stays
    EXPECT_EQ(n->statusText(), "2-7");
    BuilderState::live = true;
    n->evaluate(a, 1, v(4), std::nullopt, nullptr);
    EXPECT_EQ(n->statusText(), "4-7");
    // 9.8 is cut to 9. The text pairs the bound just set with the node's own 2, not with the 4
    // that a set before.
    n->evaluate(a, 2, v(9.8), std::nullopt, nullptr);  // beside the node's own minimum
    EXPECT_EQ(n->statusText(), "2-9");
    n->resetEntity(a);
    EXPECT_EQ(n->statusText(), "2-7");
    // Writing the field directly leaves the text as it was; syncState is what rebuilds it. The
    // result "-1-7" reads as minimum -1 and maximum 7.
    n->min = -1;
    n->syncState();  // after undo or redo
    EXPECT_EQ(n->statusText(), "-1-7");
}

// Uses the real random source, which other tests replace with scripted draws, so the reset has to
// come first. With 2000 draws the two ends, at a chance of 0.05, are expected about 100 times each
// and the numbers between them about 200 times.
TEST_F(DataTest, RandomDefaultSourceStaysInRange) {
    Random::resetSourceForTests();
    std::vector<int> seen(11);
    for (int i = 0; i < 2000; ++i) {
        int32_t x = Random::generate(0, 10);
        // These two must be ASSERTs: x indexes the vector below, so a value out of range has to
        // end the test here.
        ASSERT_GE(x, 0);
        ASSERT_LE(x, 10);
        ++seen[x];
    }
    for (int x = 0; x <= 10; ++x) EXPECT_GT(seen[x], 0) << x;
}

// Input 0 sets the repeat count of one object and input 1 fires. A firing sends the incoming
// value, text and list on output 0 as often as the count says, then once on output 1 as "done".
TEST_F(DataTest, RepeaterBurstsThenDone) {
    Json r = record(2, 2, {{"repeatCount", 3}});
    auto n = node<Repeater>(Repeater::PATH, &r);
    auto a = place(cls, 0, 0, -7, "a"), b = place(cls, 0, 0, 2, "b");
    auto list = std::make_shared<std::vector<logic::ListItem>>(std::vector<logic::ListItem>{1.0});
    n->evaluate(a, 1, v(7), std::string("t"), list);
    ASSERT_EQ(sent(n).size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sent(n)[i].output, i < 3 ? 0 : 1);
        EXPECT_EQ(*sent(n)[i].value, 7);
        EXPECT_EQ(*sent(n)[i].text, "t");
        EXPECT_EQ(sent(n)[i].list, list);  // the same list, not a copy
    }
    sent(n).clear();
    // A count below zero repeats nothing but "done" still follows. So a adds 0 values on output 0
    // and b adds 3, with one "done" from each.
    n->evaluate(a, 0, v(-2), std::nullopt, nullptr);  // a: only "done"
    n->evaluate(a, 1, v(1), std::nullopt, nullptr);
    n->evaluate(b, 1, v(1), std::nullopt, nullptr);  // b: the node's 3
    EXPECT_EQ(values(n, 0).size(), 3u);
    EXPECT_EQ(values(n, 1).size(), 2u);
    ASSERT_TRUE(a->nodeRefs);
    // Three calls of evaluate for a leave a single entry for this node in its references, so
    // repeated use does not make the list grow.
    EXPECT_EQ(std::count(a->nodeRefs->begin(), a->nodeRefs->end(), n), 1);

    auto p = placePersistent("p");
    n->evaluate(p, 0, v(1), std::nullopt, nullptr);
    n->evaluate(b, 0, v(5), std::nullopt, nullptr);
    n->reset(false);  // b back to 3, p keeps 1
    sent(n).clear();
    n->evaluate(p, 1, v(1), std::nullopt, nullptr);
    n->evaluate(b, 1, v(1), std::nullopt, nullptr);
    // The persistent p repeats once with the count it kept, and b three times with the node's
    // count. Had the reset spared b as well, its 5 would make this 6.
    EXPECT_EQ(values(n, 0).size(), 1u + 3u);
}

TEST_F(DataTest, FunctionModes) {
    struct Case {
        const char* mode;
        std::optional<double> in;
        double out;
    };
    // Inputs are degrees, or hundredths for the arc functions; results are multiplied by 100 and
    // cut towards zero, so asin(0.5) = 0.5236 becomes 52 and -0.5236 becomes -52. The conversion
    // to radians lands slightly above the exact angle: at 90 the tangent has already turned hugely
    // negative and the sine is just below 1, giving 99, and the cosine of 60 gives 49. A missing
    // input counts as 0.
    const Case cases[] = {{"Sine", 90, 99},          {"Sine", 30, 50},          {"Cosine", 0, 100},
                          {"Cosine", 60, 49},        {"Tangent", 45, 100},      {"Tangent", 90, -148543140},
                          {"Arc Sine", 50, 52},      {"Arc Sine", 100, 0},      {"Arc Sine", -50, -52},
                          {"Arc Cosine", 0, 157},    {"Arc Tangent", 50, 46},   {"Absolute Value", -3.7, 3},
                          {"Sine", std::nullopt, 0}, {"Cosine", std::nullopt, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + (c.in ? std::to_string(*c.in) : "none"));
        Json r = record(1, 1, {{"mode", c.mode}});
        auto n = node<Function>(Function::PATH, &r);
        n->evaluate(place(cls), 0, c.in, std::nullopt, nullptr);
        EXPECT_EQ(values(n), std::vector<double>{c.out});
    }
}

TEST_F(DataTest, FunctionRefusesUnknownModes) {
    auto n = node<Function>(Function::PATH);
    util::log::Capture log;
    n->set_mode("Cosine");
    // The setter hands back its argument even when it refuses it, so the return value does not
    // tell whether the mode was taken; the getter does.
    EXPECT_EQ(n->set_mode("Secant"), "Secant");
    EXPECT_EQ(n->get_mode(), "Cosine");
    EXPECT_TRUE(log.contains("[Function.mode] bad mode set:Secant"));
    Json r = record(1, 1, {{"mode", "Secant"}});
    EXPECT_EQ(node<Function>(Function::PATH, &r)->get_mode(), "Sine");
}

// Builds ease nodes and runs them frame by frame. Input 0 is "from" and input 1 is "to"; output 0
// carries the values and output 1 "done".
class EaseTest : public DataTest {
protected:
    std::shared_ptr<Ease> ease(const char* curve, int32_t duration) {
        Json r = record(2, 2, {{"duration", duration}, {"easing", curve}});
        return node<Ease>(Ease::PATH, &r);
    }
    // Runs frames until "done" (or a limit); returns what "out" sent.
    std::vector<double> frames(const std::shared_ptr<Ease>& n, const std::shared_ptr<core::Entity>& e, int limit) {
        for (int i = 0; i < limit; ++i) {
            n->trigger(e, i / 30.0);
            // Looks at everything sent since the last clear. A test that runs a second ease on the
            // same node has to clear what was sent first, or the old "done" ends this loop after
            // one frame.
            if (!values(n, 1).empty()) break;
        }
        return values(n, 0);
    }
};

TEST_F(EaseTest, LinearStepsEndOnTheValueWithDone) {
    auto n = ease("Linear", 10);
    auto e = place(cls);
    n->evaluate(e, 0, v(0), std::nullopt, nullptr);
    n->evaluate(e, 1, v(100), std::nullopt, nullptr);
    EXPECT_EQ(frames(n, e, 50), (std::vector<double>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    // Ten values and one "done": step i of 10 sends 100 * i / 10.
    ASSERT_EQ(sent(n).size(), 11u);
    EXPECT_EQ(sent(n).back().output, 1);  // "done" after the last value
    EXPECT_EQ(*sent(n).back().value, 1);
    // Both ends are unset again: a new "to" alone starts nothing.
    n->evaluate(e, 1, v(50), std::nullopt, nullptr);
    n->trigger(e, 1);
    EXPECT_EQ(sent(n).size(), 11u);
}

TEST_F(EaseTest, EveryCurveSendsExactlyTheEndOnItsLastStep) {
    // Computed, several curves miss the end by rounding (Sine over 0..7) or
    // overshoot it; the last step is the end value itself.
    for (const char* curve : Ease::easingTypes) {
        for (auto [from, to, steps] : {std::tuple{0.0, 100.0, 100}, {0.0, 7.0, 30}, {100.0, 0.0, 4}, {3.0, -11.0, 17}}) {
            SCOPED_TRACE(std::string(curve) + " " + std::to_string(from) + "->" + std::to_string(to));
            // A new node for each row, because an Elastic node keeps its amplitude and would carry
            // it from one row into the next.
            auto n = ease(curve, steps);
            auto e = place(cls);
            n->evaluate(e, 0, v(from), std::nullopt, nullptr);
            n->evaluate(e, 1, v(to), std::nullopt, nullptr);
            auto out = frames(n, e, steps + 5);
            ASSERT_FALSE(out.empty());
            EXPECT_EQ(out.back(), to);
            // An upper bound on the number of values. The limit of steps + 5 frames above leaves
            // room to notice an ease that runs too long.
            EXPECT_LE(out.size(), static_cast<size_t>(steps));
            EXPECT_EQ(values(n, 1), std::vector<double>{1});
        }
    }
}

// Each curve from 0 to 100 over ten steps, at its first, middle and ninth step.
TEST_F(EaseTest, EveryCurveRunsItsOwnWayBetweenTheEnds) {
    // The three samples lie at x = 0.1, 0.5 and 0.9. Cubic at 0.5 is 100 * 0.125 = 12.5, and
    // Bounce at 0.9 is 100 * (1 - 7.5625 * 0.1^2) = 92.4375. Elastic shows the Exponential numbers
    // with the sign turned, as its swing is at full height at these steps.
    struct Row {
        const char* curve;
        double at1, at5, at9;
    } rows[] = {
        {"Linear", 10, 50, 90},
        {"Quadratic", 1, 25, 81},
        {"Cubic", 0.1, 12.5, 72.9},
        {"Exponential", 0.1953125, 3.125, 50},                                   // 100 * 2^(10 (x - 1))
        {"Sine", 1.2311659404862212, 29.289321881345245, 84.35655349597691},    // 100 (1 - cos(x pi / 2))
        {"Bounce", 1.1875, 23.4375, 92.4375},
        {"Elastic", -0.1953125, -3.125, -50},  // below the start until its last step
    };
    // A curve added to the node's list fails here until it gets a row of its own.
    ASSERT_EQ(std::size(rows), Ease::easingTypes.size());
    for (const auto& r : rows) {
        SCOPED_TRACE(r.curve);
        auto n = ease(r.curve, 10);
        auto e = place(cls);
        n->evaluate(e, 0, v(0), std::nullopt, nullptr);
        n->evaluate(e, 1, v(100), std::nullopt, nullptr);
        auto out = frames(n, e, 20);
        ASSERT_EQ(out.size(), 10u);
        EXPECT_NEAR(out[0], r.at1, 1e-9);
        EXPECT_NEAR(out[4], r.at5, 1e-9);
        EXPECT_NEAR(out[8], r.at9, 1e-9);
        EXPECT_EQ(out[9], 100);
    }
}

TEST_F(EaseTest, QuadraticValuesAndMidEaseTarget) {
    auto n = ease("Quadratic", 100);
    auto e = place(cls);
    n->evaluate(e, 0, v(0), std::nullopt, nullptr);
    n->evaluate(e, 1, v(100), std::nullopt, nullptr);
    auto out = frames(n, e, 200);
    ASSERT_EQ(out.size(), 100u);
    // Step 1 of 100 is 100 * 0.01^2 = 0.01, and step 50, at index 49, is 100 * 0.5^2 = 25.
    EXPECT_DOUBLE_EQ(out[0], 0.01);
    EXPECT_DOUBLE_EQ(out[49], 25);

    auto lin = ease("Linear", 10);
    lin->evaluate(e, 0, v(0), std::nullopt, nullptr);
    lin->evaluate(e, 1, v(100), std::nullopt, nullptr);
    // The same time is passed in each call and the ease still advances: progress counts calls of
    // trigger, not seconds.
    for (int i = 0; i < 5; ++i) lin->trigger(e, 0);
    lin->evaluate(e, 1, v(50), std::nullopt, nullptr);  // the count goes on towards 50
    auto rest = frames(lin, e, 20);
    // The first five values went towards 100. Step 6 is then 0 + 50 * 6 / 10 = 30, so the output
    // jumps back from 50 rather than starting over.
    EXPECT_EQ(rest, (std::vector<double>{10, 20, 30, 40, 50, 30, 35, 40, 45, 50}));
}

TEST_F(EaseTest, IdleCasesSendNothing) {
    auto n = ease("Linear", 10);
    auto a = place(cls), b = place(cls), c = place(cls);
    n->evaluate(a, 1, v(5), std::nullopt, nullptr);  // "to" only
    n->evaluate(b, 0, v(5), std::nullopt, nullptr);
    n->evaluate(b, 1, v(5), std::nullopt, nullptr);  // equal ends
    n->evaluate(c, 0, v(0), std::nullopt, nullptr);
    n->evaluate(c, 1, v(10), std::nullopt, nullptr);
    n->trigger(c, 0);
    n->resetEntity(c);  // mid-ease: stops, needs both ends again
    for (int i = 0; i < 5; ++i)
        for (const auto& e : {a, b, c}) n->trigger(e, 0);
    // The single value is c's first step, 10 * 1 / 10 = 1, sent before its reset. Neither a, which
    // lacks a "from", nor b, whose ends are equal, sends anything, not even while the others are
    // triggered.
    EXPECT_EQ(values(n), std::vector<double>{1});
}

TEST_F(EaseTest, ElasticSwingsAroundTheStartAndEndsOnTheTarget) {
    auto n = ease("Elastic", 40);
    auto e = place(cls);
    n->evaluate(e, 0, v(0), std::nullopt, nullptr);
    n->evaluate(e, 1, v(100), std::nullopt, nullptr);
    auto out = frames(n, e, 100);
    EXPECT_EQ(out.back(), 100);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](double x) { return x < 0; }));
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](double x) { return x > 0 && x < 100; }));
    EXPECT_EQ(n->elasticAmplitude, 100);  // kept for the node's later eases
}

// The amplitude a first ease of 100 left is larger than a later change of 50:
// that ease swings with it, a number on every step, and still lands on 50.
TEST_F(EaseTest, ElasticEasesALaterSmallerChangeWithTheKeptAmplitude) {
    auto n = ease("Elastic", 40);
    auto e = place(cls);
    n->evaluate(e, 0, v(0), std::nullopt, nullptr);
    n->evaluate(e, 1, v(100), std::nullopt, nullptr);
    frames(n, e, 100);
    // Removes the "done" of the first ease, which frames() would otherwise take for that of the
    // second.
    sent(n).clear();
    n->evaluate(e, 0, v(0), std::nullopt, nullptr);
    n->evaluate(e, 1, v(50), std::nullopt, nullptr);
    auto out = frames(n, e, 100);
    ASSERT_EQ(out.size(), 40u);
    EXPECT_EQ(out.back(), 50);
    // Needed beside the check below: a NaN compares false with any number, so a few of them among
    // good values would go unnoticed there.
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](double x) { return std::isfinite(x); }));
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](double x) { return x < 0; }));
    EXPECT_EQ(n->elasticAmplitude, 100);
}

TEST_F(EaseTest, BadSettingsFallBackToTheDefaults) {
    util::log::Capture log;
    Json r = record(2, 2, {{"easing", "Wobbly"}});  // no duration: reads as 0
    auto n = node<Ease>(Ease::PATH, &r);
    // The missing duration is replaced when the node is loaded, before any ease runs.
    EXPECT_EQ(n->duration, Ease::DEFAULT_DURATION);
    EXPECT_TRUE(log.contains("is not above 0, using 100"));
    EXPECT_TRUE(log.contains("Invalid ease type:Wobbly"));
    EXPECT_EQ(n->data()["easing"], "Wobbly");  // what was saved stays
    auto e = place(cls);
    n->evaluate(e, 0, v(0), std::nullopt, nullptr);
    n->evaluate(e, 1, v(100), std::nullopt, nullptr);
    auto out = frames(n, e, 200);
    ASSERT_EQ(out.size(), 100u);
    EXPECT_DOUBLE_EQ(out[9], 1);  // the default curve, 100 * (10/100)^2
}

TEST_F(EaseTest, RunTimeObjectsAreForgottenWhenCleanedUp) {
    auto n = ease("Linear", 10);
    auto e = place(cls, 0, 0, -3);
    // A trigger alone, without "from" or "to", is enough to create a state for the object. The
    // object's cleanup must take that state out again.
    n->trigger(e, 0);
    ASSERT_EQ(n->states.size(), 1u);
    e->cleanup();
    EXPECT_TRUE(n->states.empty());
}

// Of the three outputs just the desktop one fires, and value, text and list pass through
// unchanged, the list as the same shared object.
TEST_F(DataTest, DeviceCheckAlwaysAnswersDesktop) {
    auto n = node(logic::logic::DeviceCheck::PATH);
    auto list = std::make_shared<std::vector<logic::ListItem>>();
    n->evaluate(place(cls), 0, v(5), std::string("x"), list);
    ASSERT_EQ(sent(n).size(), 1u);
    EXPECT_EQ(sent(n)[0].output, logic::logic::DeviceCheck::DESKTOP);
    EXPECT_EQ(*sent(n)[0].value, 5);
    EXPECT_EQ(*sent(n)[0].text, "x");
    EXPECT_EQ(sent(n)[0].list, list);
    EXPECT_EQ(n->outputs.size(), 3u);
}

}  // namespace
}  // namespace propstest
