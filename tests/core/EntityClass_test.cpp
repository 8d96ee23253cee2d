/*
 * Checks how an object class stores its settings, reads them from a JSON record, and passes
 * changes on through events, inheritance links and the entities built from it. The tests run in
 * LevelFixture, whose helpers supply classes, entities and bitmaps. A typical test builds a class,
 * attaches an EventLog or a log capture, changes something, and compares the stored values with
 * the events or log lines that came out. Attaching has to come before the change, since what was
 * sent earlier is not recorded. World, TagRegistry and the name counter are shared state, so tests
 * that depend on them set them first.
 */
#include "core/EntityClass.h"

#include <gtest/gtest.h>

#include "LevelStub.h"
#include "display/Tileset.h"
#include "events/EntityClassEvent.h"
#include "logic/hud/UINode.h"
#include "model/BehaviorComponent.h"
#include "util/Log.h"

#include "logic/Workbench.h"

namespace coretest {
namespace {

using Json = nlohmann::ordered_json;

// Records the class events dispatched on a class, in order.
struct EventLog {
    // Types outside the list in watch leave no trace here, so an empty vector proves silence for
    // the listed ones alone.
    std::vector<std::string> types;
    std::vector<display::Listener> listeners;

    // The callbacks capture this, so the log must stay at the same address for as long as the
    // class can dispatch to it: do not copy or move a log after watching.
    void watch(const std::shared_ptr<EntityClass>& cls) {
        for (const char* type : {"addBehaviors", "physicsChanged", "bitmapChanged", "gameLayerRemoved",
                                 "gameLayerAdded", "complete", "VersionCheckComplete"}) {
            display::Listener l([this, type](display::Event&) { types.push_back(type); });
            listeners.push_back(l);
            cls->addEventListener(type, l);
        }
    }
};

using EntityClassTest = LevelFixture;

TEST_F(EntityClassTest, ConstructionGivesDefaultsAndCountedNames) {
    // The counter is static and carries on from earlier tests; restarting it at 1 makes the
    // expected "New Type 1" and "New Type 2" independent of test order.
    EntityClass::nameCount = 1;
    auto a = EntityClass::create(bitmap(), 1);
    auto b = EntityClass::create(bitmap(), 0);
    auto c = EntityClass::create(bitmap(), 2);
    EXPECT_EQ(a->get_name(), "New Type 1");
    EXPECT_EQ(b->get_name(), "New Type 2");
    EXPECT_EQ(a->toString(), "[EntityClass] New Type 1 id:0 layer:1");
    EXPECT_EQ(a->displayLayer(), 1);
    EXPECT_EQ(b->displayLayer(), 0);
    EXPECT_EQ(c->displayLayer(), 2);
    EXPECT_EQ(a->friction, 0.5);
    EXPECT_EQ(a->density, 1);
    EXPECT_EQ(a->collisionFilter, 15);
    EXPECT_EQ(a->forward, "right");
    EXPECT_EQ(a->persistence, "none");
    EXPECT_TRUE(a->collides);
    EXPECT_TRUE(a->solid);
    EXPECT_EQ(a->imageRect, display::Rectangle(0, 0, 32, 32));
    // Two classes built the same way still get distinct collision types, so the physics side can
    // tell them apart.
    EXPECT_NE(a->collisionType, b->collisionType);
}

TEST_F(EntityClassTest, RenamingKeepsNamesUniqueButReturnsTheTextGiven) {
    auto a = makeClass(1, "Box");
    auto b = makeClass(2, "Crate");
    // The return value is the text asked for, while the stored name gets a suffix because "Box" is
    // taken. A caller that needs the real name must read get_name afterwards.
    EXPECT_EQ(b->set_name("Box"), "Box");
    EXPECT_EQ(b->get_name(), "Box-2");
    // Renaming also gives up the old name: "Crate" leaves the registry and "Box-2" enters it.
    EXPECT_FALSE(util::TagRegistry::get_instance()->isClassRegistered("Crate"));
    EXPECT_EQ(a->set_name("Box"), "Box");  // its own name: nothing changes
    EXPECT_EQ(a->get_name(), "Box");
    EXPECT_TRUE(util::TagRegistry::get_instance()->isClassRegistered("Box-2"));
}

TEST_F(EntityClassTest, SettersDispatchOnlyOnTheirRules) {
    auto cls = makeClass(1, "A");
    EventLog log;
    log.watch(cls);
    cls->set_moves(false);  // unchanged
    EXPECT_TRUE(log.types.empty());
    // A real change is announced and also turns on dynamicRender, because an object that moves can
    // no longer be drawn as a static one.
    cls->set_moves(true);
    EXPECT_EQ(log.types, std::vector<std::string>{"physicsChanged"});
    EXPECT_TRUE(cls->dynamicRender);
    log.types.clear();
    // Three calls leave two events. The check fixes the number sent and not which of the calls
    // sent them.
    cls->set_physicsRotEnabled(true);
    cls->set_physicsRotEnabled(true);
    cls->set_physicsRotEnabled(false);
    EXPECT_EQ(log.types, (std::vector<std::string>{"addBehaviors", "addBehaviors"}));
    log.types.clear();
    // Layers are clamped to 0..1000, and unlike set_name this setter returns the stored value: -5
    // gives 0 and 2000 gives 1000. It dispatches nothing.
    EXPECT_EQ(cls->set_gameLayer(-5), 0);
    EXPECT_EQ(cls->set_gameLayer(2000), 1000);
    EXPECT_TRUE(log.types.empty());
    // The same clamp applies, 1200 to 1000, but the change is wrapped in a removed and an added
    // event. The layer was already 1000 here, so the pair is sent even when the number stays the
    // same.
    cls->updateGameLayer(1200);
    EXPECT_EQ(cls->get_gameLayer(), 1000);
    EXPECT_EQ(log.types, (std::vector<std::string>{"gameLayerRemoved", "gameLayerAdded"}));
    cls->set_replicationPolicy(2);
    // Networking latches: policy 2 switches it on and going back to 0 does not switch it off.
    cls->set_replicationPolicy(0);
    EXPECT_TRUE(cls->networkEnabled);
}

TEST_F(EntityClassTest, RecordReadsEveryKeyWithItsRule) {
    auto cls = makeClass(0, "Old");
    // Set before the log is attached, so that the record's "moves": true is no change and must
    // stay silent.
    cls->set_moves(true);
    // The values mix types on purpose: a number for a flag, text for a number, fractions for
    // integers and values beyond the limits, so that each conversion rule shows in the checks
    // below.
    Json record = Json::parse(R"({
        "id": 42, "name": "Ball", "collides": 1, "solid": false, "moves": true, "gravity": true,
        "physics_rot": false, "collider": "circle", "restitution": 0.25, "linear_damping": -0.5,
        "bg": 0, "ui": "1", "rows": 2.5, "cols": -1, "persistence": "global", "layer": 1500,
        "assets_count": 3, "version": 7.9, "replication_policy": 1.9, "sprite_version": 4,
        "behaviors_count": 2, "parent": 9
    })");
    EventLog log;
    log.watch(cls);
    cls->unmarshallFromJSON(record);
    EXPECT_TRUE(log.types.empty());  // moves unchanged, no physics rotation, layer without events
    EXPECT_EQ(cls->get_id(), 42);
    // The id is stored twice, on the class and on its sprite, and both have to follow the record.
    EXPECT_EQ(cls->get_image()->entityClassId, 42);
    EXPECT_EQ(cls->get_name(), "Ball");
    EXPECT_TRUE(cls->collides);
    EXPECT_FALSE(cls->solid);
    EXPECT_TRUE(cls->gravityEnabled);
    EXPECT_EQ(cls->friction, 0);           // absent: 0, not the constructor's 0.5
    EXPECT_EQ(cls->forward, std::nullopt);  // absent: no text
    EXPECT_EQ(cls->collider, "circle");
    EXPECT_EQ(cls->collisionFilter, 0);  // absent: 0, not 15
    EXPECT_EQ(cls->restitution, 0.25);
    // The record's -0.5 is below zero, and damping does not go negative.
    EXPECT_EQ(cls->linearDamping, 0);
    EXPECT_EQ(cls->density, 1);
    EXPECT_FALSE(cls->bgGlobalLayer);
    EXPECT_FALSE(cls->uiGlobalLayer);  // the text "1" reads 0
    // 2.5 rows lose their fraction and become 2, while -1 columns are raised to the minimum of 1.
    EXPECT_EQ(cls->get_rows(), 2);
    EXPECT_EQ(cls->get_cols(), 1);
    EXPECT_EQ(cls->persistence, "global");
    // The 1500 of the record is clamped as in set_gameLayer, again without events.
    EXPECT_EQ(cls->get_gameLayer(), 1000);
    // Follows from the "assets_count" of 3 in the record.
    EXPECT_TRUE(cls->hasAnimations);
    // 7.9 is cut to 7, not rounded to 8; the policy of 1.9 likewise becomes 1.
    EXPECT_EQ(cls->version, 7);
    EXPECT_EQ(cls->get_replicationPolicy(), 1);
    EXPECT_TRUE(cls->networkEnabled);
    // The record has two version numbers: "version" goes to the class and "sprite_version" to its
    // sprite.
    EXPECT_EQ(cls->get_image()->version, 4);
    // Created because "behaviors_count" is 2. Records without that key leave the component empty,
    // as RecordEdgeValues checks.
    ASSERT_TRUE(cls->behaviorComponent);
    // Reading stores the number of the parent and makes no link, so the parent pointer stays
    // empty.
    EXPECT_EQ(cls->parentId, 9);
    EXPECT_EQ(cls->parent.lock(), nullptr);  // linked later by the world
    // The class's behaviour canvas is its own, named after the stored name.
    ASSERT_TRUE(cls->workbench);
    EXPECT_EQ(cls->workbench->name, "Workbench - Ball");
    EXPECT_EQ(cls->workbench->entityClass.lock(), cls);
    EXPECT_EQ(ui::Workbench::rootFor(cls), cls->workbench);
}

TEST_F(EntityClassTest, RecordEdgeValues) {
    struct Case {
        const char* record;
        int32_t rows, layer, policy;
        double density, damping;
        bool network;
    };
    // First row: 0 rows become 1, layer -3 becomes 0, and policy 3, outside 0..2, falls back to 0,
    // as does -1 in the second row. A density of 0 becomes 1. Numbers given as text are not
    // parsed: "4" rows yields 1 and policy "1" yields 0. In the fourth row 1e12 minus 232 times
    // 2^32 leaves 3567587328, which as a signed 32-bit value is -727379968.
    const Case cases[] = {
        {R"({"rows": 0, "layer": -3, "replication_policy": 3, "density": 0})", 1, 0, 0, 1.0, 0, false},
        {R"({"rows": -2, "replication_policy": -1, "density": 2.5, "linear_damping": 0.3})", 1, 0, 0, 2.5, 0.3, false},
        {R"({"rows": 3, "layer": 12, "replication_policy": 2})", 3, 12, 2, 1.0, 0, true},
        // 1e12 keeps its low 32 bits, a negative number, which clamps to 0.
        {R"({"rows": "4", "layer": 1e12, "replication_policy": "1"})", 1, 0, 0, 1.0, 0, false},
        {R"({"layer": 1500.7})", 1, 1000, 0, 1.0, 0, false},
    };
    for (const auto& c : cases) {
        // A new class for each record, so values from the previous case cannot hide a key that was
        // not applied.
        auto cls = makeClass(1, "E");
        cls->unmarshallFromJSON(Json::parse(c.record));
        EXPECT_EQ(cls->get_rows(), c.rows) << c.record;
        EXPECT_EQ(cls->get_gameLayer(), c.layer) << c.record;
        EXPECT_EQ(cls->get_replicationPolicy(), c.policy) << c.record;
        EXPECT_EQ(cls->density, c.density) << c.record;
        EXPECT_EQ(cls->linearDamping, c.damping) << c.record;
        // Networking follows the policy that was accepted, so the refused values 3 and -1 leave it
        // off.
        EXPECT_EQ(cls->networkEnabled, c.network) << c.record;
        EXPECT_FALSE(cls->behaviorComponent) << c.record;
    }
}

TEST_F(EntityClassTest, HugeTileSpansAreRefusedWithALogLine) {
    struct Case {
        const char* record;
        int32_t cols, rows;
        bool refused;
    };
    // 64 columns pass and 65 are refused, so the column limit lies between them. A refusal drops
    // the pair as a whole: 2 by 10000 leaves 1 by 1, not 2 by 1. The pair of 2147483647 would
    // overflow a 32-bit product, so a limit check must not rely on multiplying them as int32_t.
    const Case cases[] = {
        {R"({"cols": 64, "rows": 3})", 64, 3, false},
        {R"({"cols": 2147483647, "rows": 2147483647})", 1, 1, true},
        {R"({"cols": 2, "rows": 10000})", 1, 1, true},
        {R"({"cols": 65, "rows": 1})", 1, 1, true},
    };
    for (const auto& c : cases) {
        // Opened inside the loop, so a refusal logged for one record cannot satisfy the check of
        // the next.
        util::log::Capture cap;
        auto cls = makeClass(1, "E");
        cls->unmarshallFromJSON(Json::parse(c.record));
        EXPECT_EQ(cls->get_cols(), c.cols) << c.record;
        EXPECT_EQ(cls->get_rows(), c.rows) << c.record;
        EXPECT_EQ(cap.contains("object class tile size refused"), c.refused) << c.record;
    }
    util::log::Capture cap;
    auto cls = makeClass(1, "E");
    cls->setTileSize(3, 2);
    // A refused size leaves the earlier one in place, here 3 by 2, instead of going back to 1 by
    // 1.
    cls->setTileSize(100000, 2);
    EXPECT_EQ(cls->get_cols(), 3);
    EXPECT_EQ(cls->get_rows(), 2);
    EXPECT_TRUE(cap.contains("object class tile size refused: 100000x2"));
}

TEST_F(EntityClassTest, MaterialValuesAreKeptFiniteAndWithinBounds) {
    struct Case {
        const char* record;
        double friction, restitution, density, damping;
        // Number of "out of range" lines expected, which need not equal the number of values that
        // were changed.
        size_t logged;
    };
    // 1e308 is still a finite double, so the second row tests the upper bounds and not the
    // handling of infinity; it logs once per value. In the third row three values are corrected
    // but two lines are expected: friction and restitution end at 0, while density goes to 1
    // because a body needs a positive one.
    const Case cases[] = {
        {R"({"friction": 0.4, "restitution": 0.3, "density": 2, "linear_damping": 0.5})", 0.4, 0.3, 2, 0.5, 0},
        {R"({"friction": 1e308, "restitution": 1e308, "density": 1e308, "linear_damping": 1e308})",
         EntityClass::MAX_FRICTION, EntityClass::MAX_RESTITUTION, EntityClass::MAX_DENSITY,
         EntityClass::MAX_LINEAR_DAMPING, 4},
        {R"({"friction": -3, "restitution": -1, "density": -5})", 0, 0, 1, 0, 2},
    };
    for (const auto& c : cases) {
        util::log::Capture cap;
        auto cls = makeClass(1, "E");
        cls->unmarshallFromJSON(Json::parse(c.record));
        // Exact comparison of doubles holds here because the results are parsed literals or the
        // bound constants, with no arithmetic in between.
        EXPECT_EQ(cls->friction, c.friction) << c.record;
        EXPECT_EQ(cls->restitution, c.restitution) << c.record;
        EXPECT_EQ(cls->density, c.density) << c.record;
        EXPECT_EQ(cls->linearDamping, c.damping) << c.record;
        EXPECT_EQ(cap.count("out of range"), c.logged) << c.record;
    }
}

TEST_F(EntityClassTest, RecordEventsComeWhenTheirKeyIsRead) {
    auto cls = makeClass(1, "Before");
    std::vector<std::string> seen;
    // Reads the class at the moment of the event, not after the call, which makes half-read states
    // visible.
    display::Listener l([&](display::Event&) {
        seen.push_back(util::str(cls->get_id(), "/", *cls->get_name(), "/", cls->gravityEnabled));
    });
    cls->addEventListener("physicsChanged", l);
    cls->unmarshallFromJSON(Json::parse(R"({"id": 5, "name": "After", "moves": 1, "gravity": 1})"));
    // When "moves" is handled the id and name are already new, but gravity is still the old false
    // although the record sets it. Listeners of physicsChanged must not count on keys that are
    // read later.
    EXPECT_EQ(seen, std::vector<std::string>{"5/After/false"});
    cls->unmarshallFromJSON(Json::parse(R"({"id": 5, "name": "After", "moves": 1, "physics_rot": true})"));
    EXPECT_EQ(seen.size(), 1u);  // unchanged moves dispatches nothing
}

TEST_F(EntityClassTest, EditorRecordListsTheFormKeysInOrder) {
    auto cls = makeClass(3, "Box");
    cls->collider = "rectangle";
    auto record = cls->editorRecord(1881875, "Box");
    // The order of the keys is part of the check. "game_id" ahead of "aabb_h" shows that they keep
    // insertion order, which a JSON object with sorted keys would lose.
    std::vector<std::string> keys;
    for (auto it = record.begin(); it != record.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"game_id", "aabb_h", "aabb_w", "aabb_x", "aabb_y", "forward", "parent",
                                              "persistence", "bg", "ui", "cols", "name", "replication_policy", "rows",
                                              "collisionFilter", "layer", "moves", "friction", "restitution", "density",
                                              "collides", "solid", "gravity", "physics_rot", "collider"}));
    EXPECT_EQ(record["aabb_w"], 32);  // the opaque green square
    EXPECT_EQ(record["name"], "Box");
    EXPECT_EQ(record["collider"], "rectangle");
}

