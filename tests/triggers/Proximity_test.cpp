// The proximity trigger over the level's placed objects.

#include "Fixture.h"
#include "core/NapePhysics.h"
#include "events/SpawnEvent.h"
#include "game/Library.h"
#include "logic/triggers/Proximity.h"
#include "logic/triggers/ProximityBase.h"
#include "util/Log.h"

namespace triggertest {
namespace {

using logic::triggers::Proximity;

// Runs a Proximity node on objects of the class "Seeker" and checks which signals reach a
// recording sink. A test places objects, builds the node from a JSON record, advances the level
// with step() and compares what take() returns. A signal reads as port, value and object:
// "p:0=110@a" is output 0 sending the target's x of 110 for object "a", while output 1 sends the x
// of "a" itself. Tests that loop over rows must clear the nodes and the shared class between rows.
class Near : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        renderTiles = false;
        cls = makeClass(1, "Seeker");
        target = makeClass(2, "Coin");
    }
    // The map is keyed by name, so a second object put under the same name replaces the first
    // there. With body false the object gets no physics, the case of a target without a position
    // to send.
    std::shared_ptr<Entity> put(const std::shared_ptr<EntityClass>& c, int32_t id, const std::string& name, int32_t x,
                                int32_t y, bool body = true) {
        auto e = place(c, id, name, x, y);
        if (body) e->physics = std::make_shared<core::NapePhysics>(x, y);
        level->entities[name] = e;
        return e;
    }
    // The record is taken by value because add() wants a pointer to it; the callers can then pass
    // a temporary. Both outputs are joined, so one firing gives two signals.
    std::shared_ptr<Proximity> proximity(Node::Json rec) {
        auto n = add<Proximity>(cls, "logic.triggers.Proximity", &rec);
        auto sink = Sink::make(cls, "p", 2);
        join(n, 0, sink, 0);
        join(n, 1, sink, 1);
        return n;
    }
    std::shared_ptr<EntityClass> cls;
    std::shared_ptr<EntityClass> target;
};

// Defaults: threshold 32 less half a 32-pixel cell, so closer than 48 fires.
TEST_F(Near, ATargetCloserThanTheThresholdPlusHalfACellFiresOnce) {
    // The reach is 32 + 16 = 48 and the limit itself is outside: 47 fires, 48 does not. At -40 the
    // coin stands at x 60, so distance counts on either side.
    struct Row {
        int32_t dx;
        bool fires;
    } rows[] = {{47, true}, {48, false}, {-40, true}};
    for (const auto& r : rows) {
        level->entities.clear();
        put(cls, 1, "a", 100, 100);
        put(target, 2, "coin", 100 + r.dx, 100);
        proximity({{"targetClassId", 2}, {"threshold", 32}, {"once", true}, {"firstObject", true}});
        step();
        // The second step must add nothing, since the expected list holds just one pair of
        // signals.
        step();
        auto got = take();
        if (r.fires) {
            EXPECT_EQ(got, (Strings{"p:0=" + std::to_string(100 + r.dx) + "@a", "p:1=100@a"})) << r.dx;
        } else {
            EXPECT_TRUE(got.empty()) << r.dx;
        }
        // cls outlives the row, so its behaviour component and triggers are emptied along with the
        // nodes and objects; the next row then starts with its own node alone.
        objects.clear();
        Node::cleanupAll();
        cls->behaviorComponent->cleanup();
        cls->triggers.clear();
    }
}

TEST_F(Near, AMarkedObjectLeavingPlayIsNotKeptAlive) {
    // Held weakly, so that the test itself does not keep the object alive when expired() is
    // checked.
    std::weak_ptr<Entity> seeker = put(cls, 1, "a", 100, 100);
    put(target, 2, "coin", 110, 100);
    proximity({{"targetClassId", 2}, {"threshold", 32}, {"once", true}, {"firstObject", true}});
    step();
    step();
    // Proves that the node has fired for "a", and so has had reason to remember it, before the
    // object is taken out of play.
    ASSERT_EQ(take().size(), 2u);
    // The level's map and the fixture's list both own the object. Both must let go before
    // expired() can show that the node holds no owning reference.
    level->entities.erase("a");
    std::erase_if(objects, [&](const auto& e) { return e == seeker.lock(); });
    EXPECT_TRUE(seeker.expired());
}

