// The collision and physics-proximity triggers: contact records read by the
// per-frame check, and a real physics world for landing and space queries.

#include "Fixture.h"
#include "core/NapePhysics.h"
#include "game/Library.h"
#include "logic/triggers/Collision.h"
#include "logic/triggers/ProximityNape.h"
#include "render/Profiler.h"
#include "physics/Body.h"
#include "physics/InteractionListener.h"
#include "sim/CollisionListenerRegistry.h"
#include "sim/CollisionMerger.h"
#include "sim/NapeSim.h"
#include "util/Log.h"

namespace triggertest {
namespace {

using logic::triggers::Collision;

class Contacts : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        renderTiles = false;
        sim::CollisionListenerRegistry::resetInstance();
        sim::CollisionMerger::blacklistedEntityIds.clear();
        game::World::get_instance()->library = std::make_shared<game::Library>();
        cls = makeClass(1, "Hero");
    }
    void TearDown() override {
        if (physicsWorld) physicsWorld->cleanup();
        TriggerTest::TearDown();
        sim::CollisionListenerRegistry::resetInstance();
        sim::CollisionMerger::blacklistedEntityIds.clear();
    }
    std::shared_ptr<Collision> collision(Node::Json rec) {
        auto n = add<Collision>(cls, "logic.triggers.Collision", &rec);
        join(n, 0, Sink::make(cls, "hit", 1), 0);
        return n;
    }
    std::shared_ptr<EntityClass> cls;
    std::shared_ptr<sim::NapeSim> physicsWorld;
};

// Which sides fire: the contact's axis, and where the other object stands.
TEST_F(Contacts, TheSideFilterComparesOriginsAlongTheContactAxis) {
    struct Row {
        int32_t filter;
        int32_t code;      // 1/3 vertical, 2/4 horizontal
        int32_t otherDx, otherDy;
        bool fires;
    } rows[] = {
        {15, 1, 0, 40, true},                    // 15: every contact
        {0, 1, 0, 40, false},                    // 0: never
        {Collision::BOTTOM, 3, 0, 40, true},     // other below: bottom
        {Collision::TOP, 3, 0, 40, false},
        {Collision::TOP, 1, 0, -40, true},       // other above: top
        {Collision::RIGHT, 2, 40, 0, true},      // other to the right
        {Collision::LEFT, 4, 40, 0, false},
        {Collision::LEFT, 4, -40, 0, true},
        {Collision::BOTTOM | Collision::LEFT, 2, -40, 0, true},
    };
    auto other = makeClass(2, "Wall");
    // Timed as the performance overlay does: a refused side closes its step too.
    Node::timingEnabled = true;
    for (const auto& r : rows) {
        auto me = place(cls, 1, "me", 100, 100);
        auto wall = place(other, 2, "wall", 100 + r.otherDx, 100 + r.otherDy);
        collision({{"targetClassId", 0}, {"targetEntityId", 0}, {"collisionFilter", r.filter}, {"delay", 0}});
        me->collide(wall, r.code);
        step();
        EXPECT_EQ(take().size(), r.fires ? 1u : 0u) << "filter " << r.filter << " code " << r.code;
        EXPECT_FALSE(Node::profiling()) << "filter " << r.filter << " code " << r.code;
        objects.clear();
        cls->behaviorComponent->cleanup();
        cls->triggers.clear();
        Node::cleanupAll();
    }
    Node::timingEnabled = false;
    Node::resetTiming();
}

TEST_F(Contacts, AnyTargetCountsEveryClassOfTheOthersAncestry) {
    auto grand = makeClass(10, "Grand");
    auto parent = makeClass(11, "Parent");
    auto child = makeClass(12, "Child");
    parent->updateParent(grand);
    child->updateParent(parent);
    auto me = place(cls, 1, "me", 100, 100);
    auto kid = place(child, 2, "kid", 100, 140);
    collision({{"targetClassId", 0}, {"targetEntityId", 0}, {"collisionFilter", 15}, {"delay", 0}});
    me->collide(kid, 3);
    step();
    EXPECT_EQ(take().size(), 3u);
}