TEST_F(EntityClassTest, InheritanceLinksAndRefusesLoops) {
    auto A = makeClass(1, "A");
    auto B = makeClass(2, "B");
    auto C = makeClass(3, "C");
    auto X = makeClass(4, "X");
    // Builds the chain A, B, C from the top down; X stays apart as a possible new parent.
    B->updateParent(A);
    C->updateParent(B);
    EXPECT_EQ(C->parentId, 2);
    // The search climbs through B to the class that has no parent.
    EXPECT_EQ(C->findRoot(), A);
    EXPECT_TRUE(C->inheritsFrom(1));
    EXPECT_FALSE(C->inheritsFrom(3));  // not its own id
    EXPECT_FALSE(A->canInheritFrom(A));
    EXPECT_FALSE(A->canInheritFrom(C));  // a descendant
    EXPECT_FALSE(A->canInheritFrom(nullptr));
    EXPECT_TRUE(A->canInheritFrom(X));

    util::log::Capture cap;
    // A under C, C under B and B under A would leave no top for findRoot to reach. The refusal
    // changes nothing, so the chain from C to A still holds afterwards.
    A->updateParent(C);  // would close a loop
    EXPECT_EQ(A->parent.lock(), nullptr);
    EXPECT_EQ(A->parentId, 0);
    EXPECT_TRUE(cap.contains("ERROR - refusing parent that would make an inheritance loop"));
    EXPECT_EQ(C->findRoot(), A);

    // Changing the parent works on both lists: C leaves the children of B and enters those of X.
    C->updateParent(X);
    EXPECT_TRUE(B->children->empty());
    EXPECT_EQ(X->children->size(), 1u);
    // A null parent is the way to unlink, and it puts parentId back to 0, the value for no parent.
    C->updateParent(nullptr);
    EXPECT_EQ(C->parentId, 0);

    cap.clear();
    // X is not a child of A. Removing a class that is not in the list is quiet; what gets reported
    // is having no list, which the reset below brings about.
    A->removeChild(X);  // A still has a children list
    EXPECT_FALSE(cap.contains("null list"));
    X->children.reset();
    X->removeChild(A);
    EXPECT_TRUE(cap.contains("ERROR - cannot remove child from null list"));
}

