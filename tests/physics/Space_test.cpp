/*
 * Drives the physics world through its public calls and compares the resulting motion with
 * hand-computed kinematics. The usual path is to build a body with its shapes outside any space,
 * join it with set_space, advance time with step, then read position, velocity or rotation back.
 * Units are pixels and seconds, and positive gravity pulls toward larger y. Tolerances leave room
 * for the integrator's error, while exact comparisons mark values the simulation must not touch.
 * Tests that count log lines create their Capture before the calls that should write them. Each
 * test makes its own spaces and bodies, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include "physics/Body.h"
#include "physics/Circle.h"
#include "physics/Polygon.h"
#include "physics/Space.h"
#include "util/Log.h"

using namespace physics;

namespace {

// Takes full width and height, not half extents, and centres the box on the body: a floor 20 high
// at y = 100 has its top at 90. The body returned is in no space yet, so a caller can still set
// gravity scale, spin or type before joining one.
std::shared_ptr<Body> boxBody(BodyType type, Vec2 at, double w, double h, Material m = {}) {
    auto b = Body::create(type, at);
    b->addShape(Polygon::create(Polygon::box(w, h), m));
    return b;
}

}  // namespace

struct FallCase {
    double gravity;
    double dt;
    int steps;
};

class FreeFall : public ::testing::TestWithParam<FallCase> {};

TEST_P(FreeFall, MatchesHalfGTSquared) {
    auto c = GetParam();
    auto space = Space::create({0, c.gravity});
    auto body = Body::create(BodyType::DYNAMIC, {0, 0});
    body->addShape(Circle::create(8));
    body->set_space(space);
    for (int i = 0; i < c.steps; ++i) space->step(c.dt);
    double t = c.dt * c.steps;
    double expected = 0.5 * c.gravity * t * t;
    // Semi-implicit Euler runs ahead of the exact curve by g t h / 2 (h = sub-step).
    double h = std::min(c.dt, 1.0 / 30);
    // The first term shrinks with the sub-step, the second is relative and the last keeps the
    // limit above zero. For gravity 300 and one step of 1 s, h is 1/30, so the limit is 5 + 0.15 +
    // 0.01 = 5.16 px around 150. std::abs matters for the row with negative gravity, where the
    // limit would otherwise be negative.
    double tolerance = 0.5 * std::abs(c.gravity) * t * h + 1e-3 * std::abs(expected) + 0.01;
    EXPECT_NEAR(body->get_position().y, expected, tolerance);
    // Under constant acceleration Euler's velocity is g * t whatever the sub-step, so no h term is
    // needed and this check is much tighter than the one on position.
    EXPECT_NEAR(body->get_velocity().y, c.gravity * t, 1e-3 * std::abs(c.gravity * t) + 0.01);
    EXPECT_DOUBLE_EQ(body->get_position().x, 0);
}

// Rows with dt above 1/30 make one call cover several sub-steps; the single 1 s step must land
// where 60 small ones do, within tolerance. The negative row checks that falling upward works the
// same way.
INSTANTIATE_TEST_SUITE_P(Table, FreeFall,
                         ::testing::Values(FallCase{300, 1.0 / 60, 60}, FallCase{300, 1.0 / 30, 30},
                                           FallCase{600, 1.0 / 15, 12}, FallCase{-150, 1.0 / 60, 90},
                                           FallCase{300, 1.0, 1}, FallCase{900, 0.25, 4}));

TEST(Space, BoxComesToRestOnStaticFloor) {
    auto space = Space::create({0, 300});
    auto floor = boxBody(BodyType::STATIC, {0, 100}, 400, 20);
    auto box = boxBody(BodyType::DYNAMIC, {0, 0}, 32, 32);
    floor->set_space(space);
    box->set_space(space);
    // Three seconds in all. The box has 74 px to fall, which takes about 0.7 s at 300 px/s^2, and
    // the rest is time to settle.
    for (int i = 0; i < 180; ++i) space->step(1.0 / 60);
    // Floor top at 90, box half height 16: centre near 74 (Box2D keeps a skin under a pixel).
    EXPECT_NEAR(box->get_position().y, 74, 1.0);
    EXPECT_NEAR(box->get_velocity().y, 0, 1.0);
    EXPECT_NEAR(box->get_rotation(), 0, 1e-3);
    EXPECT_DOUBLE_EQ(floor->get_position().y, 100);
}

// A body asleep on the floor feels a new pull at once: reversed gravity lifts
// it off, a sideways one slides it.
TEST(Space, AGravityChangeWakesBodiesAtRest) {
    struct Case {
        Vec2 gravity;
        // A zero means that axis is not checked, not that the box must stay still on it.
        Vec2 moved;  // the sign of the move on each axis after half a second
    } cases[] = {{{0, -300}, {0, -1}}, {{300, 300}, {1, 0}}};
    for (const auto& c : cases) {
        auto space = Space::create({0, 300});
        auto floor = boxBody(BodyType::STATIC, {0, 100}, 4000, 20);
        auto box = boxBody(BodyType::DYNAMIC, {0, 0}, 32, 32, Material{0, 0, 0, 1, 0});
        floor->set_space(space);
        box->set_space(space);
        // Stops at the first step that leaves the box asleep, with a limit of 240 steps (4 s) so
        // that a box that never sleeps fails the test instead of hanging it.
        for (int i = 0; i < 240 && !box->get_isSleeping(); ++i) space->step(1.0 / 60);
        // Without this the later checks could pass on a box that was still awake and so say
        // nothing about waking.
        ASSERT_TRUE(box->get_isSleeping());
        Vec2 rest = box->get_position();
        space->set_gravity(c.gravity);
        for (int i = 0; i < 30; ++i) space->step(1.0 / 60);
        EXPECT_FALSE(box->get_isSleeping());
        Vec2 moved = box->get_position() - rest;
        // Multiplying by the expected sign turns a move the right way into a positive number. Half
        // a second at 300 px/s^2 covers about 37 px, so 10 leaves a wide margin; for the lift, -37
        // * -1 = 37 passes.
        if (c.moved.x != 0) EXPECT_GT(moved.x * c.moved.x, 10) << c.gravity.x;
        if (c.moved.y != 0) EXPECT_GT(moved.y * c.moved.y, 10) << c.gravity.y;
    }
}

TEST(Space, BodyKeepsStateWhenLeavingJoiningAndMovingSpaces) {
    auto first = Space::create({0, 0});
    auto second = Space::create({0, 0});
    auto body = boxBody(BodyType::DYNAMIC, {10, 20}, 10, 10);
    body->set_space(first);
    body->set_velocity({60, -30});
    body->set_angularVel(0.5);
    first->step(0.5);
    Vec2 pos = body->get_position();
    double rot = body->get_rotation();
    // 10 + 60 * 0.5 = 40; with no gravity the velocity stays as set.
    EXPECT_NEAR(pos.x, 40, 0.01);

    body->set_space(nullptr);
    EXPECT_EQ(body->get_space(), nullptr);
    // Leaving has to be recorded on both sides: the body forgets the space and the space drops the
    // body.
    EXPECT_TRUE(first->bodies().empty());
    EXPECT_NEAR(body->get_position().x, pos.x, 1e-6);
    EXPECT_NEAR(body->get_rotation(), rot, 1e-6);
    EXPECT_NEAR(body->get_velocity().x, 60, 1e-3);

    body->set_space(second);
    EXPECT_EQ(body->get_space(), second);
    second->step(0.5);
    // The second space carries on from the pose and velocity the first one left: 40 + 60 * 0.5 =
    // 70.
    EXPECT_NEAR(body->get_position().x, 70, 0.01);
    EXPECT_NEAR(body->get_position().y, 20 - 30, 0.01);

    // Moving straight to another space, then clearing and destroying that space.
    body->set_space(first);
    EXPECT_TRUE(second->bodies().empty());
    first->clear();
    EXPECT_EQ(body->get_space(), nullptr);
    EXPECT_NEAR(body->get_velocity().x, 60, 1e-3);
    body->set_space(second);
    // Drops the test's own reference to the space. The null result below holds only if the body
    // does not keep its space alive and does not hand out a stale one.
    second.reset();
    EXPECT_EQ(body->get_space(), nullptr);
    // No step has run since x reached 70, so neither the clear nor the destruction may shift the
    // body.
    EXPECT_NEAR(body->get_position().x, 70, 0.01);
    body->set_space(first);
    first->step(0.5);
    EXPECT_NEAR(body->get_position().x, 100, 0.02);
}

// A spinning body whose rotation is switched off stops turning, whether that
// happens before it is in a space or while it is in one; switched on again
// it takes a new spin.
TEST(Space, ABodyWhoseRotationIsSwitchedOffStopsTurning) {
    for (bool inSpaceFirst : {false, true}) {
        SCOPED_TRACE(inSpaceFirst ? "in a space" : "before a space");
        auto space = Space::create({0, 0});
        auto body = boxBody(BodyType::DYNAMIC, {0, 0}, 10, 10);
        body->set_angularVel(3);
        if (inSpaceFirst) body->set_space(space);
        body->set_allowRotation(false);
        // In the second round the body is already in this space, so joining it again must change
        // nothing, the rotation lock included.
        body->set_space(space);
        for (int i = 0; i < 30; ++i) space->step(1.0 / 30);
        EXPECT_NEAR(body->get_rotation(), 0, 1e-6);
        EXPECT_NEAR(body->get_angularVel(), 0, 1e-6);
        body->set_allowRotation(true);
        // The spin has to be given again because switching rotation off brought it to zero. One
        // second at 3 rad/s then turns the body by 3 radians.
        body->set_angularVel(3);
        for (int i = 0; i < 30; ++i) space->step(1.0 / 30);
        EXPECT_NEAR(body->get_rotation(), 3, 0.05);
    }
}

TEST(Space, GravityScaleZeroFloatsButTakesImpulses) {
    auto space = Space::create({0, 300});
    auto body = boxBody(BodyType::DYNAMIC, {0, 0}, 10, 10);
    body->set_gravityScale(0);
    body->set_space(space);
    // At full gravity this second would move the body about 150 px, so an exact zero shows that
    // the scale removes the pull entirely.
    space->step(1.0);
    EXPECT_DOUBLE_EQ(body->get_position().y, 0);
    // Mass = density 1 x 100 px^2 / 1000 = 0.1, so an impulse of 3 gives 30 px/s.
    EXPECT_NEAR(body->get_mass(), 0.1, 1e-9);
    body->applyImpulse({3, 0});
    // Read without another step: an impulse changes the velocity at once, by 3 / 0.1 = 30.
    EXPECT_NEAR(body->get_velocity().x, 30, 0.01);
}

TEST(Space, StaticTurnedKinematicKeepsPoseAndMovesWithItsVelocity) {
    auto space = Space::create({0, 300});
    auto body = boxBody(BodyType::STATIC, {50, 60}, 10, 10);
    body->set_space(space);
    body->set_velocity({100, 0});  // ignored while static
    space->step(0.5);
    EXPECT_DOUBLE_EQ(body->get_position().x, 50);
    body->set_type(BodyType::KINEMATIC);
    EXPECT_DOUBLE_EQ(body->get_position().x, 50);
    // Set a second time because the value given while static was not kept for later. Half a second
    // at 100 px/s then takes x from 50 to 100.
    body->set_velocity({100, 0});
    space->step(0.5);
    EXPECT_NEAR(body->get_position().x, 100, 0.01);
    EXPECT_NEAR(body->get_position().y, 60, 1e-6);  // gravity does not act on it
}

TEST(Space, DragChangeReachesBodiesAlreadyInside) {
    auto space = Space::create({0, 0});
    auto body = boxBody(BodyType::DYNAMIC, {0, 0}, 10, 10);
    body->set_space(space);
    body->set_velocity({100, 0});
    space->set_worldLinearDrag(2);
    space->step(0.5);
    // Pure exponential decay would leave 100 * e^(-2 * 0.5), about 37. The window from 20 to 60
    // admits an approximate integrator but not an undamped 100.
    EXPECT_LT(body->get_velocity().x, 60);
    EXPECT_GT(body->get_velocity().x, 20);
}

TEST(Space, AnEnormousStepIsShortenedToWhatTheWorldCanSimulate) {
    util::log::Capture cap;
    auto space = Space::create({0, 100});
    auto floor = boxBody(BodyType::STATIC, {0, 200}, 400, 20);
    floor->set_space(space);
    auto body = boxBody(BodyType::DYNAMIC, {0, 0}, 10, 10);
    body->set_space(space);
    // Finite, but close to the largest double, so the shortening has to happen before the time is
    // used in arithmetic that could overflow.
    space->step(6.9e307);
    EXPECT_EQ(cap.count("step shortened"), 1u);
    EXPECT_TRUE(body->get_position().finite());
    // Floor top 190 less half the box, 5, gives 185. That fall takes about 1.9 s at 100 px/s^2, so
    // the shortened step must still simulate at least that much.
    EXPECT_NEAR(body->get_position().y, 185, 2);  // came to rest on the floor
}

TEST(Space, RefusesBadValuesWithALogLineAndKeepsGoing) {
    util::log::Capture cap;
    auto space = Space::create({0, 100});
    auto body = boxBody(BodyType::DYNAMIC, {0, 0}, 10, 10);
    body->set_space(space);
    double nan = std::nan("");
    space->step(nan);
    space->step(-1);
    space->step(0);  // contacts only; must not trip Box2D
    space->set_worldLinearDrag(-1);
    space->set_gravity({nan, 0});
    body->set_position({nan, 5});
    body->set_position({1e300, 5});
    body->set_velocity({0, INFINITY});
    body->set_rotation(nan);
    body->applyImpulse({nan, 0});
    body->applyImpulse({1e30, 0});
    // Ten of the calls above carry a bad value, and the zero-length step is not one of them. Each
    // must be reported, even where the value is finite but far too large, such as 1e300.
    EXPECT_GE(cap.count("refused"), 10u);
    EXPECT_EQ(body->get_position(), Vec2(0, 0));
    space->step(1.0 / 60);
    EXPECT_TRUE(body->get_position().finite());
    // Moving down shows that the earlier gravity of 100 survived the refused change and that the
    // space still steps.
    EXPECT_GT(body->get_position().y, 0);
}

TEST(Space, ScaleThereAndBackRestoresBounds) {
    auto body = Body::create(BodyType::DYNAMIC, {5, 5});
    body->addShape(Polygon::create(Polygon::rect(-4, -2, 8, 6)));
    body->addShape(Circle::create(3, {6, 0}));
    auto space = Space::create();
    body->set_space(space);
    AABB before = body->bounds();
    body->scaleShapes(2, 2);
    AABB big = body->bounds();
    // The shapes reach from x = -4 (polygon) to 9 (circle centre 6 plus radius 3), so the width
    // goes from 13 to 26. No step runs in this test, so only the scaling can change the bounds.
    EXPECT_NEAR(big.width, 2 * before.width, 1e-9);
    body->scaleShapes(0.5, 0.5);
    AABB after = body->bounds();
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    EXPECT_NEAR(after.width, before.width, 1e-9);
    EXPECT_NEAR(after.height, before.height, 1e-9);
    body->translateShapes({-1, 2});
    EXPECT_NEAR(body->bounds().x, before.x - 1, 1e-9);
}

TEST(Space, OverlappingCrowdIsHeldToTheContactLimitWithOneLogLine) {
    // Every pair of 250 bodies on one spot would touch: about 31,000 contacts.
    auto space = Space::create({0, 300});
    // Holds the bodies for the whole test.
    std::vector<std::shared_ptr<Body>> crowd;
    for (int i = 0; i < 250; ++i) {
        crowd.push_back(Body::create(BodyType::DYNAMIC, {100, 100}));
        crowd.back()->addShape(Circle::create(20));
        crowd.back()->set_space(space);
    }
    util::log::Capture cap;
    for (int i = 0; i < 3; ++i) space->step(1.0 / 30);
    EXPECT_LE(space->contactCount(), Space::MAX_CONTACTS);
    // The lower bound shows that the crowd really filled the space with contacts; a space that
    // dropped them all would pass the upper one.
    EXPECT_GT(space->contactCount(), Space::MAX_CONTACTS / 2);
    // One line over three crowded steps: the warning must not repeat on every step.
    EXPECT_EQ(cap.count("touching pairs, the most it allows"), 1u);
}
