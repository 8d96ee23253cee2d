/*
 * Steps small spaces and checks which callbacks fire, how often and in what order, for begin,
 * ongoing, end, sensor, sleep, wake and pre-collision listeners. Bodies are built from touching
 * boxes and tagged with callback types; listeners pick them by those types. Handlers write into
 * locals of the test, by reference, so the counts can be asserted after the steps. Some handlers
 * also change the world, by removing bodies, adding them or dropping another listener.
 */
#include <gtest/gtest.h>

#include "physics/Body.h"
#include "physics/Circle.h"
#include "physics/Polygon.h"
#include "physics/Space.h"

using namespace physics;

namespace {

// A body made of several touching boxes, so that one body pair has several
// fixture pairs in contact.
std::shared_ptr<Body> multiBox(BodyType type, Vec2 at, int parts, double size) {
    auto b = Body::create(type, at);
    // The row is centred on the body's origin: 3 parts of size 20 get left edges at -30, -10 and
    // 10, so they span -30 to 30, and -10 to 10 vertically.
    for (int i = 0; i < parts; ++i)
        b->addShape(Polygon::create(Polygon::rect(-parts * size / 2 + i * size, -size / 2, size, size)));
    return b;
}

// Logs each callback as "name:serial1-serial2", so that one string comparison checks the listener,
// the two bodies and their order.
struct Recorder {
    std::vector<std::string> events;
    InteractionListener::Handler handler(const std::string& name) {
        // The handler keeps a pointer to this recorder, so the recorder must stay alive and in
        // place for as long as a space may still call it.
        return [this, name](const InteractionCallback& cb) {
            events.push_back(name + ":" + std::to_string(cb.int1->serial()) + "-" + std::to_string(cb.int2->serial()));
        };
    }
};

}  // namespace

TEST(Listeners, BeginAndEndOncePerBodyPairWithManyFixtures) {
    auto space = Space::create({0, 300});
    CbType floorType = CbType::create(), boxType = CbType::create();
    // The floor's top is at 80 and the box's bottom at 70, so the box falls 10 px first. At
    // gravity 300 that takes about 0.26 s, or 16 steps, which leaves room for ongoing events
    // within the first 30 steps.
    auto floor = multiBox(BodyType::STATIC, {0, 100}, 4, 40);
    floor->addCbType(floorType);
    auto box = multiBox(BodyType::DYNAMIC, {0, 60}, 3, 20);
    box->addCbType(boxType);
    floor->set_space(space);
    box->set_space(space);

    Recorder rec;
    std::vector<size_t> arbiterCounts;
    // The listener names the box type first, so the box must arrive as int1 although the floor
    // joined the space first. The normal and shape1 are checked against that same order.
    space->addListener(InteractionListener::create(CbEvent::BEGIN, InteractionType::COLLISION, boxType, floorType,
                                                   [&](const InteractionCallback& cb) {
                                                       rec.events.push_back("begin");
                                                       // The box parts meet at x = -10 and 10, the floor
                                                       // parts at x = 0, so several fixture pairs touch at
                                                       // once. They must arrive together in one callback,
                                                       // not as one begin for each pair.
                                                       arbiterCounts.push_back(cb.arbiters.size());
                                                       EXPECT_EQ(cb.int1, box);
                                                       for (auto& a : cb.arbiters) {
                                                           EXPECT_TRUE(a.isCollisionArbiter());
                                                           EXPECT_NEAR(a.normal.y, 1, 1e-3);  // box -> floor is down
                                                           EXPECT_EQ(a.shape1->body(), box);
                                                       }
                                                   }));
    space->addListener(InteractionListener::create(CbEvent::END, InteractionType::COLLISION, boxType, floorType,
                                                   rec.handler("end")));
    int ongoing = 0;
    space->addListener(InteractionListener::create(CbEvent::ONGOING, InteractionType::COLLISION, boxType,
                                                   floorType, [&](const InteractionCallback&) { ++ongoing; }));
    for (int i = 0; i < 30; ++i) space->step(1.0 / 60);
    ASSERT_EQ(rec.events, std::vector<std::string>{"begin"});
    EXPECT_GE(arbiterCounts[0], 2u);
    // One ongoing event per step after the first, until the box falls asleep.
    EXPECT_GT(ongoing, 5);
    EXPECT_LT(ongoing, 30);
    // The box has settled or fallen asleep by now; neither may produce an end or a second begin.
    for (int i = 0; i < 90; ++i) space->step(1.0 / 60);
    EXPECT_EQ(rec.events.size(), 1u);

    // Lift the box away: one end, whatever the number of fixture pairs.
    box->set_position({0, -200});
    // Clearing the velocity leaves the box 280 px above the floor's top with nothing to carry it
    // back within the next two steps.
    box->set_velocity({0, 0});
    space->step(1.0 / 60);
    // The count is taken after the step that notices the separation, so the test leaves open
    // whether that step still reports an ongoing event; only the step after it must be silent.
    int ongoingBefore = ongoing;
    space->step(1.0 / 60);
    EXPECT_EQ(ongoing, ongoingBefore);
    EXPECT_EQ(rec.events.size(), 2u);
    EXPECT_EQ(rec.events.back().substr(0, 4), "end:");
}

