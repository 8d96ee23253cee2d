// Spawn and Attacher nodes: objects made at run time, in the level and on carriers.

#include "Fixture.h"

#include <cmath>
#include "events/DespawnEvent.h"
#include "events/SpawnEvent.h"
#include "logic/components/Attachment.h"
#include "logic/components/Spawn.h"
#include "logic/components/Spawn2.h"
#include "server/MultiplayerController.h"
#include "server/PeerController.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgSpawnReq.h"
#include "support/ScriptedSession.h"

namespace comptest {
namespace {

using logic::components::Attachment;
using logic::components::Spawn;
using logic::components::Spawn2;

// What a session told its peers about spawning: "shared:<class>:<holder>",
// "request:<class>,<x>,<y>,<value>" or "pawn:<class>@<x>,<y>:<holder>"; "" for nothing.
std::string heard(test::ScriptedSession& net) {
    // The loop returns at the first spawn message it meets, so a second one sent later would not
    // show up in the result.
    for (const auto& m : net.sent()) {
        // The cast gives null for other payloads, which are skipped. The parentheses around the
        // conditional let both forms end in the holder: class 2 at 100,50 with no holder reads
        // "pawn:2@100,50:0", and the shared form reads "shared:2:0".
        if (auto p = std::dynamic_pointer_cast<server::PeerMsgSpawn>(m.payload))
            return (p->pawn ? "pawn:" + std::to_string(p->classId) + "@" + std::to_string(p->x) + "," +
                                  std::to_string(p->y)
                            : "shared:" + std::to_string(p->classId)) +
                   ":" + std::to_string(p->attach);
        // The expected text ends in ",3" for a signal of 3.0. std::to_string gives that for an
        // integer member, while a floating one would print 3.000000.
        if (auto p = std::dynamic_pointer_cast<server::PeerMsgSpawnReq>(m.payload))
            return "request:" + std::to_string(p->classId) + "," + std::to_string(p->x) + "," + std::to_string(p->y) +
                   "," + std::to_string(p->v);
    }
    return "";
}

// A session connected to one peer; this player hosts when asked to.
std::unique_ptr<test::ScriptedSession> session(bool host) {
    auto net = std::make_unique<test::ScriptedSession>();
    net->connectTo({"p2"});
    net->sent();
    // Nobody else is in the level yet, so an election makes this player host.
    if (host) net->mpc->peerController->hostController->elect();
    // A non-fatal check, because gtest's ASSERT macros return without a value and cannot be used
    // in a function that returns one.
    EXPECT_EQ(net->mpc->isHost(), host);
    return net;
}

// Class 1 carries the node under test and class 2 is what it creates. The listeners sit on the
// enemy class, so one pair of them hears every enemy these tests make, and they write to `events`
// in order of arrival.
class Spawning : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        spawner = makeClass(1, "Spawner");
        enemy = makeClass(2, "Enemy", 20, 10);
        enemy->addEventListener(events::SpawnEvent::SPAWNED, display::Listener([this](display::Event& e) {
                                    events.push_back("spawned:" + static_cast<events::SpawnEvent&>(e).entity->name);
                                }));
        enemy->addEventListener(events::DespawnEvent::DESPAWNED, display::Listener([this](display::Event& e) {
                                    (void)e;
                                    events.push_back("despawned");
                                }));
    }
    std::shared_ptr<Spawn2> spawn2(Json settings) {
        return node<Spawn2>(spawner, Spawn2::PATH, record(Spawn2::PATH, std::move(settings)));
    }
    // Objects made at run time are told from placed ones by their negative ids. Those ids count
    // down, so sorting from high to low gives the order of creation (-2, -3, -4) whatever the
    // order of the level's map.
    std::vector<std::shared_ptr<Entity>> spawnedObjects() const {
        std::vector<std::shared_ptr<Entity>> out;
        for (auto& [key, e] : level->entities)
            if (e->get_id() < 0) out.push_back(e);
        std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a->get_id() > b->get_id(); });
        return out;
    }
    std::shared_ptr<EntityClass> spawner, enemy;
    std::vector<std::string> events;
};

