// What a peer's spawns make here, seen only as a player sees it: objects
// made (each one announced to its class, where spawn behaviours start) and
// the copies mapped for the sender. A despawn that meets its spawn still
// waiting keeps it from being made at all; when the budget of all inboxes is
// full once a host is known, a rival's shared spawns give way before a
// player's own objects; the copy of a sender's placed player object made for
// its first spawn is not one of the objects it may have here.

#include "ScriptedPeers.h"

#include <cstdio>
#include <functional>

#include "events/SpawnEvent.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgSpawn.h"
#include "server/PeerTables.h"

namespace mptest {
namespace {

using server::MultiplayerController;
using server::PeerMsg;
using server::PeerMsgEvent;
using server::PeerMsgSpawn;
using server::PeerTables;

class PeerObjects : public Play {
public:
    using Play::HIGH;
    using Play::LOW;
    using Play::connectTo;
    using Play::inLevel;
    using Play::loadLevel;
    using Play::ping;
    using Play::spawn;
    using Play::tick;

    // Spawns enough before it that the sender's next one waits in the backlog.
    static constexpr int32_t AHEAD = static_cast<int32_t>(MultiplayerController::SPAWNS_PER_FRAME) + 5;

    void despawn(const std::string& peer, int32_t id) {
        deliver(peer, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::DESPAWN, id));
    }
    // A class of the peers' whose every object made here is counted as its
    // class announces it, before anything could remove it again.
    std::shared_ptr<core::EntityClass> counted(int32_t id, int32_t policy) {
        auto cls = makeClass(id, "Counted" + std::to_string(id));
        cls->networkEnabled = true;
        cls->set_replicationPolicy(policy);
        game::World::get_instance()->library->insert(cls);
        cls->addEventListener(events::SpawnEvent::SPAWNED, [this](display::Event&) { ++made; });
        return cls;
    }
    // The level as it loads, with the shared crate but no player object of
    // ours: a peer's objects here are then only those it spawned.
    void loadBareLevel() {
        box = place(crate, 80, "box", 200, 40);
        box->physics = std::make_shared<FakeBody>();
        box->updateNetworking();
        mpc->onLevelLoaded();
    }
    // Objects of the peer's, of ids -first to -last, that are here.
    size_t here(const std::string& peer, int32_t first, int32_t last) {
        size_t n = 0;
        for (int32_t i = first; i <= last; ++i) n += copyOf(peer, -i) != nullptr;
        return n;
    }

