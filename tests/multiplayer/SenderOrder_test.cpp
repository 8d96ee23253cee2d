// One order per sender: what a peer spawns and despawns is handled in the
// order it sent it, whatever waits in between (the host's first ping, this
// player's level load, the backlog made a few a frame).

#include "ScriptedPeers.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgSpawnReq.h"
#include "server/Work.h"

namespace mptest {
namespace {

using server::MultiplayerController;
using server::PeerMsg;
using server::PeerMsgEvent;

class Order : public Play {
public:
    using Play::LOW;
    using Play::loadLevel;
    using Play::connectTo;
    using Play::tick;
    using Play::inLevel;
    using Play::ping;
    using Play::spawn;
    using Play::madeInLevel;

    void despawn(const std::string& peer, int32_t id) { event(peer, PeerMsgEvent::DESPAWN, id); }
    void event(const std::string& peer, int32_t code, int32_t value) {
        deliver(peer, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(code, value));
    }
    // This player leaves the level, as the world does on a level change, and
    // its next one starts loading.
    void leaveTheLevel() {
        mpc->leaveLevel(level->id);
        mpc->resetLevelData();
    }
};

// Twenty links whose ids sort below an honest peer's each add a spawn every
// frame to their backlog: the honest peer's player object, queued while this
// player loaded, is made within the next frame all the same.
TEST_F(Order, TheBacklogServesEverySenderInTurn) {
    game::World::get_instance()->_maxPlayers = 30;
    std::vector<std::string> ids;
    char id[16];
    for (int i = 0; i < 20; ++i) {
        std::snprintf(id, sizeof id, "u0_%02d", i);
        ids.emplace_back(id);
    }
    const std::string honest = "u0_zz";
    auto all = ids;
    all.push_back(honest);
    connectTo(all);
    for (const auto& p : all) inLevel(p);
    int32_t next = 1;
    for (; next <= 3; ++next)
        for (const auto& p : ids) spawn(p, 5, -next, true);
    spawn(honest, 5, -1, true);
    loadLevel();
    for (int frame = 0; frame < 2 && !copyOf(honest, -1); ++frame, ++next) {
        for (const auto& p : ids) spawn(p, 5, -next, true);
        tick(16);
    }
    EXPECT_TRUE(copyOf(honest, -1));
}

// While this player's level loads, 200 senders each hold 60 words and the
// host its crates: two made, the second taken out, a third made. The load's
// end looks at each sender's first word, not at every word that waits, and
// so does each frame after it while the rest is sorted; the host's words
// come out in the order sent.
TEST_F(Order, ALoadsEndSortsWhatWaitedAFewWordsAFrame) {
    const int senders = 200;
    const int32_t each = 60;
    auto ids = idsOf("uz_", senders);
    auto all = ids;
    all.push_back(LOW);
    game::World::get_instance()->_maxPlayers = senders + 2;
    connectTo(all);
    for (const auto& id : all) inLevel(id);
    ping(LOW);
    util::log::setSink([](const std::string&) {});
    std::vector<std::string> texts;
    for (int32_t i = 1; i <= each; ++i) texts.push_back(spawnText(5, -i, true));
    for (const auto& id : ids)
        for (const auto& text : texts) deliverText(id, text);
    spawn(LOW, 6, -1, false);
    spawn(LOW, 6, -2, false);
    despawn(LOW, -2);
    spawn(LOW, 6, -3, false);
    size_t held = 0;
    for (const auto& id : ids) held += waiting(id);
    ASSERT_GE(held, static_cast<size_t>(senders * each));
    uint64_t before = server::work::looked;
    loadLevel();
    const uint64_t atLoad = server::work::looked - before;
    uint64_t mostInAFrame = 0;
    int frames = 0;
    for (; frames < 1000 && mpc->sortingLanes(); ++frames) {
        before = server::work::looked;
        tick(16);
        mostInAFrame = std::max(mostInAFrame, server::work::looked - before);
    }
    for (int frame = 0; frame < 100 && !copyOf(LOW, -3); ++frame) tick(16);
    util::log::setSink(nullptr);
    EXPECT_LT(atLoad, 8 * all.size()) << "entries looked at by the load's end, with " << held << " words waiting";
    EXPECT_LT(mostInAFrame, held / 10) << "entries looked at by a frame after it";
    EXPECT_FALSE(mpc->sortingLanes()) << "still sorting after " << frames << " frames";
    EXPECT_TRUE(copyOf(LOW, -1));
    EXPECT_FALSE(copyOf(LOW, -2)) << "its despawn went in before its spawn";
    EXPECT_TRUE(copyOf(LOW, -3));
}

// A sender's spawn after the load waits behind its own backlog: a player
// object attached to the last of its queued ones is made, attached, once
// that one has been.
TEST_F(Order, ANewSpawnWaitsBehindItsSendersBacklog) {
    connectTo({LOW});
    inLevel(LOW);
    const auto queued = static_cast<int32_t>(MultiplayerController::SPAWNS_PER_FRAME) + 10;
    for (int32_t i = 1; i <= queued; ++i) spawn(LOW, 5, -i, true);
    loadLevel();
    ASSERT_FALSE(copyOf(LOW, -queued));
    util::log::Capture cap;
    spawn(LOW, 5, -100, true, -queued);
    for (int frame = 0; frame < 3; ++frame) tick(16);
    auto parent = copyOf(LOW, -queued), child = copyOf(LOW, -100);
    ASSERT_TRUE(parent);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->attachedTo.lock(), parent);
    EXPECT_FALSE(cap.contains("cannot find entity to hold attachment"));
}

// A despawn meets the spawn it undoes still waiting: for the host's first
// ping, for this player's level to load, in the backlog after the load. The
// object is not made later, and a spawn of the id sent after the despawn is.
struct Waiting {
    const char* name;
    bool shared;                         // a crate from the host, or a player object
    std::function<void(Order&)> before;  // up to the spawn
    std::function<void(Order&)> after;   // what lets it be made
    friend void PrintTo(const Waiting& row, std::ostream* os) { *os << row.name; }
};

// Spawns enough before it that the next one of the sender waits in the backlog.
constexpr int32_t AHEAD = static_cast<int32_t>(MultiplayerController::SPAWNS_PER_FRAME) + 5;

class DespawnWhileWaiting : public Order, public ::testing::WithParamInterface<Waiting> {};

TEST_P(DespawnWhileWaiting, StopsTheSpawn) {
    const auto& row = GetParam();
    row.before(*this);
    const int32_t cls = row.shared ? 6 : 5;
    spawn(LOW, cls, -7, !row.shared);
    ASSERT_FALSE(copyOf(LOW, -7));
    despawn(LOW, -7);
    row.after(*this);
    EXPECT_FALSE(copyOf(LOW, -7));
    if (!row.shared)
        for (int32_t i = 1; i <= AHEAD; ++i) EXPECT_TRUE(copyOf(LOW, -100 - i)) << i;
    // Sent again after the despawn, the object is made.
    spawn(LOW, cls, -7, !row.shared);
    if (row.shared) ping(LOW);
    EXPECT_TRUE(copyOf(LOW, -7));
}

INSTANTIATE_TEST_SUITE_P(
    Order, DespawnWhileWaiting,
    ::testing::Values(
        Waiting{"HeldForTheHostsFirstPing", true,
                [](Order& t) {
                    t.loadLevel();
                    t.connectTo({Order::LOW});
                    t.inLevel(Order::LOW);
                },
                [](Order& t) { t.ping(Order::LOW); }},
        Waiting{"QueuedWhileThisPlayerLoads", false,
                [](Order& t) {
                    t.connectTo({Order::LOW});
                    t.inLevel(Order::LOW);
                    for (int32_t i = 1; i <= AHEAD; ++i) t.spawn(Order::LOW, 5, -100 - i, true);
                },
                [](Order& t) {
                    t.loadLevel();
                    for (int frame = 0; frame < 3; ++frame) t.tick(16);
                }},
        Waiting{"InTheBacklogAfterTheLoad", false,
                [](Order& t) {
                    t.connectTo({Order::LOW});
                    t.inLevel(Order::LOW);
                    for (int32_t i = 1; i <= AHEAD; ++i) t.spawn(Order::LOW, 5, -100 - i, true);
                    t.loadLevel();
                },
                [](Order& t) {
                    for (int frame = 0; frame < 3; ++frame) t.tick(16);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// Spawns that waited for a level this player left, before it loaded or while
// they were still to be made after it, are not made when that level loads
// again.
class LevelLeft : public Order, public ::testing::WithParamInterface<bool> {};

TEST_P(LevelLeft, ItsQueuedSpawnsAreNotMadeWhenItLoadsAgain) {
    const bool loadedFirst = GetParam();
    connectTo({LOW});
    inLevel(LOW);
    for (int32_t i = 1; i <= 50; ++i) spawn(LOW, 6, -i, false);
    if (loadedFirst) {
        loadLevel();
        ping(LOW);
        tick(16);
        ASSERT_GT(madeInLevel(crate), 0u);
        ASSERT_GT(spawnsWaiting(LOW), 0u);
    }
    leaveTheLevel();  // which despawns what was made of it
    mpc->addPawnSpec(nlohmann::ordered_json{
        {"entityClass", 5}, {"x", 64}, {"y", 32}, {"id", 70}, {"levelId", level->id}, {"name", "me"}});
    mpc->onLevelLoaded();
    inLevel(LOW);
    ping(LOW);
    for (int frame = 0; frame < 5; ++frame) tick(16);
    EXPECT_EQ(madeInLevel(crate), 0u);
    EXPECT_EQ(waiting(LOW), 0u);
}

INSTANTIATE_TEST_SUITE_P(Order, LevelLeft, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "InItsBacklog" : "BeforeItLoaded");
});

}  // namespace
}  // namespace mptest
