/*
 * Checks how the simulator turns game settings and entity classes into engine state: gravity, drag
 * and step length for the space, and shape, material and callback types for a body. Placing an
 * entity builds its body from its class, and the tests then read that body through the entity's
 * wrapper. Gravity is read once at construction, while the static drag setting also reaches the
 * current space. Later tests run the player friction rule and remove or rebuild bodies while a
 * step is running.
 */
#include "SimFixture.h"

#include "physics/Circle.h"
#include "physics/Polygon.h"
#include "util/LogControl.h"

using namespace simtest;

namespace {

class NapeSimTest : public SimFixture {};

}  // namespace

// A setting of 10 gives 300 and -2 gives -60, sign included.
TEST_F(NapeSimTest, GravityIsTheGameSettingTimesThirtyReadAtConstruction) {
    struct Case {
        int32_t gx, gy;
        double sx, sy;
    };
    for (const auto& c : {Case{0, 10, 0, 300}, Case{-2, 5, -60, 150}}) {
        game::World::get_instance()->gravityX = c.gx;
        game::World::get_instance()->gravityY = c.gy;
        // A world of its own, because the fixture's world was built before these settings.
        sim::NapeSim w;
        EXPECT_EQ(w.space->get_gravity(), physics::Vec2(c.sx, c.sy));
        game::World::get_instance()->gravityY = 99;  // later settings reach later worlds only
        EXPECT_EQ(w.space->get_gravity().y, c.sy);
    }
}

// Input is limited to 0 to 600, with NaN taken as 0, and the engine gets a tenth of it: 1000
// becomes 600 and is stored as 60. get_drag multiplies back, so callers see the limited value.
TEST_F(NapeSimTest, DragIsClampedStoredAsATenthAndReachesTheCurrentSpace) {
    struct Case {
        double in, out, engine;
    };
    // The last case must stay 2, since the check after the loop repeats that value.
    for (const auto& c : {Case{-5, 0, 0}, Case{1000, 600, 60}, Case{NAN, 0, 0}, Case{2, 2, 0.2}}) {
        EXPECT_EQ(sim::NapeSim::set_drag(c.in), c.out) << c.in;
        EXPECT_DOUBLE_EQ(sim::NapeSim::_drag, c.engine) << c.in;
        EXPECT_DOUBLE_EQ(world->space->get_worldLinearDrag(), c.engine) << c.in;
        EXPECT_DOUBLE_EQ(world->space->get_worldAngularDrag(), c.engine) << c.in;
        EXPECT_DOUBLE_EQ(sim::NapeSim::get_drag(), c.out) << c.in;
    }
    // The same value again leaves the space alone.
    world->space->set_worldLinearDrag(5);
    // 2 is already stored, so the call returns before touching the space and the 5 written by hand
    // stays.
    sim::NapeSim::set_drag(2);
    EXPECT_EQ(world->space->get_worldLinearDrag(), 5);
    // New worlds take the stored drag.
    sim::NapeSim later;
    EXPECT_DOUBLE_EQ(later.space->get_worldLinearDrag(), 0.2);
}

// The step length comes from the frame rate setting at each update, not from a clock, and is not
// capped even at one frame per second.
TEST_F(NapeSimTest, EachUpdateStepsOneFrameOfTheGameFrameRate) {
    struct Case {
        double fps, dt;
    };
    for (const auto& c : {Case{60, 1.0 / 60}, Case{30, 1.0 / 30}, Case{1, 1}}) {
        BuilderState::FPS = c.fps;
        double before = world->space->elapsed();
        world->update();
        EXPECT_NEAR(world->space->elapsed() - before, c.dt, 1e-9) << c.fps;
    }
}

TEST_F(NapeSimTest, ObjectsFallUnderGravityUnlessTheirClassTurnsItOff) {
    struct Case {
        const char* name;
        bool gravity, ui;
        bool falls;
    };
    int32_t x = 0;
    for (const auto& c : {Case{"falls", true, false, true}, Case{"no gravity", false, false, false},
                          Case{"ui layer", true, true, false}}) {
        // Gives each object a place of its own, at x = 100, 200 and 300.
        x += 100;
        auto cls = makeClass(1, 16, 16, true, "circle");
        cls->gravityEnabled = c.gravity;
        cls->uiGlobalLayer = c.ui;
        auto e = place(cls, x, 0);
        auto body = wrapperOf(e)->body;
        double y0 = body->get_position().y;
        steps(30);  // one second at 30 fps: about 150 px of free fall at 300 px/s^2
        double dy = body->get_position().y - y0;
        if (c.falls) {
            // The tolerance allows for stepping. Thirty steps of 1/30 s add up to 155 px if the
            // velocity is updated before the position and to 145 px if after, against 150 in exact
            // arithmetic.
            EXPECT_NEAR(dy, 150, 15) << c.name;
        } else {
            EXPECT_NEAR(dy, 0, 1e-6) << c.name;
            // Turning gravity off must not freeze the body, so a push downwards still has to show
            // after one step.
            e->physics->applyImpulse(0, 1);  // impulses still move it
            steps(1);
            EXPECT_GT(body->get_position().y, y0) << c.name;
        }
        e->cleanup();
    }
}