TEST_F(Contacts, AClassTargetMatchesDescendantsAndTwoContactsOfOneClassFireOnce) {
    auto coin = makeClass(20, "Coin");
    auto gold = makeClass(21, "Gold");
    gold->updateParent(coin);
    game::World::get_instance()->library->insert(coin);
    game::World::get_instance()->library->insert(gold);
    auto me = place(cls, 1, "me", 100, 100);
    auto a = place(gold, 2, "a", 100, 140);
    auto b = place(coin, 3, "b", 100, 140);
    auto n = collision({{"targetClassId", 20}, {"targetEntityId", 0}, {"collisionFilter", 15}, {"delay", 0}});
    EXPECT_EQ(n->statusText(), "Coin");
    me->collide(a, 3);
    me->collide(b, 3);
    step();
    EXPECT_EQ(take().size(), 1u);
    me->collide(a, 3);  // a grandchild class matches the class target
    step();
    EXPECT_EQ(take().size(), 1u);
}

TEST_F(Contacts, TheRepeatDelayCountsProcessedFrames) {
    auto other = makeClass(2, "Wall");
    auto me = place(cls, 1, "me", 100, 100);
    auto wall = place(other, 2, "wall", 100, 140);
    collision({{"targetClassId", 0}, {"targetEntityId", 0}, {"collisionFilter", 15}, {"delay", 5}});
    std::vector<int> frames;
    for (int f = 0; f < 12; ++f) {
        if (f != 7) me->collide(wall, 3);  // no contact at all in frame 7
        step();
        if (!take().empty()) frames.push_back(f);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 5, 10}));
}

TEST_F(Contacts, ARecordWithoutTheFilterNeverFires) {
    auto other = makeClass(2, "Wall");
    auto me = place(cls, 1, "me", 100, 100);
    auto wall = place(other, 2, "wall", 100, 140);
    collision({{"targetClassId", 0}, {"targetEntityId", 0}});
    me->collide(wall, 3);
    step();
    EXPECT_TRUE(take().empty());
}

TEST_F(Contacts, EvaluatingWithoutAnObjectPassesOnlyTheEverySideFilter) {
    for (int32_t filter : {Collision::BOTTOM, 15}) {
        auto n = collision({{"targetClassId", 0}, {"targetEntityId", 0}, {"collisionFilter", filter}, {"delay", 0}});
        n->evaluate(nullptr, 7, 3.0, std::nullopt, nullptr);
        EXPECT_EQ(take().size(), filter == 15 ? 1u : 0u) << filter;
        cls->triggers.clear();
        Node::cleanupAll();
    }
}

TEST_F(Contacts, AMissingTargetClassIsLoggedAndNeverFires) {
    util::log::Capture cap;
    auto n = collision({{"targetClassId", 99}, {"targetEntityId", 0}, {"collisionFilter", 15}, {"delay", 0}});
    n->reset(false);
    EXPECT_TRUE(cap.contains("ERROR!! unable to find entity class for collision target:'99'"));
}

TEST_F(Contacts, ACallbackForACleanedObjectRecordsNothingAndClassesWithoutCollisionsAreFlagged) {
    auto n = collision({{"targetClassId", 0}, {"targetEntityId", 0}, {"collisionFilter", 15}, {"delay", 0}});
    auto other = makeClass(2, "Wall");
    auto me = place(cls, 1, "me", 100, 100);
    auto wall = place(other, 2, "wall", 100, 140);
    physics::InteractionCallback cb;
    cb.int1 = physics::Body::create();
    cb.int2 = physics::Body::create();
    sim::NapeSim::setEntity(*cb.int1, me);
    sim::NapeSim::setEntity(*cb.int2, wall);
    wall->entityClass.reset();  // cleaned up meanwhile
    util::log::Capture cap;
    n->onCollide(cb);
    EXPECT_TRUE(cap.contains("Error - onCollide called on cleaned object, reject"));
    EXPECT_FALSE(me->hasCollisions);

    n->validate();
    EXPECT_FALSE(n->errorMessage);
    cls->collides = false;
    n->validate();
    EXPECT_EQ(n->errorMessage, "This object has disabled collisions, so Collision will not trigger");
}

