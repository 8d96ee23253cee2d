// A wait keeps each object's newest word: what an honest host sends while a
// sender's inbox waits (for its first ping, for its link's place in a full
// game, for this player's load) is a word about objects, and each object here
// ends where the host has it, holding its last values, however long the wait
// and however many words the wait gathered. The host here plays as one does:
// its full state at the join (its spawns, then a state naming every shared
// object), then states naming only what moved, every 48 ms; a ping on its own
// 2-s cycle; every value again every 4 s.

#include "ScriptedPeers.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "logic/triggers/KeyHandler.h"
#include "messages/PeerMsgKeypress.h"
#include "messages/PeerMsgMouseClick.h"
#include "messages/PeerMsgSharedVal.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"

namespace mptest {
namespace {

using server::MultiplayerController;
using server::PeerMsg;

// One frame of the game, and a host's state every third one, as a host
// sends them every 50 ms.
constexpr int64_t WORDS_FRAME_MS = 16;
constexpr int STATE_FRAMES = 3;
constexpr int64_t PING_MS = 2000;
constexpr int64_t VALUES_MS = 4000;

class Words : public Play {
protected:
    // A state from the peer: each entry an object as the sender names it,
    // with its x (y is 10). Its frame counts on from the last.
    void stateOf(const std::string& from, const std::vector<std::pair<int32_t, int32_t>>& entries) {
        auto s = std::make_shared<server::PeerMsgState>(++peerFrame, nullptr, server::PeerMsgState::Sources{});
        for (auto [id, x] : entries) {
            s->eid->push_back(id);
            s->x->push_back(x);
            s->y->push_back(10);
            s->av->push_back(0);
            s->r->push_back(0);
        }
        deliver(from, PeerMsg::ENTITY_STATE, s);
    }
    void value(const std::string& from, int32_t id, int32_t index, int32_t v) {
        deliver(from, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(id, index, v));
    }
    // The host's value of a crate's node in a round of its values.
    static int32_t roundValue(int32_t crate, int32_t node, int64_t round) {
        return static_cast<int32_t>(round * 10000 + crate * 3 + node);
    }
    // The round's values of crates -from to -to, each node's.
    void sendRound(const std::string& from, int32_t first, int32_t last, int32_t nodes, int64_t round) {
        for (int32_t i = first; i <= last; ++i)
            for (int32_t k = 0; k < nodes; ++k) value(from, -i, k, roundValue(i, k, round));
    }
    // Of the peer's crates -1 to -n: how many are made here, how many hold
    // each node's value of the round, and the first that do not.
    struct ValuesHeld {
        size_t made = 0, right = 0;
        std::string wrong;
    };
    ValuesHeld valuesHeld(const std::string& peer, int32_t crates, const std::vector<std::string>& nodes, int64_t round) {
        auto registry = util::NetworkRegistry::get_instance();
        ValuesHeld held;
        for (int32_t i = 1; i <= crates; ++i) {
            auto copy = copyOf(peer, -i);
            if (!copy) continue;
            ++held.made;
            bool all = true;
            for (size_t k = 0; k < nodes.size(); ++k) {
                const auto& values = registry->nodes.at(nodes[k]).values;
                auto v = values.find(copy->get_id());
                all = all && v != values.end() && v->second == roundValue(i, static_cast<int32_t>(k), round);
            }
            if (all)
                ++held.right;
            else if (held.wrong.size() < 200)
                held.wrong += " " + std::to_string(-i);
        }
        return held;
    }
    // The x the states applied here put the object at (its ghost's), none
    // before the first.
    static std::optional<int32_t> standsAt(const std::shared_ptr<core::Entity>& o) {
        if (!o || !o->netSprite) return std::nullopt;
        return static_cast<int32_t>(o->netSprite->get_x()) + 16;
    }
    static std::shared_ptr<core::Entity> placed(int32_t id) {
        auto& entities = util::NetworkRegistry::get_instance()->entities;
        auto it = entities.find(id);
        return it == entities.end() ? nullptr : it->second;
    }
    // The peer's run-time objects -1 to -n that do not stand at want(i), listed.
    std::string notWhereTheyStand(const std::string& peer, int32_t n, const std::function<int32_t(int32_t)>& want,
                                  size_t& right) {
        std::string wrong;
        right = 0;
        for (int32_t i = 1; i <= n; ++i) {
            auto at = standsAt(copyOf(peer, -i));
            if (at == want(i)) {
                ++right;
                continue;
            }
            wrong += " " + std::to_string(-i) + "@" + (at ? std::to_string(*at) : std::string("none"));
        }
        return wrong;
    }
    // The game's full: one other player plays, and the peer's link, reported
    // open, waits for its place.
    void linkWaitsInAFullGame(const std::string& peer) {
        game::World::get_instance()->_maxPlayers = 2;
        connectTo({FULL});
        inLevel(FULL);
        listed(peer);
        opens(peer);
        ASSERT_FALSE(linked(peer));
        ASSERT_TRUE(server::PeerTables::get().waitingLinks.count(peer));
    }
    // The other player leaves: the waiting link is taken.
    void placeFrees(const std::string& peer) {
        closes(FULL);
        ASSERT_TRUE(linked(peer));
    }