TEST_F(Near, WithoutOnceItRepeatsAfterTheDelay) {
    put(cls, 1, "a", 100, 100);
    put(target, 2, "coin", 110, 100);
    proximity({{"targetClassId", 2}, {"threshold", 32}, {"once", false}, {"delay", 10}, {"firstObject", true}});
    std::vector<int> frames;
    // The 25 steps are numbered 0 to 24: the first firing is at 0, repeats follow at 10 and 20,
    // and 30 is past the end. take() empties the record, so a frame is noted only if it fired
    // itself.
    for (int f = 0; f < 25; ++f) {
        step();
        if (!take().empty()) frames.push_back(f);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 10, 20}));
}

TEST_F(Near, ItsOwnClassAsTargetFindsItselfFirst) {
    struct Row {
        // Seen from "a", the first object of the class and the nearest one, at distance 0, are
        // both "a" itself, which gives no signal. With allObjects it passes over itself and still
        // reports "b", one signal on each output.
        const char* mode;
        size_t signals;
    } rows[] = {{"firstObject", 0}, {"nearestOnly", 0}, {"allObjects", 2}};
    for (const auto& r : rows) {
        level->entities.clear();
        put(cls, 1, "a", 100, 100);  // first in the level's order
        put(cls, 2, "b", 110, 100);
        Node::Json rec = {{"targetClassId", 1}, {"threshold", 32}, {"once", true}, {"firstObject", false}};
        // Switches on the row's mode; for the firstObject row this overwrites the false set just
        // above.
        rec[r.mode] = true;
        auto n = proximity(rec);
        step();
        size_t forA = 0;
        // "b" is a Seeker too and may signal on its own account, so only signals ending in the
        // name "a" are counted.
        for (const auto& s : take()) forA += s.back() == 'a';
        EXPECT_EQ(forA, r.signals) << r.mode;
        objects.clear();
        Node::cleanupAll();
        cls->behaviorComponent->cleanup();
        cls->triggers.clear();
    }
}

// A class target takes the objects of its subclasses too, and a target object
// is kept alone however many of its class the level holds. The level keeps
// its objects by name: "b" comes before the target object "chosen".
TEST_F(Near, AClassTargetTakesItsSubclassesAndATargetObjectStandsAlone) {
    auto gold = makeClass(4, "Gold");
    gold->updateParent(target);
    // The threshold of 40 reaches 56 pixels, so all three candidates, 10 to 30 away, are in range
    // and only the mode and the target object decide. A targetEntityId of 0 means that no single
    // object is chosen.
    struct Row {
        const char* mode;
        int32_t targetEntityId;
        Strings xs;
    } rows[] = {
        {"allObjects", 0, {"p:0=110@a", "p:0=120@a", "p:0=130@a"}},  // "gold" is of a subclass of Coin
        {"firstObject", 0, {"p:0=110@a"}},
        {"firstObject", 3, {"p:0=120@a"}},
        {"allObjects", 3, {"p:0=120@a"}},
    };
    for (const auto& r : rows) {
        level->entities.clear();
        put(cls, 1, "a", 100, 100);
        put(target, 2, "b", 110, 100);
        put(target, 3, "chosen", 120, 100);
        put(gold, 4, "gold", 130, 100);
        Node::Json rec = {{"targetClassId", 2}, {"targetEntityId", r.targetEntityId}, {"threshold", 40},
                          {"once", true}, {"firstObject", false}};
        rec[r.mode] = true;
        // Built without proximity() so that only output 0 is joined and the list holds just the
        // targets' x.
        auto n = add<Proximity>(cls, "logic.triggers.Proximity", &rec);
        join(n, 0, Sink::make(cls, "p", 1), 0);
        step();
        EXPECT_EQ(take(), r.xs) << r.mode << " target " << r.targetEntityId;
        objects.clear();
        Node::cleanupAll();
        cls->behaviorComponent->cleanup();
        cls->triggers.clear();
    }
}