// A real physics world: a box falls onto a static floor.
class Landing : public Contacts {
protected:
    void SetUp() override {
        Contacts::SetUp();
        game::World::get_instance()->gravityY = 10;
        physicsWorld = std::make_shared<sim::NapeSim>();
        level->simulator = physicsWorld;
    }
    std::shared_ptr<EntityClass> bodyClass(int32_t id, const std::string& name, bool moves) {
        auto c = id == 1 ? cls : makeClass(id, name);
        c->set_moves(moves);
        c->gravityEnabled = moves;
        auto& img = *c->get_image();
        img.bounds = display::Rectangle(0, 0, 32, 32);
        img.boundCenter = display::Point(16, 16);
        img.boundRadius = 15;
        return c;
    }
    std::shared_ptr<Entity> build(const std::shared_ptr<EntityClass>& c, int32_t id, const std::string& name, int x,
                                  int y) {
        auto e = place(c, id, name, x, y);
        level->entities[name] = e;
        e->rebuildPhysics(physicsWorld);
        return e;
    }
    void physicsStep() {
        physicsWorld->update();
        step();
    }
    // A physics proximity trigger on the seeker class aimed at class 2, both outputs to a sink.
    void physicsProximity(int shape, int threshold, bool contains) {
        Node::Json rec = {{"targetClassId", 2}, {"threshold", threshold}, {"once", true}, {"firstObject", true},
                          {"shape", shape}, {"contains", contains}};
        auto n = add(cls, "logic.triggers.ProximityNape", &rec);
        auto sink = Sink::make(cls, "p", 2);
        join(n, 0, sink, 0);
        join(n, 1, sink, 1);
    }
    // Signals received over that many physics frames.
    int signalsOver(int frames) {
        int n = 0;
        for (int f = 0; f < frames; ++f) {
            physicsStep();
            n += static_cast<int>(take().size());
        }
        return n;
    }
    // A new physics world for the level (the old one's bodies and listeners go).
    void freshWorld(int32_t gravity) {
        if (physicsWorld) physicsWorld->cleanup();
        game::World::get_instance()->gravityY = gravity;
        physicsWorld = std::make_shared<sim::NapeSim>();
        level->simulator = physicsWorld;
    }
    // Forgets the nodes and objects of one table row.
    void clearRow() {
        objects.clear();
        level->entities.clear();
        for (auto& c : classes) {
            if (c->behaviorComponent) c->behaviorComponent->cleanup();
            c->triggers.clear();
        }
        Node::cleanupAll();
    }
    // Steps `frames` frames and returns the hits counted.
    size_t hitsOver(int frames) {
        size_t hits = 0;
        for (int f = 0; f < frames; ++f) {
            physicsStep();
            hits += take().size();
        }
        return hits;
    }
};

TEST_F(Landing, ABoxLandingOnTheFloorHitsOnceAtItsBottom) {
    bodyClass(1, "Box", true);
    auto floor = bodyClass(2, "Floor", false);
    build(cls, 1, "box", 100, 100);
    build(floor, 2, "floor", 100, 200);
    collision({{"targetClassId", 0}, {"targetEntityId", 0}, {"collisionFilter", Collision::BOTTOM}, {"delay", 0}});
    Node::resetAll(false);  // a level load registers the listeners
    EXPECT_EQ(signalsOver(120), 1);
}

TEST_F(Landing, ResettingTwiceKeepsOneListener) {
    bodyClass(1, "Box", true);
    auto n = collision({{"targetClassId", 0}, {"targetEntityId", 0}, {"collisionFilter", 15}, {"delay", 0}});
    n->reset(false);
    n->reset(false);
    EXPECT_EQ(n->collisionListeners.size(), 1u);
}

TEST_F(Landing, ATargetObjectsBodyCarriesItsOwnType) {
    bodyClass(1, "Box", true);
    auto floor = bodyClass(2, "Floor", false);
    game::World::get_instance()->library->insert(floor);
    build(cls, 1, "box", 100, 100);
    build(floor, 5, "floor", 100, 200);
    auto n = collision({{"targetClassId", 2}, {"targetEntityId", 5}, {"collisionFilter", 15}, {"delay", 0}});
    EXPECT_TRUE(n->collideWithEntity);
    EXPECT_TRUE(sim::CollisionMerger::blacklistedEntityIds.count(5));
    Node::resetAll(false);
    EXPECT_TRUE(sim::CollisionListenerRegistry::get_instance()->isRegistered(5));
    EXPECT_EQ(signalsOver(120), 1);
}