TEST(Listeners, TypePairsSelectBodiesAndBothOrdersFireForSameType) {
    auto space = Space::create({0, 0});
    CbType a = CbType::create(), b = CbType::create(), c = CbType::create();
    // Half of 20 is 10, so the right edge of the first box is at 10 and the left edge of the
    // second at 9: they overlap by 1 px, and one step without gravity is enough for a begin.
    auto ba = multiBox(BodyType::DYNAMIC, {0, 0}, 1, 20);
    auto bc = multiBox(BodyType::DYNAMIC, {19, 0}, 1, 20);  // overlaps ba
    ba->addCbType(a);
    bc->addCbType(c);
    ba->set_space(space);
    bc->set_space(space);
    Recorder rec;
    space->addListener(InteractionListener::create(CbEvent::BEGIN, InteractionType::COLLISION, a, b, rec.handler("ab")));
    space->addListener(
        InteractionListener::create(CbEvent::BEGIN, InteractionType::SENSOR, a, c, rec.handler("sensor")));
    space->addListener(
        InteractionListener::create(CbEvent::BEGIN, InteractionType::COLLISION, a, CbType::ANY_BODY(), rec.handler("any")));
    space->step(1.0 / 60);
    // No b body, no sensor: only the any-body listener, once (bc does not carry a).
    EXPECT_EQ(rec.events, std::vector<std::string>{"any:" + std::to_string(ba->serial()) + "-" +
                                                   std::to_string(bc->serial())});

    // The recorder is reused for a second space; the first is not stepped again, so what follows
    // comes from the second alone.
    rec.events.clear();
    auto space2 = Space::create({0, 0});
    auto x = multiBox(BodyType::DYNAMIC, {0, 0}, 1, 20);
    auto y = multiBox(BodyType::DYNAMIC, {19, 0}, 1, 20);
    x->addCbType(a);
    y->addCbType(a);
    x->set_space(space2);
    y->set_space(space2);
    // Both bodies fit both sides of the listener, so it fires once as x-y and once as y-x. The
    // test asks for two different entries but not for a given order of them.
    space2->addListener(InteractionListener::create(CbEvent::BEGIN, InteractionType::ANY, a, a, rec.handler("aa")));
    space2->step(1.0 / 60);
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_NE(rec.events[0], rec.events[1]);
}

TEST(Listeners, SensorShapesReportSensorInteractions) {
    auto space = Space::create({0, 0});
    CbType t = CbType::create();
    auto zone = Body::create(BodyType::STATIC, {0, 0});
    auto shape = Circle::create(30);
    shape->setSensorEnabled(true);
    zone->addShape(shape);
    zone->addCbType(t);
    // The ball spans 5 to 15 in x, well inside the zone's radius of 30, so the overlap exists from
    // the first step.
    auto ball = multiBox(BodyType::DYNAMIC, {10, 0}, 1, 10);
    zone->set_space(space);
    ball->set_space(space);
    Recorder rec;
    // This listener matches the same two bodies and differs only in interaction type; it must stay
    // silent, or the final comparison with a single "sensor" entry fails.
    space->addListener(InteractionListener::create(CbEvent::BEGIN, InteractionType::COLLISION, t,
                                                   CbType::ANY_BODY(), rec.handler("collision")));
    // ASSERT_EQ leaves the enclosing function with a plain return, so it can stand in this handler
    // only because the lambda returns void.
    space->addListener(InteractionListener::create(CbEvent::BEGIN, InteractionType::SENSOR, t, CbType::ANY_BODY(),
                                                   [&](const InteractionCallback& cb) {
                                                       ASSERT_EQ(cb.arbiters.size(), 1u);
                                                       EXPECT_TRUE(cb.arbiters[0].isSensorArbiter());
                                                       rec.events.push_back("sensor");
                                                   }));
    space->step(1.0 / 60);
    EXPECT_EQ(rec.events, std::vector<std::string>{"sensor"});
    // The ball is not pushed out of a sensor.
    EXPECT_NEAR(ball->get_position().x, 10, 1e-4);
}

