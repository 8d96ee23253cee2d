/*
 * Checks the wrapper that stands between game objects and engine bodies: the units and rounding it
 * reports, the calls it refuses, and how it corrects a body from network state. applyState records
 * the last received position and the size of the jump, updateNetworkError lets that jump fade, and
 * onSleep uses the recorded position to pull back a body that drifted. The registry tests at the
 * end cover collision types reserved by object id, which a body picks up when it is built.
 */
#include "SimFixture.h"

#include <numbers>

#include "physics/Circle.h"
#include "server/MultiplayerController.h"

using namespace simtest;

namespace {

class NapePhysicsTest : public SimFixture {
protected:
    // A wrapper at (0, 0) around a body of one circle in the level's space.
    std::shared_ptr<core::NapePhysics> wrapper(physics::BodyType type = physics::BodyType::DYNAMIC) {
        // The wrapper is made without an entity, and its body is built by hand. The tests can then
        // set the body's state directly.
        auto w = std::make_shared<core::NapePhysics>(0, 0);
        w->body = physics::Body::create(type);
        w->body->addShape(physics::Circle::create(8));
        // Without gravity the body moves only when a test moves it, even while the world is
        // stepped.
        w->body->set_gravityScale(0);
        w->body->set_space(world->space);
        return w;
    }
};

}  // namespace

TEST_F(NapePhysicsTest, RotationIsReportedInWholeDegreesRoundedUp) {
    auto w = wrapper();
    struct Case {
        double degrees;
        int32_t reported;
    };
    for (const auto& c : {Case{0.6, 1}, Case{-0.4, 0}, Case{-0.6, -1}, Case{359.6, 360}, Case{0.5, 1}}) {
        w->body->set_rotation(c.degrees * std::numbers::pi / 180);
        EXPECT_EQ(w->get_rot(), c.reported) << c.degrees;
    }
    EXPECT_EQ(w->set_rot(90), 90);
    // Callers work in degrees while the body holds radians.
    EXPECT_NEAR(w->body->get_rotation(), std::numbers::pi / 2, 1e-12);
}

TEST_F(NapePhysicsTest, AStaticBodyKeepsItsAngleUnlessItIsACompound) {
    auto w = wrapper(physics::BodyType::STATIC);
    w->set_rot(90);
    EXPECT_EQ(w->body->get_rotation(), 0);
    EXPECT_EQ(w->get_rot(), 0);
    w->compoundShape = true;
    // The 90 comes from the wrapper's stored angle. set_rot kept it even though the static body
    // ignored it, and the compound flag makes get_rot report it.
    EXPECT_EQ(w->get_rot(), 90);
}

// The reported position holds still until the body is at least a pixel away on that axis, then
// takes the exact value. From 0, a body at 0.6 still reports 0, and at 1.1 it reports 1.1 and not
// 1. The other axis moves on its own.
TEST_F(NapePhysicsTest, ReportedPositionMovesOnlyInWholePixelsPerAxis) {
    auto w = wrapper();
    w->body->set_position({0.6, 3});
    auto p = w->get_pos();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 3);
    // get_fastPos skips the pixel rule and gives the body's real position.
    EXPECT_EQ(w->get_fastPos().x, 0.6);
    w->body->set_position({1.1, 3});
    EXPECT_EQ(w->get_pos().x, 1.1);

    util::log::Capture cap;
    // After cleanup there is no body left to read, so get_pos must warn and answer from what it
    // last reported.
    w->cleanup();
    p = w->get_pos();
    EXPECT_TRUE(cap.contains("Warning - attempt to fetch position from null body"));
    EXPECT_EQ(p.x, 1.1);  // the last reported position
}