TEST_F(EntityClassTest, InheritedRenderingAndBehaviourEvents) {
    auto A = makeClass(1, "A");
    auto B = makeClass(2, "B");
    auto C = makeClass(3, "C");
    // Even a null node creates the behaviour set. This comes before the logs are attached, because
    // addNode itself dispatches "addBehaviors" and would spoil the counts.
    B->addNode(nullptr);  // B gets a behaviour set
    EventLog logA, logB, logC;
    logA.watch(A);
    logB.watch(B);
    logC.watch(C);
    B->updateParent(A);
    C->updateParent(B);
    // Each link refreshes the whole tree from its root; B has a behaviour set of its own.
    EXPECT_EQ(logA.types, (std::vector<std::string>{"addBehaviors", "addBehaviors"}));
    EXPECT_TRUE(logB.types.empty());
    // C joined at the second link, so it saw one refresh, while the root A saw both.
    EXPECT_EQ(logC.types, std::vector<std::string>{"addBehaviors"});
    EXPECT_FALSE(C->dynamicRender);
    // The flag travels down from A through B to C, although neither was told directly.
    A->makeDynamic();
    EXPECT_TRUE(B->dynamicRender);
    EXPECT_TRUE(C->dynamicRender);
    C->updateParent(nullptr);
    EXPECT_TRUE(C->dynamicRender);  // nothing is taken back
}