// Input 0 sets the x position for the object that sends it, and input 2 creates an enemy. The
// enemies are made in the order a, b, b, so made[0] belongs to a and the other two to b.
TEST_F(Spawning, SpawnCreatesCentredObjectsWithNegativeIdsAndTheSignalAsStartValue) {
    auto s = spawn2({{"entityClassId", 2}, {"spawnX", 100}, {"spawnY", 50}});
    auto a = place(spawner, 0, 0, 1, "a");
    auto b = place(spawner, 0, 0, 2, "b");
    // The fraction is dropped: 200.9 counts as 200, and half the sprite's width of 20 comes off,
    // which gives the 190 below. b never sends a position, so it keeps the node's 100 and its
    // sprite starts at 90.
    send(s, a, 0, 200.9);  // a's own position
    send(s, a, 2, 7.0);
    send(s, b, 2, -10.9);
    send(s, b, 2);
    auto made = spawnedObjects();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0]->get_id(), -2);
    EXPECT_EQ(made[1]->get_id(), -3);
    EXPECT_EQ(made[2]->get_id(), -4);
    // Centred: the 20 x 10 sprite's centre on the spawn position.
    EXPECT_EQ(made[0]->displayPos.x, 190);
    EXPECT_EQ(made[0]->displayPos.y, 45);
    EXPECT_EQ(made[1]->displayPos.x, 90);
    EXPECT_EQ(made[0]->startValue, 7);
    // The start value keeps its sign and fraction, unlike the position, which is cut to whole
    // pixels.
    EXPECT_EQ(made[1]->startValue, -10.9);
    // Each has a body in the level's physics world and runs behaviour.
    EXPECT_TRUE(made[0]->physics);
    EXPECT_EQ(made[0]->nodeRefs->size(), 1u);
    // The output carries the spawner, not the new object.
    ASSERT_EQ(sent(s).size(), 3u);
    EXPECT_EQ(sent(s)[0].entity, "a");
    EXPECT_EQ(sent(s)[1].entity, "b");
    EXPECT_EQ(sent(s)[1].value, v(-10.9));
    EXPECT_EQ(events.size(), 3u);
}

// Three enemies and one position of its own are set up for a, so that the reset has entries to
// remove from both `spawned` and `spawnPositions`.
TEST_F(Spawning, AResetTakesEverySpawnedObjectOutAndAnnouncesEachOnce) {
    auto s = spawn2({{"entityClassId", 2}, {"spawnX", 100}, {"spawnY", 50}});
    auto a = place(spawner, 0, 0, 1, "a");
    for (int i = 0; i < 3; ++i) send(s, a, 2);
    send(s, a, 0, 10.0);
    // Drops the three "spawned" entries, so the exact comparison below sees what the reset
    // announces. An enemy announced twice would make the list longer than three.
    events.clear();
    util::log::Capture cap;
    Node::resetAll(false);
    EXPECT_TRUE(spawnedObjects().empty());
    EXPECT_EQ(events, (std::vector<std::string>{"despawned", "despawned", "despawned"}));
    EXPECT_TRUE(s->spawned.empty());
    EXPECT_TRUE(s->spawnPositions.empty());
    EXPECT_EQ(cap.count("RESET SPAWNED:"), 3u);
    step();  // the dead list holds cleaned objects; nothing breaks
}

// The node must forget an enemy that the level removed without it, or a later reset would despawn
// that enemy a second time.
TEST_F(Spawning, ASpawnedObjectDestroyedByOtherMeansLeavesTheList) {
    auto s = spawn2({{"entityClassId", 2}});
    auto a = place(spawner, 0, 0, 1, "a");
    send(s, a, 2);
    auto made = spawnedObjects();
    ASSERT_EQ(made.size(), 1u);
    level->despawn(made[0]);
    // The node's list is checked after a frame has run, not straight after the despawn call.
    step();
    EXPECT_TRUE(s->spawned.empty());
    // Clears the announcement of the despawn above, so that anything left in `events` after the
    // reset comes from the reset itself.
    events.clear();
    Node::resetAll(false);
    EXPECT_TRUE(events.empty());
}

