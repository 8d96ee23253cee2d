// Rotation, Size, Alpha, Colors and Blending on placed objects.
#include <cmath>

#include "PropsFixture.h"
#include "display/Tile.h"
#include "logic/properties/Alpha.h"
#include "logic/properties/Blending.h"
#include "logic/properties/Colors.h"
#include "logic/properties/Rotation.h"
#include "logic/properties/Scale.h"
#include "util/Log.h"

namespace propstest {
namespace {

using namespace logic::properties;
using LookTest = PropsTest;

// Input 0 sets the angle and input 1 adds to it. Each case runs with and without a physics body,
// because both must end at the same angle.
TEST_F(LookTest, RotationSetsOrAddsWholeDegreesAndSendsTheNewAngle) {
    struct Case {
        const char* what;
        int32_t start;
        int32_t input;
        logic::Value value;
        int32_t angle;
    };
    // The angle wraps at 360 and keeps its sign: 370 becomes 10, and 350 + 45 = 395 becomes 35.
    // Fractions are cut toward zero, so -12.7 gives -12 and not -13.
    const Case cases[] = {
        {"set wraps keeping the sign", 0, 0, v(370), 10},
        {"set negative stays negative", 0, 0, v(-30), -30},
        {"set truncates", 0, 0, v(12.7), 12},
        {"set truncates toward zero", 0, 0, v(-12.7), -12},
        {"add", 350, 1, v(45), 35},
        {"no value sets 0", 90, 0, std::nullopt, 0},
    };
    for (bool withBody : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (withBody ? " (body)" : " (sprite)"));
            auto n = node<Rotation>(Rotation::PATH);
            auto e = place(cls);
            if (withBody) giveBody(e, 0, 0);
            e->rotate(c.start, false, false);
            n->evaluate(e, c.input, c.value, "t", nullptr);
            EXPECT_EQ(e->get_rot(), c.angle);
            EXPECT_TRUE(e->rotateImage);
            ASSERT_EQ(sent(n).size(), 1u);
            // The signal leaves by the output with the same index as the input. It carries the
            // resulting angle, not the number that came in, and drops the text.
            EXPECT_EQ(sent(n)[0].output, c.input);
            EXPECT_EQ(sent(n)[0].value, v(c.angle));
            EXPECT_FALSE(sent(n)[0].text);
        }
    }
}

TEST_F(LookTest, RotationOfNaNChangesNothingAndStaticBodiesBecomeKinematicOnce) {
    auto n = node<Rotation>(Rotation::PATH);
    auto e = place(cls);
    e->rotate(40, false, false);
    // NaN leaves the angle at 40 and does not flag the image for turning, but a signal with the
    // value 0 is still sent.
    n->evaluate(e, 0, v(std::nan("")), std::nullopt, nullptr);
    EXPECT_EQ(e->get_rot(), 40);
    EXPECT_FALSE(e->rotateImage);
    EXPECT_EQ(sent(n).back().value, v(0));

    // A static body is switched to kinematic at its first rotation, which is logged. The next
    // rotation finds it kinematic already and logs nothing.
    auto body = giveBody(e, 0, 0, physics::BodyType::STATIC);
    {
        util::log::Capture cap;
        n->evaluate(e, 0, v(90), std::nullopt, nullptr);
        EXPECT_TRUE(cap.contains("Make static body kinematic so it can rotate"));
    }
    EXPECT_EQ(body->get_type(), physics::BodyType::KINEMATIC);
    // The body holds radians while the object holds degrees, so 90 is compared with half of pi.
    EXPECT_NEAR(body->get_rotation(), M_PI / 2, 1e-9);
    util::log::Capture cap;
    n->evaluate(e, 1, v(10), std::nullopt, nullptr);
    EXPECT_FALSE(cap.contains("Make static body kinematic"));
    EXPECT_EQ(e->get_rot(), 100);
}

TEST_F(LookTest, RotationTurnsAttachedObjectsThatTurnWithTheirAttacher) {
    auto n = node<Rotation>(Rotation::PATH);
    auto e = place(cls, 0, 0, 1, "parent");
    auto follower = place(cls, 0, 0, 2, "follower");
    auto stiff = place(cls, 0, 0, 3, "stiff");
    // Only attachments with this flag turn along, which is why "stiff" stays at 0.
    follower->rotateWithAttacher = true;
    e->attachments = {follower, stiff};
    n->evaluate(e, 0, v(90), std::nullopt, nullptr);
    EXPECT_EQ(follower->get_rot(), 90);
    EXPECT_EQ(stiff->get_rot(), 0);
    // This call adds to the follower's angle, 90 + 5 = 95, so that it no longer matches its
    // parent. Adding 10 must then give 105, where copying the parent's angle would give 100.
    follower->rotate(5, true, true);
    n->evaluate(e, 1, v(10), std::nullopt, nullptr);
    EXPECT_EQ(e->get_rot(), 100);
    EXPECT_EQ(follower->get_rot(), 105);  // by 10 from its own angle
}