// Objects spawned after the node started are found by their class: the
// target class's own and its subclass's, not another class's.
TEST_F(Near, ObjectsSpawnedLaterAreFoundWhenOfTheTargetClassOrASubclass) {
    auto gold = makeClass(4, "Gold");
    gold->updateParent(target);
    auto rock = makeClass(5, "Rock");
    auto library = game::World::get_instance()->library;
    // The node's class id is looked up through the library, which is also how Gold's descent from
    // Coin can be found.
    for (const auto& c : {cls, target, gold, rock}) library->insert(c);
    put(cls, 1, "a", 100, 100);
    proximity({{"targetClassId", 2}, {"threshold", 40}, {"once", false}, {"allObjects", true},
               {"firstObject", false}});
    Node::resetAll(false);  // play starts
    step();
    EXPECT_TRUE(take().empty());
    struct Row {
        std::shared_ptr<EntityClass> cls;
        int32_t x;
    } rows[] = {{target, 110}, {gold, 120}, {rock, 130}};
    int32_t id = -1;
    for (const auto& r : rows) {
        // These objects are never put into level->entities, so the spawn event is what makes them
        // known to the node.
        auto made = place(r.cls, id--, "made", r.x, 100);
        made->physics = std::make_shared<core::NapePhysics>(r.x, 100);
        events::SpawnEvent spawned(made);
        // Dispatched on the object's own class, not on Coin: the signal for x 120 shows that the
        // node hears its target's subclass as well. The body is set beforehand, as the object
        // needs it to be reported.
        r.cls->dispatchEvent(spawned);
    }
    step();
    // Rock stands 30 pixels away, well within the reach of 56, so it is missing because of its
    // class and not its distance.
    EXPECT_EQ(take(), (Strings{"p:0=110@a", "p:1=100@a", "p:0=120@a", "p:1=100@a"}));
}

TEST_F(Near, ATargetWithoutABodyCountsAsReportedButSendsNothing) {
    put(cls, 1, "a", 100, 100);
    put(target, 2, "coin", 110, 100, false);
    auto n = proximity({{"targetClassId", 2}, {"threshold", 32}, {"once", true}, {"firstObject", true}});
    util::log::Capture cap;
    step();
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(cap.contains("Proximity target has no physics!"));
    // The target is recorded as triggered although neither output sent anything.
    EXPECT_EQ(n->triggered.size(), 1u);
}

TEST_F(Near, ASavedTargetObjectSurvivesLoading) {
    put(cls, 1, "a", 100, 100);
    put(target, 2, "near", 110, 100);
    put(target, 3, "chosen", 120, 100);
    auto n = proximity({{"targetEntityId", 3}, {"threshold", 32}, {"once", true}, {"targetClassId", 2},
                        {"firstObject", true}});
    EXPECT_EQ(n->get_targetEntityId(), 3);
    auto saved = n->data();
    std::vector<std::string> keys;
    for (auto it = saved.begin(); it != saved.end(); ++it) keys.push_back(it.key());
    // Gives a key's place in the saved record. An absent key gets keys.size(), so a lost
    // targetEntityId would fail the comparison.
    auto pos = [&](const char* k) { return std::find(keys.begin(), keys.end(), k) - keys.begin(); };
    EXPECT_LT(pos("targetEntityId"), pos("targetClassId"));  // written in the usual order
    step();
    EXPECT_EQ(take(), (Strings{"p:0=120@a", "p:1=100@a"}));
}

TEST_F(Near, ARecordWithoutAModeFallsBackToTheFirstObject) {
    // The capture has to exist before the node is built, because the message is logged while the
    // record is read.
    util::log::Capture cap;
    auto n = proximity({{"targetClassId", 2}});
    EXPECT_TRUE(cap.contains("Missing Prox state - default to firstObject"));
    EXPECT_TRUE(n->firstObject);
    EXPECT_FALSE(n->once);  // a missing member reads as false
}

// The status names the target class while the library has it; reading a
// record that names a class the library lacks leaves the status as it was,
// until the undo history, having written the record, syncs the node to it.
TEST_F(Near, AClassTheLibraryLacksLeavesTheStatusAsItIs) {
    game::World::get_instance()->library->insert(target);
    for (const char* kind : {"logic.triggers.Proximity", "logic.triggers.ProximityNape"}) {
        SCOPED_TRACE(kind);
        Node::Json rec = {{"targetClassId", 2}, {"threshold", 32}, {"once", true}, {"firstObject", true}};
        // Added through the base type, so the same checks cover both kinds of node.
        auto n = add<logic::triggers::ProximityBase>(cls, kind, &rec);
        EXPECT_EQ(n->statusText(), "Coin");
        auto saved = n->data();
        // Only the class id differs from the node's own saved record, so a change of status can
        // come from nothing else.
        saved["targetClassId"] = 99;
        n->readSettings(saved);
        EXPECT_EQ(n->get_targetClassId(), 99);
        EXPECT_EQ(n->statusText(), "Coin");
        n->syncState();
        EXPECT_EQ(n->statusText(), "");
    }
}

}  // namespace
}  // namespace triggertest