TEST_F(EntityClassTest, ThinkRunsAncestorTriggersFirstAndHonoursPause) {
    std::vector<std::string> log;
    auto A = makeClass(1, "A");
    auto B = makeClass(2, "B");
    auto C = makeClass(3, "C");
    B->updateParent(A);
    C->updateParent(B);
    auto tA = std::make_shared<RecordingTrigger>("A", &log);
    auto tB = std::make_shared<RecordingTrigger>("B", &log);
    auto tC = std::make_shared<RecordingTrigger>("C", &log);
    auto tC2 = std::make_shared<RecordingTrigger>("C2", &log);
    A->triggers = {tA};
    B->triggers = {tB};
    C->triggers = {tC, tC2};
    auto e = place(C, 0, 0, 1, "e");
    // Set by hand because the class is called directly here; the last part of this test shows that
    // an entity that is not running is skipped.
    e->running = true;
    C->think(e, 1.0);
    // Root first, then downwards, and within a class in list order, so inherited behaviour has
    // acted before a subclass adds its own.
    EXPECT_EQ(log, (std::vector<std::string>{"A@e", "B@e", "C@e", "C2@e"}));

    log.clear();
    tC->active = false;
    game::World::get_instance()->paused = true;
    tA->runWhenPaused = true;
    C->addNode(nullptr);
    C->behaviorComponent->runWhenPaused = true;  // covers C's triggers only
    C->think(e, 1.0);
    // A runs through its own flag and B has none, so it is held back. C is inactive, which the
    // pause flag of the behaviour set does not override, and C2 runs through that flag.
    EXPECT_EQ(log, (std::vector<std::string>{"A@e", "C2@e"}));

    log.clear();
    e->running = false;
    C->think(e, 1.0);
    EXPECT_TRUE(log.empty());
}