// Input 0 scales both axes, 1 only x and 2 only y. Percentages refer to the placed scale and not
// to the current one, so steps do not compound.
TEST_F(LookTest, SizeScalesRelativeToThePlacedScale) {
    struct Step {
        int32_t input;
        double value;
        double x, y;
        bool dirty;
        double sent;
    };
    struct Case {
        const char* what;
        double initialX, initialY;
        std::vector<Step> steps;
    };
    // In the first row x is placed at 0.5: 200 % makes it 1, then 50 % makes it 0.25, while y
    // keeps its 2. A step that leaves the scale as it was does not mark the body for rescaling. A
    // negative size becomes 0 and is also sent as 0.
    const Case cases[] = {
        {"% then x", 0.5, 1, {{0, 200, 1, 2, true, 200}, {1, 50, 0.25, 2, true, 50}}},
        {"% restores both axes after y", 1, 1, {{2, 50, 1, 0.5, true, 50}, {0, 100, 1, 1, true, 100}}},
        {"same scale leaves the body alone", 1, 1, {{0, 100, 1, 1, false, 100}}},
        {"negative becomes 0", 1, 1, {{0, -20, 0, 0, true, 0}}},
        {"another input changes nothing", 1, 1, {{3, 300, 1, 1, false, 300}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = node<Scale>(Scale::PATH);
        auto e = place(cls);
        e->initialScale.reset(c.initialX, c.initialY);
        e->currentScale = e->initialScale;
        for (const auto& s : c.steps) {
            // Cleared before each step, so the check below sees only what this step did and not a
            // mark left by an earlier one.
            e->get_image()->physicsDirty = false;
            n->evaluate(e, s.input, v(s.value), "t", nullptr);
            EXPECT_DOUBLE_EQ(e->currentScale.x, s.x);
            EXPECT_DOUBLE_EQ(e->currentScale.y, s.y);
            EXPECT_EQ(e->get_image()->physicsDirty, s.dirty);
            // For an input outside 0 to 2 only the object is checked, so the last number of that
            // step is not compared with anything.
            if (s.input < 3) {
                EXPECT_EQ(sent(n).back().output, s.input);
                EXPECT_EQ(sent(n).back().value, v(s.sent));
                EXPECT_EQ(sent(n).back().text, "t");
            }
        }
    }
}

TEST_F(LookTest, SizeRescalesTheBodyOnceAtTheNextDraw) {
    auto n = node<Scale>(Scale::PATH);
    auto e = place(cls);
    auto body = giveBody(e, 0, 0);
    // Neither signal touches the body, they only mark it. The next preRender applies the final
    // scale in one go: 3 x 32 = 96 wide and 2 x 32 = 64 high. Compounding the two would give a
    // width of 192.
    n->evaluate(e, 0, v(200), std::nullopt, nullptr);
    n->evaluate(e, 1, v(300), std::nullopt, nullptr);
    EXPECT_NEAR(body->bounds().width, 32, 1e-9);  // not yet
    e->preRender();
    EXPECT_NEAR(body->bounds().width, 96, 1e-9);
    EXPECT_NEAR(body->bounds().height, 64, 1e-9);
    EXPECT_FALSE(e->get_image()->physicsDirty);
    EXPECT_EQ(e->tile->scaleX, 3);

    auto bare = place(cls);
    bare->set_image(nullptr);
    n->evaluate(bare, 0, v(50), std::nullopt, nullptr);  // no sprite: only the scale
    EXPECT_DOUBLE_EQ(bare->currentScale.x, 0.5);
}

TEST_F(LookTest, AlphaClampsToPercentAndSetsTheSpriteOpacity) {
    struct Case {
        logic::Value value;
        double alpha;
        logic::Value sent;
    };
    // The percentage is clamped to 0..100 before it is stored and sent, so 150 goes on as 100. A
    // signal without a value makes the sprite invisible, but goes on without a value rather than
    // with 0.
    const Case cases[] = {{v(150), 1, v(100)}, {v(-5), 0, v(0)}, {v(50), 0.5, v(50)}, {std::nullopt, 0, std::nullopt}};
    for (const auto& c : cases) {
        auto n = node<Alpha>(Alpha::PATH);
        auto e = place(cls);
        n->evaluate(e, 0, c.value, "t", nullptr);
        EXPECT_DOUBLE_EQ(e->get_image()->get_alpha(), c.alpha);
        // The opacity is set on the image first, and the tile that gets drawn has it after
        // preRender.
        e->preRender();
        EXPECT_DOUBLE_EQ(e->tile->alpha, c.alpha);
        ASSERT_EQ(sent(n).size(), 1u);
        EXPECT_EQ(sent(n)[0].value, c.sent);
        EXPECT_EQ(sent(n)[0].text, "t");
    }
    auto n = node<Alpha>(Alpha::PATH);
    auto bare = place(cls);
    // Without an image there is nothing to fade, but the signal must still pass.
    bare->set_image(nullptr);
    n->evaluate(bare, 0, v(20), std::nullopt, nullptr);
    EXPECT_EQ(sent(n).size(), 1u);
}

TEST_F(LookTest, ColorsScalesOneChannelAndKeepsTheOthers) {
    auto n = node<Colors>(Colors::PATH);
    auto e = place(cls);
    // Starts without a transform, so the node has to create one whose other channels are 1.
    e->tile->colorTransform.reset();
    n->evaluate(e, 3, v(50), std::nullopt, nullptr);
    ASSERT_TRUE(e->tile->colorTransform);
    EXPECT_EQ(*e->tile->colorTransform, display::ColorTransform(1, 1, 1, 0.5));
    // Inputs 0 to 3 stand for red, green, blue and alpha, and each percentage becomes a
    // multiplier: 200 gives 2 and -50 gives -0.5. Input 4 matches no channel, so it changes
    // nothing and sends nothing, which leaves four signals from five calls.
    n->evaluate(e, 0, v(0), std::nullopt, nullptr);
    n->evaluate(e, 1, v(200), std::nullopt, nullptr);
    n->evaluate(e, 2, v(-50), std::nullopt, nullptr);
    n->evaluate(e, 4, v(10), std::nullopt, nullptr);
    EXPECT_EQ(*e->tile->colorTransform, display::ColorTransform(0, 2, -0.5, 0.5));
    ASSERT_EQ(sent(n).size(), 4u);
    EXPECT_EQ(sent(n)[3].output, 2);
    EXPECT_EQ(sent(n)[3].value, v(-50));  // not clamped
    EXPECT_FALSE(cls->dynamicRender);
}

TEST_F(LookTest, BlendingPicksAModeByNumber) {
    struct Case {
        logic::Value value;
        const char* mode;
        logic::Value sent;
    };
    // The number is clamped to 0..6 and then cut to a whole number to choose the mode. The clamped
    // number is sent with its fraction: 2.9 picks "subtract" and goes on as 2.9, while 9 goes on
    // as 6. Modes 5 and 6 leave the tile's blend mode empty, and a missing value picks "normal".
    const Case cases[] = {{v(1), "add", v(1)},         {v(2.9), "subtract", v(2.9)}, {v(-1), "normal", v(0)},
                          {v(9), "", v(6)},            {v(5), "", v(5)},             {v(4), "screen", v(4)},
                          {std::nullopt, "normal", std::nullopt}};
    for (const auto& c : cases) {
        auto n = node<Blending>(Blending::PATH);
        auto e = place(cls);
        // No row expects "multiply", so each row proves that the mode was really written.
        e->tile->blendMode = "multiply";
        n->evaluate(e, 0, c.value, "t", nullptr);
        EXPECT_EQ(e->tile->blendMode, c.mode);
        ASSERT_EQ(sent(n).size(), 1u);
        EXPECT_EQ(sent(n)[0].value, c.sent);
        EXPECT_FALSE(sent(n)[0].text);
    }
    EXPECT_STREQ(Blending::modeNames[3], "3 - multiply");
}

}  // namespace
}  // namespace propstest