// A box pressed against a wall by a sideways push sticks by friction; a
// pre-collision handler that zeroes friction makes it slide down.
double boxDropAgainstWall(bool zeroFriction) {
    auto space = Space::create({0, 300});
    CbType boxType = CbType::create();
    // The wall reaches x = 100 and the box, centred at 115 with half-width 15, starts exactly
    // against it.
    auto wall = multiBox(BodyType::STATIC, {0, 0}, 1, 200);
    auto box = multiBox(BodyType::DYNAMIC, {115, 0}, 1, 30);
    box->addCbType(boxType);
    box->set_gravityScale(1);
    wall->set_space(space);
    box->set_space(space);
    int calls = 0;
    if (zeroFriction) {
        space->addListener(PreListener::create(InteractionType::COLLISION, boxType, CbType::ANY_BODY(),
                                               [&](PreCallback& cb) {
                                                   ++calls;
                                                   EXPECT_EQ(cb.int1, box.get());
                                                   EXPECT_FALSE(cb.swapped);
                                                   EXPECT_NEAR(cb.arbiter.normal.x, -1, 1e-3);  // box -> wall
                                                   // Only contacts with a mostly sideways normal lose
                                                   // their friction. A contact the box stood on would
                                                   // have a normal.y near 1 and keep it.
                                                   if (std::abs(cb.arbiter.normal.y) <= 0.8)
                                                       cb.arbiter.dynamicFriction = 0;
                                                   return PreFlag::ACCEPT;
                                               }));
    }
    for (int i = 0; i < 60; ++i) {
        // The push is applied before each step, since friction can hold the box only while there
        // is a normal force at the wall.
        box->applyForce({-2000, 0});  // keeps it pressed into the wall
        space->step(1.0 / 60);
    }
    if (zeroFriction) {
        EXPECT_GT(calls, 0);
    }
    // Downwards is positive. One second of free fall at gravity 300 is about 150 px, so the caller
    // can tell a box that slid (over 100) from one that stuck (under 20).
    return box->get_position().y;
}

TEST(Listeners, PreCollisionFrictionChangeLetsBoxSlideDownWall) {
    double stuck = boxDropAgainstWall(false);
    double slid = boxDropAgainstWall(true);
    EXPECT_LT(stuck, 20);
    EXPECT_GT(slid, 100);
}

TEST(Listeners, PreCollisionIgnoreLetsBodyFallThrough) {
    auto space = Space::create({0, 300});
    CbType t = CbType::create();
    // The floor covers y from 0 to 100. In 1.5 s the box can fall over 300 px, so a final y above
    // 150 means it went right through and did not just sink in.
    auto floor = multiBox(BodyType::STATIC, {0, 50}, 1, 100);
    auto box = multiBox(BodyType::DYNAMIC, {0, -20}, 1, 10);
    box->addCbType(t);
    floor->set_space(space);
    box->set_space(space);
    space->addListener(PreListener::create(InteractionType::COLLISION, t, CbType::ANY_BODY(),
                                           [](PreCallback&) { return PreFlag::IGNORE; }));
    for (int i = 0; i < 90; ++i) space->step(1.0 / 60);
    EXPECT_GT(box->get_position().y, 150);
}

TEST(Listeners, SleepFiresOnceWhenABodySettles) {
    auto space = Space::create({0, 300});
    auto floor = multiBox(BodyType::STATIC, {0, 100}, 1, 200);
    auto box = multiBox(BodyType::DYNAMIC, {0, 0}, 1, 20);
    CbType t = CbType::create();
    box->addCbType(t);
    floor->set_space(space);
    box->set_space(space);
    int sleeps = 0, wakes = 0;
    std::vector<int> sleepSteps;
    int stepNo = 0;
    // The handler reads stepNo by reference, which is why the loop below reuses that variable
    // instead of declaring its own.
    space->addListener(BodyListener::create(CbEvent::SLEEP, t, [&](const BodyCallback& cb) {
        EXPECT_EQ(cb.body, box);
        EXPECT_TRUE(cb.body->get_isSleeping());
        ++sleeps;
        sleepSteps.push_back(stepNo);
    }));
    space->addListener(BodyListener::create(CbEvent::WAKE, t, [&](const BodyCallback&) { ++wakes; }));
    for (stepNo = 0; stepNo < 240; ++stepNo) {
        space->step(1.0 / 60);
        if (stepNo < 30) {
            EXPECT_EQ(sleeps, 0) << "asleep while falling";
        }
    }
    // 240 steps are far more than settling takes, so a box that dozed off and woke again would
    // show up as extra sleeps or wakes.
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(wakes, 0);
    // An upward impulse must wake the sleeping box, and the callback must have run by the time the
    // next step returns.
    box->applyImpulse({0, -10});
    space->step(1.0 / 60);
    EXPECT_EQ(wakes, 1);
}