TEST_F(NapeSimTest, ColliderShapesFollowTheSpriteBounds) {
    struct Case {
        const char* collider;
        double w, h;
        physics::AABB box;  // relative to the body position
    };
    // A rectangle of width 0 becomes 1 px wide but starts at 0, half of the original width. A 3 x
    // 3 player grows to 5 x 5. In the 10 x 10 capsule the head covers -6 to 4 and the foot -3 to
    // 5, so the box is 11 px high although the sprite is 10.
    const Case cases[] = {
        {"rectangle", 10, 20, {-5, -10, 10, 20}},
        {"rectangle", 0, 20, {0, -10, 1, 20}},  // the offset keeps the unclamped size
        {"null", 10, 20, {-5, -10, 10, 20}},
        {"circle", 10, 20, {-9, -9, 18, 18}},  // radius = bound radius 9
        {"player", 3, 3, {-2.5, -2.5, 5, 5}},
        {"capsule", 16, 32, {-8, -16, 16, 32}},  // head r 8 at -8, foot r 7 at 9
        {"capsule", 10, 10, {-5, -6, 10, 11}},   // head r 5 at -1, foot r 4 at 1
    };
    for (const auto& c : cases) {
        auto cls = makeClass(1, c.w, c.h, true, c.collider);
        auto e = place(cls, 100, 50);
        auto body = wrapperOf(e)->body;
        auto p = body->get_position();
        auto b = body->bounds();
        // The width is printed too, because some colliders appear in more than one case.
        EXPECT_NEAR(b.x - p.x, c.box.x, 1e-6) << c.collider << " " << c.w;
        EXPECT_NEAR(b.y - p.y, c.box.y, 1e-6) << c.collider << " " << c.w;
        EXPECT_NEAR(b.width, c.box.width, 1e-6) << c.collider << " " << c.w;
        EXPECT_NEAR(b.height, c.box.height, 1e-6) << c.collider << " " << c.w;
        e->cleanup();
    }
}

// For 16 x 32 the head has half the width as radius, 8, and its centre at -16 + 8 = -8. The foot
// is one pixel smaller, 7, with its centre at 16 - 7 = 9. The box joins the two centres and
// narrows from 16 px to 14 px on the way down.
TEST_F(NapeSimTest, CapsuleIsFootBoxAndSlickHead) {
    auto cls = makeClass(1, 16, 32, true, "capsule");
    cls->friction = 0.5;
    auto e = place(cls);
    const auto& shapes = wrapperOf(e)->body->shapes();
    // Fatal, because the shapes are read by index below. Their order is foot, box, head.
    ASSERT_EQ(shapes.size(), 3u);
    auto foot = std::dynamic_pointer_cast<physics::Circle>(shapes[0]);
    auto box = std::dynamic_pointer_cast<physics::Polygon>(shapes[1]);
    auto head = std::dynamic_pointer_cast<physics::Circle>(shapes[2]);
    ASSERT_TRUE(foot && box && head);
    EXPECT_EQ(foot->radius(), 7);
    EXPECT_EQ(foot->localCOM(), physics::Vec2(0, 9));
    EXPECT_EQ(head->radius(), 8);
    EXPECT_EQ(head->localCOM(), physics::Vec2(0, -8));
    EXPECT_EQ(box->localVerts(),
              (std::vector<physics::Vec2>{{-8, -8}, {8, -8}, {7, 9}, {-7, 9}}));
    // Only the foot has the friction of the class. The box and head are slick, so the object
    // doesn't cling to what it touches with its sides or top.
    EXPECT_EQ(foot->material().dynamicFriction, 0.5);
    EXPECT_EQ(box->material(), world->emptySLickMat);
    EXPECT_EQ(head->material(), world->emptySLickMat);
}