namespace propstest {
namespace {

using namespace logic::properties;
using NonFiniteTest = PropsTest;

// Values that are not finite change nothing on the object and never reach the
// body or the renderer; the signal still goes on.
TEST_F(NonFiniteTest, ValuesThatAreNotFiniteChangeNothing) {
    // NaN fails every comparison while infinity passes some, so a range check alone may stop one
    // and miss the other.
    for (double bad : {std::nan(""), HUGE_VAL}) {
        SCOPED_TRACE(bad);
        auto size = node<Scale>(Scale::PATH);
        auto colors = node<Colors>(Colors::PATH);
        auto alpha = node<Alpha>(Alpha::PATH);
        auto e = place(cls);
        size->evaluate(e, 0, v(bad), std::nullopt, nullptr);
        colors->evaluate(e, 1, v(bad), std::nullopt, nullptr);
        // A valid opacity comes first, so the 0.5 checked below shows that NaN kept the last good
        // value instead of resetting it.
        alpha->evaluate(e, 0, v(50), std::nullopt, nullptr);
        alpha->evaluate(e, 0, v(std::nan("")), std::nullopt, nullptr);
        EXPECT_EQ(e->currentScale.x, 1);
        EXPECT_FALSE(e->get_image()->physicsDirty);
        // Either outcome is accepted: no transform at all, or one whose green is still 1.
        EXPECT_TRUE(!e->tile->colorTransform || e->tile->colorTransform->greenMultiplier == 1);
        EXPECT_EQ(e->get_image()->get_alpha(), 0.5);
        EXPECT_EQ(sent(size).size(), 1u);
        EXPECT_EQ(sent(colors).size(), 1u);
    }
}

}  // namespace
}  // namespace propstest