TEST_F(EntityClassTest, CollisionTargetsCountAndReset) {
    auto P = makeClass(1, "P");
    auto C = makeClass(2, "C");
    auto T = makeClass(5, "T");
    C->updateParent(P);
    auto target = place(T, 0, 0, 77, "t");
    // With false the number is a class id, with true it is the id of a single entity, as 77 is
    // further down. Adding the same target twice raises its count to 2.
    C->addCollisionTarget(5, false);
    C->addCollisionTarget(5, false);
    EXPECT_EQ(C->collisionClassTargets[5], 2);
    EXPECT_TRUE(C->collidesWith(*target));
    // Reset drops the whole map whatever the counts are; one call undoes both additions.
    C->reset();
    EXPECT_TRUE(C->collisionClassTargets.empty());
    EXPECT_FALSE(C->collidesWith(*target));
    P->addCollisionTarget(77, true);
    EXPECT_TRUE(C->collidesWith(*target));  // through the ancestor
    // Clears target 77 first, so that the next check can succeed through the wildcard 0 alone.
    P->reset();
    P->addCollisionTarget(0, false);  // any class
    EXPECT_TRUE(C->collidesWith(*target));
}

TEST_F(EntityClassTest, CreateEntityCentresOnTheSpriteBounds) {
    auto cls = makeClass(1, "A");
    // Half of the 32 by 48 bounds is taken off for centring: 100 - 16 = 84 and 100 - 24 = 76.
    cls->get_image()->bounds = display::Rectangle(0, 0, 32, 48);
    auto centred = cls->createEntity(100, 100, true);
    auto plain = cls->createEntity(100, 100, false);
    ASSERT_TRUE(centred && plain);
    made.push_back(centred);
    made.push_back(plain);
    EXPECT_EQ(centred->displayPos.x, 84);
    EXPECT_EQ(centred->displayPos.y, 76);
    EXPECT_EQ(plain->displayPos.x, 100);
    EXPECT_EQ(centred->get_levelId(), 7);

    // Without a current level no entity is made, so callers of createEntity have to be ready for a
    // null result.
    game::World::get_instance()->currentLevel.reset();
    util::log::Capture cap;
    EXPECT_EQ(cls->createEntity(1, 1, false), nullptr);
    EXPECT_TRUE(cap.contains("ERROR - cannot create entity without a current level"));
}