TEST_F(Landing, PhysicsProximityFindsBodiesInItsCircleOrBox) {
    bodyClass(1, "Seeker", false);
    auto coin = bodyClass(2, "Coin", false);
    build(cls, 1, "a", 100, 100);
    build(coin, 2, "coin", 140, 100);
    struct Row {
        int shape;
        int threshold;
        bool contains;
        bool fires;
    } rows[] = {{0, 32, false, true}, {0, 20, false, false}, {1, 32, false, true}, {0, 32, true, false},
                {0, 80, true, true}};
    for (const auto& r : rows) {
        physicsProximity(r.shape, r.threshold, r.contains);
        step();
        step();
        auto got = take();
        EXPECT_EQ(got.size(), r.fires ? 2u : 0u) << r.shape << " " << r.threshold << " " << r.contains;
        if (r.fires && got.size() == 2) {
            EXPECT_EQ(got[0], "p:0=" + util::numberToText(std::trunc(objects[1]->physics->get_pos().x)) + "@a");
        }
        cls->behaviorComponent->cleanup();
        cls->triggers.clear();
    }
}

// A box thrown at a wall from each side (5 m/s, 5 pixels a frame), with no
// gravity: the contact's side is where the wall stands; a sensor wall reports
// its side by position alone.
TEST_F(Landing, RealContactsFireOnlyForTheSideTheWallIsOn) {
    struct Row {
        int dx, dy;
        double vx, vy;
        int32_t side;
        bool sensor;
    } rows[] = {
        {0, 64, 0, 5, Collision::BOTTOM, false}, {0, -64, 0, -5, Collision::TOP, false},
        {64, 0, 5, 0, Collision::RIGHT, false},  {-64, 0, -5, 0, Collision::LEFT, false},
        {0, 64, 0, 5, Collision::BOTTOM, true},  {-64, 0, -5, 0, Collision::LEFT, true},
    };
    for (const auto& r : rows) {
        for (int32_t filter : {r.side, Collision::ALL & ~r.side}) {
            freshWorld(0);
            bodyClass(1, "Box", true);
            auto wallClass = bodyClass(2, "Wall", false);
            wallClass->solid = !r.sensor;
            auto box = build(cls, 1, "box", 100, 100);
            build(wallClass, 2, "wall", 100 + r.dx, 100 + r.dy);
            collision({{"targetClassId", 0}, {"targetEntityId", 0}, {"collisionFilter", filter}, {"delay", 0}});
            Node::resetAll(false);
            box->physics->set_velocityX(r.vx);
            box->physics->set_velocityY(r.vy);
            EXPECT_EQ(hitsOver(30), filter == r.side ? 1u : 0u)
                << "wall at " << r.dx << "," << r.dy << (r.sensor ? " (sensor)" : "") << " filter " << filter;
            clearRow();
            classes.resize(1);
        }
    }
}

// A box lands, rests, is lifted and lands again: each beginning of a contact
// fires, resting does not, and the repeat delay can hold the second one back.
TEST_F(Landing, EachNewContactFiresUnlessTheDelayHoldsItBack) {
    struct Row {
        int32_t delay;
        size_t hits;
    } rows[] = {{0, 2}, {10, 2}, {1000, 1}};
    for (const auto& r : rows) {
        freshWorld(10);
        bodyClass(1, "Box", true);
        auto floor = bodyClass(2, "Floor", false);
        auto box = build(cls, 1, "box", 100, 100);
        build(floor, 2, "floor", 100, 200);
        collision({{"targetClassId", 0}, {"targetEntityId", 0}, {"collisionFilter", 15}, {"delay", r.delay}});
        Node::resetAll(false);
        size_t hits = hitsOver(60);
        EXPECT_EQ(hits, 1u) << "first landing, delay " << r.delay;
        box->physics->moveTo(100, 100, true);
        hits += hitsOver(60);
        EXPECT_EQ(hits, r.hits) << "delay " << r.delay;
        clearRow();
        classes.resize(1);
    }
}