TEST_F(Spawning, AMissingClassIsLoggedAndRepairedAtTheNextSignal) {
    // The capture must exist before the node does, because the first warning is logged while the
    // node is being set up.
    util::log::Capture cap;
    auto s = spawn2({{"entityClassId", 9}});
    EXPECT_TRUE(cap.contains("WARN: no spawn class found (possibly from load order)"));
    auto a = place(spawner, 0, 0, 1, "a");
    send(s, a, 2);
    EXPECT_TRUE(cap.contains("no entity class to spawn"));
    EXPECT_TRUE(sent(s).empty());
    // Class 9 turns up after the node was built. The next signal looks it up again and creates the
    // object, so the output list goes from empty to one entry without the node being rebuilt.
    auto late = makeClass(9, "Late");
    send(s, a, 2);
    EXPECT_TRUE(cap.contains("Spawn class fixup SUCCESS!"));
    EXPECT_EQ(sent(s).size(), 1u);
    // With no settings the class id ends up as 0, which the node refuses with an error in the log.
    auto zero = spawn2(Json::object());
    EXPECT_TRUE(cap.contains("ERROR: attempt to set entityClassId to 0"));
    (void)zero;
    (void)late;
}

// Policy 0 creates locally without a session. Policy 1 creates nothing offline, creates and tells
// the peers on the host, and sends a request from a player who is not the host. Policy 2 creates
// when the spawning object is itself a pawn and belongs to this player; the other two rows are
// refused with a log line and nothing is sent.
TEST_F(Spawning, MultiplayerRulesDecideWhoCreates) {
    struct Row {
        int32_t policy;
        bool connected, host, spawnerPawn, mine;
        bool created;
        const char* call;  // what the peers hear, "" for nothing
        const char* log;
    } rows[] = {
        {0, false, false, false, false, true, "", ""},
        {1, false, false, false, false, false, "", ""},
        {1, true, true, false, false, true, "shared:2:0", "Spawning shared object from host"},
        {1, true, false, false, false, false, "request:2,100,50,3", "Skip spawing shared objects on peer"},
        {2, true, false, false, false, false, "", " cannot be spawned by non-pawn entity:"},
        {2, true, false, true, false, false, "", " won't be spawned by non-local pawn:"},
        {2, true, false, true, true, true, "pawn:2@100,50:0", ""},
    };
    int32_t id = 1;
    for (const auto& r : rows) {
        enemy->set_replicationPolicy(r.policy);
        enemy->networkEnabled = r.policy != 0;
        // Policy 2 on the spawner's class is what makes its objects pawns for the last two rows.
        spawner->set_replicationPolicy(r.spawnerPawn ? 2 : 0);
        // Declared inside the loop, so a session ends with its row and the next row starts from
        // its own connection state.
        std::unique_ptr<test::ScriptedSession> net;
        if (r.connected)
            net = session(r.host);
        else
            game::World::get_instance()->multiplayer = std::make_shared<server::MultiplayerController>();
        auto s = spawn2({{"entityClassId", 2}, {"spawnX", 100}, {"spawnY", 50}});
        auto a = place(spawner, 0, 0, id, "a" + std::to_string(id));
        // Rows share one level, so each placed object needs an id of its own.
        ++id;
        a->isMine = r.mine;
        // Started after the node and object are made, so the log lines checked below come from the
        // signal.
        util::log::Capture cap;
        // Nothing takes the enemies of earlier rows out, so a row is judged by how much the count
        // grows and not by the count itself.
        size_t before = spawnedObjects().size();
        send(s, a, 2, 3.0);
        EXPECT_EQ(spawnedObjects().size() - before, r.created ? 1u : 0u) << r.policy << r.host << r.spawnerPawn;
        EXPECT_EQ(sent(s).size(), r.created ? 1u : 0u);
        // Without a session there is nobody to hear anything, and the empty string matches the
        // row's empty call.
        EXPECT_EQ(net ? heard(*net) : "", r.call) << r.policy;
        if (*r.log) {
            EXPECT_TRUE(cap.contains(r.log)) << r.log;
        }
    }
    // The world is a singleton, so the controller is taken off it here to keep it from reaching
    // later tests.
    game::World::get_instance()->multiplayer = nullptr;
}