TEST_F(NapeSimTest, PlayerIsAnOctagonWithCutCornersAndTheFrictionType) {
    auto cls = makeClass(1, 3, 3, true, "player");
    auto e = place(cls);
    auto body = wrapperOf(e)->body;
    ASSERT_EQ(body->shapes().size(), 1u);
    auto poly = std::dynamic_pointer_cast<physics::Polygon>(body->shapes()[0]);
    // The sprite is raised from 3 to 5 px, so each side lies 2.5 from the centre. Each corner is
    // cut by 2 px, which leaves edges from -0.5 to 0.5.
    EXPECT_EQ(poly->localVerts(), (std::vector<physics::Vec2>{{-0.5, -2.5},
                                                              {0.5, -2.5},
                                                              {2.5, -0.5},
                                                              {2.5, 0.5},
                                                              {0.5, 2.5},
                                                              {-0.5, 2.5},
                                                              {-2.5, 0.5},
                                                              {-2.5, -0.5}}));
    ASSERT_TRUE(world->capsuleFrictionType);
    EXPECT_TRUE(body->hasCbType(*world->capsuleFrictionType));
    // One type and one listener per world, shared by later "player" bodies.
    auto type = *world->capsuleFrictionType;
    auto e2 = place(cls, 50, 0, 2);
    EXPECT_EQ(*world->capsuleFrictionType, type);
}

// A class without a collider gets one by whether it moves, a circle if it does and a rectangle if
// not. The choice is stored on the class, so later objects of that class find it already set.
TEST_F(NapeSimTest, DefaultColliderIsWrittenBackToTheClass) {
    auto mover = makeClass(1, 20, 20, true);
    auto still = makeClass(2, 20, 20, false);
    place(mover, 0, 0, -5);
    place(still, 0, 0, -6);
    EXPECT_EQ(mover->collider, "circle");
    EXPECT_EQ(still->collider, "rectangle");
}

TEST_F(NapeSimTest, MaterialComesFromTheClassSettings) {
    struct Case {
        double friction, restitution, density;
        physics::Material m;
    };
    // The values are elasticity, dynamic friction, static friction, density and rolling friction.
    // Static friction is twice the class friction and rolling friction a thousandth of it. A
    // density of 0 is replaced by 0.1, while 3 is kept.
    const Case cases[] = {
        {0.5, 0.4, 0, {0.82, 0.5, 1.0, 0.1, 0.0005}},
        {1, 0, 3, {0, 1, 2, 3, 0.001}},
    };
    for (const auto& c : cases) {
        auto cls = makeClass(1, 10, 10, true, "rectangle");
        cls->friction = c.friction;
        cls->restitution = c.restitution;
        cls->density = c.density;
        auto e = place(cls);
        const auto& m = wrapperOf(e)->body->shapes()[0]->material();
        EXPECT_NEAR(m.elasticity, c.m.elasticity, 1e-12);
        EXPECT_NEAR(m.dynamicFriction, c.m.dynamicFriction, 1e-12);
        EXPECT_NEAR(m.staticFriction, c.m.staticFriction, 1e-12);
        EXPECT_NEAR(m.density, c.m.density, 1e-12);
        EXPECT_NEAR(m.rollingFriction, c.m.rollingFriction, 1e-12);
        e->cleanup();
    }
}

TEST_F(NapeSimTest, BodySitsOnTheSpriteCentreAndKnowsItsObject) {
    auto cls = makeClass(1, 32, 32, true, "rectangle");
    auto e = place(cls, 100, 50);
    auto body = wrapperOf(e)->body;
    // The entity's position is its top left corner, and the body sits half a sprite further: 100 +
    // 16 and 50 + 16.
    EXPECT_EQ(body->get_position(), physics::Vec2(116, 66));
    EXPECT_EQ(sim::NapeSim::entityOf(*body), e);
    EXPECT_EQ(body->get_space(), world->space);
}

TEST_F(NapeSimTest, CallbackTypesFollowTheClassChainOnlyWhenColliding) {
    auto grand = makeClass(1);
    auto parent = makeClass(2);
    auto cls = makeClass(3, 16, 16, true, "circle");
    parent->updateParent(grand);
    cls->updateParent(parent);
    auto e = place(cls);
    // The order counts too: the type shared by colliding bodies comes first, then the class, its
    // parent and its grandparent.
    EXPECT_EQ(wrapperOf(e)->body->cbTypes(),
              (std::vector<physics::CbType>{sim::NapeSim::collisionAny, cls->collisionType, parent->collisionType,
                                            grand->collisionType}));
    // With collisions off the body gets no types at all, not even the shared one, so listeners
    // bound to those types don't see it.
    cls->collides = false;
    cls->set_moves(true);
    auto quiet = place(cls, 0, 0, 2);
    EXPECT_TRUE(wrapperOf(quiet)->body->cbTypes().empty());
}