// The query shape's size against a 32-pixel coin whose near edge is 24 pixels
// away and whose far corner is 58.2 pixels away. Bodies sit at the centres of
// their 32-pixel images.
TEST_F(Landing, PhysicsProximityRadiiAndBoxesMeetTheCoinsEdges) {
    struct Row {
        int shape;
        int threshold;
        bool contains;
        bool fires;
    } rows[] = {
        {0, 23, false, false}, {0, 25, false, true},  {1, 23, false, false}, {1, 25, false, true},
        {0, 58, true, false},  {0, 59, true, true},   {1, 55, true, false},  {1, 57, true, true},
    };
    bodyClass(1, "Seeker", false);
    auto coin = bodyClass(2, "Coin", false);
    build(cls, 1, "a", 100, 100);
    build(coin, 2, "coin", 140, 100);
    for (const auto& r : rows) {
        physicsProximity(r.shape, r.threshold, r.contains);
        step();
        auto expected = r.fires ? Strings{"p:0=156@a", "p:1=116@a"} : Strings{};
        EXPECT_EQ(take(), expected) << "shape " << r.shape << " size " << r.threshold << " contains " << r.contains;
        cls->behaviorComponent->cleanup();
        cls->triggers.clear();
    }
}

// Two coins, the far one made first (the engine returns it first): the modes
// pick the first, the closest or all of them. With a target object the first
// match is reported alone whatever the mode, and with a class set as well any
// coin matches, not only the target object. Coins are treasure: a trigger
// aimed at the treasure class finds them too.
TEST_F(Landing, PhysicsProximityModesPickTheirCoins) {
    struct Row {
        const char* mode;
        int32_t targetClassId;
        int32_t targetEntityId;
        Strings xs;
    } rows[] = {
        {"firstObject", 2, 0, {"p:0=166@a"}},
        {"nearestOnly", 2, 0, {"p:0=146@a"}},
        {"allObjects", 2, 0, {"p:0=166@a", "p:0=146@a"}},
        {"nearestOnly", 2, 3, {"p:0=166@a"}},  // the near coin is the target, the far one is found first
        {"allObjects", 9, 3, {"p:0=146@a"}},   // no object of class 9: the target object alone
        {"allObjects", 5, 0, {"p:0=166@a", "p:0=146@a"}},  // every coin is of a subclass of class 5
    };
    bodyClass(1, "Seeker", false);
    auto coin = bodyClass(2, "Coin", false);
    coin->updateParent(makeClass(5, "Treasure"));
    build(cls, 1, "a", 100, 100);
    build(coin, 2, "far", 150, 100);
    build(coin, 3, "near", 130, 100);
    for (const auto& r : rows) {
        Node::Json rec = {{"targetClassId", r.targetClassId}, {"targetEntityId", r.targetEntityId},
                          {"threshold", 40}, {"once", true}, {"firstObject", false}};
        rec[r.mode] = true;
        auto n = add(cls, "logic.triggers.ProximityNape", &rec);
        join(n, 0, Sink::make(cls, "p", 1), 0);
        step();
        step();
        EXPECT_EQ(take(), r.xs) << r.mode << " class " << r.targetClassId << " target " << r.targetEntityId;
        cls->behaviorComponent->cleanup();
        cls->triggers.clear();
    }
}