// Here input 1 sets x and input 0 creates. The position belongs to the node and not to the sender:
// a moves it to 100 and the enemy b creates appears there. The 20 pixel wide sprite has its corner
// at 100, where Spawn2 would put it at 90.
TEST_F(Spawning, TheOlderSpawnSharesOnePositionAndPlacesTheCorner) {
    auto s = node<Spawn>(spawner, Spawn::PATH, record(Spawn::PATH, {{"entityClassId", 2}, {"spawnX", 30}, {"spawnY", 40}}));
    auto a = place(spawner, 0, 0, 1, "a");
    auto b = place(spawner, 0, 0, 2, "b");
    send(s, a, 1, 100.0);  // moves the position for every object
    send(s, b, 0);
    auto made = spawnedObjects();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->displayPos.x, 100);
    EXPECT_EQ(made[0]->displayPos.y, 40);
    // The creating signal came without a value, so the start value is 0.
    EXPECT_EQ(made[0]->startValue, 0);
    EXPECT_EQ(sent(s)[0].entity, "b");
    Node::resetAll(false);
    EXPECT_TRUE(spawnedObjects().empty());
    // The reset also brings back the x of 30 from the node's settings, undoing the 100 that a
    // sent.
    EXPECT_EQ(s->spawnPosition.x, 30);
}

// The node sits on the hero class, and signals to it name the hero that is to carry a shield.
// Input 0 attaches and input 1 takes the shield away.
class Attaching : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        hero = makeClass(1, "Hero");
        shield = makeClass(2, "Shield", 24, 24);
    }
    std::shared_ptr<Attachment> attacher(Json settings) {
        return node<Attachment>(hero, Attachment::PATH, record(Attachment::PATH, std::move(settings)));
    }
    std::shared_ptr<EntityClass> hero, shield;
};

TEST_F(Attaching, AnAttachmentFollowsItsCarrierAndOffTakesItAway) {
    auto att = attacher({{"entityClassId", 2}});
    auto h = place(hero, 100, 100, 1, "h");
    send(att, h, 0, 5.0);
    ASSERT_EQ(h->attachments.size(), 1u);
    auto s = h->attachments[0];
    EXPECT_LT(s->get_id(), 0);
    EXPECT_EQ(s->startValue, 5);
    // The link runs both ways: the carrier lists the item, and the item holds a weak reference
    // that has to be locked to compare it.
    EXPECT_EQ(s->attachedTo.lock(), h);
    ASSERT_TRUE(s->physics);
    auto o = h->get_origin();
    EXPECT_NEAR(s->get_origin().x, o.x, 1.0);
    EXPECT_EQ(sent(att)[0].entity, "h");
    // The carrier moves; the attachment comes along.
    send(node(hero, "logic.components.Impulse"), h, 0, 20.0);
    step(10);
    auto moved = h->get_origin();
    // The carrier must have moved well beyond the tolerance used for the item; otherwise an item
    // that stayed behind would pass the next check too.
    EXPECT_GT(moved.x, o.x + 5);
    EXPECT_NEAR(s->get_origin().x, moved.x, 2.0);
    // "on" again only logs; "off" then "on" makes a fresh one.
    util::log::Capture cap;
    send(att, h, 0);
    EXPECT_TRUE(cap.contains("trying to attach an entity that is already attached:"));
    EXPECT_EQ(h->attachments.size(), 1u);
    send(att, h, 1);
    EXPECT_TRUE(h->attachments.empty());
    EXPECT_EQ(sent(att).back().output, 1);
    send(att, h, 0);
    ASSERT_EQ(h->attachments.size(), 1u);
    // `s` still holds the first shield, so its address cannot have been reused and different
    // pointers mean a different object. The new id is lower because run-time ids count down.
    EXPECT_NE(h->attachments[0], s);
    EXPECT_LT(h->attachments[0]->get_id(), s->get_id());
}

