// A shared value depends on its object: one that comes before the object
// waits for it (the unreliable channel lets a value overtake its spawn, or a
// player's announcement), one about an object its owner took back is moot,
// and neither is a fault of the sender's. Only an object's owner tells its
// value, and a copy made later (a joiner's) gets the owner's current values
// behind their spawns.

#include "ScriptedPeers.h"

#include "logic/components/Attachment.h"
#include "logic/components/Destroyer.h"
#include "logic/components/Spawn2.h"
#include "logic/components/Kinds.h"
#include "logic/multiplayer/SharedValue.h"
#include "logic/triggers/Timer.h"
#include "messages/PeerMsgSharedVal.h"
#include "server/HostController.h"
#include "server/PeerController.h"
#include "server/ValueWaits.h"

namespace mptest {
namespace {

using logic::multiplayer::SharedValue;
using server::PeerMsg;
using server::PeerMsgEvent;

constexpr int64_t VALUES_FRAME_MS = 16;

class Values : public Play {
protected:
    void SetUp() override {
        Play::SetUp();
        logic::components::Kinds::registerAll();
    }
    std::shared_ptr<SharedValue> valueNode(const std::shared_ptr<core::EntityClass>& on, const char* uuid) {
        logic::Node::Json rec = {{"uuid", uuid}};
        return add<SharedValue>(on, SharedValue::PATH, &rec);
    }
    void value(const std::string& from, int32_t id, int32_t v, const char* uuid) {
        const int32_t index = util::NetworkRegistry::get_instance()->idForNode(uuid);
        deliver(from, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(id, index, v));
    }
    void despawn(const std::string& from, int32_t id) {
        deliver(from, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::DESPAWN, id));
    }
    // The layer's error lines among those captured.
    static std::vector<std::string> layerErrors(const util::log::Capture& cap) {
        std::vector<std::string> out;
        for (const auto& line : cap.lines())
            if (line.find("ERROR") != std::string::npos &&
                (line.rfind("server/", 0) == 0 || line.rfind("messages/", 0) == 0))
                out.push_back(line);
        return out;
    }
    static size_t valuesWaiting() {
        size_t n = 0;
        for (const auto& [peer, held] : server::PeerTables::get().heldValues) n += held.size();
        return n;
    }
    // The values told of the local id, to the peer (or to all when empty).
    static std::vector<Sent> valuesOf(const std::vector<Sent>& list, int32_t id, const std::string& to = "") {
        std::vector<Sent> out;
        for (const auto& s : list)
            if (s.type == PeerMsg::SHARED_VAL && (to.empty() || s.peer == to))
                if (auto v = std::dynamic_pointer_cast<server::PeerMsgSharedVal>(s.payload); v && v->entity == id)
                    out.push_back(s);
        return out;
    }
};

// --- a value before its object ---

// How the value overtakes its object, as honest peers meet it:
// - a player's value of its run-time player object before the spawn;
// - the host's value of its run-time crate before the crate's spawn;
// - a player that left and comes back: its value of its placed player
//   object before the announcement that makes its copy here.
// Two values come before the object: the newer one lands on it.
enum class Before { PlayersSpawn, HostsSpawn, Announcement };
struct BeforeRow {
    const char* name;
    Before how;
    friend void PrintTo(const BeforeRow& row, std::ostream* os) { *os << row.name; }
};

class AValueBeforeItsObject : public Values, public ::testing::WithParamInterface<BeforeRow> {};

TEST_P(AValueBeforeItsObject, WaitsForItAndLandsOnIt) {
    const auto& row = GetParam();
    const char* uuid = "00000000000000b1";
    valueNode(row.how == Before::HostsSpawn ? crate : hero, uuid);
    const std::string hostId = LOW, owner = HIGH;
    loadLevel();
    connectTo({hostId, owner});
    inLevel(hostId);
    ping(hostId);
    inLevel(owner);
    ASSERT_TRUE(copyOf(owner, 70));
    const std::string from = row.how == Before::HostsSpawn ? hostId : owner;
    const int32_t id = row.how == Before::Announcement ? 70 : -5;
    if (row.how == Before::Announcement) {
        leaveLevel(owner);
        ASSERT_FALSE(copyOf(owner, 70));
    }
    util::log::Capture cap;
    value(from, id, 21, uuid);
    value(from, id, 22, uuid);
    EXPECT_EQ(valuesWaiting(), 1u);
    tick(VALUES_FRAME_MS);
    switch (row.how) {
        case Before::PlayersSpawn: spawn(owner, 5, -5, true); break;
        case Before::HostsSpawn: spawn(hostId, 6, -5, false); break;
        case Before::Announcement: inLevel(owner); break;
    }
    auto made = copyOf(from, id);
    ASSERT_TRUE(made);
    const auto& values = util::NetworkRegistry::get_instance()->nodes[uuid].values;
    ASSERT_EQ(values.count(made->get_id()), 1u) << "the value did not wait for its object";
    EXPECT_EQ(values.at(made->get_id()), 22);
    EXPECT_EQ(values.count(me->get_id()), 0u) << "this player's own object took another player's value";
    EXPECT_EQ(valuesWaiting(), 0u);
    EXPECT_EQ(layerErrors(cap), std::vector<std::string>{}) << "an honest value was taken for a fault";
}

INSTANTIATE_TEST_SUITE_P(Values, AValueBeforeItsObject,
                         ::testing::Values(BeforeRow{"BeforeAPlayersSpawn", Before::PlayersSpawn},
                                           BeforeRow{"BeforeTheHostsSpawn", Before::HostsSpawn},
                                           BeforeRow{"BeforeItsAnnouncement", Before::Announcement}),
                         [](const auto& info) { return std::string(info.param.name); });

// A value that comes after its owner despawned the object (it was sent
// before the despawn, over the channel that may reorder) names an object
// that never comes: it is moot once it has waited its time, and no error.
TEST_F(Values, AValueOfAnObjectItsOwnerTookBackIsMoot) {
    const char* uuid = "00000000000000b2";
    valueNode(hero, uuid);
    loadLevel();
    connectTo({LOW, HIGH});
    inLevel(LOW);
    ping(LOW);
    inLevel(HIGH);
    spawn(HIGH, 5, -5, true);
    ASSERT_TRUE(copyOf(HIGH, -5));
    util::log::Capture cap;
    despawn(HIGH, -5);
    ASSERT_FALSE(copyOf(HIGH, -5));
    value(HIGH, -5, 21, uuid);
    EXPECT_EQ(valuesWaiting(), 1u);
    for (int64_t t = 0; t <= server::ValueWaits::WAIT_MS; t += 100) tick(100);
    EXPECT_EQ(valuesWaiting(), 0u);
    EXPECT_TRUE(cap.contains("moot"));
    EXPECT_EQ(layerErrors(cap), std::vector<std::string>{});
    // A later object of the sender is no home for them.
    spawn(HIGH, 5, -9, true);
    ASSERT_TRUE(copyOf(HIGH, -9));
    EXPECT_EQ(util::NetworkRegistry::get_instance()->nodes[uuid].values.count(copyOf(HIGH, -9)->get_id()), 0u);
}

// --- a value goes with its object ---

// A run-time crate of the host's counts with a shared value; then it goes:
// the host's game destroys it here (its destroyer node, which adds one to the
// count as the crate goes), or, with another hosting, that host despawns it
// and this player's copy goes. Nothing of its value stays: no node holds the
// crate, no value of its id is told to a joiner, and nothing of it is an
// error.
struct GoneRow {
    const char* name;
    bool hostsHere;
};
class AGoneCrate : public Values, public ::testing::WithParamInterface<GoneRow> {};

TEST_P(AGoneCrate, LeavesNoValueBehind) {
    const bool here = GetParam().hostsHere;
    const char* uuid = "00000000000000c7";
    auto node = valueNode(crate, uuid);
    logic::Node::Json none = logic::Node::Json::object();
    auto destroyer = add<logic::components::Destroyer>(crate, logic::components::Destroyer::PATH, &none);
    join(destroyer, 0, node, 1);
    logic::Node::Json rec = {{"entityClassId", 6}, {"spawnX", 300}, {"spawnY", 40}};
    auto spawner = add<logic::components::Spawn2>(hero, logic::components::Spawn2::PATH, &rec);
    loadLevel();
    std::shared_ptr<core::Entity> made;
    if (here) {
        connectTo({HIGH});
        inLevel(HIGH);
        host()->elect();
        host()->makeHost();
        ASSERT_TRUE(mpc->isHost());
        spawner->evaluate(me, 2, 1.0, std::nullopt, nullptr);
        for (const auto& [key, e] : level->entities)
            if (e->entityClass == crate && e->get_id() < 0) made = e;
    } else {
        connectTo({LOW, HIGH});
        inLevel(LOW);
        ping(LOW);
        inLevel(HIGH);
        spawn(LOW, 6, -5, false);
        made = copyOf(LOW, -5);
    }
    ASSERT_TRUE(made);
    const int32_t id = made->get_id();
    if (here)
        node->evaluate(made, 1, 4.0, std::nullopt, nullptr);
    else
        value(LOW, -5, 4, uuid);
    ASSERT_EQ(node->states.count(made), 1u);
    util::log::Capture cap;
    if (here)
        destroyer->evaluate(made, 0, 1.0, std::nullopt, nullptr);
    else
        despawn(LOW, -5);
    std::weak_ptr<core::Entity> gone = made;
    made.reset();
    // The next frame: the level lets go of what went, then the network.
    level->think(game::World::get_instance()->curTimeSecs);
    tick(VALUES_FRAME_MS);
    EXPECT_EQ(node->states.size(), 0u) << "the node keeps the gone crate's value";
    EXPECT_TRUE(gone.expired()) << "the gone crate is still held";
    EXPECT_EQ(util::NetworkRegistry::get_instance()->nodes[uuid].values.count(id), 0u);
    sent();
    const std::string joiner = "ux";
    connectTo({joiner});
    inLevel(joiner);
    runFor(5);
    EXPECT_TRUE(valuesOf(sent(), id).empty()) << "the gone crate's value was told";
    EXPECT_EQ(layerErrors(cap), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Values, AGoneCrate,
                         ::testing::Values(GoneRow{"DestroyedByTheHostsGameHere", true},
                                           GoneRow{"DespawnedByTheHost", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- who tells a value ---

// This player carries a crate (its attachment node made it) whose value its
// crate's node sets. A player entering the level is sent the crate's spawn
// and then its value, to it, reliably: the value comes behind the spawn.
// The regular cycle tells it again to every peer.
TEST_F(Values, ACarriedCratesValueReachesALaterJoinerBehindItsSpawn) {
    const char* uuid = "00000000000000b3";
    auto node = valueNode(crate, uuid);
    logic::Node::Json rec = {{"entityClassId", 6}};
    auto att = add<logic::components::Attachment>(hero, logic::components::Attachment::PATH, &rec);
    const std::string joiner = HIGH;
    loadLevel();
    connectTo({LOW, joiner});
    inLevel(LOW);
    ping(LOW);
    ASSERT_FALSE(mpc->isHost());
    att->evaluate(me, 0, 1.0, std::nullopt, nullptr);
    ASSERT_EQ(me->attachments.size(), 1u);
    auto carried = me->attachments[0];
    node->evaluate(carried, 0, 6.0, std::nullopt, nullptr);
    sent();
    inLevel(joiner);
    for (int f = 0; f < 20; ++f) tick(VALUES_FRAME_MS);
    std::vector<Sent> told = sent();
    size_t spawnAt = told.size(), valueAt = told.size();
    for (size_t i = 0; i < told.size(); ++i) {
        const auto& s = told[i];
        if (s.peer != joiner) continue;
        if (auto p = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload);
            s.type == PeerMsg::SPAWN && p && p->entityId == carried->get_id() && spawnAt == told.size())
            spawnAt = i;
        if (auto v = std::dynamic_pointer_cast<server::PeerMsgSharedVal>(s.payload);
            s.type == PeerMsg::SHARED_VAL && v && v->entity == carried->get_id() && v->value == 6 && s.reliable)
            valueAt = i;
    }
    ASSERT_LT(spawnAt, told.size()) << "the joiner was not sent the carried crate";
    ASSERT_LT(valueAt, told.size()) << "the joiner was not sent the carried crate's value";
    EXPECT_LT(spawnAt, valueAt);
    runFor(5);
    EXPECT_FALSE(valuesOf(sent(), carried->get_id()).empty()) << "the regular cycle forgot the carried crate's value";
}

// The host's crate, made here from its spawn, runs its node here too: this
// player (not the host) tells its value to no one, since its id here names
// nothing at the others and the host's word is the crate's; nor does it tell
// the level's placed crate, the host's as well.
TEST_F(Values, APlayerThatDoesNotHostTellsNoValueOfTheHostsObjects) {
    const char* uuid = "00000000000000b4";
    auto node = valueNode(crate, uuid);
    loadLevel();
    connectTo({LOW, HIGH});
    inLevel(LOW);
    ping(LOW);
    inLevel(HIGH);
    ASSERT_FALSE(mpc->isHost());
    spawn(LOW, 6, -5, false);
    auto hosts = copyOf(LOW, -5);
    ASSERT_TRUE(hosts);
    sent();
    node->evaluate(hosts, 0, 5.0, std::nullopt, nullptr);
    node->evaluate(box, 0, 7.0, std::nullopt, nullptr);
    auto told = sent();
    EXPECT_TRUE(valuesOf(told, hosts->get_id()).empty()) << "a copy of the host's crate was told by its id here";
    EXPECT_TRUE(valuesOf(told, box->get_id()).empty()) << "a player that does not host told a placed crate's value";
}

// A timer of the crate class adds to the crate's value at every player, as
// the game's crates count. Whose word counts follows the crate's owner: while
// another hosts, its word is the value of its crates (the copy of its run-time
// crate and the level's placed one), and the timer here changes neither; once
// the host's word came, nothing outlives it. Hosting, or with no host heard
// yet (the level's first player before its election ends), this player's own
// timer counts, told to the peers only while it hosts.
enum class Hosts { Another, ThisPlayer, NoneHeard };
struct CountRow {
    const char* name;
    Hosts hosts;
    int32_t after;  // each crate's value after the host's word (6, if any) and three ticks
    bool told;
};
class ACountingCrate : public Values, public ::testing::WithParamInterface<CountRow> {};

TEST_P(ACountingCrate, KeepsItsOwnersWord) {
    const auto& row = GetParam();
    const char* uuid = "00000000000000c5";
    auto node = valueNode(crate, uuid);
    logic::Node::Json rec = {{"delay", 0.5}, {"count", 3}, {"version", 2}};
    auto timer = add<logic::triggers::Timer>(crate, logic::triggers::Timer::PATH, &rec);
    join(timer, 0, node, 1);
    logic::Node::resetAll(false);
    loadLevel();
    std::vector<std::shared_ptr<core::Entity>> crates = {box};
    if (row.hosts == Hosts::Another) {
        connectTo({LOW, HIGH});
        inLevel(LOW);
        ping(LOW);
        inLevel(HIGH);
        spawn(LOW, 6, -5, false);
        auto copy = copyOf(LOW, -5);
        ASSERT_TRUE(copy);
        crates.push_back(copy);
        value(LOW, -5, 6, uuid);
        value(LOW, 80, 6, uuid);
    } else {
        connectTo({HIGH});
        inLevel(HIGH);
        if (row.hosts == Hosts::ThisPlayer) {
            host()->elect();
            host()->makeHost();
        }
    }
    ASSERT_EQ(mpc->isHost(), row.hosts == Hosts::ThisPlayer);
    sent();
    // The game's frames: every crate thinks (its timer runs), then the network.
    auto world = game::World::get_instance();
    for (int i = 0; i < 120; ++i) {
        display::Clock::advance(VALUES_FRAME_MS);
        ++game::World::frame;
        world->curTimeSecs = static_cast<double>(display::Clock::getTimer()) / 1000.0;
        for (const auto& c : crates) c->think(world->curTimeSecs);
        mpc->think();
    }
    auto told = sent();
    for (const auto& c : crates) {
        ASSERT_TRUE(node->states.count(c)) << c->toString();
        EXPECT_EQ(node->states[c], row.after) << c->toString();
        EXPECT_EQ(util::NetworkRegistry::get_instance()->getNodeValue(uuid, c->get_id()), row.after) << c->toString();
    }
    EXPECT_EQ(!valuesOf(told, box->get_id()).empty(), row.told) << "the placed crate's value told";
    if (row.hosts == Hosts::Another) {
        despawn(LOW, -5);
        tick(VALUES_FRAME_MS);
        EXPECT_FALSE(copyOf(LOW, -5));
    }
}

INSTANTIATE_TEST_SUITE_P(Values, ACountingCrate,
                         ::testing::Values(CountRow{"WhileAnotherHosts", Hosts::Another, 6, false},
                                           CountRow{"WhileThisPlayerHosts", Hosts::ThisPlayer, 3, true},
                                           CountRow{"BeforeAnyHostIsHeard", Hosts::NoneHeard, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mptest