TEST_F(Landing, PhysicsProximityWithoutOnceRepeatsAfterTheDelay) {
    struct Row {
        int32_t delay;
        std::vector<int> frames;
    } rows[] = {{0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {5, {0, 5, 10}}};
    bodyClass(1, "Seeker", false);
    auto coin = bodyClass(2, "Coin", false);
    build(cls, 1, "a", 100, 100);
    build(coin, 2, "coin", 120, 100);
    for (const auto& r : rows) {
        Node::Json rec = {{"targetClassId", 2}, {"threshold", 32}, {"once", false}, {"delay", r.delay},
                          {"firstObject", true}};
        auto n = add(cls, "logic.triggers.ProximityNape", &rec);
        join(n, 0, Sink::make(cls, "p", 1), 0);
        std::vector<int> frames;
        for (int f = 0; f < 12; ++f) {
            step();
            if (!take().empty()) frames.push_back(f);
        }
        EXPECT_EQ(frames, r.frames) << "delay " << r.delay;
        cls->behaviorComponent->cleanup();
        cls->triggers.clear();
    }
}

TEST_F(Landing, PhysicsProximityLogsAnUnknownShapeAndFindsNothing) {
    bodyClass(1, "Seeker", false);
    auto coin = bodyClass(2, "Coin", false);
    build(cls, 1, "a", 100, 100);
    build(coin, 2, "coin", 120, 100);
    Node::Json rec = {{"targetClassId", 2}, {"threshold", 32}, {"once", true}, {"firstObject", true}, {"shape", 7}};
    auto n = add(cls, "logic.triggers.ProximityNape", &rec);
    join(n, 0, Sink::make(cls, "p", 1), 0);
    util::log::Capture cap;
    step();
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(cap.contains("ERROR - unknown proximity shape found:7"));
}

// Both proximity kinds time their whole check as one step and close it on
// every way out, as the performance overlay reads it: a check that finds
// nothing is counted, and no frame leaves a step open for the next node, also
// in a level without a physics space, where the physics kind finds nothing.
TEST_F(Landing, ProximityChecksAreTimedOnEveryWayOut) {
    struct Row {
        const char* kind;
        const char* mode;
        bool once;
        int32_t delay;
        int coinX;  // the seeker stands at x 100
        size_t signals;
        bool space = true;
    } rows[] = {
        {"logic.triggers.Proximity", "firstObject", true, 0, 300, 0},     // nothing found
        {"logic.triggers.Proximity", "allObjects", true, 0, 300, 0},      // nothing found
        {"logic.triggers.Proximity", "nearestOnly", true, 0, 300, 0},     // nothing found
        {"logic.triggers.Proximity", "firstObject", true, 0, 120, 2},     // found, then held by "once"
        {"logic.triggers.Proximity", "firstObject", false, 5, 120, 2},    // found, then held by the delay
        {"logic.triggers.Proximity", "nearestOnly", true, 0, 120, 2},     // found at the end of the walk
        {"logic.triggers.ProximityNape", "firstObject", true, 0, 300, 0},
        {"logic.triggers.ProximityNape", "allObjects", true, 0, 300, 0},
        {"logic.triggers.ProximityNape", "nearestOnly", true, 0, 300, 0},
        {"logic.triggers.ProximityNape", "firstObject", true, 0, 120, 2},
        {"logic.triggers.ProximityNape", "firstObject", false, 5, 120, 2},
        {"logic.triggers.ProximityNape", "nearestOnly", true, 0, 120, 2},
        {"logic.triggers.ProximityNape", "firstObject", true, 0, 120, 0, false},
        {"logic.triggers.ProximityNape", "nearestOnly", false, 0, 120, 0, false},
    };
    bodyClass(1, "Seeker", false);
    auto coin = bodyClass(2, "Coin", false);
    util::Profiler::enabled = true;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.kind) + " " + r.mode + " coin at " + std::to_string(r.coinX) +
                     (r.space ? "" : " without a space"));
        build(cls, 1, "a", 100, 100);
        build(coin, 2, "coin", r.coinX, 100);
        if (!r.space) level->simulator = nullptr;
        Node::resetTiming();
        Node::Json rec = {{"targetClassId", 2}, {"threshold", 32}, {"once", r.once}, {"delay", r.delay},
                          {"firstObject", false}};
        rec[r.mode] = true;
        auto n = add(cls, r.kind, &rec);
        auto sink = Sink::make(cls, "p", 2);
        join(n, 0, sink, 0);
        join(n, 1, sink, 1);
        util::log::Capture cap;
        for (int f = 0; f < 4; ++f) {
            step();
            EXPECT_FALSE(Node::profiling()) << "frame " << f;
        }
        EXPECT_EQ(take().size(), r.signals);
        EXPECT_FALSE(cap.contains("Error! ")) << "a step opened over another or closed under another name";
        // The overlay's gathering lists the node's own row.
        util::Profiler::gatherResults();
        bool listed = false;
        for (const auto& result : util::Profiler::behaviorResults) listed = listed || result.name == "Proximity";
        EXPECT_TRUE(listed);
        level->simulator = physicsWorld;
        clearRow();
    }
    util::Profiler::resetForTests();
}

}  // namespace
}  // namespace triggertest