// The carrier's origin follows its body in whole-pixel steps, so it lags by
// up to a pixel by how the body came there: an item carried at the origin
// would stand that far from where the owner's copies carry it.
TEST_F(Attaching, AnItemStandsWhereItsCarriersBodyIsNotItsSteppedOrigin) {
    auto att = attacher({{"entityClassId", 2}});
    auto h = place(hero, 100, 100, 1, "h");
    send(att, h, 0);
    ASSERT_EQ(h->attachments.size(), 1u);
    auto s = h->attachments[0];
    // Slow: a fraction of a pixel each frame, as a carrier coming to rest.
    h->physics->set_velocityX(0.3);
    double lag = 0;
    // Runs until the stepped origin is 0.3 pixels or more away from the body, with 60 frames as
    // the limit so that the loop ends even if no lag builds up.
    for (int f = 0; f < 60 && lag < 0.3; ++f) {
        step();
        lag = std::fabs(h->get_origin().x - h->get_fastOrigin().x);
    }
    ASSERT_GE(lag, 0.3) << "the carrier's origin lags its body";
    // The tolerance of 0.01 is far below the lag of at least 0.3, so an item placed at the stepped
    // origin would fail here.
    EXPECT_NEAR(s->get_fastOrigin().x, h->get_fastOrigin().x, 0.01);
    EXPECT_NEAR(s->get_fastOrigin().y, h->get_fastOrigin().y, 0.01);
}

// A carried item is made where its carrier stands, which may be a cell no
// object of the level was ever filed in, and lives in its carrier's list, not
// in the level's cell index. However it goes (dropped, with its carrier, as a
// restart resets the nodes, or as the level unloads), it leaves no entry in
// the index and the level logs no fault for it.
enum class Goes { Dropped, WithItsCarrier, NodesReset, LevelUnloads };

// One way for an item to go. The name becomes part of the test's name, and gtest finds PrintTo by
// argument lookup and prints the name instead of the raw bytes of the struct.
struct Leaving {
    const char* name;
    Goes goes;
    friend void PrintTo(const Leaving& row, std::ostream* os) { *os << row.name; }
};

// WithParamInterface adds the parameter to a fixture that already derives from the gtest base
// through ComponentTest.
class CarriedItemLeaving : public Attaching, public ::testing::WithParamInterface<Leaving> {};

TEST_P(CarriedItemLeaving, LeavesNoCellAndLogsNoFault) {
    const auto goes = GetParam().goes;
    auto att = attacher({{"entityClassId", 2}});
    auto rock = makeClass(3, "Rock", 16, 16, false);
    auto h = place(hero, 40, 40, 1, "h");
    place(rock, 40, 100, 2, "r");
    // The carrier runs off the cells the level filed anything in.
    h->physics->set_velocityX(400);
    step(20);
    // A reference and not a copy, so the walk at the end reads the index as it is after the item
    // has gone.
    auto& index = level->spaceMap[game::Level::MAP_FG];
    const auto cellX = util::toInt32Checked(std::floor(h->get_fastOrigin().x / Grid::get_size()));
    // The setup is worthless if the carrier is still in a column with entries, so the test stops
    // here in that case.
    ASSERT_EQ(index.count(cellX), 0u) << "the carrier still stands in a filed column";
    send(att, h, 0);
    ASSERT_EQ(h->attachments.size(), 1u);
    auto item = h->attachments[0];
    step();
    // Started after the attaching and one frame, so the lines searched for "ERROR" come from the
    // item's leaving.
    util::log::Capture cap;
    switch (goes) {
        case Goes::Dropped: send(att, h, 1); break;
        case Goes::WithItsCarrier: level->despawn(h); break;
        case Goes::NodesReset: Node::resetAll(false); break;
        case Goes::LevelUnloads: level->unload(); break;
    }
    // An unloaded level is not stepped again, so in that case the item must be cleaned up by the
    // time unload returns.
    if (goes != Goes::LevelUnloads) step();
    // The local pointer keeps the item alive, and its empty class shows that cleanup ran.
    EXPECT_FALSE(item->entityClass) << "the item was not cleaned up";
    for (const auto& line : cap.lines()) EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
    for (const auto& [x, column] : index)
        for (const auto& [y, cell] : column)
            for (const auto& o : cell) {
                EXPECT_NE(o, item) << "the item left an entry at " << x << "," << y;
                // Covers the other objects as well: when the carrier is despawned with its item,
                // an entry left for the carrier fails here.
                EXPECT_TRUE(o->entityClass && level->entities.count(o->key)) << "an entry of an object gone";
            }
}

