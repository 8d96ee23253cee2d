// Nodes that move, turn, emit and remove real objects with bodies.

#include "Fixture.h"
#include "logic/components/Emitter.h"
#include "core/Particle.h"
#include "events/DespawnEvent.h"
#include "logic/components/FrameData.h"
#include "logic/components/Impulse.h"
#include "logic/components/PointAt.h"
#include "logic/logic/Kinds.h"

namespace comptest {
namespace {

using logic::components::FrameData;

// Every test starts from a new class "Ball" with id 1. It serves as the moving object in some
// tests and as the carrier of an Emitter node in others, and tests may change its fields freely
// because the next test makes its own.
class Motion : public ComponentTest {
protected:
    // The base set-up goes first, so that what it prepares is there when the class is made.
    void SetUp() override {
        ComponentTest::SetUp();
        ball = makeClass(1, "Ball");
    }
    std::shared_ptr<EntityClass> ball;
};

// Input 0 pushes along +x, input 1 along -y, which is up on the screen, and input 2 along the
// object's own rotation. That is why input 2 has two rows: at rotation 0 it gives +x, at 90 it
// gives +y. Only signs are compared, so the test does not depend on mass or on the strength of the
// push.
TEST_F(Motion, ImpulseInputsPushAlongTheirAxesAndPassTheSignalOn) {
    struct Row {
        int32_t input;
        int32_t rotation;
        int sx, sy;  // expected sign of the velocity components
    } rows[] = {{0, 0, 1, 0}, {1, 0, 0, -1}, {2, 0, 1, 0}, {2, 90, 0, 1}};
    // A new id per row gives each row its own object and name, so no velocity is carried over from
    // the row before.
    int32_t id = 10;
    for (const auto& r : rows) {
        auto e = place(ball, 100, 100, id, "b" + std::to_string(id));
        ++id;
        e->rotate(r.rotation, false, true);
        auto impulse = node(ball, "logic.components.Impulse");
        auto list = std::make_shared<std::vector<logic::ListItem>>();
        impulse->evaluate(e, r.input, 5.0, std::string("t"), list);
        auto vel = velocity(e);
        double mag = std::hypot(vel.x, vel.y);
        // A component under 1% of the speed counts as zero, because a quarter turn leaves a small
        // rounding rest on the other axis: at speed 5, anything below 0.05 is 0. A ball that did
        // not move has mag 0 and gets -1 for both components, which no row expects, so a missing
        // push fails too.
        auto sign = [&](double x) { return std::abs(x) < 0.01 * mag ? 0 : (x > 0 ? 1 : -1); };
        EXPECT_EQ(sign(vel.x), r.sx) << r.input << "@" << r.rotation;
        EXPECT_EQ(sign(vel.y), r.sy) << r.input << "@" << r.rotation;
        // The size is asserted before the record is indexed; with no signal the lines below would
        // read past the end.
        ASSERT_EQ(sent(impulse).size(), 1u);
        EXPECT_EQ(sent(impulse)[0].output, r.input);
        EXPECT_EQ(sent(impulse)[0].value, v(5));
        EXPECT_EQ(sent(impulse)[0].text, "t");
        EXPECT_EQ(sent(impulse)[0].list, list);
    }
}

// Both balls share a class and get the same value, so the ratio of their speeds is the ratio of
// the two pushes. The accepted range is 37.6 to 38.4.
TEST_F(Motion, AMotorPushesAbout38TimesLessThanAnImpulseAndBothMoveTheBody) {
    auto a = place(ball, 100, 100, 1, "a");
    // The second ball lies 100 px lower, so the two do not meet while both move right.
    auto b = place(ball, 100, 200, 2, "b");
    auto impulse = node(ball, "logic.components.Impulse");
    auto motor = node(ball, "logic.components.Motor");
    send(impulse, a, 0, 10.0);
    send(motor, b, 0, 10.0);
    double ratio = velocity(a).x / velocity(b).x;
    EXPECT_NEAR(ratio, 38.0, 0.4);
    // The positions are taken before the steps, as the later checks are about the distance moved.
    // The motor's ball need only have moved at all, since it is about 38 times slower.
    double ax = a->get_fastOrigin().x, bx = b->get_fastOrigin().x;
    step(10);
    EXPECT_GT(a->get_fastOrigin().x, ax + 5);
    EXPECT_GT(b->get_fastOrigin().x, bx);
}

TEST_F(Motion, WithoutABodyEachSignalLogsAndStillPassesOn) {
    auto ghost = makeClass(2, "Ghost", 16, 16, false);
    // A class that does not move can still get a static body, as the turret in the kinematic test
    // does. Switching off collides as well, before the object is placed, leaves physics empty, and
    // the assertion below makes sure of it.
    ghost->collides = false;
    auto g = place(ghost, 0, 0, 3, "g");
    ASSERT_FALSE(g->physics);
    auto impulse = node(ghost, "logic.components.Impulse");
    auto motor = node(ghost, "logic.components.Motor");
    util::log::Capture cap;
    send(impulse, g, 1, 2.0);
    // This signal gives no value, and it is logged and passed on like the one before it. Two
    // signals to the Impulse node therefore make two log lines and two outputs.
    send(impulse, g, 2);
    send(motor, g, 0);
    EXPECT_EQ(cap.count("ERROR - cannot add impluse to non-physical object"), 2u);
    EXPECT_EQ(cap.count("ERROR - cannot add force to non-physics object"), 1u);
    EXPECT_EQ(sent(impulse).size(), 2u);
    EXPECT_EQ(sent(motor).size(), 1u);
    // The editor's warning follows whether the class moves.
    auto* i = dynamic_cast<logic::components::Impulse*>(impulse.get());
    i->validate();
    EXPECT_EQ(i->errorMessage, "This object is not movable, so Impulse will have no effect.");
    // The Motor node is an Impulse as well, so one cast serves both, and the warning differs just
    // in the name it gives.
    auto* m = dynamic_cast<logic::components::Impulse*>(motor.get());
    m->validate();
    EXPECT_EQ(m->errorMessage, "This object is not movable, so Motor will have no effect.");
    // validate reads the class's flag each time it runs and clears an earlier message. A changed
    // class therefore needs another validate call before the warning goes.
    ghost->set_moves(true);
    i->validate();
    EXPECT_FALSE(i->errorMessage);
}

// FrameData holds an x and a y that belong to one frame. Setting another frame number clears both;
// setting the same one again changes nothing. Here x = 1 goes when frame 6 begins, so y = 2 stands
// alone until x = 3 arrives.
TEST_F(Motion, FrameDataPairsOnlyWithinOneFrame) {
    FrameData d;
    d.set_frame(5);
    d.x = 1.0;
    d.set_frame(6);
    d.y = 2.0;
    EXPECT_FALSE(d.get_ready());  // x of frame 5 is gone
    d.x = 3.0;
    EXPECT_TRUE(d.get_ready());
    d.set_frame(6);  // the same frame keeps both
    EXPECT_TRUE(d.get_ready());
    EXPECT_EQ(d.x, v(3));
}

TEST_F(Motion, PointAtTurnsWithinHalfATurnOfTheCurrentRotation) {
    auto turret = makeClass(3, "Turret");
    // For a class facing left, the signal carries the direction to the target, 0, while the
    // object's rotation is about half a turn away from it. In the last row the target lies on the
    // origin itself: the direction counts as 0 and the signal is still sent.
    struct Row {
        int32_t current;
        double tx, ty;  // target, relative to the origin
        const char* forward;
        int32_t out;
        int32_t rotation;
    } rows[] = {{0, 0, 100, "right", 90, 90},
                {170, -100, -17.09, "right", 190, 190},
                {350, 100, 18.17, "right", 370, 10},
                {0, 100, 0, "left", 0, -179},
                {0, 0, 0, "right", 0, 0}};
    int32_t id = 20;
    for (const auto& r : rows) {
        turret->forward = r.forward;
        auto t = place(turret, 200, 200, id, "t" + std::to_string(id));
        ++id;
        // The class's forward differs from row to row, so the object's forward angle is set up
        // from it before the first turn.
        t->initForwardRadians();
        t->rotate(r.current, false, true);
        auto pointAt = node(turret, "logic.components.PointAt");
        auto o = t->get_origin();
        // Both coordinates of a row must fall in one frame to make a pair, and the frame number
        // moves on so that each row has a frame of its own. Sending y before x shows that the
        // order of the two does not matter.
        ++game::World::frame;
        send(pointAt, t, 1, o.y + r.ty);
        EXPECT_TRUE(sent(pointAt).empty());  // half a pair
        send(pointAt, t, 0, o.x + r.tx);
        ASSERT_EQ(sent(pointAt).size(), 1u) << r.current;
        EXPECT_EQ(sent(pointAt)[0].value, v(r.out)) << r.current;
        EXPECT_EQ(t->get_rot(), r.rotation) << r.current;
    }
}

// A class that does not move gets a static body, which PointAt has to change before it can turn
// the object. The frame number is set by hand here, so that the two halves of a pair can be put in
// different frames without stepping the level.
TEST_F(Motion, PointAtMakesAStaticBodyKinematicOnceAndNeedsBothCoordinatesInOneFrame) {
    auto turret = makeClass(3, "Turret", 16, 16, false);
    auto t = place(turret, 200, 200, 5, "t");
    auto wrapper = std::dynamic_pointer_cast<core::NapePhysics>(t->physics);
    ASSERT_TRUE(wrapper && wrapper->body);
    ASSERT_EQ(wrapper->body->get_type(), physics::BodyType::STATIC);
    auto pointAt = node(turret, "logic.components.PointAt");
    util::log::Capture cap;
    game::World::frame = 5;
    send(pointAt, t, 0, 300.0);
    game::World::frame = 6;
    send(pointAt, t, 1, 300.0);
    EXPECT_TRUE(sent(pointAt).empty());  // x of frame 5 never pairs with y of frame 6
    // The y sent just before is still held for frame 6, so this x completes the pair and gives the
    // first output.
    send(pointAt, t, 0, 300.0);
    send(pointAt, t, 1, 100.0);  // a further signal in the frame turns again
    EXPECT_EQ(sent(pointAt).size(), 2u);
    EXPECT_EQ(wrapper->body->get_type(), physics::BodyType::KINEMATIC);
    // The object was turned twice, yet the body was changed and logged once, at the first turn.
    EXPECT_EQ(cap.count("Make static body kinematic so it can rotate to PointAt"), 1u);
}

// PointAt keeps a state for each object it has had a signal from. Run-time objects come and go
// under ever new ids, so without the removal on clean-up five entries would be left here and a
// long game would collect them without end.
TEST_F(Motion, PointAtForgetsRunTimeObjectsThatLeave) {
    auto turret = makeClass(3, "Turret");
    auto pointAt = node<logic::components::PointAt>(turret, "logic.components.PointAt");
    for (int i = 0; i < 5; ++i) {
        auto t = place(turret, 10, 10, util::UUID::nextTransientId(), "spawned");
        // With x alone the pair stays open, so the state is still waiting for its y when the
        // object leaves.
        send(pointAt, t, 0, 1.0);
        level->despawn(t);
        step();  // last frame's dead objects are cleaned up
    }
    EXPECT_TRUE(pointAt->states.empty());
}

TEST_F(Motion, DestroyerRemovesEachKindOfObjectOnceAndStillPassesOn) {
    auto coin = makeClass(4, "Coin");
    int despawned = 0;
    // The event is listened for on the class, so one counter serves all the coins below: it reads
    // 1 after the saved coin, 2 after the run-time one and 3 after the shield.
    coin->addEventListener(events::DespawnEvent::DESPAWNED,
                           display::Listener([&](display::Event&) { ++despawned; }));
    auto destroyer = node(coin, "logic.components.Destroyer");
    // A saved object: out of the level, kept as a zombie, announced once.
    auto saved = place(coin, 10, 10, 7, "saved");
    send(destroyer, saved, 0, 3.0);
    send(destroyer, saved, 0, 3.0);
    EXPECT_EQ(level->entities.count(saved->key), 0u);
    // Counting the entries, and not just finding one, shows that the second signal added no
    // duplicate.
    EXPECT_EQ(std::count(level->zombies.begin(), level->zombies.end(), saved), 1);
    EXPECT_EQ(despawned, 1);
    EXPECT_EQ(sent(destroyer).size(), 2u);  // the links behind "out" run each time
    EXPECT_EQ(sent(destroyer)[0].value, v(3));
    // A run-time object: gone after the frame, announced once.
    auto temp = place(coin, 40, 10, -5, "temp");
    send(destroyer, temp, 0);
    send(destroyer, temp, 0);
    EXPECT_EQ(despawned, 2);
    EXPECT_EQ(std::count(level->deadList.begin(), level->deadList.end(), temp), 1);
    step();
    // An empty entityClass is the sign that clean-up has run on the object.
    EXPECT_FALSE(temp->entityClass);
    send(destroyer, temp, 0);  // cleaned up: nothing more to remove
    EXPECT_EQ(despawned, 2);
    // An attached object leaves its carrier, which stays.
    auto carrier = place(ball, 100, 100, 8, "carrier");
    auto shield = place(coin, 100, 100, -9, "shield");
    // The attachment is put together by hand: the shield leaves the level's own table and is then
    // linked in both directions, from shield to carrier and from the carrier's list back.
    level->entities.erase(shield->key);
    shield->attachedTo = carrier;
    carrier->attachments.push_back(shield);
    send(destroyer, shield, 0);
    EXPECT_TRUE(carrier->attachments.empty());
    EXPECT_TRUE(carrier->entityClass);
    EXPECT_EQ(despawned, 3);
}

// Every placed object destroyed in play, the first id of a level's records
// among them, comes back when the level restarts (as the switch to the editor
// and back resets it); a run-time object does not.
TEST_F(Motion, PlacedObjectsDestroyedInPlayComeBackWhenTheLevelRestarts) {
    auto coin = makeClass(4, "Coin");
    auto destroyer = node(coin, "logic.components.Destroyer");
    // The sign of the id decides: 1, 2 and 907 are placed objects and return, -1 was made at run
    // time and stays away.
    struct Case {
        int32_t id;
        bool back;
    } cases[] = {{1, true}, {2, true}, {907, true}, {-1, false}};
    std::vector<std::shared_ptr<Entity>> coins;
    for (const Case& c : cases) {
        // The coins stand 30 px apart, at x = 10, 40, 70 and 100.
        coins.push_back(place(coin, 10 + 30 * int32_t(coins.size()), 10, c.id, "coin" + std::to_string(c.id)));
        send(destroyer, coins.back(), 0);
    }
    // The step cleans up the run-time coin; the check after it shows that the placed ones have
    // left the level's table too, so anything found later was put back by the reset.
    step();
    EXPECT_TRUE(level->entities.empty());
    level->reset(true);
    for (size_t i = 0; i < coins.size(); ++i) {
        EXPECT_EQ(level->entities.count(coins[i]->key), cases[i].back ? 1u : 0u) << cases[i].id;
        // A restored object has its class again, while the run-time coin, cleaned up for good, has
        // none.
        EXPECT_EQ(bool(coins[i]->entityClass), cases[i].back) << cases[i].id;
    }
}

// A particle belongs to its emitter's pool. Destroying it moves it from livelist to deadlist,
// ready for another launch, and it must not enter zombies, from which a restart brings placed
// objects back.
TEST_F(Motion, DestroyerHandsAParticleBackToItsEmitter) {
    auto spark = makeClass(5, "Spark", 4, 4);
    // The record names the spark class by its id, 5, so that class has to exist before the signal
    // launches a particle.
    auto emitter = node(ball, "logic.components.Emitter", record("logic.components.Emitter", {{"entityClassId", 5}}));
    auto src = place(ball, 100, 100, 1, "src");
    send(emitter, src, 0);
    ASSERT_EQ(level->emitters.size(), 1u);
    auto pe = level->emitters[0];
    ASSERT_EQ(pe->livelist.size(), 1u);
    auto particle = pe->livelist[0]->entity;
    auto destroyer = node(spark, "logic.components.Destroyer");
    send(destroyer, particle, 0);
    step();
    EXPECT_TRUE(pe->livelist.empty());
    EXPECT_EQ(pe->deadlist->size(), 1u);
    EXPECT_TRUE(level->zombies.empty());
}

// A particle's object, back from the pool for its next life, draws from the
// Random node's own range: the range a signal gave it in the earlier life is
// gone with that life.
TEST_F(Motion, APooledParticleForgetsTheRandomRangeOfItsEarlierLife) {
    logic::logic::Kinds::registerAll();
    auto spark = makeClass(5, "Spark", 4, 4);
    // With min and max both 1 each draw gives exactly 1, so a range left over from elsewhere shows
    // at once.
    auto random = node(spark, "logic.logic.Random", record("logic.logic.Random", {{"min", 1}, {"max", 1}}));
    auto always = node(spark, "logic.triggers.Always");
    // Always is linked to the Random node's first input, so the particle draws one number in each
    // of its updates.
    std::make_shared<logic::Link>()->connect(random->inputs[0], always->outputs[0]);
    auto emitter = node(ball, "logic.components.Emitter",
                        record("logic.components.Emitter", {{"entityClassId", 5}, {"maxAge", 2}}));
    auto src = place(ball, 100, 100, 1, "src");
    // Hands over the numbers drawn since the last call and empties the record. A signal without a
    // value would appear as -1, which neither range in this test can give.
    auto draws = [&] {
        std::vector<double> out;
        for (const auto& s : sent(random)) out.push_back(s.value.value_or(-1));
        sent(random).clear();
        return out;
    };
    send(emitter, src, 0);
    ASSERT_EQ(level->emitters.size(), 1u);
    auto pe = level->emitters[0];
    ASSERT_EQ(pe->livelist.size(), 1u);
    auto particle = pe->livelist[0]->entity;
    EXPECT_EQ(draws(), std::vector<double>{1});  // its first update, in the launch
    // Inputs 1 and 2 set the two ends of the range for this one object, here both to 7. They send
    // nothing themselves, which is why two steps later the record holds exactly two draws.
    send(random, particle, 1, 7.0);
    send(random, particle, 2, 7.0);
    step(2);
    EXPECT_EQ(draws(), (std::vector<double>{7, 7}));
    // Two more frames take the particle past its maxAge of 2, and it goes back to the pool.
    step(2);
    ASSERT_TRUE(pe->livelist.empty());
    ASSERT_EQ(pe->deadlist->size(), 1u);
    // Throws away the draws of the last frames of the first life, so the final check sees the
    // second life alone.
    draws();
    send(emitter, src, 0);
    ASSERT_EQ(pe->livelist.size(), 1u);
    ASSERT_EQ(pe->livelist[0]->entity, particle);  // the same object, pooled
    step(2);
    // One draw comes from the launch and two from the steps. A 7 among them would mean that the
    // earlier life's range had survived in the pool.
    EXPECT_EQ(draws(), (std::vector<double>{1, 1, 1}));
}

// With independent set, the angle is taken as it stands: 0 gives +x and 90 gives +y. Otherwise it
// is added to the direction the source faces: left is 180, so angle 0 gives -x, and angle 90 gives
// 270, which is -y.
TEST_F(Motion, EmittedParticlesLeaveAlongTheTurnedDirection) {
    auto spark = makeClass(5, "Spark", 4, 4);
    struct Row {
        bool independent;
        int32_t angle;
        const char* forward;
        int sx, sy;
    } rows[] = {{true, 0, "right", 1, 0}, {true, 90, "right", 0, 1}, {false, 0, "left", -1, 0},
                {false, 90, "left", 0, -1}};
    int32_t id = 30;
    for (const auto& r : rows) {
        ball->forward = r.forward;
        auto src = place(ball, 200, 200, id, "src" + std::to_string(id));
        ++id;
        src->initForwardRadians();
        src->rotate(0, false, true);
        auto emitter = node(ball, "logic.components.Emitter",
                            record("logic.components.Emitter", {{"entityClassId", 5},
                                                                {"angle", r.angle},
                                                                {"independent", r.independent},
                                                                {"force", 2.0}}));
        send(emitter, src, 0, 4.0);
        // Each row has a new node and a new source, so its emitter is the one added last.
        auto pe = level->emitters.back();
        ASSERT_EQ(pe->livelist.size(), 1u);
        auto p = pe->livelist[0]->entity;
        // The signal's value, 4, travels with the particle as its start value.
        EXPECT_EQ(p->startValue, 4);
        EXPECT_LT(p->get_id(), 0);
        auto vel = velocity(p);
        double mag = std::hypot(vel.x, vel.y);
        // Without a real speed the sign test below would have nothing to measure, so a particle at
        // rest stops the test here.
        ASSERT_GT(mag, 0.01);
        auto sign = [&](double x) { return std::abs(x) < 0.01 * mag ? 0 : (x > 0 ? 1 : -1); };
        EXPECT_EQ(sign(vel.x), r.sx) << r.forward << r.angle;
        EXPECT_EQ(sign(vel.y), r.sy) << r.forward << r.angle;
        EXPECT_EQ(sent(emitter).size(), 1u);
    }
    (void)spark;
}

TEST_F(Motion, AnAngleSignalTurnsOnlyThatObjectsLaterEmissionsAndAResetDropsTheEmitters) {
    makeClass(5, "Spark", 4, 4);
    auto a = place(ball, 100, 100, 1, "a");
    auto b = place(ball, 300, 100, 2, "b");
    auto emitter = node(ball, "logic.components.Emitter",
                        record("logic.components.Emitter", {{"entityClassId", 5}, {"independent", true}}));
    send(emitter, a, 1, 90.0);  // makes a's emitter, emits nothing
    EXPECT_TRUE(sent(emitter).empty());
    ASSERT_EQ(level->emitters.size(), 1u);
    send(emitter, a, 0);
    send(emitter, b, 0);
    // There is one emitter for each source object: a's launch reused the one its angle signal had
    // made, and b's launch added the second.
    ASSERT_EQ(level->emitters.size(), 2u);
    auto va = velocity(level->emitters[0]->livelist[0]->entity);
    auto vb = velocity(level->emitters[1]->livelist[0]->entity);
    // The particle of a leaves at 90 degrees, which is +y, while b's keeps the node's own angle
    // and leaves along +x.
    EXPECT_GT(va.y, 0.01);
    EXPECT_NEAR(va.x, 0, 1e-3);
    EXPECT_GT(vb.x, 0.01);
    // The reset marks the old emitters for cleaning and makes the node forget them. They stay in
    // the level's list until they are cleaned, so the next signal brings the count to 3 and not to
    // 1.
    Node::resetAll(false);
    EXPECT_TRUE(level->emitters[0]->waitingToClean);
    EXPECT_TRUE(level->emitters[1]->waitingToClean);
    send(emitter, a, 0);
    EXPECT_EQ(level->emitters.size(), 3u);  // a fresh emitter
}

// A level's unload retires the particle emitters of every Emitter node at
// once: in the frames before the next level has loaded, a signal for an
// object that outlives the level (a persistent one) finds no emitter of the
// old level to launch from, and the old one launches nothing.
TEST_F(Motion, AnUnloadRetiresEveryEmitterNodesEmittersBeforeTheNextLoad) {
    makeClass(5, "Spark", 4, 4);
    // Local persistence keeps src alive through the unload, and with it an object that can still
    // send signals to the old node.
    ball->persistence = std::string(EntityClass::PERSISTENCE_LOCAL);
    auto src = place(ball, 100, 100, 1, "src");
    // A maxAge of 1000 rules out old age as the reason for an empty livelist at the end.
    auto emitter = node<logic::components::Emitter>(
        ball, logic::components::Emitter::PATH,
        record(logic::components::Emitter::PATH, {{"entityClassId", 5}, {"maxAge", 1000}, {"independent", true}}));
    auto always = node(ball, "logic.triggers.Always");
    std::make_shared<logic::Link>()->connect(emitter->inputs[0], always->outputs[0]);
    step(2);
    ASSERT_EQ(level->emitters.size(), 1u);
    // The test keeps its own pointer, so the old emitter can still be looked at after the level
    // and the node have let go of it.
    auto old = level->emitters[0];
    // The Always link launches one particle in each of the two steps.
    EXPECT_EQ(old->livelist.size(), 2u);

    level->unload();
    EXPECT_TRUE(old->waitingToClean);
    EXPECT_TRUE(emitter->emitters.empty());
    step(3);  // the frames while the next level loads
    ASSERT_TRUE(src->entityClass) << "a persistent object outlives its level";
    send(emitter, src, 0);
    // Both the earlier two particles and any later launch would show up here, so an empty list
    // proves that the unload cleared the emitter and that nothing reached it afterwards.
    EXPECT_TRUE(old->livelist.empty()) << "the old level's emitter launched a particle";
}

}  // namespace
}  // namespace comptest