TEST(Listeners, HandlersMayCreateMoveAndRemoveBodies) {
    auto space = Space::create({0, 300});
    CbType t = CbType::create();
    auto floor = multiBox(BodyType::STATIC, {0, 100}, 2, 100);
    floor->addCbType(t);
    floor->set_space(space);
    std::vector<std::shared_ptr<Body>> boxes;
    for (int i = 0; i < 4; ++i) {
        // The boxes stand at x = -60, -20, 20 and 60 with their bottoms at 35, 15 px above the
        // floor's top, so all four land at about the same time and their handlers run close
        // together.
        boxes.push_back(multiBox(BodyType::DYNAMIC, {-60.0 + 40 * i, 30}, 2, 10));
        boxes.back()->set_space(space);
    }
    std::vector<std::shared_ptr<Body>> spawned;
    int ends = 0;
    space->addListener(InteractionListener::create(CbEvent::BEGIN, InteractionType::ANY, t, CbType::ANY_BODY(),
                                                   [&](const InteractionCallback& cb) {
                                                       // The floor's type comes first in the listener, so
                                                       // int2 is the body that landed. It is taken out of
                                                       // the space while its own begin is being delivered,
                                                       // and must still get its end.
                                                       cb.int2->set_space(nullptr);  // remove the one that landed
                                                       auto fresh = multiBox(BodyType::DYNAMIC, {0, -100}, 1, 5);
                                                       fresh->set_space(space);
                                                       // The new body lands later and goes through the same
                                                       // handler, so the number spawned can pass four; the
                                                       // test therefore asks for at least four.
                                                       spawned.push_back(fresh);
                                                       floor->set_position({0, 101});
                                                   }));
    space->addListener(InteractionListener::create(CbEvent::END, InteractionType::ANY, t, CbType::ANY_BODY(),
                                                   [&](const InteractionCallback& cb) {
                                                       ++ends;
                                                       // An end comes when no contact is left, so its
                                                       // arbiter list must be empty, here even though the
                                                       // body was removed and did not move away.
                                                       EXPECT_TRUE(cb.arbiters.empty());
                                                   }));
    // Pre-collision handlers run inside the step: their changes wait for its end.
    space->addListener(PreListener::create(InteractionType::COLLISION, t, CbType::ANY_BODY(), [&](PreCallback& cb) {
        cb.int2->set_position(cb.int2->get_position() + Vec2(0, -0.5));
        cb.int2->addShape(Circle::create(1));
        return PreFlag::ACCEPT;
    }));
    for (int i = 0; i < 120; ++i) space->step(1.0 / 60);
    for (auto& b : boxes) EXPECT_EQ(b->get_space(), nullptr);
    EXPECT_GE(spawned.size(), 4u);
    EXPECT_GE(ends, 4);
}

TEST(Listeners, RemovedListenerIsNotCalledAndAddingTwiceIsOnce) {
    auto space = Space::create({0, 0});
    CbType t = CbType::create();
    auto a = multiBox(BodyType::DYNAMIC, {0, 0}, 1, 20);
    auto b = multiBox(BodyType::DYNAMIC, {10, 0}, 1, 20);
    a->addCbType(t);
    a->set_space(space);
    b->set_space(space);
    int first = 0, second = 0;
    // Declared ahead of l1 because l1's handler captures it by reference. It is still null at that
    // point and must be filled before the step runs the handler.
    std::shared_ptr<InteractionListener> l2;
    auto l1 = InteractionListener::create(CbEvent::BEGIN, InteractionType::ANY, t, CbType::ANY_BODY(),
                                          [&](const InteractionCallback&) {
                                              ++first;
                                              space->removeListener(l2);
                                          },
                                          5);
    l2 = InteractionListener::create(CbEvent::BEGIN, InteractionType::ANY, t, CbType::ANY_BODY(),
                                     [&](const InteractionCallback&) { ++second; });
    space->addListener(l2);
    // l1 is added after l2, so only its precedence can put it first, and the second call must not
    // make it fire twice.
    space->addListener(l1);
    space->addListener(l1);
    space->step(1.0 / 60);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);  // precedence 5 ran first and removed it
}