    int made = 0;
};

// The sender's spawn of -7 waits (for its host's first ping, for this
// player's level, in the backlog after the load) behind its spawn of id 4,
// the despawn event's code, and a despawn of -7 follows: -7 is never made,
// so no behaviour of its class starts, and the object of id 4 is made.
struct SlipsWaiting {
    const char* name;
    bool shared;                         // the host's objects, or player objects
    std::function<void(PeerObjects&)> before;  // up to the spawns
    std::function<void(PeerObjects&)> after;   // what lets them be made
    friend void PrintTo(const SlipsWaiting& row, std::ostream* os) { *os << row.name; }
};

class DespawnMeetsItsWaitingSpawn : public PeerObjects, public ::testing::WithParamInterface<SlipsWaiting> {};

TEST_P(DespawnMeetsItsWaitingSpawn, NothingIsMade) {
    const auto& row = GetParam();
    const int32_t policy = row.shared ? 1 : 2;
    counted(9, policy);
    row.before(*this);
    spawn(LOW, row.shared ? 6 : 5, PeerMsgEvent::DESPAWN, !row.shared);
    spawn(LOW, 9, -7, !row.shared);
    ASSERT_FALSE(copyOf(LOW, -7));
    despawn(LOW, -7);
    row.after(*this);
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(copyOf(LOW, -7));
    EXPECT_TRUE(copyOf(LOW, PeerMsgEvent::DESPAWN));
}

INSTANTIATE_TEST_SUITE_P(
    PeerObjects, DespawnMeetsItsWaitingSpawn,
    ::testing::Values(
        SlipsWaiting{"HeldForTheHostsFirstPing", true,
                [](PeerObjects& t) {
                    t.loadLevel();
                    t.connectTo({PeerObjects::LOW});
                    t.inLevel(PeerObjects::LOW);
                },
                [](PeerObjects& t) { t.ping(PeerObjects::LOW); }},
        SlipsWaiting{"QueuedWhileThisPlayerLoads", false,
                [](PeerObjects& t) {
                    t.connectTo({PeerObjects::LOW});
                    t.inLevel(PeerObjects::LOW);
                },
                [](PeerObjects& t) {
                    t.loadLevel();
                    for (int frame = 0; frame < 3; ++frame) t.tick(16);
                }},
        SlipsWaiting{"InTheBacklogAfterTheLoad", false,
                [](PeerObjects& t) {
                    t.connectTo({PeerObjects::LOW});
                    t.inLevel(PeerObjects::LOW);
                    for (int32_t i = 1; i <= PeerObjects::AHEAD; ++i) t.spawn(PeerObjects::LOW, 5, -100 - i, true);
                    t.loadLevel();
                },
                [](PeerObjects& t) {
                    for (int frame = 0; frame < 3; ++frame) t.tick(16);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// A host is known, and this player loads the level. A player in it spawns
// its 200 player objects; then rivals, in the level too, fill the budget of
// all inboxes with shared spawns, which only their host may send: theirs
// give way, and every one of the player's objects is made once the level
// has loaded.
TEST_F(PeerObjects, AFullBudgetOnceAHostIsKnownKeepsAPlayersObjectsOverARivalsSharedSpawns) {
    const int rivals = static_cast<int>(PeerTables::MAX_INBOX_ALL / PeerTables::MAX_INBOX) + 2;
    const std::string host = "u0_host", player = "u0_player";
    game::World::get_instance()->_maxPlayers = rivals + 3;
    auto ids = idsOf("uz_", rivals);
    auto all = ids;
    all.push_back(host);
    all.push_back(player);
    connectTo(all);
    for (const auto& id : all) inLevel(id);
    ping(host);
    for (int32_t i = 1; i <= 200; ++i) deliverText(player, spawnText(5, -i, true));
    const auto shared = spawnText(6, -1, false);
    for (const auto& id : ids)
        for (size_t taken = 0; taken < 100000; ++taken) {
            const size_t before = waiting(id);
            deliverText(id, shared);
            if (waiting(id) == before) break;
        }
    loadBareLevel();
    for (int frame = 0; frame < 100 && !copyOf(player, -200); ++frame) tick(16);
    EXPECT_EQ(here(player, 1, 200), 200u);
}

// This player hosts while its level loads. Two players whose ids sort above
// this player's (they cannot win the election) each hold a little more than
// a fair share: one has its player object's spawn first, the other a shared
// spawn, which only a host may send. Links in the level fill the budget of
// all to just past its bound: the one whose first word is a shared spawn
// gives way first, and the player object's sender keeps every word.
TEST_F(PeerObjects, AFullBudgetTakesTheSharedSpawnsOfOneThatCannotHostBeforeAPlayerObject) {
    const int floods = static_cast<int>(PeerTables::MAX_INBOX_ALL / PeerTables::MAX_INBOX) - 1;
    const std::string player = HIGH, claimant = "uz_claimant";
    game::World::get_instance()->_maxPlayers = floods + 4;
    auto ids = idsOf("u0_", floods);
    auto all = ids;
    all.push_back(player);
    all.push_back(claimant);
    connectTo(all);
    host()->elect();  // nobody in the level yet: this player hosts
    ASSERT_TRUE(mpc->isHost());
    for (const auto& id : all) inLevel(id);
    util::log::setSink([](const std::string&) {});
    const auto hero = spawnText(5, -1, true);
    const auto usedBy = [](const std::string& peer) { return PeerTables::get().usedBy(PeerTables::Budget::Inbox, peer); };
    const size_t share = PeerTables::MAX_INBOX_ALL / static_cast<size_t>(floods + 2);
    const size_t above = share + PeerTables::MAX_INBOX / 16;
    spawn(claimant, 6, -1, false);
    while (usedBy(claimant) < above) deliverText(claimant, hero);
    while (usedBy(player) < above) deliverText(player, hero);
    const size_t playerHeld = waiting(player), claimantHeld = waiting(claimant);
    // Every link but the last at its own bound; the last brings the budget
    // a little past its bound, less than either player's excess.
    for (size_t i = 0; i + 1 < ids.size(); ++i)
        for (size_t taken = 0; taken < 100000; ++taken) {
            const size_t before = waiting(ids[i]);
            deliverText(ids[i], hero);
            if (waiting(ids[i]) == before) break;
        }
    while (PeerTables::get().inboxBytes() + PeerTables::MAX_INBOX / 64 < PeerTables::MAX_INBOX_ALL)
        deliverText(ids.back(), hero);
    for (int i = 0; i < 200; ++i) deliverText(ids.back(), hero);
    util::log::setSink(nullptr);
    EXPECT_LT(waiting(claimant), claimantHeld);
    EXPECT_EQ(waiting(player), playerHeld);
    loadBareLevel();
    for (int frame = 0; frame < 20 && !copyOf(player, -1); ++frame) tick(16);
    EXPECT_TRUE(copyOf(player, -1));
}

// This player enters the level again. A peer answers with its full state
// before its next announcement: the spawn of its placed player object comes
// first, and is taken as the announcement, which makes the copy of that
// object. The peer then has as many objects of its own as any peer may.
TEST_F(PeerObjects, ThePlacedPlayerObjectsCopyIsNotCountedAfterEnteringALevelAgain) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    ASSERT_TRUE(copyOf(LOW, 70));
    mpc->leaveLevel(level->id);
    mpc->resetLevelData();
    ASSERT_FALSE(copyOf(LOW, 70));
    mpc->addPawnSpec(nlohmann::ordered_json{
        {"entityClass", 5}, {"x", 64}, {"y", 32}, {"id", 70}, {"levelId", level->id}, {"name", "me"}});
    mpc->onLevelLoaded();
    const auto most = static_cast<int32_t>(MultiplayerController::MAX_PEER_OBJECTS);
    util::log::Capture cap;
    spawn(LOW, 5, 70, true);
    ASSERT_TRUE(copyOf(LOW, 70));
    for (int32_t i = 1; i <= most; ++i) deliverText(LOW, spawnText(5, -i, true));
    EXPECT_EQ(here(LOW, 1, most), static_cast<size_t>(most));
    EXPECT_FALSE(cap.contains("live objects here already"));
    // One more is one too many.
    spawn(LOW, 5, -most - 1, true);
    EXPECT_FALSE(copyOf(LOW, -most - 1));
}

}  // namespace
}  // namespace mptest