TEST_F(NapePhysicsTest, MovingAStaticBodyMakesItKinematicEvenWhenRefused) {
    auto w = wrapper(physics::BodyType::STATIC);
    util::log::Capture cap;
    w->moveTo(NAN, 5);
    // The switch to kinematic happens before the coordinates are checked, so a refused move still
    // changes the body type but not its position.
    EXPECT_EQ(w->body->get_type(), physics::BodyType::KINEMATIC);
    EXPECT_EQ(w->body->get_position(), physics::Vec2(0, 0));
    EXPECT_TRUE(cap.contains("ERROR - refusing to move body to x:nan y:5"));

    auto d = wrapper();
    d->body->set_velocity({10, 0});
    d->moveTo(50, 60);
    EXPECT_EQ(d->body->get_position(), physics::Vec2(50, 60));
    EXPECT_NEAR(d->body->get_velocity().x, 10, 1e-4);
    // The third argument stops the body. In the plain move above, the velocity survived.
    d->moveTo(70, 60, true);
    EXPECT_EQ(d->body->get_velocity().x, 0);
}

// One unit of game velocity is 27.3 engine units, and getLinearVelocity converts back. NaN is
// logged and dropped, so the earlier velocity stays.
TEST_F(NapePhysicsTest, VelocitiesAndImpulsesUseTheGameScale) {
    auto w = wrapper();
    EXPECT_EQ(w->set_velocityX(1), 1);
    EXPECT_NEAR(w->body->get_velocity().x, 27.3, 1e-4);
    w->set_velocityY(-2);
    math::Vector2D v;
    w->getLinearVelocity(v);
    EXPECT_NEAR(v.x, 1, 1e-6);
    EXPECT_NEAR(v.y, -2, 1e-6);

    util::log::Capture cap;
    w->set_velocityX(NAN);
    EXPECT_TRUE(cap.contains("ERROR - tried to set Velocity to NaN!"));
    EXPECT_NEAR(w->body->get_velocity().x, 27.3, 1e-4);

    struct Case {
        bool force;
        double scale;
    };
    // Both calls change the velocity at once, without a world step. A force therefore acts as a
    // weaker impulse, 0.718 engine units against 27.3 for the same argument.
    for (const auto& c : {Case{false, 27.3}, Case{true, 0.71842105263}}) {
        auto b = wrapper();
        double m = b->body->get_mass();
        if (c.force)
            b->applyForce(1, 0);
        else
            b->applyImpulse(1, 0);
        // Velocity times mass gives back the impulse, so the expected number does not depend on
        // the circle's size or density.
        EXPECT_NEAR(b->body->get_velocity().x * m, c.scale, 1e-3) << c.force;
    }

    auto s = wrapper(physics::BodyType::STATIC);
    // Setting a velocity also turns a static body kinematic, as a move does.
    s->set_velocityY(1);
    EXPECT_EQ(s->body->get_type(), physics::BodyType::KINEMATIC);
    s->setAngularVelocity(NAN);
    EXPECT_EQ(s->getAngularVelocity(), 0);
    s->setAngularVelocity(2);
    EXPECT_EQ(s->getAngularVelocity(), 2);
}

// The arguments are absolute, but the shape is resized by the ratio to the last scale. Going from
// 2 to 1 halves the radius from 16 to 8.
TEST_F(NapePhysicsTest, ScaleIsRelativeWithAFloorAndSkipsRepeats) {
    auto w = wrapper(physics::BodyType::STATIC);
    auto circle = std::dynamic_pointer_cast<physics::Circle>(w->body->shapes()[0]);
    EXPECT_FALSE(w->scale(1, 1));
    EXPECT_EQ(w->body->get_type(), physics::BodyType::KINEMATIC);  // promoted on every call
    EXPECT_TRUE(w->scale(2, 2));
    EXPECT_EQ(circle->radius(), 16);
    // A repeat is skipped and returns false. The radius must not double again to 32.
    EXPECT_FALSE(w->scale(2, 2));
    EXPECT_TRUE(w->scale(1, 1));
    EXPECT_EQ(circle->radius(), 8);
    EXPECT_TRUE(w->scale(0, 2));
    // Zero is raised to 0.01, because a stored 0 would leave no ratio to scale back with.
    EXPECT_EQ(w->lastScaleX, 0.01);
    EXPECT_EQ(w->lastScaleY, 2);
    EXPECT_FALSE(w->scale(NAN, 1));
    EXPECT_EQ(w->lastScaleX, 0.01);
}