    static constexpr const char* FULL = "uy";
    int32_t peerFrame = 5000;
};

// --- a joiner sees what the host has ---

// 50 placed crates, 81 to 130, that the host moved before this player joined,
// and 5 run-time crates. At the join the host sends the crates' spawns and,
// a frame later, a state naming every shared object with its player object;
// the run-time crates move two states more, then rest; its player object
// walks on. Its first ping comes at the row's time of its 2-s cycle. 3 s
// after the join every crate stands where the host has it.
struct JoinRow {
    const char* name;
    int64_t firstPingMs;
    int32_t runTime;  // crates
    friend void PrintTo(const JoinRow& row, std::ostream* os) { *os << row.name; }
};

class AJoiner : public Words, public ::testing::WithParamInterface<JoinRow> {};

TEST_P(AJoiner, SeesEachCrateWhereTheHostHasIt3sAfterTheJoin) {
    const auto& row = GetParam();
    constexpr int32_t PLACED = 50, FIRST = 81;
    me = place(hero, 70, "me", 64, 32);
    me->isMine = true;
    mpc->addPawnSpec(nlohmann::ordered_json{
        {"entityClass", 5}, {"x", 64}, {"y", 32}, {"id", 70}, {"levelId", level->id}, {"name", "me"}});
    me->updateNetworking();
    for (int32_t i = 0; i < PLACED; ++i) place(crate, FIRST + i, "crate", 200, 40)->updateNetworking();
    mpc->onLevelLoaded();
    connectTo({LOW});
    inLevel(LOW);
    for (int32_t i = 1; i <= row.runTime; ++i) spawn(LOW, 6, -i, false);
    auto placedX = [](int32_t id) { return 500 + id; };
    auto runTimeX = [](int32_t i, int frame) { return 700 + 10 * i + frame; };
    constexpr int MOVING = 3 * STATE_FRAMES;  // the run-time crates' last state is before this frame
    int lastMove = 0;
    for (int f = 0; f * WORDS_FRAME_MS <= 3000; ++f) {
        const int64_t t = f * WORDS_FRAME_MS;
        if (t >= row.firstPingMs && (t - row.firstPingMs) % PING_MS == 0) ping(LOW);
        if (f % STATE_FRAMES == 1) {
            std::vector<std::pair<int32_t, int32_t>> moved;
            if (f == 1)
                for (int32_t i = 0; i < PLACED; ++i) moved.emplace_back(FIRST + i, placedX(FIRST + i));
            if (f < MOVING) {
                for (int32_t i = 1; i <= row.runTime; ++i) moved.emplace_back(-i, runTimeX(i, f));
                lastMove = f;
            }
            moved.emplace_back(70, 100 + f);
            stateOf(LOW, moved);
        }
        tick(WORDS_FRAME_MS);
    }
    size_t right = 0;
    std::string wrong;
    for (int32_t i = 0; i < PLACED; ++i) {
        auto at = standsAt(placed(FIRST + i));
        if (at == placedX(FIRST + i))
            ++right;
        else
            wrong += " " + std::to_string(FIRST + i);
    }
    EXPECT_EQ(right, static_cast<size_t>(PLACED)) << "placed crates not where the host has them:" << wrong;
    wrong = notWhereTheyStand(LOW, row.runTime, [&](int32_t i) { return runTimeX(i, lastMove); }, right);
    EXPECT_EQ(right, static_cast<size_t>(row.runTime)) << "run-time crates not where the host has them:" << wrong;
}

INSTANTIATE_TEST_SUITE_P(
    Words, AJoiner,
    ::testing::Values(JoinRow{"FirstPingBeforeTheState", 0, 5}, JoinRow{"FirstPingAt912", 912, 5},
                      JoinRow{"FirstPingAt1008", 1008, 5}, JoinRow{"FirstPingAt1952", 1952, 5},
                      JoinRow{"NoRunTimeCratesFirstPingAt912", 912, 0},
                      JoinRow{"NoRunTimeCratesFirstPingAt1952", 1952, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a wait keeps each object's newest state ---

// 40 run-time crates that come to rest one by one: the host spawns them at
// the join, and its k-th state names those still moving, k to 40, so that
// crate i is named last in state i (crate 1 in its first state only, never
// again). Whatever the sender's inbox waited for, and however long, each
// crate ends where the host's last word on it put it.
struct RestRow {
    const char* name;
    int64_t firstPingMs;
    int64_t linkWaitsMs;  // in a full game, from the join
    int64_t loadMs;       // this player loads the level from before the join
    friend void PrintTo(const RestRow& row, std::ostream* os) { *os << row.name; }
};

class CratesComingToRest : public Words, public ::testing::WithParamInterface<RestRow> {};

TEST_P(CratesComingToRest, EachEndsWhereItsLastStatePutIt) {
    const auto& row = GetParam();
    constexpr int32_t CRATES = 40;
    if (row.loadMs) {
        connectTo({LOW});
    } else {
        loadLevel();
        if (row.linkWaitsMs) {
            linkWaitsInAFullGame(LOW);
        } else {
            connectTo({LOW});
        }
    }
    inLevel(LOW);
    for (int32_t i = 1; i <= CRATES; ++i) spawn(LOW, 6, -i, false);
    auto lastX = [](int32_t i) { return 1000 + 11 * i; };
    const int64_t end = std::max({int64_t{CRATES} * STATE_FRAMES * WORDS_FRAME_MS, row.linkWaitsMs, row.loadMs}) + 3000;
    int k = 0;
    for (int f = 0; f * WORDS_FRAME_MS <= end; ++f) {
        const int64_t t = f * WORDS_FRAME_MS;
        if (row.loadMs && t == row.loadMs / WORDS_FRAME_MS * WORDS_FRAME_MS) loadLevel();
        if (row.linkWaitsMs && t == row.linkWaitsMs / WORDS_FRAME_MS * WORDS_FRAME_MS) placeFrees(LOW);
        if (t >= row.firstPingMs && (t - row.firstPingMs) % PING_MS == 0) ping(LOW);
        if (f % STATE_FRAMES == 1 && k < CRATES) {
            ++k;
            std::vector<std::pair<int32_t, int32_t>> moving;
            for (int32_t i = k; i <= CRATES; ++i) moving.emplace_back(-i, 1000 + 10 * k + i);
            stateOf(LOW, moving);
        }
        tick(WORDS_FRAME_MS);
    }
    ASSERT_TRUE(linked(LOW));
    size_t right = 0;
    auto wrong = notWhereTheyStand(LOW, CRATES, lastX, right);
    EXPECT_EQ(right, static_cast<size_t>(CRATES)) << "crates not where their last state put them:" << wrong;
    // The crate the host moved once, in its first state, and never named again.
    EXPECT_EQ(standsAt(copyOf(LOW, -1)), lastX(1));
}

INSTANTIATE_TEST_SUITE_P(
    Words, CratesComingToRest,
    ::testing::Values(RestRow{"FirstPingAt1950", 1952, 0, 0}, RestRow{"ALinkWaiting30sInAFullGame", 608, 30000, 0},
                      RestRow{"AThreeSecondLoadThenTheBacklog", 608, 0, 3000},
                      RestRow{"ControlFirstPingAt600", 608, 0, 0}, RestRow{"ControlA600msLoad", 608, 0, 600}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a wait keeps each object's newest value ---

// A host at the cap of 1,000 crates with 3 shared values each, whose link
// waits in a full game: 995 crates at the join and 5 more at 29 s, every
// value sent again, changed, every 4 s, a ping every 2 s. When the place
// frees, every crate is made at the host's next ping and holds each of its
// last values before the next round could mend them. The game runs a frame
// a second meanwhile: nothing here depends on more.
class ACappedHost : public Words, public ::testing::WithParamInterface<int64_t> {};

TEST_P(ACappedHost, KeepsEveryCrateAndEveryLastValueOverTheWait) {
    const int64_t waitMs = GetParam();
    constexpr int32_t CRATES = static_cast<int32_t>(MultiplayerController::MAX_PEER_OBJECTS), LATE = 5, NODES = 3;
    auto registry = util::NetworkRegistry::get_instance();
    const std::vector<std::string> nodes{"00000000000000a1", "00000000000000a2", "00000000000000a3"};
    for (const auto& id : nodes) registry->registerNode(id, nullptr);
    loadLevel();
    linkWaitsInAFullGame(LOW);
    inLevel(LOW);
    int32_t spawned = 0;
    auto sendValues = [&](int32_t from, int32_t to, int64_t round) { sendRound(LOW, from, to, NODES, round); };
    for (; spawned < CRATES - LATE; ++spawned) spawn(LOW, 6, -(spawned + 1), false);
    sendValues(1, spawned, 0);
    int64_t round = 0;
    for (int64_t t = 1000; t <= waitMs; t += 1000) {
        display::Clock::advance(1000);
        ++game::World::frame;
        if (t == 29000) {
            for (; spawned < CRATES; ++spawned) spawn(LOW, 6, -(spawned + 1), false);
            sendValues(CRATES - LATE + 1, CRATES, round);
        }
        if (t % PING_MS == 0) ping(LOW);
        if (t % VALUES_MS == 0) sendValues(1, spawned, ++round);
        mpc->think();
    }
    // The place frees just after a round of values; the host's next ping
    // comes on its cycle, and the check is before its next round.
    display::Clock::advance(500);
    placeFrees(LOW);
    for (int64_t t = waitMs + 500; t < waitMs + 2500; t += WORDS_FRAME_MS) {
        if (t % PING_MS < WORDS_FRAME_MS) ping(LOW);
        tick(WORDS_FRAME_MS);
    }
    const auto [made, right, wrong] = valuesHeld(LOW, CRATES, nodes, round);
    EXPECT_EQ(made, static_cast<size_t>(CRATES));
    for (int32_t i = CRATES - LATE + 1; i <= CRATES; ++i) EXPECT_TRUE(copyOf(LOW, -i)) << "spawned at 29 s: " << -i;
    EXPECT_EQ(right, static_cast<size_t>(CRATES)) << "crates without each of their last values:" << wrong;
}

INSTANTIATE_TEST_SUITE_P(Words, ACappedHost, ::testing::Values(int64_t{120000}, int64_t{600000}),
                         [](const auto& info) { return std::to_string(info.param / 60000) + "MinuteWait"; });

// --- a wait follows the sender's live objects ---

// The capped host of above, whose link waits 12 minutes in a full game while
// a networked emitter of its makes 15 particles a second: each spawned,
// named in a state and given a value, and despawned a second later. It moves
// every crate at 1 and at 11 minutes, spawns 5 more crates at 11 minutes, and
// sends every value again each minute. What waits stays within the host's
// live objects (no kept despawn, no particle's state or value), and once the
// place frees every crate is made, stands where the host last put it and
// holds its last values; no particle is ever made.
TEST_F(Words, AnEmittersParticlesLeaveNothingWaitingBehindThem) {
    constexpr int32_t CRATES = static_cast<int32_t>(MultiplayerController::MAX_PEER_OBJECTS), LATE = 5, NODES = 3;
    constexpr int32_t PER_SECOND = 15;
    constexpr int64_t WAIT_MS = 12 * 60000;
    auto registry = util::NetworkRegistry::get_instance();
    const std::vector<std::string> nodes{"00000000000000e1", "00000000000000e2", "00000000000000e3"};
    for (const auto& id : nodes) registry->registerNode(id, nullptr);
    loadLevel();
    linkWaitsInAFullGame(LOW);
    inLevel(LOW);
    auto despawn = [&](int32_t id) {
        deliver(LOW, PeerMsg::EVENT, std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::DESPAWN, id));
    };
    auto sendValues = [&](int32_t from, int32_t to, int64_t round) { sendRound(LOW, from, to, NODES, round); };
    auto moveAll = [&](int32_t to, int32_t base) {
        std::vector<std::pair<int32_t, int32_t>> entries;
        for (int32_t i = 1; i <= to; ++i) entries.emplace_back(-i, base + i);
        stateOf(LOW, entries);
    };
    int32_t spawned = 0;
    for (; spawned < CRATES - LATE; ++spawned) spawn(LOW, 6, -(spawned + 1), false);
    sendValues(1, spawned, 0);
    moveAll(spawned, 500);
    ping(LOW);
    const size_t afterFull = waiting(LOW);
    const size_t bytesAfterFull = server::PeerTables::get().usedBy(server::Budget::Inbox, LOW);
    // What one second of particles and 5 late crates may add at most.
    const size_t roomItems = LATE * (1 + NODES) + 3 * PER_SECOND + 4;
    size_t most = afterFull, mostBytes = bytesAfterFull;
    int64_t round = 0;
    int32_t nextParticle = -5000;
    std::vector<int32_t> alive;
    for (int64_t t = 1000; t <= WAIT_MS; t += 1000) {
        display::Clock::advance(1000);
        ++game::World::frame;
        for (int32_t id : alive) despawn(id);
        alive.clear();
        for (int32_t p = 0; p < PER_SECOND; ++p, --nextParticle) {
            spawn(LOW, 6, nextParticle, false);
            stateOf(LOW, {{nextParticle, 77}});
            value(LOW, nextParticle, 0, 1);
            alive.push_back(nextParticle);
        }
        if (t == 11 * 60000) {
            for (; spawned < CRATES; ++spawned) spawn(LOW, 6, -(spawned + 1), false);
            sendValues(CRATES - LATE + 1, CRATES, round);
        }
        if (t == 60000) moveAll(spawned, 2000);
        if (t == 11 * 60000) moveAll(spawned, 4000);
        if (t % PING_MS == 0) ping(LOW);
        if (t % 60000 == 0) sendValues(1, spawned, ++round);
        most = std::max(most, waiting(LOW));
        mostBytes = std::max(mostBytes, server::PeerTables::get().usedBy(server::Budget::Inbox, LOW));
        mpc->think();
    }
    EXPECT_LE(most, afterFull + roomItems) << "what waits grew with the particles";
    EXPECT_LE(mostBytes, bytesAfterFull + 64 * 1024) << "what waits grew with the particles";
    // The last particles go before the place frees, as the emitter's do.
    for (int32_t id : alive) despawn(id);
    display::Clock::advance(500);
    placeFrees(LOW);
    for (int64_t t = WAIT_MS + 500; t < WAIT_MS + 2500; t += WORDS_FRAME_MS) {
        if (t % PING_MS < WORDS_FRAME_MS) ping(LOW);
        tick(WORDS_FRAME_MS);
    }
    const auto [made, right, wrong] = valuesHeld(LOW, CRATES, nodes, round);
    size_t standing = 0;
    for (int32_t i = 1; i <= CRATES; ++i) standing += standsAt(copyOf(LOW, -i)) == 4000 + i ? 1 : 0;
    EXPECT_EQ(made, static_cast<size_t>(CRATES));
    EXPECT_EQ(standing, static_cast<size_t>(CRATES)) << "crates not where the host last put them";
    EXPECT_EQ(right, static_cast<size_t>(CRATES)) << "crates without each of their last values:" << wrong;
    EXPECT_EQ(mapped(LOW), static_cast<size_t>(CRATES) + 1) << "particles were made, or crates lost";
    EXPECT_EQ(waiting(LOW), 0u);
}

// --- what a player sends for its copies during this player's load ---

// While this player loads for a second, a player in the level sends a value,
// a click and a state for its placed player object, and a key: the copy of
// that object, made when the load ends, holds the value, has the click
// waiting and stands where the state put it; the key is held down.
TEST_F(Words, WordsForACopyOfAPlacedPlayerObjectDuringALoadLandOnIt) {
    auto registry = util::NetworkRegistry::get_instance();
    const std::string node = "00000000000000a1";
    registry->registerNode(node, nullptr);
    connectTo({LOW});
    inLevel(LOW);
    ping(LOW);
    for (int f = 0; f < 10; ++f) tick(WORDS_FRAME_MS);
    value(LOW, 70, 0, 7);
    deliver(LOW, PeerMsg::MOUSE_CLICK, std::make_shared<server::PeerMsgMouseClick>(1, false, 70));
    stateOf(LOW, {{70, 333}});
    deliver(LOW, PeerMsg::KEYBOARD, std::make_shared<server::PeerMsgKeypress>(39, 0, true));
    for (int f = 0; f < 1000 / WORDS_FRAME_MS; ++f) tick(WORDS_FRAME_MS);
    loadLevel();
    tick(WORDS_FRAME_MS);
    auto copy = copyOf(LOW, 70);
    ASSERT_TRUE(copy);
    const auto& values = registry->nodes.at(node).values;
    auto v = values.find(copy->get_id());
    EXPECT_TRUE(v != values.end() && v->second == 7) << "the value did not land on the copy";
    auto click = registry->netMouseClicks.find(LOW);
    EXPECT_TRUE(click != registry->netMouseClicks.end() && click->second.entityId == copy->get_id())
        << "the click did not land on the copy";
    EXPECT_EQ(standsAt(copy), 333);
    EXPECT_TRUE(ui::KeyHandler::remoteKeyStates[LOW][39].down);
}

}  // namespace
}  // namespace mptest
