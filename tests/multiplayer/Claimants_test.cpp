// Who may host: a sender's shared spawns and what it sent after them wait
// for it to show that it hosts only while it still may, a wait that ended is
// forgotten, and when the inboxes are full the host (known, or before one is
// known the lowest id that claims the duty) keeps what it sent while others
// give way.

#include "ScriptedPeers.h"

#include <cstdio>

#include "logic/triggers/KeyHandler.h"
#include "messages/PeerMsgKeypress.h"
#include "messages/PeerMsgSpawn.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"

namespace mptest {
namespace {

using server::MultiplayerController;
using server::PeerMsg;
using server::PeerTables;

constexpr int64_t FRAME_MS = 16;
constexpr int32_t HOSTS_CRATES = static_cast<int32_t>(MultiplayerController::MAX_PEER_OBJECTS);

class Claimants : public Play {
public:
    using Play::LOW;

protected:
    void key(const std::string& from, int32_t code, bool down) {
        deliver(from, PeerMsg::KEYBOARD, std::make_shared<server::PeerMsgKeypress>(code, 0, down));
    }
    bool keyDown(const std::string& from, int32_t code) {
        auto& states = ui::KeyHandler::remoteKeyStates;
        auto it = states.find(from);
        if (it == states.end()) return false;
        auto k = it->second.find(code);
        return k != it->second.end() && k->second.down;
    }
    static size_t usedBy(const std::string& peer) {
        return PeerTables::get().usedBy(PeerTables::Budget::Inbox, peer);
    }
    // Crates -1 to -n of the peer made here.
    size_t cratesOf(const std::string& peer, int32_t n) {
        size_t made = 0;
        for (int32_t i = 1; i <= n; ++i) made += copyOf(peer, -i) ? 1 : 0;
        return made;
    }
    // This player leaves the level, as the world does on a level change, and
    // its next one (here the same) starts loading.
    void leaveTheLevel() {
        mpc->leaveLevel(level->id);
        mpc->resetLevelData();
    }
    // The level that loads after a change, its placed player object listed again.
    void nextLevelLoaded() {
        mpc->addPawnSpec(nlohmann::ordered_json{
            {"entityClass", 5}, {"x", 64}, {"y", 32}, {"id", 70}, {"levelId", level->id}, {"name", "me"}});
        mpc->onLevelLoaded();
    }
};

// --- two hosts meet ---

// This player hosts when another host's links open to it, whose id sorts
// above: the other cannot win the election. Its full state (its crates, its
// player object) and its ping come; then a key. The key is handled within a
// frame or two of its arrival, its player object is made at once, and its
// crates are never made as copies of its (they are taken over at its ping).
TEST_F(Claimants, TheWinnerOfTwoHostsHandlesTheLosersKeyAtOnce) {
    loadLevel();
    connectTo({HIGH});
    host()->elect();  // nobody below: this player hosts
    ASSERT_TRUE(mpc->isHost());
    inLevel(HIGH);
    for (int32_t i = 1; i <= 3; ++i) spawn(HIGH, 6, -i, false);
    spawn(HIGH, 5, -10, true);
    ping(HIGH);
    tick(FRAME_MS);
    EXPECT_TRUE(copyOf(HIGH, -10)) << "the loser's player object waits";
    key(HIGH, 39, true);
    int frames = 0;
    for (; frames < 2 && !keyDown(HIGH, 39); ++frames) tick(FRAME_MS);
    EXPECT_TRUE(keyDown(HIGH, 39)) << "the loser's key waits";
    EXPECT_TRUE(mpc->isHost());
    runFor(12);
    EXPECT_EQ(cratesOf(HIGH, 3), 0u);
    EXPECT_EQ(waiting(HIGH), 0u);
}

// A claimant below this player's id that never shows it hosts: the crates
// of its full state, and the key behind them, wait one host's wait in all,
// not one for each crate in turn.
TEST_F(Claimants, WhatFollowsAClaimantsCratesWaitsOneHostsWait) {
    const std::string claimant = "u0b";
    loadLevel();
    connectTo({claimant});
    ASSERT_LT(claimant, localUser());
    inLevel(claimant);
    for (int32_t i = 1; i <= 3; ++i) spawn(claimant, 6, -i, false);
    key(claimant, 39, true);
    runFor(static_cast<double>(MultiplayerController::HOST_WAIT_MS) / 1000 + 1);
    EXPECT_TRUE(keyDown(claimant, 39)) << "the key waited a host's wait for each crate before it";
    EXPECT_EQ(cratesOf(claimant, 3), 0u);
    EXPECT_EQ(waiting(claimant), 0u);
}

// A peer below this player's id whose crate went unmade once takes over as
// host later: 70 s after, the host leaves and it takes over, and its next
// crate, sent just before its first ping as host, waits for that ping and is
// made. It lost a meeting of two hosts (the known host sorts below it: its
// crate is dropped), or its crate waited in vain for it to show it hosts
// while nobody pinged; the control never lost its crate.
enum class FirstCrate { Made, LostAMeeting, WaitedInVain };

const char* nameOf(FirstCrate first) {
    switch (first) {
    case FirstCrate::Made: return "Control";
    case FirstCrate::LostAMeeting: return "ThatLostAMeeting";
    case FirstCrate::WaitedInVain: return "ThatWaitedInVain";
    }
    return "";
}
void PrintTo(FirstCrate first, std::ostream* os) { *os << nameOf(first); }

class ALaterHost : public Claimants, public ::testing::WithParamInterface<FirstCrate> {};

TEST_P(ALaterHost, HasItsCrateMadeAtItsPing) {
    const auto first = GetParam();
    const std::string known = "u0a", later = "u0b";  // both below this player's id
    loadLevel();
    connectTo({known, later});
    ASSERT_LT(later, localUser());
    inLevel(known);
    inLevel(later);
    if (first == FirstCrate::WaitedInVain) {
        spawn(later, 6, -1, false);
        runFor(static_cast<double>(MultiplayerController::HOST_WAIT_MS) / 1000 + 1);
        EXPECT_EQ(waiting(later), 0u);
    }
    ping(known);
    if (first == FirstCrate::LostAMeeting) {
        // Its crate and ping as the host it was.
        spawn(later, 6, -1, false);
        ping(later);
    }
    for (int s = 0; s < 70; s += 2) {
        runFor(2, 500);
        ping(known);
    }
    EXPECT_EQ(host()->believedHost, known);
    EXPECT_FALSE(copyOf(later, -1));
    leaveLevel(known);
    spawn(later, 6, -2, false);
    runFor(0.5);
    ping(later);
    tick(FRAME_MS);
    EXPECT_EQ(host()->believedHost, later);
    EXPECT_TRUE(copyOf(later, -2)) << "the new host's crate was not made at its ping";
}

INSTANTIATE_TEST_SUITE_P(Claimants, ALaterHost,
                         ::testing::Values(FirstCrate::Made, FirstCrate::LostAMeeting, FirstCrate::WaitedInVain),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// --- the host keeps its crates against attackers ---

// Attackers, linked and in the level, whose ids sort above the host's or
// below it: each sends a shared spawn (claiming the duty) and then its
// flood, of spawns or of long messages, half of them before the host's
// thousand crates and half after. Whether this player has just changed level
// (the host, answering its announcement at once, announces itself only on
// its 4-s cycle), loads the level for the first time, or has it loaded with
// no host known yet, the host's ping and announcement get in, it is believed,
// and all of its crates are made: those the full budget cut come again with
// its full state, which this player asks for once nothing of it waits. Some
// rows also have the host known before the flood: then it gives way to
// nobody, within its share or above it. Others flood over links that wait
// (the game is full): what those hold runs out, as a claim's does. Every
// crate is made within 10 s of the host's ping, counted in frames.
struct Attack {
    const char* name;
    int attackers;
    int spawnsEach;  // shared spawns of distinct ids
    int largeEach;   // messages of the longest text
    bool fill;       // then smaller ones up to the attacker's own bound
    bool levelChange;
    bool loading;
    bool below = false;  // the attackers' ids sort below the host's
    int fillChars = 4096;  // the text of each of the smaller messages
    int crates = HOSTS_CRATES;  // the host's
    bool hostKnown = false;     // the host pinged before the flood
    bool waitingLinks = false;  // the attackers' links wait: the game has room for the host only
    int heldPerMille = 0;       // then each tops up to this much of its fair share, by the smaller messages
    int64_t withinMs = 10000;   // of the host's ping, in frames, for every crate
    friend void PrintTo(const Attack& row, std::ostream* os) { *os << row.name; }
};

class AttackedHost : public Claimants, public ::testing::WithParamInterface<Attack> {};

TEST_P(AttackedHost, KeepsAllOfItsCrates) {
    const auto& row = GetParam();
    game::World::get_instance()->_maxPlayers = row.waitingLinks ? 2 : row.attackers + 2;
    auto attackers = idsOf(row.below ? "a_" : "uz_", row.attackers);
    // The host's link opens first: it takes the game's one place.
    std::vector<std::string> all{LOW};
    all.insert(all.end(), attackers.begin(), attackers.end());
    if (row.levelChange) {
        loadLevel();
        connectTo(all);
        inLevel(LOW);
        ping(LOW);
        tick(FRAME_MS);
        leaveTheLevel();
    } else {
        if (!row.loading) loadLevel();
        connectTo(all);
        inLevel(LOW);
        if (row.hostKnown) {
            ping(LOW);
            tick(FRAME_MS);
            ASSERT_EQ(host()->believedHost, std::optional<std::string>(LOW));
        }
    }
    if (row.waitingLinks)
        for (const auto& a : attackers) ASSERT_FALSE(linked(a)) << a;
    std::vector<std::string> spawns;
    for (int32_t i = 1; i <= std::max(row.spawnsEach, 1); ++i) spawns.push_back(spawnText(6, -i, false));
    const auto large = junkText(server::PeerController::MAX_MESSAGE_TEXT),
               small = junkText(static_cast<size_t>(row.fillChars));
    const int32_t crates = row.crates;
    auto attack = [&](size_t from, size_t to) {
        for (size_t a = from; a < to; ++a) {
            inLevel(attackers[a]);
            for (const auto& text : spawns) deliverText(attackers[a], text);
            for (int m = 0; m < row.largeEach; ++m) deliverText(attackers[a], large);
            // Up to its own bound, by smaller messages.
            if (row.fill)
                for (size_t before = 0; before != waiting(attackers[a]);) {
                    before = waiting(attackers[a]);
                    deliverText(attackers[a], small);
                }
            // Up to the part of its fair share, the host counted among the senders.
            const size_t target = PeerTables::MAX_INBOX_ALL / (attackers.size() + 1) *
                                  static_cast<size_t>(row.heldPerMille) / 1000;
            for (size_t before = SIZE_MAX; before != waiting(attackers[a]) && usedBy(attackers[a]) < target;) {
                before = waiting(attackers[a]);
                deliverText(attackers[a], small);
            }
        }
    };
    attack(0, attackers.size() / 2);
    for (int32_t i = 1; i <= crates; ++i) spawn(LOW, 6, -i, false);
    attack(attackers.size() / 2, attackers.size());
    EXPECT_GT(PeerTables::get().inboxBytes(), PeerTables::MAX_INBOX_ALL - PeerTables::MAX_INBOX);
    const bool loading = row.levelChange || row.loading;
    if (loading) {
        for (int f = 0; f < 1000 / FRAME_MS; ++f) tick(FRAME_MS);
        if (row.levelChange)
            nextLevelLoaded();
        else
            loadLevel();
    }
    for (int f = 0; f < 1500 / FRAME_MS; ++f) tick(FRAME_MS);
    sent();
    if (row.levelChange) inLevel(LOW);
    ping(LOW);
    // The host, as any, answers a player that asks again with its full
    // state and the word that ends it: this player asks when the budget cut
    // the host's words.
    auto answerEntries = [&] {
        for (const auto& s : sent()) {
            auto ev = std::dynamic_pointer_cast<server::PeerMsgEvent>(s.payload);
            if (s.type != PeerMsg::EVENT || s.peer != LOW || !ev || ev->event != server::PeerMsgEvent::ASK_AGAIN) continue;
            for (int32_t i = 1; i <= crates; ++i) spawn(LOW, 6, -i, false);
            deliver(LOW, PeerMsg::EVENT,
                    std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::ANSWER_END, level->id));
        }
    };
    const int frames = static_cast<int>(row.withinMs / FRAME_MS);
    for (int f = 0; f < frames && cratesOf(LOW, crates) < static_cast<size_t>(crates); ++f) {
        tick(FRAME_MS);
        answerEntries();
    }
    EXPECT_EQ(host()->believedHost, std::optional<std::string>(LOW)) << "the host's ping or announcement was refused";
    EXPECT_EQ(cratesOf(LOW, crates), static_cast<size_t>(crates));
}

// Long messages of nearly an attacker's own bound.
constexpr int FILLS = static_cast<int>(PeerTables::MAX_INBOX / (server::PeerController::MAX_MESSAGE_TEXT * 3 / 4)) - 1;

INSTANTIATE_TEST_SUITE_P(
    Claimants, AttackedHost,
    ::testing::Values(Attack{"EightAfterALevelChange", 8, 1, FILLS, true, true, false},
                      Attack{"TwelveAfterALevelChange", 12, 1, FILLS, true, true, false},
                      Attack{"TwelveOnAFirstVisitLoad", 12, 1, FILLS, true, false, true},
                      // Long messages of a taken link pass at once outside a load: they name
                      // none of the shared objects that wait.
                      Attack{"TwoHundredWithLongMessagesDuringALoad", 200, 1, 2, false, false, true},
                      Attack{"ThreeHundredHolding380SpawnsBeforeTheFirstPing", 300, 380, 0, false, false, false},
                      Attack{"ThreeHundredHolding380SpawnsDuringALoad", 300, 380, 0, false, false, true},
                      Attack{"EightBelowAfterALevelChange", 8, 1, FILLS, true, true, false, true},
                      Attack{"TwelveBelowAfterALevelChange", 12, 1, FILLS, true, true, false, true},
                      Attack{"TwelveBelowOnAFirstVisitLoad", 12, 1, FILLS, true, false, true, true},
                      Attack{"TwoHundredBelowWithLongMessagesDuringALoad", 200, 1, 2, false, false, true, true},
                      Attack{"ThreeHundredBelowHolding380SpawnsBeforeTheFirstPing", 300, 380, 0, false, false, false,
                             true},
                      Attack{"ThreeHundredBelowHolding380SpawnsDuringALoad", 300, 380, 0, false, false, true, true},
                      // Messages of 2,000 characters fill the budget to the byte.
                      Attack{"EightFillingToTheByteAfterALevelChange", 8, 1, 0, true, true, false, false, 2000},
                      Attack{"EightFillingToTheByteAfterALevelChangeA100CrateHost", 8, 1, 0, true, true, false, false,
                             2000, 100},
                      Attack{"EightBelowFillingToTheByteAfterALevelChange", 8, 1, 0, true, true, false, true, 2000},
                      Attack{"EightBelowFillingToTheByteAfterALevelChangeA100CrateHost", 8, 1, 0, true, true, false,
                             true, 2000, 100},
                      // The host known before this player's load, each attacker holding about its share
                      // or a little more: none of the host's words is cut, so its crates are made as the
                      // backlog goes, within a second of its ping.
                      Attack{"ThreeHundredBelowHolding380SpawnsDuringALoadAgainstAKnownHost", 300, 380, 0, false,
                             false, true, true, 4096, HOSTS_CRATES, true, false, 0, 1000},
                      Attack{"ThreeHundredEachALittleOverItsShareDuringALoadAgainstAKnownHost", 300, 1, 0, false,
                             false, true, false, 512, HOSTS_CRATES, true, false, 1050, 1000},
                      // Links that wait hold the budget full, the host not known yet.
                      Attack{"NineHundredNinetyWaitingLinksEachJustUnderItsShare", 990, 1, 0, false, false, false, false,
                             256, HOSTS_CRATES, false, true, 980},
                      Attack{"ThreeHundredWaitingLinksNearTheirSharesDuringALoad", 300, 1, 0, false, false, true, false, 512,
                             HOSTS_CRATES, false, true, 990}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mptest