TEST_F(NapePhysicsTest, ActivityIsMembershipOfTheSpace) {
    auto w = wrapper();
    EXPECT_TRUE(w->get_active());
    EXPECT_FALSE(w->get_sleeping());
    // Deactivating takes the body out of its space, and a body outside a space counts as sleeping.
    w->set_active(false);
    EXPECT_FALSE(w->get_active());
    EXPECT_TRUE(w->get_sleeping());
    w->set_active(true);
    EXPECT_EQ(w->body->get_space(), world->space);

    // Already in another space: left there.
    auto other = physics::Space::create();
    w->body->set_space(other);
    // set_active only fills in a missing space. It does not move the body to the level's space
    // from another one.
    w->set_active(true);
    EXPECT_EQ(w->body->get_space(), other);
}

TEST_F(NapePhysicsTest, ResetPutsADynamicBodyBackAtItsStart) {
    auto s = wrapper(physics::BodyType::STATIC);
    s->destroyed = true;
    // Reset does nothing to a static body, so the destroyed flag set above must survive.
    s->reset();
    EXPECT_TRUE(s->destroyed);

    auto w = wrapper();
    w->initialPosition = math::Vector2D{40, 50};
    w->body->set_rotation(1);
    w->body->set_velocity({3, 4});
    w->body->set_angularVel(2);
    w->set_rot(30);
    // Takes the body out of the space and marks the wrapper destroyed. Reset has to undo both.
    world->destroyPhysics(w);
    w->reset();
    EXPECT_EQ(w->body->get_position(), physics::Vec2(40, 50));
    EXPECT_EQ(w->body->get_rotation(), 0);
    EXPECT_EQ(w->body->get_velocity(), physics::Vec2(0, 0));
    EXPECT_EQ(w->body->get_angularVel(), 0);
    EXPECT_TRUE(w->get_active());
    EXPECT_FALSE(w->destroyed);
    // Reset turns the body back to angle 0 but leaves the wrapper's stored angle at 30.
    EXPECT_EQ(w->_rot, 30);
}

TEST_F(NapePhysicsTest, InitialPositionIsInThirtyPixelUnits) {
    core::NapePhysics w(44, 74);  // half a 32-pixel cell is 16
    ASSERT_TRUE(w.initialPosition);
    // (44 + 16) / 30 = 2, and for y (74 + 16) / 30 = 3.
    EXPECT_DOUBLE_EQ(w.initialPosition->x, 2);
    EXPECT_DOUBLE_EQ(w.initialPosition->y, 3);
}

// --- network correction ---

TEST_F(NapePhysicsTest, ApplyStateJumpsTheBodyAndRemembersTheCorrection) {
    auto w = wrapper();
    w->body->set_position({10, 10});
    // The position equals the body's own, so the call ends early. Even the spin of 3 is not taken
    // over, and no network position is recorded.
    w->applyState(10, 10, 0, 0, 0, 3, false);  // already there: nothing at all
    EXPECT_EQ(w->body->get_angularVel(), 0);
    EXPECT_FALSE(w->lastNetPos);

    w->applyState(14, 10, 0, 0, 0, 3, false);
    EXPECT_EQ(w->body->get_position(), physics::Vec2(14, 10));
    // The error is the new position minus the old one, 14 - 10 = 4, so its sign gives the
    // direction of the jump.
    EXPECT_EQ(w->networkError.x, 4);
    EXPECT_EQ(w->networkError.y, 0);
    EXPECT_TRUE(w->hasNetworkError());
    EXPECT_EQ(w->lastNetPos->x, 14);
    EXPECT_EQ(w->body->get_angularVel(), 3);

    w->applyState(90, 90, 0, 0, 0, 5, true);  // attached: only the spin
    EXPECT_EQ(w->body->get_position(), physics::Vec2(14, 10));
    EXPECT_EQ(w->lastNetPos->x, 14);
    EXPECT_EQ(w->body->get_angularVel(), 5);
}