TEST_F(EntityClassTest, GeometryAddsARectangleOnlyWhenTheSizeChanges) {
    auto cls = makeClass(1, "A");
    EventLog log;
    log.watch(cls);
    cls->updateGeometry();
    // The second call finds the size unchanged and reuses rectangle 0; adding one per call would
    // make the tileset grow with each refresh.
    cls->updateGeometry();
    ASSERT_TRUE(cls->tileset);
    EXPECT_EQ(cls->tileset->get_numRects(), 1);
    EXPECT_EQ(cls->rectangleIndex, 0);
    cls->setTileSize(1, 1);
    EXPECT_TRUE(log.types.empty());
    // Cells are 32 pixels, so 2 by 3 gives 64 by 96. The new rectangle is appended and the old one
    // stays, which is why the index moves from 0 to 1.
    cls->setTileSize(2, 3);
    EXPECT_EQ(log.types, std::vector<std::string>{"physicsChanged"});
    EXPECT_EQ(cls->tileset->get_numRects(), 2);
    EXPECT_EQ(cls->rectangleIndex, 1);
    EXPECT_EQ(*cls->tileset->getRect(1), display::Rectangle(0, 0, 64, 96));
}

TEST_F(EntityClassTest, CanMergeColliderOnlyForPlainStaticRectangles) {
    struct Case {
        const char* collider;
        bool moves, solid, behaviour, ancestorBehaviour, merge;
    };
    // The first row meets the conditions for merging and each later row breaks exactly one:
    // moving, not solid, another collider, own behaviour, inherited behaviour.
    const Case cases[] = {
        {"rectangle", false, true, false, false, true},  {"rectangle", true, true, false, false, false},
        {"rectangle", false, false, false, false, false}, {"circle", false, true, false, false, false},
        {"rectangle", false, true, true, false, false},  {"rectangle", false, true, false, true, false},
    };
    for (const auto& c : cases) {
        auto parent = makeClass(1, "P");
        auto cls = makeClass(2, "C");
        cls->updateParent(parent);
        cls->collider = c.collider;
        cls->set_moves(c.moves);
        cls->solid = c.solid;
        if (c.behaviour) cls->addNode(nullptr);
        if (c.ancestorBehaviour) parent->addNode(nullptr);
        EXPECT_EQ(cls->canMergeCollider(), c.merge) << c.collider << c.moves << c.solid << c.behaviour;
    }
}