// An attached object ignores its class's collider, material and types. A 40 x 40 capsule class
// still gives a sensor circle of radius 4.
TEST_F(NapeSimTest, AnAttachedObjectGetsASmallSensorWithoutTypes) {
    auto cls = makeClass(1, 40, 40, true, "capsule");
    auto carrier = place(cls, 0, 0, 1);
    auto rider = Entity::create(cls, 0, 0, cls->get_image()->clone(), level->id);
    made.push_back(rider);
    rider->set_id(-2);
    // The link has to exist before the body is built, because that is when the sensor is chosen.
    // The object is therefore put together by hand.
    rider->attachedTo = carrier;
    rider->rebuildPhysics(world);
    auto body = wrapperOf(rider)->body;
    ASSERT_EQ(body->shapes().size(), 1u);
    auto circle = std::dynamic_pointer_cast<physics::Circle>(body->shapes()[0]);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->radius(), 4);
    EXPECT_TRUE(circle->sensorEnabled());
    EXPECT_EQ(circle->material(), physics::Material());
    EXPECT_TRUE(body->cbTypes().empty());
    // Ends the tie to the carrier before the objects are torn down.
    rider->attachedTo.reset();
}

// A collider name that is not known is logged, but the body still gets a shape and with it a mass.
TEST_F(NapeSimTest, AnUnknownColliderFallsBackToACircle) {
    auto cls = makeClass(1, 20, 20, true, "blob");
    util::log::Capture cap;
    auto e = place(cls);
    auto body = wrapperOf(e)->body;
    ASSERT_EQ(body->shapes().size(), 1u);
    EXPECT_EQ(body->shapes()[0]->type(), physics::ShapeType::CIRCLE);
    EXPECT_GT(body->get_mass(), 0);
    EXPECT_TRUE(cap.contains("no collider shape"));
}

TEST_F(NapeSimTest, DestroyPhysicsTakesTheBodyOutOfTheSpace) {
    util::log::Capture cap;
    // Neither null nor a wrapper without a body may crash. Each is logged with its own message.
    world->destroyPhysics(nullptr);
    EXPECT_EQ(cap.count("ERROR: cannot remove null Nape physics body"), 1u);
    world->destroyPhysics(std::make_shared<core::NapePhysics>(0, 0));
    EXPECT_TRUE(cap.contains("ERROR: unable to remove physics from Nape Sim"));

    auto e = place(makeClass(1, 16, 16, true, "circle"));
    auto wrapper = wrapperOf(e);
    world->destroyPhysics(wrapper);
    EXPECT_TRUE(wrapper->destroyed);
    EXPECT_FALSE(wrapper->body->get_space());
    // Only the tie to the space is cut.
    EXPECT_TRUE(wrapper->body);  // the body stays for a later rebuild or reset
}

TEST_F(NapeSimTest, CleanupEmptiesTheSpace) {
    place(makeClass(1, 16, 16, true, "circle"));
    ASSERT_EQ(world->space->bodies().size(), 1u);
    world->cleanup();
    EXPECT_TRUE(world->space->bodies().empty());
}

// A normal whose vertical part is at most 0.8 either way counts as a wall and loses its friction.
// Straight up against the head, (0, -1), also loses it, but at -0.99 it stays. With the pair
// swapped the same normal means a floor, so friction stays there too.
TEST_F(NapeSimTest, PlayerFrictionRuleZeroesWallsAndHeadContacts) {
    struct Case {
        double nx, ny;
        bool swapped;
        double friction;
        const char* line;
    };
    const Case cases[] = {
        {1, 0, false, 0, "--- NO FRICTION ---"},
        {0.6, 0.8, false, 0, "--- NO FRICTION ---"},  // 0.8 itself is still a wall
        {0.6, -0.8, false, 0, "--- NO FRICTION ---"},
        {0, 1, false, 0.7, "+++ friction added +++"},  // floor under the player
        {0, -1, false, 0, "SKIP NOGGIN FRICTION.."},
        {0, -1, true, 0.7, "+++ friction added +++"},
        {0.1, -0.99, false, 0.7, "+++ friction added +++"},
    };
    // The rule's trace runs many times a second: only with debug logging on.
    util::log::setDebugEnabled(true);
    for (const auto& c : cases) {
        physics::PreCallback cb;
        cb.arbiter.normal = {c.nx, c.ny};
        cb.arbiter.dynamicFriction = 0.7;
        cb.swapped = c.swapped;
        // A new capture for each case, so the four lines counted below come from a single call.
        util::log::Capture cap;
        // The contact itself is accepted in every case. Only its friction is changed.
        EXPECT_EQ(sim::NapeSim::capsuleFrictionHandler(cb), physics::PreFlag::ACCEPT);
        EXPECT_EQ(cb.arbiter.dynamicFriction, c.friction) << c.nx << "," << c.ny;
        ASSERT_EQ(cap.lines().size(), 4u);
        EXPECT_TRUE(cap.contains("=== capsuleFrictionHandler ==="));
        EXPECT_TRUE(cap.contains(std::string("swapped:") + (c.swapped ? "true" : "false")));
        EXPECT_TRUE(cap.contains(c.line)) << c.nx << "," << c.ny;
    }
    util::log::setDebugEnabled(false);
    // With debug logging off the rule must still remove the friction, but write nothing.
    physics::PreCallback quiet;
    quiet.arbiter.normal = {1, 0};
    quiet.arbiter.dynamicFriction = 0.7;
    util::log::Capture cap;
    sim::NapeSim::capsuleFrictionHandler(quiet);
    EXPECT_EQ(quiet.arbiter.dynamicFriction, 0);
    EXPECT_TRUE(cap.lines().empty());
}