// Each update multiplies an axis by 0.9, limits it to 10 either way and sets it to 0 once it is
// smaller than 1. A jump of 4 gives 3.6 and reaches 0 on update 14, since 4 * 0.9^13 is still
// about 1.02. Jumps of 50 and 500 both start at 10 and therefore take the same 23 updates.
TEST_F(NapePhysicsTest, CorrectionDecaysAndVanishesBelowOnePixel) {
    struct Case {
        double jump;
        int updatesToZero;
        double first;
    };
    for (const auto& c : {Case{4, 14, 3.6}, Case{-3, 11, -2.7}, Case{50, 23, 10}, Case{500, 23, 10}}) {
        core::NapePhysics w(0, 0);
        w.networkError.reset(c.jump, 0);
        w.updateNetworkError();
        EXPECT_NEAR(w.networkError.x, c.first, 1e-9) << c.jump;
        int n = 1;
        // The count is capped, so a correction that never fades fails the test instead of hanging
        // it.
        while (w.hasNetworkError() && n < 100) {
            w.updateNetworkError();
            ++n;
        }
        EXPECT_EQ(n, c.updatesToZero) << c.jump;
    }
    core::NapePhysics w(0, 0);
    // After one update these land on 1 and 0.99, either side of the cut-off.
    w.networkError.reset(1 / 0.9, 0.99 / 0.9);
    w.updateNetworkError();
    EXPECT_NEAR(w.networkError.x, 1.0, 1e-12);  // exactly one stays
    EXPECT_EQ(w.networkError.y, 0);
}

// A body snaps back only if it is more than 2 px from the last received position, this side is not
// the host, a state was received, and the sleeping object is not the player's own.
TEST_F(NapePhysicsTest, SleepingBodiesSnapBackOnPeersOnly) {
    auto hud = makeClass(1, 16, 16, true, "circle");
    auto pawn = makeClass(2, 16, 16, true, "circle");
    pawn->set_replicationPolicy(2);
    struct Case {
        const char* name;
        double drift;
        bool host, ownPawn, received;
        bool snaps;
        bool ownObject = false;  // of another class: a crate its player object carries
    };
    const Case cases[] = {
        {"peer 2.5 px off", 2.5, false, false, true, true},
        {"peer 2.0 px off", 2.0, false, false, true, false},
        {"host", 5, true, false, true, false},
        {"own pawn fell asleep", 5, false, true, true, false},
        {"own crate fell asleep", 5, false, false, true, false, true},
        {"nothing received", 5, false, false, false, false},
    };
    for (const auto& c : cases) {
        auto mp = std::make_shared<server::MultiplayerController>();
        mp->peerController = std::make_shared<server::PeerController>();
        game::World::get_instance()->multiplayer = mp;
        if (c.host) mp->peerController->hostController->makeHost();
        ASSERT_EQ(mp->isHost(), c.host) << c.name;

        // The object that falls asleep is not the one that gets corrected. Its sleep event only
        // triggers the check on w.
        auto sleeper = place(c.ownPawn ? pawn : hud, 0, 0, 7);
        // The peers' rows are the host's objects: this player's own snap to no state.
        sleeper->isMine = c.ownPawn || c.ownObject;
        auto w = wrapper();
        // Moves the body to (100, 100) and records that as the network position. The line after it
        // then moves the body alone, which creates the drift.
        if (c.received) w->applyState(100, 100, 0, 0, 0, 0, false);
        w->body->set_position({100 + c.drift, 100});
        util::log::Capture cap;
        w->onSleep({wrapperOf(sleeper)->body, physics::CbEvent::SLEEP});
        // A snap logs the banner twice, so zero or two tells whether the report ran at all.
        EXPECT_EQ(cap.count("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"), c.snaps ? 2u : 0u) << c.name;
        if (c.snaps) {
            EXPECT_TRUE(cap.contains(" DESYNCHRONIZATION:")) << c.name;
            EXPECT_TRUE(cap.contains("net x:100 y:100")) << c.name;
            EXPECT_TRUE(cap.contains("our x:102.5 y:100")) << c.name;
        }
        EXPECT_EQ(w->body->get_position().x, c.snaps ? 100 : 100 + c.drift) << c.name;
        sleeper->cleanup();
    }
    // The world object is shared between tests, so the controller must not stay on it.
    game::World::get_instance()->multiplayer.reset();
}