// A node that counts how often its component is made and taken down, so that repeated calls show
// up as numbers.
struct CountingUINode : logic::hud::UINode {
    int created = 0;
    int destroyed = 0;
    void createComponent() override {
        ++created;
        comp = std::make_shared<display::Sprite>();
    }
    void destroyComponent() override {
        ++destroyed;
        comp.reset();
    }
};

TEST_F(EntityClassTest, HudNodesGoOnAndOffTheUserInterfaceLayerOnce) {
    // The layer has to exist before addUINode, since that call shows the node at once.
    level->uiLayer = std::make_shared<display::Sprite>();
    auto cls = makeClass(1, "Hud", 2);
    auto node = std::make_shared<CountingUINode>();
    cls->addUINode(node);  // a level with a UI layer exists: shown at once
    // The node is already on show, so refreshing must not build a second component.
    cls->refreshUI();
    EXPECT_EQ(node->created, 1);
    EXPECT_EQ(level->uiLayer->get_numChildren(), 1);
    cls->removeUI();
    // Repeating the removal must not destroy the component again. The node itself stays in
    // uiElements, which is why the size below is still 1 after a null node is ignored.
    cls->removeUI();
    EXPECT_EQ(node->destroyed, 1);
    EXPECT_EQ(level->uiLayer->get_numChildren(), 0);
    cls->addUINode(nullptr);
    EXPECT_EQ(cls->uiElements.size(), 1u);
}

TEST_F(EntityClassTest, DumpInheritanceTree) {
    auto lone = makeClass(1, "Lone");
    util::log::Capture cap;
    lone->dumpInheritanceTree();
    std::vector<std::string> tails;
    // Log lines start with a prefix that ends in ": "; cutting after its first occurrence leaves
    // the message text to compare.
    for (const auto& line : cap.lines()) tails.push_back(line.substr(line.find(": ") + 2));
    EXPECT_EQ(tails, (std::vector<std::string>{"===== 'Lone' FAMILY TREE =====", "no children.", "ancestors:",
                                               "==============================="}));

    auto child = makeClass(2, "Kid");
    child->updateParent(lone);
    cap.clear();
    child->dumpInheritanceTree();
    // Ancestors are listed with a plus sign and children with a minus sign, both with the id in
    // brackets.
    EXPECT_TRUE(cap.contains(" + Lone [1]"));
    cap.clear();
    lone->dumpInheritanceTree();
    EXPECT_TRUE(cap.contains(" - Kid [2]"));
}