INSTANTIATE_TEST_SUITE_P(Attaching, CarriedItemLeaving,
                         ::testing::Values(Leaving{"DroppedByTheNode", Goes::Dropped},
                                           Leaving{"WithItsCarrier", Goes::WithItsCarrier},
                                           Leaving{"AsARestartResetsTheNodes", Goes::NodesReset},
                                           Leaving{"AsTheLevelUnloads", Goes::LevelUnloads}),
                         [](const ::testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });

// The carrier is turned and mirrored before the item is attached, so the first checks show the
// state taken over at that moment. The later turn shows that the item keeps following.
TEST_F(Attaching, MatchOrientationTurnsAndMirrorsWithTheCarrier) {
    auto att = attacher({{"entityClassId", 2}, {"rotate", 1}});
    auto h = place(hero, 100, 100, 1, "h");
    h->rotate(90, false, true);
    h->get_image()->reversed = true;
    h->get_image()->verticalFlip = true;
    send(att, h, 0);
    ASSERT_EQ(h->attachments.size(), 1u);
    auto s = h->attachments[0];
    EXPECT_EQ(s->get_rot(), 90);
    EXPECT_TRUE(s->get_image()->reversed);
    EXPECT_TRUE(s->get_image()->verticalFlip);
    // With the second argument true the angle is added to the present one: 90 + 45 = 135.
    h->rotate(45, true, true);
    EXPECT_EQ(s->get_rot(), 135);
}

// One node serves several carriers and keeps an entry for each in `entityToAttachment`. Detaching
// a's item must leave b's in place.
TEST_F(Attaching, TwoCarriersAreIndependentAndAResetDetachesOnlyResettableOnes) {
    auto att = attacher({{"entityClassId", 2}});
    auto a = place(hero, 100, 100, 1, "a");
    auto b = place(hero, 200, 100, 2, "b");
    send(att, a, 0);
    send(att, b, 0);
    send(att, a, 1);
    EXPECT_TRUE(a->attachments.empty());
    EXPECT_EQ(b->attachments.size(), 1u);
    hero->persistence = "global";  // b may no longer be reset
    Node::resetAll(false);
    EXPECT_EQ(b->attachments.size(), 1u);
    // Makes b resettable again, so the same call that spared its item before now removes it and
    // empties the node's map.
    hero->persistence = "none";
    Node::resetAll(false);
    EXPECT_TRUE(b->attachments.empty());
    EXPECT_TRUE(att->entityToAttachment.empty());
}

TEST_F(Attaching, AClearedClassAttachesNothingAndNetworkedClassesFollowTheRules) {
    auto att = attacher({{"entityClassId", 2}});
    auto h = place(hero, 100, 100, 1, "h");
    // Clearing the id leaves the node without a class. The signal then tries to find one, fails,
    // and attaches nothing.
    att->set_entityClassId(0);
    util::log::Capture cap;
    send(att, h, 0);
    EXPECT_TRUE(cap.contains("Attempt to fixup missing EntityClass Attachment.."));
    EXPECT_TRUE(cap.contains("no entity class to attach"));
    EXPECT_TRUE(h->attachments.empty());
    att->set_entityClassId(2);
    shield->networkEnabled = true;
    shield->set_replicationPolicy(1);
    send(att, h, 0);
    // Since the attaching was refused, the signal to detach has nothing to take away and gives no
    // output either.
    send(att, h, 1);
    EXPECT_TRUE(cap.contains("ERROR - cannot attach networked object ("));
    EXPECT_TRUE(h->attachments.empty());
    EXPECT_TRUE(sent(att).empty());
    hero->networkEnabled = true;
    auto net = session(true);
    send(att, h, 0);
    ASSERT_EQ(h->attachments.size(), 1u);
    // The last number is the holder, here the carrier's id 1, where the shared object made by
    // Spawn2 has 0.
    EXPECT_EQ(heard(*net), "shared:" + std::to_string(shield->get_id()) + ":1");
}

}  // namespace
}  // namespace comptest