// The player covers x = 84 to 100 and so touches the wall's left side. Both classes have friction
// 1, which would hold a pushed body back if the rule didn't remove it.
TEST_F(NapeSimTest, APlayerSlidesDownAWallItIsPushedInto) {
    game::World::get_instance()->gravityY = 10;
    auto wallCls = makeClass(1, 32, 320, false, "rectangle");
    wallCls->friction = 1;
    place(wallCls, 100, 0, -1);  // a run-time object: never merged
    auto cls = makeClass(2, 16, 16, true, "player");
    cls->friction = 1;
    auto p = place(cls, 84, 100, 2);
    auto wrapper = wrapperOf(p);
    // The message checked below is only written while debug logging is on.
    util::log::setDebugEnabled(true);
    util::log::Capture cap;
    double y0 = wrapper->body->get_position().y;
    for (int i = 0; i < 15; ++i) {
        // Pushes sideways again before each step, as a held key would, and leaves the falling
        // speed alone. Half a second of free fall at 300 px/s^2 is 37.5 px, so more than 30 means
        // the wall hardly slowed it.
        wrapper->body->set_velocity({200, wrapper->body->get_velocity().y});
        world->update();
    }
    util::log::setDebugEnabled(false);
    EXPECT_TRUE(cap.contains("--- NO FRICTION ---"));
    // Without friction against the wall it keeps falling freely.
    EXPECT_GT(wrapper->body->get_position().y - y0, 30);
}

// The space is locked while it steps, so removing or adding a body from a listener has to wait.
// The test asks for both during a contact and checks the result after the update.
TEST_F(NapeSimTest, BodiesChangedDuringTheStepChangeRightAfterIt) {
    auto floorCls = makeClass(1, 320, 32, false, "circle");
    auto ballCls = makeClass(2, 16, 16, true, "circle");
    place(floorCls, 0, 100, -1);
    auto ball = place(ballCls, 150, 70, -2);
    auto other = place(ballCls, 300, 0, -3);
    auto touching = physics::CbType::create();
    // A type of its own on the ball, so the listener fires for the ball's contacts only.
    wrapperOf(ball)->body->addCbType(touching);
    bool sawLocked = false;
    auto listener = physics::PreListener::create(
        physics::InteractionType::COLLISION, touching, physics::CbType::ANY_BODY(), [&](physics::PreCallback&) {
            sawLocked = world->space->locked();
            // Remove one object and rebuild another while the step runs.
            world->destroyPhysics(ball->physics);
            other->rebuildPhysics(world);
            return physics::PreFlag::ACCEPT;
        });
    world->space->addListener(listener);
    // Stops at the first contact, so the state checked below is the one right after that step.
    for (int i = 0; i < 30 && !sawLocked; ++i) world->update();
    // The listener refers to local variables of this test, so it leaves the space before they go
    // away.
    world->space->removeListener(listener);
    ASSERT_TRUE(sawLocked);
    EXPECT_FALSE(wrapperOf(ball)->body->get_space());
    EXPECT_EQ(wrapperOf(other)->body->get_space(), world->space);
    size_t bodies = world->space->bodies().size();
    // A removal that was lost would give three bodies, and so would a rebuild that left the old
    // body behind.
    EXPECT_EQ(bodies, 2u);  // the floor and the rebuilt object
}