TEST_F(EntityClassTest, LoadingCompletesOnceWhicheverStepEndsLast) {
    auto cls = makeClass(1, "A");
    EventLog log;
    log.watch(cls);
    // No behaviour set and no loader: both steps end at once, "complete" once.
    cls->loadAssets();
    cls->loadBehaviors();
    // Asking again after the class has finished must not announce it a second time;
    // loadInfo.complete, cleared further down to start over, is what holds that.
    cls->checkLoadStatus();
    EXPECT_EQ(log.types, std::vector<std::string>{"complete"});
    // By the time loading has completed the class has its rectangle in the tileset, so its objects
    // can be drawn.
    EXPECT_GE(cls->rectangleIndex, 0);

    // The sprite step again (the sprite editor): a second "complete".
    log.types.clear();
    // The behaviour step stays finished and only the sprite step is reopened, so checkLoadStatus
    // has to wait until pngLoaded closes it.
    cls->loadInfo.assets = false;
    cls->loadInfo.complete = false;
    cls->checkLoadStatus();
    EXPECT_TRUE(log.types.empty());
    cls->pngLoaded(bitmap(16, 16));
    EXPECT_EQ(log.types, std::vector<std::string>{"complete"});
}

TEST_F(EntityClassTest, ASmallSpriteGetsATransparentBitmapOfTheCellBlock) {
    auto cls = makeClass(1, "Big");
    // A block of 2 by 3 cells measures 64 by 96, larger than the 32 by 32 picture loaded next.
    cls->setTileSize(2, 3);
    auto loaded = std::make_shared<display::BitmapData>(32, 32, false, 0xFFFF0000);
    cls->pngLoaded(loaded);
    auto picture = cls->get_image()->get_bitmapData();
    EXPECT_EQ(picture->get_width(), 64);
    EXPECT_EQ(picture->get_height(), 96);
    EXPECT_EQ(picture->getPixel32(0, 0), 0xFFFF0000u);
    // Pixel (40, 40) lies outside the loaded 32 by 32 picture, so it shows the fill: alpha 0 over
    // white.
    EXPECT_EQ(picture->getPixel32(40, 40), 0x00FFFFFFu);
    EXPECT_EQ(cls->imageRect, display::Rectangle(0, 0, 64, 96));

    // A bitmap as large as the block stays and is overwritten from the top-left.
    auto blue = std::make_shared<display::BitmapData>(128, 128, false, 0xFF0000FF);
    cls->pngLoaded(blue);
    // The same bitmap object is kept, so whoever holds a pointer to it sees the new pixels.
    EXPECT_EQ(cls->get_image()->get_bitmapData(), picture);
    // The last pixel of the 64 by 96 block: the copy reaches the far corner, and the rest of the
    // 128 by 128 source is cut off.
    EXPECT_EQ(picture->getPixel32(63, 95), 0xFF0000FFu);
}

TEST_F(EntityClassTest, TheImageUrlNamesAuthorGameAndClass) {
    auto world = game::World::get_instance();
    // imageUrl takes no arguments, so the author and game ids have to be put into the world
    // beforehand; 42 comes from the class.
    world->authorId = 7;
    world->id = 1881875;
    auto cls = makeClass(42, "A");
    EXPECT_EQ(cls->imageUrl(), "/assets/users/17/user_7/game_1881875/img_asset_42.png");
}

TEST_F(EntityClassTest, CleanupReleasesListsAndTargets) {
    auto cls = makeClass(1, "A");
    cls->addCollisionTarget(3, false);
    cls->triggers.push_back(std::make_shared<logic::Node>());
    util::log::Capture cap;
    cls->cleanup();
    EXPECT_TRUE(cap.contains("cleanup class:A"));
    // The mailbox list is dropped as a pointer, not just emptied, so code that runs after cleanup
    // must test it before use.
    EXPECT_FALSE(cls->mailboxes);
    EXPECT_TRUE(cls->triggers.empty());
    EXPECT_TRUE(cls->collisionClassTargets.empty());
}

}  // namespace
}  // namespace coretest