TEST_F(NapePhysicsTest, OneSleepListenerPerWrapperRemovedFromItsOwnSpace) {
    auto w = wrapper();
    w->registerCallbacks();
    auto first = w->sleepListener;
    // Registering again replaces the listener. The old one must leave the space, or each sleep
    // event would be handled twice.
    w->registerCallbacks();
    EXPECT_FALSE(world->space->hasListener(first));
    EXPECT_TRUE(world->space->hasListener(w->sleepListener));

    // The level changes: the listener still leaves the space it joined.
    auto listener = w->sleepListener;
    // With the current level gone, cleanup can't find the space through it and has to remember
    // which space the listener joined.
    game::World::get_instance()->currentLevel.reset();
    w->cleanup();
    EXPECT_FALSE(world->space->hasListener(listener));
    EXPECT_FALSE(w->sleepListener);

    util::log::Capture cap;
    w->registerCallbacks();
    EXPECT_TRUE(cap.contains("ERROR - cannot register callbacks on null body"));
}

// The same snap driven by the engine: the ball lands and falls asleep, and its event reaches the
// listener of w, which never touched it. The drift of 10 px is well over the limit.
TEST_F(NapePhysicsTest, ASettledBodyWakesTheListenerOfADriftedOne) {
    auto floorCls = makeClass(1, 320, 32, false, "circle");
    auto ballCls = makeClass(2, 16, 16, true, "circle");
    place(floorCls, 0, 200, 1);
    auto ball = place(ballCls, 150, 100, 2);
    auto w = wrapper();
    w->applyState(10, 10, 0, 0, 0, 0, false);
    w->body->set_position({20, 10});
    w->registerCallbacks();
    util::log::Capture cap;
    steps(300);
    EXPECT_TRUE(wrapperOf(ball)->get_sleeping());
    EXPECT_TRUE(cap.contains(" DESYNCHRONIZATION:"));
    EXPECT_EQ(w->body->get_position().x, 10);
}

// --- collision listener registry ---

TEST(CollisionListenerRegistryTest, TypesPerObjectIdStayPending) {
    // The registry is one shared instance, so the test starts from a new one and drops it at the
    // end.
    sim::CollisionListenerRegistry::resetInstance();
    auto reg = sim::CollisionListenerRegistry::get_instance();
    EXPECT_FALSE(reg->isRegistered(7));
    EXPECT_FALSE(reg->hasPendingRegistration(7));
    EXPECT_FALSE(reg->collisionTypeForEntityId(7));
    // Negative ids work like positive ones.
    for (int32_t id : {7, -3}) {
        auto t = reg->register_(id);
        EXPECT_TRUE(reg->isRegistered(id));
        EXPECT_TRUE(reg->hasPendingRegistration(id));
        EXPECT_EQ(reg->collisionTypeForEntityId(id), t);
    }
    auto first = *reg->collisionTypeForEntityId(7);
    // Registering an id again gives a new type that replaces the first one.
    auto second = reg->register_(7);
    EXPECT_NE(first, second);
    EXPECT_EQ(reg->collisionTypeForEntityId(7), second);
    // Clearing ends only the pending state and reports whether there was one. The type stays
    // registered.
    EXPECT_TRUE(reg->clearPendingRegistration(7));
    EXPECT_FALSE(reg->hasPendingRegistration(7));
    EXPECT_TRUE(reg->isRegistered(7));
    EXPECT_FALSE(reg->clearPendingRegistration(7));
    EXPECT_EQ(sim::CollisionListenerRegistry::get_instance(), reg);
    sim::CollisionListenerRegistry::resetInstance();
}

TEST_F(NapePhysicsTest, ABodyBuiltLaterCarriesTheTypeRegisteredForItsId) {
    // The type is reserved before any object has the id 5. The body must pick it up when built,
    // and again when rebuilt below.
    auto t = sim::CollisionListenerRegistry::get_instance()->register_(5);
    auto e = place(makeClass(1, 16, 16, true, "circle"), 0, 0, 5);
    EXPECT_TRUE(wrapperOf(e)->body->hasCbType(t));
    e->rebuildPhysics(world);
    EXPECT_TRUE(wrapperOf(e)->body->hasCbType(t));
}
