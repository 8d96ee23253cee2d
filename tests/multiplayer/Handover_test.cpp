// A host's run-time shared objects go with the duty: after a takeover or a
// step-down the new host drives them at every peer, by the names every peer
// heard from the host that made them, and none is made twice.

#include "ScriptedPeers.h"

#include "logic/components/Kinds.h"
#include "logic/components/Spawn2.h"
#include "messages/PeerMsgSharedVal.h"
#include "messages/PeerMsgSpawnReq.h"
#include "server/HostController.h"
#include "server/HostStates.h"
#include "server/PeerController.h"

namespace mptest {
namespace {

using server::PeerMsg;

constexpr int32_t CRATES = 10;
// Sorts between LOW and this player's id.
constexpr const char* MID = "u05";

class Handover : public Play {
protected:
    std::vector<int32_t> names() const {
        std::vector<int32_t> ids;
        for (int32_t i = 1; i <= CRATES; ++i) ids.push_back(-i);
        return ids;
    }
    // The host makes its ten crates, which move, and says where they are.
    void hostMakesCrates(const std::string& hostId) {
        for (int32_t id : names()) {
            deliver(hostId, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, id, false, 500 - 10 * id, 40, 3, 0));
            auto made = copyOf(hostId, id);
            ASSERT_TRUE(made) << id;
            made->physics = std::make_shared<FakeBody>();
        }
        for (int32_t f = 1; f <= 5; ++f) {
            tick(16);
            state(hostId, f, names(), 500 + f);
        }
    }
    // This player in the level with the given peers, linked, each in it too.
    void inLevelWith(const std::vector<std::string>& peers) {
        loadLevel();
        connectTo(peers);
        for (const auto& p : peers) inLevel(p);
    }
    // ... and elected host: nobody sorts below it.
    void hostAmong(const std::vector<std::string>& peers) {
        inLevelWith(peers);
        host()->elect();
        ASSERT_TRUE(mpc->isHost());
    }
    // This player hosts with HIGH in the level and makes two crates at HIGH's
    // requests: their names, in the order made.
    std::vector<int32_t> hostsTwoCrates() {
        hostAmong({HIGH});
        for (int i = 0; i < 2; ++i)
            deliver(HIGH, PeerMsg::SPAWN_REQ, std::make_shared<server::PeerMsgSpawnReq>(6, 50 + i, 60, 0));
        std::vector<int32_t> ours;
        for (const auto& s : sent())
            if (auto sp = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload)) ours.push_back(sp->entityId);
        return ours;
    }
    // This player hosts two crates (hostsTwoCrates) and steps down for LOW,
    // whose own crate has the first one's name (`clash`); the other is handed
    // on. The winner's spawns, as it tells every peer: the handed one under
    // its name, the clashing one under a fresh one (-7777).
    void stepsDownWithAClash(int32_t& clash, int32_t& other) {
        const auto ours = hostsTwoCrates();
        ASSERT_EQ(ours.size(), 2u);
        clash = ours[0];
        other = ours[1];
        connectTo({LOW});
        inLevel(LOW);
        deliver(LOW, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, clash, false, 3000, 40));
        ping(LOW);
        ASSERT_FALSE(mpc->isHost());
        deliver(LOW, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, other, false, 3000, 40));
        deliver(LOW, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, -7777, false, 3100, 40));
        ASSERT_EQ(madeInLevel(crate), 3u);
    }
    // The despawns this player told every peer since the last look, by name.
    std::map<int32_t, int> despawnsTold() {
        std::map<int32_t, int> told;
        for (const auto& s : sent())
            if (s.type == PeerMsg::EVENT && s.peer.empty())
                if (auto ev = std::dynamic_pointer_cast<server::PeerMsgEvent>(s.payload);
                    ev && ev->event == server::PeerMsgEvent::DESPAWN)
                    ++told[ev->value];
        return told;
    }
    void answerVotes(const std::string& hostId) {
        for (const auto& s : sent())
            if (s.type == PeerMsg::HOST_ELECT && s.peer == hostId) deliver(hostId, PeerMsg::ELECT_OK, nullptr);
    }
    // The crate named so: this player's own by its id, or a peer's copy.
    std::shared_ptr<core::Entity> crateNamed(int32_t name) {
        for (const auto& [peer, map] : mpc->netIdMap)
            if (auto c = copyOf(peer, name)) return c;
        auto& entities = util::NetworkRegistry::get_instance()->entities;
        auto it = entities.find(name);
        return it != entities.end() && it->second->entityClass == crate && !it->second->peerId ? it->second : nullptr;
    }
    // The multiplayer layer's error lines that name the peer.
    static size_t errorsOf(const util::log::Capture& cap, const std::string& peer) {
        return static_cast<size_t>(std::count_if(cap.lines().begin(), cap.lines().end(), [&](const std::string& l) {
            return l.rfind("server/", 0) == 0 && l.find("ERROR") != std::string::npos && l.find(peer) != std::string::npos;
        }));
    }
    double xOf(int32_t name) {
        auto c = crateNamed(name);
        auto body = c ? std::dynamic_pointer_cast<FakeBody>(c->physics) : nullptr;
        return body ? body->pos.x : -1;
    }
    // The entries of this player's states that name the id: those sent to
    // the peer alone, or those sent to all.
    static size_t named(const std::vector<Sent>& out, int32_t id, const std::string& to = "") {
        size_t n = 0;
        for (const auto& s : out)
            if (s.type == PeerMsg::ENTITY_STATE && s.peer == to)
                if (auto st = std::dynamic_pointer_cast<server::PeerMsgState>(s.payload))
                    n += static_cast<size_t>(std::count(st->eid->begin(), st->eid->end(), id));
        return n;
    }
};

// This player is a third peer: the old host made ten moving crates; then a
// peer takes over after it fell silent, or a host whose id sorts below meets
// it and the old one steps down. The new host's states, by the names
// the old one gave, move them here within a second of its first one, and its
// full state, which names them again, makes none twice.
struct Change {
    const char* name;
    bool silent;
};

class HandoverAtAPeer : public Handover, public ::testing::WithParamInterface<Change> {};

TEST_P(HandoverAtAPeer, TheNewHostMovesTheOldHostsCrates) {
    const bool silent = GetParam().silent;
    const std::string oldHost = silent ? LOW : MID, newHost = silent ? MID : LOW;
    inLevelWith({LOW, MID});
    ping(oldHost);
    hostMakesCrates(oldHost);
    ASSERT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES));
    if (silent) {
        // Six seconds without its ping: this player votes, the new host answers.
        runFor(6.1);
        answerVotes(newHost);
        ASSERT_TRUE(host()->fsm.inState(server::HostStateClasses::Peer()));
    }
    // The new host pings and says where it has them, every frame.
    ping(newHost);
    ASSERT_EQ(host()->believedHost, newHost);
    int frames = 0;
    for (; frames < 60; ++frames) {
        state(newHost, 1000 + frames, names(), 5700 + frames);
        tick(16);
        bool all = true;
        for (int32_t id : names()) all = all && xOf(id) == 5700 + frames;
        if (all) break;
    }
    EXPECT_LT(frames, 60) << "the old host's crates never moved as the new host has them";
    // Its full state, as a later joiner gets it, repeats their spawns.
    for (int32_t id : names())
        deliver(newHost, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, id, false, 5800, 40));
    EXPECT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES));
    // The old host leaving takes none of them: they are the new host's now.
    closes(oldHost);
    EXPECT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES));
    state(newHost, 2000, names(), 6000);
    for (int32_t id : names()) EXPECT_EQ(xOf(id), 6000) << id;
}

INSTANTIATE_TEST_SUITE_P(Duty, HandoverAtAPeer,
                         ::testing::Values(Change{"ASilentHostIsTakenOver", true},
                                           Change{"TwoHostsMeetAndTheOtherStepsDown", false}),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// This player takes over from a host that fell silent: it drives the old
// host's crates by their names, in its first state and in every state after
// while they move, and tells a later joiner of each once.
TEST_F(Handover, TheNewHostDrivesTheOldHostsCratesByTheirNames) {
    inLevelWith({LOW, HIGH});
    ping(LOW);
    hostMakesCrates(LOW);
    for (int32_t id : names()) std::static_pointer_cast<FakeBody>(copyOf(LOW, id)->physics)->sleeping = false;
    // No ping from LOW for six seconds, and no answer to this player's vote.
    runFor(6.1);
    runFor(4.1);
    ASSERT_TRUE(mpc->isHost());
    auto out = sent();
    for (int32_t id : names()) {
        EXPECT_EQ(named(out, id, HIGH), 1u) << id;  // its first state, to each peer alone
        ASSERT_TRUE(crateNamed(id)) << id;
        EXPECT_EQ(crateNamed(id)->get_id(), id);
    }
    EXPECT_EQ(countOf(out, PeerMsg::SPAWN), 0u);
    runFor(0.5, 50);
    out = sent();
    for (int32_t id : names()) EXPECT_GE(named(out, id), 5u) << id;
    // A later joiner gets one spawn of each, by its name.
    connectTo({"uy"});
    inLevel("uy");
    runFor(1.1);
    std::map<int32_t, int> spawns;
    for (const auto& s : sent())
        if (s.type == PeerMsg::SPAWN && s.peer == "uy")
            if (auto sp = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload)) ++spawns[sp->entityId];
    for (int32_t id : names()) EXPECT_EQ(spawns[id], 1) << id;
    // New objects of this host never take a name it drives.
    for (int i = 0; i < 3 * CRATES; ++i) EXPECT_FALSE(crateNamed(util::UUID::nextTransientId()) != nullptr);
    // The old host's leave takes none of them.
    closes(LOW);
    EXPECT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES));
}

// The old host was only silent: it comes back and this player, which took
// its duty, steps down. The crates go back to it under their names: its
// states move them here, and its spawns of them make none again.
TEST_F(Handover, TheOldHostComingBackGetsItsCratesBack) {
    inLevelWith({LOW, HIGH});
    ping(LOW);
    hostMakesCrates(LOW);
    runFor(6.1);
    runFor(4.1);
    ASSERT_TRUE(mpc->isHost());
    ping(LOW);  // a lower id: this player steps down
    ASSERT_FALSE(mpc->isHost());
    for (int32_t id : names()) {
        EXPECT_TRUE(copyOf(LOW, id)) << id;
        deliver(LOW, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, id, false, 5800, 40));
    }
    EXPECT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES));
    state(LOW, 100, names(), 777);
    for (int32_t id : names()) EXPECT_EQ(xOf(id), 777) << id;
    sent();
    runFor(0.5, 50);
    auto out = sent();
    for (int32_t id : names()) EXPECT_EQ(named(out, id), 0u) << id;
}

// The old host was only thought silent and plays on: what it says of its
// crates while this player holds their duty (a value, a despawn) waits for
// its ping, and takes effect as the crates go back to it. Dropped as naming
// nothing of its own, the despawned crate would stand here for good and the
// other would lose its value.
TEST_F(Handover, WhatTheOldHostSaysWhileThoughtSilentTakesEffectWhenItComesBack) {
    auto registry = util::NetworkRegistry::get_instance();
    const std::string node = "00000000000000d2";
    registry->registerNode(node, nullptr);
    const int32_t index = registry->idForNode(node);
    inLevelWith({LOW, HIGH});
    ping(LOW);
    hostMakesCrates(LOW);
    runFor(6.1);
    runFor(4.1);
    ASSERT_TRUE(mpc->isHost());
    deliver(LOW, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(-2, index, 42));
    deliver(LOW, PeerMsg::EVENT, std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::DESPAWN, -1));
    EXPECT_TRUE(crateNamed(-1)) << "this player drives it until the old host shows it hosts";
    ping(LOW);
    ASSERT_FALSE(mpc->isHost());
    runFor(0.1);
    EXPECT_FALSE(crateNamed(-1));
    EXPECT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES - 1));
    auto other = copyOf(LOW, -2);
    ASSERT_TRUE(other);
    auto& values = registry->nodes[node].values;
    auto v = values.find(other->get_id());
    ASSERT_NE(v, values.end());
    EXPECT_EQ(v->second, 42);
}

// While the host is silent, a third peer's despawn of an object of its own
// that bears the name of one of the host's crates may be the new host's
// despawn of that crate: it waits for the third peer to show it hosts. The
// old host comes back: that word waits for nothing any more and is handled
// at once (it names nothing of the sender's), not held until the sender's
// next word, and the crate stays.
TEST_F(Handover, AWordOnTheOldHostsCrateGoesAtOnceWhenTheOldHostIsHeardAgain) {
    inLevelWith({LOW, MID, HIGH});
    ping(LOW);
    hostMakesCrates(LOW);
    runFor(6.1);
    answerVotes(MID);
    ASSERT_FALSE(mpc->isHost());
    deliver(MID, PeerMsg::EVENT, std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::DESPAWN, -1));
    ASSERT_EQ(waiting(MID), 1u) << "the despawn did not wait for its sender to host";
    ping(LOW);
    ASSERT_EQ(host()->believedHost, std::string(LOW));
    EXPECT_EQ(waiting(MID), 0u) << "held though the old host is heard again";
    EXPECT_TRUE(copyOf(LOW, -1));
    EXPECT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES));
}

// Shared objects this player files under a host on its own belief: the
// crates of a host gone silent, filed under the one heard next (it may have
// taken them in a meeting this player never saw, under other names), or
// those this player drove and hands back, stepping down, to the host it took
// them from (which may have lost them in such a meeting since), or those it
// took from a host gone silent and hands, stepping down, to a host that sorts
// below (which may have objects of its own of those names, unknown here, and
// take them under others), or those of a host gone silent, still filed
// under it, as it pings again once this player's vote for it was answered
// (it may have lost a meeting this player never saw, whose winner took
// them out unheard here). The host is
// asked again, and its full state says which it has: one it no longer names
// goes here (a crate frozen where it stood, or the same crate twice, else);
// one it names stays, made once.
enum class Filed { UnderTheHostHeardNext, BackToTheHostComingBack, HandedToTheWinner, UnderTheHostHeardAgain };

struct OnBelief {
    const char* name;
    Filed filed;
    std::vector<int32_t> answer;  // the spawns of the host's full state
    bool stays;                   // crate -1 at the end
    friend void PrintTo(const OnBelief& row, std::ostream* os) { *os << row.name; }
};

class FiledOnBelief : public Handover, public ::testing::WithParamInterface<OnBelief> {};

TEST_P(FiledOnBelief, TheHostsFullStateSaysWhichItHas) {
    const auto& row = GetParam();
    const bool heardAgain = row.filed == Filed::UnderTheHostHeardAgain;
    const bool heardNext = row.filed == Filed::UnderTheHostHeardNext || heardAgain;
    // The host this player follows first: MID, then LOW heard; or LOW
    // throughout; or MID, whose duty this player takes, then hands to LOW.
    const std::string first = row.filed == Filed::BackToTheHostComingBack || heardAgain ? LOW : MID;
    inLevelWith({LOW, MID, HIGH});
    ping(first);
    deliver(first, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, -1, false, 300, 40));
    ASSERT_TRUE(copyOf(first, -1));
    runFor(6.1);
    if (heardNext) {
        answerVotes(LOW);
    } else {
        runFor(4.1);
        ASSERT_TRUE(mpc->isHost());
    }
    ping(LOW);
    ASSERT_FALSE(mpc->isHost());
    ASSERT_EQ(host()->believedHost, std::string(LOW));
    ASSERT_TRUE(copyOf(LOW, -1)) << "filed under the host";
    bool asked = false;
    for (int f = 0; f < 20 && !asked; ++f) {
        tick(16);
        for (const auto& s : sent())
            if (auto ev = std::dynamic_pointer_cast<server::PeerMsgEvent>(s.payload);
                s.type == PeerMsg::EVENT && ev && ev->event == server::PeerMsgEvent::ASK_AGAIN && s.peer == LOW)
                asked = true;
    }
    ASSERT_TRUE(asked) << "the host was never asked for its full state";
    for (int32_t id : row.answer)
        deliver(LOW, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, id, false, 300, 40));
    deliver(LOW, PeerMsg::EVENT, std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::ANSWER_END, 0));
    runFor(0.2, 16);
    EXPECT_EQ(copyOf(LOW, -1) != nullptr, row.stays);
    for (int32_t id : row.answer) EXPECT_TRUE(copyOf(LOW, id)) << id;
    EXPECT_EQ(madeInLevel(crate), row.answer.size());
}

INSTANTIATE_TEST_SUITE_P(
    Handover, FiledOnBelief,
    ::testing::Values(OnBelief{"TakenUnderAnotherName", Filed::UnderTheHostHeardNext, {-7}, false},
                      OnBelief{"TakenUnderItsName", Filed::UnderTheHostHeardNext, {-1}, true},
                      OnBelief{"LostSinceByTheHostComingBack", Filed::BackToTheHostComingBack, {}, false},
                      OnBelief{"KeptByTheHostComingBack", Filed::BackToTheHostComingBack, {-1}, true},
                      OnBelief{"HandedToTheWinnerTakenUnderAnotherName", Filed::HandedToTheWinner, {-7}, false},
                      OnBelief{"HandedToTheWinnerTakenUnderItsName", Filed::HandedToTheWinner, {-1}, true},
                      OnBelief{"LostSinceByTheHostHeardAgain", Filed::UnderTheHostHeardAgain, {}, false},
                      OnBelief{"KeptByTheHostHeardAgain", Filed::UnderTheHostHeardAgain, {-1}, true}),
    [](const ::testing::TestParamInfo<OnBelief>& info) { return std::string(info.param.name); });

// The same at a third peer: another peer took the duty of the old host,
// which was only thought silent and despawned a crate of its own before its
// ping came here again. The despawn names what this player files under the
// new host, by the name the old host gave it: it waits for the old host's
// ping, which wins the meeting, and takes the crate as it goes back to it.
// Handled at once as naming nothing of the old host's, it would leave the
// crate standing here for good, which its maker no longer has.
TEST_F(Handover, AtAPeerTheOldHostsDespawnWhileAnotherHeldItsDutyTakesEffectWhenItComesBack) {
    util::log::Capture cap;
    inLevelWith({LOW, MID});
    ping(LOW);
    hostMakesCrates(LOW);
    runFor(6.1);
    answerVotes(MID);
    ping(MID);
    ASSERT_EQ(host()->believedHost, MID);
    state(MID, 1000, names(), 5700);
    deliver(LOW, PeerMsg::EVENT, std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::DESPAWN, -1));
    EXPECT_TRUE(crateNamed(-1)) << "the new host drives it until the old one shows it hosts";
    ping(LOW);  // sorts below the new host: the meeting's winner
    ASSERT_EQ(host()->believedHost, LOW);
    runFor(0.1);
    EXPECT_FALSE(crateNamed(-1)) << "the old host despawned it";
    EXPECT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES - 1));
    state(LOW, 2000, names(), 6000);
    for (int32_t id : names())
        if (id != -1) EXPECT_EQ(xOf(id), 6000) << id;
    EXPECT_EQ(errorsOf(cap, LOW), 0u);
}

// Two hosts meet and this player, whose id sorts below, keeps the duty. The
// other dropped nothing of its crates, but this player dropped their spawns
// as they came; the loser sends them again as it steps down. This player
// takes each over under the name its maker gave it: its states drive them,
// every peer hears their spawns from it once, and a spawn of one again
// makes none twice.
TEST_F(Handover, TheWinnerOfTwoHostsTakesOverTheLosersCrates) {
    const std::string third = "uy";
    ASSERT_NO_FATAL_FAILURE(hostAmong({HIGH, third}));
    ping(HIGH);  // the other believes it hosts too, and sorts above
    sent();
    auto spawnsFromTheLoser = [&] {
        for (int32_t id : names())
            deliver(HIGH, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, id, false, 500 - 10 * id, 40, 3, 0));
    };
    spawnsFromTheLoser();
    ASSERT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES));
    auto out = sent();
    for (int32_t id : names()) {
        auto c = crateNamed(id);
        ASSERT_TRUE(c) << id;
        EXPECT_EQ(c->get_id(), id);
        EXPECT_FALSE(c->peerId) << "driven here as this player's own";
    }
    std::map<int32_t, int> spawns;
    for (const auto& s : out)
        if (s.type == PeerMsg::SPAWN)
            if (auto sp = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload)) ++spawns[sp->entityId];
    for (int32_t id : names()) EXPECT_EQ(spawns[id], 1) << id;
    // Its states name them, under their names.
    runFor(0.2, 50);
    out = sent();
    for (int32_t id : names()) EXPECT_GE(named(out, id) + named(out, id, third) + named(out, id, HIGH), 1u) << id;
    // The loser, stepping down, sends them again: none made twice, none told twice.
    spawnsFromTheLoser();
    EXPECT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES));
    EXPECT_EQ(countOf(sent(), PeerMsg::SPAWN), 0u);
    // A later joiner hears of each once; the loser's leave takes none.
    connectTo({"ux"});
    inLevel("ux");
    runFor(1.1);
    spawns.clear();
    for (const auto& s : sent())
        if (s.type == PeerMsg::SPAWN && s.peer == "ux")
            if (auto sp = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload)) ++spawns[sp->entityId];
    for (int32_t id : names()) EXPECT_EQ(spawns[id], 1) << id;
    closes(HIGH);
    EXPECT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES));
}

// This player hosts and made ten crates (a peer asked for them); a host whose
// id sorts below meets it, and this player steps down. It sends the winner
// their spawns, under the names every peer knows, and keeps them as copies of
// the winner's: the winner's states move them, its spawns of them make none
// again, and this player's states name them no more.
TEST_F(Handover, TheLoserOfTwoHostsHandsItsCratesToTheWinner) {
    ASSERT_NO_FATAL_FAILURE(hostAmong({HIGH}));
    for (int32_t i = 0; i < CRATES; ++i)
        deliver(HIGH, PeerMsg::SPAWN_REQ, std::make_shared<server::PeerMsgSpawnReq>(6, 50 + i, 60, 0));
    std::vector<int32_t> ours;
    for (const auto& s : sent())
        if (s.type == PeerMsg::SPAWN)
            if (auto sp = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload)) ours.push_back(sp->entityId);
    ASSERT_EQ(ours.size(), static_cast<size_t>(CRATES));
    connectTo({LOW});
    inLevel(LOW);
    sent();
    ping(LOW);
    ASSERT_FALSE(mpc->isHost());
    std::map<int32_t, int> handed;
    for (const auto& s : sent())
        if (s.type == PeerMsg::SPAWN && s.peer == LOW)
            if (auto sp = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload)) ++handed[sp->entityId];
    for (int32_t id : ours) {
        EXPECT_EQ(handed[id], 1) << id;
        EXPECT_TRUE(copyOf(LOW, id)) << id;
    }
    // The winner took them over: its spawns, as it tells every peer, make none again.
    for (int32_t id : ours) deliver(LOW, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, id, false, 5800, 40));
    EXPECT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES));
    for (int32_t id : ours) {
        auto c = copyOf(LOW, id);
        ASSERT_TRUE(c) << id;
        c->physics = std::make_shared<FakeBody>();
    }
    state(LOW, 100, ours, 777);
    for (int32_t id : ours) EXPECT_EQ(xOf(id), 777) << id;
    sent();
    runFor(0.5, 50);
    auto out = sent();
    for (int32_t id : ours) EXPECT_EQ(named(out, id) + named(out, id, HIGH) + named(out, id, LOW), 0u) << id;
}

// Both hosts count their names from the same start, so the loser's may name
// an object the winner made itself. The winner gives the loser's a fresh
// name and tells it so: its own keeps its name, and nothing is made twice.
TEST_F(Handover, TheWinnerGivesALosersCrateWhoseNameItUsesAFreshOne) {
    const std::string loser = "uy";
    ASSERT_NO_FATAL_FAILURE(hostAmong({loser, HIGH}));
    ping(loser);
    deliver(HIGH, PeerMsg::SPAWN_REQ, std::make_shared<server::PeerMsgSpawnReq>(6, 50, 60, 0));
    int32_t own = 0;
    for (const auto& s : sent())
        if (auto sp = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload)) own = sp->entityId;
    ASSERT_LT(own, 0);
    auto ownCrate = crateNamed(own);
    ASSERT_TRUE(ownCrate);
    for (int i = 0; i < 2; ++i)
        deliver(loser, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, own, false, 900, 40));
    EXPECT_EQ(madeInLevel(crate), 2u);
    EXPECT_EQ(crateNamed(own), ownCrate) << "this player's own keeps its name";
    std::vector<int32_t> told;
    for (const auto& s : sent())
        if (s.type == PeerMsg::SPAWN)
            if (auto sp = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload)) told.push_back(sp->entityId);
    ASSERT_EQ(told.size(), 1u) << "told once, under a name of its own";
    EXPECT_NE(told[0], own);
    auto taken = crateNamed(told[0]);
    ASSERT_TRUE(taken);
    EXPECT_NE(taken, ownCrate);
}

// The winner's own crate of the clashing name goes later (its game takes it
// out), before a peer that followed the loser is linked to it: that peer
// holds the loser's crate under the old name, filed under the winner as it
// takes its ping, and no spawn or despawn of the winner's own object of that
// name ever reaches it. The winner's full state tells it the name is gone,
// once, before its spawns (the fresh name's among them); the name of an
// object it still has is not told gone, and neither is the fresh one.
TEST_F(Handover, AJoinerHearsThatTheNameTheWinnerGaveAFreshOneIsGone) {
    const std::string loser = "uy";
    ASSERT_NO_FATAL_FAILURE(hostAmong({loser, HIGH}));
    ping(loser);
    for (int i = 0; i < 2; ++i) deliver(HIGH, PeerMsg::SPAWN_REQ, std::make_shared<server::PeerMsgSpawnReq>(6, 50 + i, 60, 0));
    std::vector<int32_t> own;
    for (const auto& s : sent())
        if (auto sp = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload)) own.push_back(sp->entityId);
    ASSERT_EQ(own.size(), 2u);
    for (int32_t id : own) deliver(loser, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, id, false, 900, 40));
    std::vector<int32_t> fresh;
    for (const auto& s : sent())
        if (auto sp = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload)) fresh.push_back(sp->entityId);
    ASSERT_EQ(fresh.size(), 2u);
    auto gone = crateNamed(own[0]);
    ASSERT_TRUE(gone);
    level->despawn(gone);
    runFor(0.2);
    sent();
    connectTo({"ux"});
    inLevel("ux");
    runFor(1.1);
    std::map<int32_t, int> despawns;
    int firstSpawn = -1, firstDespawn = -1, at = 0;
    for (const auto& s : sent()) {
        if (s.peer != "ux") continue;
        ++at;
        if (s.type == PeerMsg::SPAWN && firstSpawn < 0) firstSpawn = at;
        if (s.type == PeerMsg::EVENT)
            if (auto e = std::dynamic_pointer_cast<server::PeerMsgEvent>(s.payload); e && e->event == server::PeerMsgEvent::DESPAWN) {
                ++despawns[e->value];
                if (firstDespawn < 0) firstDespawn = at;
            }
    }
    EXPECT_EQ(despawns[own[0]], 1) << "the name the winner retired, its own object of it gone";
    EXPECT_EQ(despawns[own[1]], 0) << "its own object still has the name";
    for (int32_t id : fresh) EXPECT_EQ(despawns[id], 0) << id;
    EXPECT_GT(firstDespawn, 0);
    EXPECT_LT(firstDespawn, firstSpawn) << "told before the spawns";
}

// The loser meets a winner whose waiting spawn names one of the loser's own
// crates. It hands that one over too, and its own copy goes (quietly: it no
// longer hosts); the winner's spawn of it under a fresh name makes it again,
// once. The other crate stays, the same object, as the winner's copy.
TEST_F(Handover, TheLosersCrateWhoseNameTheWinnerUsesComesBackUnderAFreshOne) {
    const auto ours = hostsTwoCrates();
    ASSERT_EQ(ours.size(), 2u);
    const int32_t clash = ours[0], other = ours[1];
    auto otherCrate = crateNamed(other), clashCrate = crateNamed(clash);
    connectTo({LOW});
    inLevel(LOW);
    deliver(LOW, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, clash, false, 3000, 40));
    sent();
    ping(LOW);
    ASSERT_FALSE(mpc->isHost());
    size_t handed = 0, despawns = 0;
    for (const auto& s : sent()) {
        if (s.type == PeerMsg::SPAWN && s.peer == LOW) ++handed;
        if (s.type == PeerMsg::EVENT)
            if (auto e = std::dynamic_pointer_cast<server::PeerMsgEvent>(s.payload);
                e && e->event == server::PeerMsgEvent::DESPAWN)
                ++despawns;
    }
    EXPECT_EQ(handed, 2u);
    EXPECT_EQ(despawns, 0u) << "no longer hosting, it tells nobody";
    EXPECT_EQ(copyOf(LOW, other), otherCrate);
    auto winners = copyOf(LOW, clash);
    ASSERT_TRUE(winners);
    EXPECT_NE(winners, clashCrate) << "the winner's own, made from its spawn";
    EXPECT_EQ(std::count_if(level->entities.begin(), level->entities.end(),
                            [&](const auto& e) { return e.second == clashCrate; }),
              0)
        << "this player's copy went";
    EXPECT_EQ(madeInLevel(crate), 2u);
    // The winner's spawn of the clashing one, under the fresh name it gave it.
    deliver(LOW, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, -7777, false, 3100, 40));
    EXPECT_EQ(madeInLevel(crate), 3u);
}

// A name the old host gave a crate may be the id of a player object this
// player made at run time through its spawn node. Taking the duty, this
// player never gives the crate that name: two objects of one id here would
// be one name to the peers, whose states and despawns then reach either.
TEST_F(Handover, ATakenNameNeverMeetsThisPlayersOwnObject) {
    logic::components::Kinds::registerAll();
    static const logic::Node::Json record = {{"entityClassId", 5}, {"spawnX", 40}, {"spawnY", 20}};
    auto spawner = add<logic::components::Spawn2>(hero, logic::components::Spawn2::PATH, &record);
    inLevelWith({LOW, HIGH});
    ping(LOW);
    spawner->evaluate(me, 2, 1.0, std::nullopt, nullptr);
    int32_t own = 0;
    for (const auto& [key, e] : level->entities)
        if (e->entityClass == hero && e->isMine && e->get_id() < 0) own = e->get_id();
    ASSERT_LT(own, 0) << "no player object made through the spawn node";
    // The old host's crates: one has the name of this player's own object.
    for (int32_t id : {own, own - 50}) {
        deliver(LOW, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, id, false, 300, 40));
        ASSERT_TRUE(copyOf(LOW, id)) << id;
    }
    runFor(6.1);
    runFor(4.1);
    ASSERT_TRUE(mpc->isHost());
    size_t ofId = 0;
    for (const auto& [key, e] : level->entities) ofId += e->get_id() == own ? 1 : 0;
    EXPECT_EQ(ofId, 1u) << "a crate taken with the duty has the id of this player's own object";
}

// The old host made and took out many objects before its crates, so their
// names lie where this player's own count of ids runs on to: its copies of
// them hold the ids just before those names. Taking the duty, this player
// still drives every crate under its name, and no interim id it gives a copy
// on the way keeps another from its name.
TEST_F(Handover, CratesNamedWhereThisPlayersIdsRunOnAreDrivenUnderTheirNames) {
    inLevelWith({LOW, HIGH});
    ping(LOW);
    // The next ids this player hands out: first its copies' ids, then the
    // names of the old host's crates.
    const int32_t next = util::UUID::nextTransientId() - 1;
    std::vector<int32_t> theirs;
    for (int32_t i = 0; i < CRATES; ++i) theirs.push_back(next - CRATES - i);
    for (int32_t id : theirs) {
        deliver(LOW, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, id, false, 300, 40));
        auto made = copyOf(LOW, id);
        ASSERT_TRUE(made) << id;
        made->physics = std::make_shared<FakeBody>();
        std::static_pointer_cast<FakeBody>(made->physics)->sleeping = false;
    }
    for (int32_t f = 1; f <= 5; ++f) {
        tick(16);
        state(LOW, f, theirs, 500 + f);
    }
    // No ping from LOW for six seconds, and no answer to this player's vote.
    runFor(6.1);
    runFor(4.1);
    ASSERT_TRUE(mpc->isHost());
    auto out = sent();
    for (int32_t id : theirs) {
        EXPECT_EQ(named(out, id, HIGH), 1u) << id;
        auto c = crateNamed(id);
        ASSERT_TRUE(c) << id;
        EXPECT_EQ(c->get_id(), id);
    }
    EXPECT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES));
}

// This player hosts; a rival host whose id sorts above it made ten crates,
// and their spawns come before its first ping (pings go unreliably, spawns
// reliably). They wait for that ping, with no error line, and are taken over
// at it: each made once, as this player's own under its name, and told to
// the peers once. Its ping as it steps down does the same; the crates it
// sends again then make none twice.
class RivalPingsLate : public Handover, public ::testing::WithParamInterface<bool> {};

TEST_P(RivalPingsLate, ItsCratesWaitForItsPingAndAreTakenOver) {
    const bool asItStepsDown = GetParam();
    const std::string third = "uy";
    ASSERT_NO_FATAL_FAILURE(hostAmong({HIGH, third}));
    sent();
    util::log::Capture cap;
    auto spawnsFromTheRival = [&] {
        for (int32_t id : names())
            deliver(HIGH, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, id, false, 500 - 10 * id, 40, 3, 0));
    };
    spawnsFromTheRival();
    runFor(static_cast<double>(server::MultiplayerController::HOST_WAIT_MS) / 4000);
    EXPECT_EQ(madeInLevel(crate), 0u);
    EXPECT_EQ(spawnsWaiting(HIGH), static_cast<size_t>(CRATES));
    ping(HIGH);
    if (asItStepsDown) spawnsFromTheRival();
    EXPECT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES));
    EXPECT_EQ(waiting(HIGH), 0u);
    std::map<int32_t, int> spawns;
    for (const auto& s : sent())
        if (s.type == PeerMsg::SPAWN)
            if (auto sp = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload)) ++spawns[sp->entityId];
    for (int32_t id : names()) {
        auto c = crateNamed(id);
        ASSERT_TRUE(c) << id;
        EXPECT_EQ(c->get_id(), id);
        EXPECT_FALSE(c->peerId) << "driven here as this player's own";
        EXPECT_EQ(spawns[id], 1) << id;
    }
    runFor(static_cast<double>(server::MultiplayerController::HOST_WAIT_MS) / 1000 + 1);
    EXPECT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES));
    EXPECT_EQ(errorsOf(cap, HIGH), 0u);
}

INSTANTIATE_TEST_SUITE_P(Handover, RivalPingsLate, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "AsItStepsDown" : "WhileItHosts";
});

// A peer whose id sorts above this host's sends shared spawns and never
// pings: none is made or told to a peer. Each wait for its ping ends after a
// host's wait; the first few may be an honest race (a rival that stepped
// down for another host), logged below error; one that keeps on is at fault.
TEST_F(Handover, ASharedSpawnerThatNeverPingsHasNoneTakenOver) {
    const std::string third = "uy";
    ASSERT_NO_FATAL_FAILURE(hostAmong({HIGH, third}));
    sent();
    util::log::Capture cap;
    int32_t next = -1;
    const auto wait = static_cast<double>(server::MultiplayerController::HOST_WAIT_MS) / 1000 + 1;
    for (int round = 0; round < server::HostController::RACE_WORDS; ++round) {
        for (int i = 0; i < 20; ++i)
            deliver(HIGH, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, next--, false, 300, 40));
        EXPECT_GT(spawnsWaiting(HIGH), 0u) << round;
        runFor(wait, 500);
        EXPECT_EQ(spawnsWaiting(HIGH), 0u) << round;
    }
    EXPECT_TRUE(cap.contains("for it to host, dropped"));
    EXPECT_EQ(errorsOf(cap, HIGH), 0u) << "a race's first waits";
    deliver(HIGH, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, next--, false, 300, 40));
    runFor(wait, 500);
    EXPECT_TRUE(cap.contains("ERROR - shared object spawn from uz waited"));
    EXPECT_EQ(madeInLevel(crate), 0u);
    EXPECT_EQ(countOf(sent(), PeerMsg::SPAWN), 0u);
    EXPECT_TRUE(mpc->isHost());
}

// This player hosts and made crates a peer asked for; a host whose id sorts
// below meets it. Stepping down, it pings the winner before it hands the
// crates over: the winner may never have heard it host, and takes over only
// what a host that pinged it spawned.
TEST_F(Handover, TheLoserPingsTheWinnerBeforeItHandsItsCrates) {
    ASSERT_NO_FATAL_FAILURE(hostAmong({HIGH}));
    for (int32_t i = 0; i < 3; ++i)
        deliver(HIGH, PeerMsg::SPAWN_REQ, std::make_shared<server::PeerMsgSpawnReq>(6, 50 + i, 60, 0));
    connectTo({LOW});
    inLevel(LOW);
    sent();
    ping(LOW);
    ASSERT_FALSE(mpc->isHost());
    size_t pings = 0, spawns = 0, spawnsBeforePing = 0;
    for (const auto& s : sent()) {
        if (s.peer != LOW) continue;
        if (s.type == PeerMsg::HOST_PING) ++pings;
        if (s.type == PeerMsg::SPAWN) (pings ? spawns : spawnsBeforePing) += 1;
    }
    EXPECT_EQ(pings, 1u);
    EXPECT_EQ(spawnsBeforePing, 0u);
    EXPECT_EQ(spawns, 3u);
}

// This player hosted, with a peer that follows it, and stepped down for a
// host that met it: the crates it made go to the winner, and those it took
// with the duty from the winner (silent for a while) go back. Then the winner
// is released here (its leave of the level, or its link closes): the crates
// go with it here. The follower may never have taken the winner's ping (its
// words to the follower came from another level): it holds them under this
// player's name, and hears their despawns from this player, or they would
// stand there for good.
struct Released {
    const char* name;
    bool madeHere;  // else taken with the duty from the winner
    bool leaves;    // else its link closes
};

class WinnerReleased : public Handover, public ::testing::WithParamInterface<Released> {};

TEST_P(WinnerReleased, TheCratesItDroveGoAtTheFollowersToo) {
    const auto c = GetParam();
    std::vector<int32_t> crates;
    if (c.madeHere) {
        ASSERT_NO_FATAL_FAILURE(hostAmong({HIGH}));
        for (int32_t i = 0; i < 3; ++i)
            deliver(HIGH, PeerMsg::SPAWN_REQ, std::make_shared<server::PeerMsgSpawnReq>(6, 50 + i, 60, 0));
        for (const auto& s : sent())
            if (s.type == PeerMsg::SPAWN)
                if (auto sp = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload)) crates.push_back(sp->entityId);
        ASSERT_EQ(crates.size(), 3u);
        connectTo({LOW});
        inLevel(LOW);
    } else {
        inLevelWith({LOW, HIGH});
        ping(LOW);
        ASSERT_NO_FATAL_FAILURE(hostMakesCrates(LOW));
        runFor(6.1);
        runFor(4.1);
        ASSERT_TRUE(mpc->isHost());
        crates = names();
    }
    ping(LOW);  // sorts below: this player steps down
    ASSERT_FALSE(mpc->isHost());
    for (int32_t id : crates) ASSERT_TRUE(copyOf(LOW, id)) << id;
    sent();
    if (c.leaves)
        leaveLevel(LOW);
    else
        closes(LOW);
    EXPECT_EQ(madeInLevel(crate), 0u);
    auto told = despawnsTold();
    for (int32_t id : crates) EXPECT_EQ(told[id], 1) << id;
    EXPECT_EQ(told.size(), crates.size());
}

INSTANTIATE_TEST_SUITE_P(Handover, WinnerReleased,
                         ::testing::Values(Released{"MadeHereWinnerLeaves", true, true},
                                           Released{"MadeHereWinnerCloses", true, false},
                                           Released{"TakenWithTheDutyWinnerLeaves", false, true},
                                           Released{"TakenWithTheDutyWinnerCloses", false, false}),
                         [](const ::testing::TestParamInfo<Released>& info) { return info.param.name; });

// HIGH hosts and made ten crates; a third peer, which has no link to HIGH,
// asks for an election while HIGH still hosts, and this player, whom no peer
// of the level sorts below, takes the duty with HIGH's crates under their
// names. HIGH, not yet aware of it, sets a value of one, despawns another,
// pings, and despawns a third; then it hears this player and steps down, handing its crates on.
// The value and the despawn are moot (this host drives the crates now), with
// no error line; the crates handed on are here already: none is made again
// or told again to the peers.
TEST_F(Handover, AHostElectedWhileTheOtherHostedHasItsCratesAlready) {
    const std::string third = "uy";
    auto registry = util::NetworkRegistry::get_instance();
    const std::string node = "00000000000000d3";
    registry->registerNode(node, nullptr);
    const int32_t index = registry->idForNode(node);
    inLevelWith({HIGH, third});
    ping(HIGH);
    ASSERT_NO_FATAL_FAILURE(hostMakesCrates(HIGH));
    deliver(third, PeerMsg::HOST_ELECT, nullptr);
    runFor(0.2);
    ASSERT_TRUE(mpc->isHost());
    for (int32_t id : names()) ASSERT_TRUE(crateNamed(id) && !crateNamed(id)->peerId) << id;
    util::log::Capture cap;
    sent();
    deliver(HIGH, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(-2, index, 42));
    deliver(HIGH, PeerMsg::EVENT, std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::DESPAWN, -4));
    ping(HIGH);
    deliver(HIGH, PeerMsg::EVENT, std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::DESPAWN, -3));
    for (int32_t id : names())
        deliver(HIGH, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, id, false, 500 - 10 * id, 40, 3, 0));
    runFor(0.2);
    EXPECT_EQ(errorsOf(cap, HIGH), 0u);
    for (int32_t id : {-3, -4}) EXPECT_TRUE(crateNamed(id)) << id << ": the loser's despawn stood over this host's world";
    auto& values = registry->nodes[node].values;
    auto v = values.find(crateNamed(-2)->get_id());
    EXPECT_TRUE(v == values.end() || v->second != 42) << "the loser's word stood over this host's";
    EXPECT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES));
    EXPECT_EQ(countOf(sent(), PeerMsg::SPAWN), 0u);
    for (int32_t id : names()) EXPECT_TRUE(crateNamed(id) && !crateNamed(id)->peerId) << id;
}

// A peer of the level that never won a meeting with this player leaves: no
// despawn goes out in its name's stead.
TEST_F(Handover, APeerThatLeavesHasNoDespawnsToldForIt) {
    inLevelWith({LOW, HIGH});
    ping(LOW);
    ASSERT_NO_FATAL_FAILURE(hostMakesCrates(LOW));
    sent();
    leaveLevel(LOW);
    EXPECT_EQ(madeInLevel(crate), 0u);
    EXPECT_EQ(countOf(sent(), PeerMsg::EVENT), 0u);
}

// Two hosts meet and this player takes the winner's word: it followed the
// loser, or was it. The winner drives crates this player never heard of,
// taken with the duty from a host this player did not follow (netplay: an
// honest peer took the duty from one that claimed the level and went), so
// no spawn of theirs ever came here, and the winner's states name them in
// vain. This player asks the winner again for its full state, once; the
// answer's spawns make them, and the winner's states move them.
struct Met {
    const char* name;
    bool hosted;  // this player was the loser itself
};

class MeetingWinner : public Handover, public ::testing::WithParamInterface<Met> {};

TEST_P(MeetingWinner, IsAskedForTheObjectsItDrives) {
    const std::vector<int32_t> unheard = {-21, -22, -23};
    if (GetParam().hosted) {
        ASSERT_NO_FATAL_FAILURE(hostAmong({HIGH}));
        connectTo({LOW});
        inLevel(LOW);
    } else {
        inLevelWith({LOW, MID});
        ping(MID);
        ASSERT_NO_FATAL_FAILURE(hostMakesCrates(MID));
    }
    runFor(2);
    sent();
    util::log::Capture cap;
    ping(LOW);
    ASSERT_FALSE(mpc->isHost());
    ASSERT_EQ(host()->believedHost, LOW);
    state(LOW, 5000, unheard, 900);
    for (int32_t id : unheard) EXPECT_FALSE(copyOf(LOW, id)) << id;
    size_t asks = 0;
    for (int f = 0; f < 30; ++f) {
        tick(16);
        for (const auto& s : sent()) {
            auto ev = std::dynamic_pointer_cast<server::PeerMsgEvent>(s.payload);
            if (s.type == PeerMsg::EVENT && ev && ev->event == server::PeerMsgEvent::ASK_AGAIN) {
                EXPECT_EQ(s.peer, LOW);
                ++asks;
            }
        }
    }
    EXPECT_EQ(asks, 1u) << "the winner is asked for its full state once";
    // Its answer, as any full state: the spawns of what it drives, then the end.
    for (int32_t id : unheard)
        deliver(LOW, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, id, false, 880, 40));
    deliver(LOW, PeerMsg::EVENT, std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::ANSWER_END, level->id));
    tick(16);
    for (int32_t id : unheard) {
        auto c = copyOf(LOW, id);
        ASSERT_TRUE(c) << id;
        c->physics = std::make_shared<FakeBody>();
    }
    state(LOW, 5001, unheard, 910);
    for (int32_t id : unheard) EXPECT_EQ(xOf(id), 910) << id;
    EXPECT_EQ(errorsOf(cap, LOW), 0u);
}

INSTANTIATE_TEST_SUITE_P(Duty, MeetingWinner,
                         ::testing::Values(Met{"ThisPlayerFollowedTheLoser", false}, Met{"ThisPlayerWasTheLoser", true}),
                         [](const ::testing::TestParamInfo<Met>& info) { return std::string(info.param.name); });

// The loser of a meeting told the peers of crates it no longer drives: one it
// handed the winner, which the winner's spawn made again here, and one whose
// name the winner gives an object of its own, which went here. A later joiner
// hears of neither from it, and when the winner's link closes, the loser tells
// both despawns: a peer that held its spawns waiting for it to host, or that
// followed it and never took the winner's ping, would keep them for good.
TEST_F(Handover, TheLoserTakesBackWhatItToldOnceTheWinnerGoes) {
    int32_t clash = 0, other = 0;
    ASSERT_NO_FATAL_FAILURE(stepsDownWithAClash(clash, other));
    connectTo({"ux"});
    inLevel("ux");
    runFor(1.1);
    std::map<int32_t, int> toJoiner;
    for (const auto& s : sent())
        if (s.type == PeerMsg::SPAWN && s.peer == "ux")
            if (auto sp = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload)) ++toJoiner[sp->entityId];
    EXPECT_EQ(toJoiner[clash], 0) << "the clashing crate went here";
    EXPECT_EQ(toJoiner[other], 0) << "the handed crate is the winner's";
    closes(LOW);
    EXPECT_EQ(madeInLevel(crate), 0u);
    auto despawns = despawnsTold();
    EXPECT_EQ(despawns[clash], 1);
    EXPECT_EQ(despawns[other], 1);
    EXPECT_EQ(despawns[-7777], 0) << "the winner's own name is not this player's to take back";
}

// As above, but the winner despawns one of those crates before it goes: the
// handed one, or its own of the clashing name (this player's copy of that
// name went as it stepped down). A peer that followed this player and never
// took the winner's ping holds this player's spawn of the name still, and
// hears of the winner's despawn from no one else: as the winner goes, this
// player tells the name's despawn, as it does for the names still filed.
struct GoneFirst {
    const char* name;
    bool clashing;  // the winner's own of the clashing name, not the handed one
};
class WinnerDespawnedFirst : public Handover, public ::testing::WithParamInterface<GoneFirst> {};

TEST_P(WinnerDespawnedFirst, TheLoserStillTakesTheNameBack) {
    int32_t clash = 0, other = 0;
    ASSERT_NO_FATAL_FAILURE(stepsDownWithAClash(clash, other));
    const int32_t gone = GetParam().clashing ? clash : other;
    util::log::Capture cap;
    deliver(LOW, PeerMsg::EVENT, std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::DESPAWN, gone));
    tick(16);
    ASSERT_EQ(madeInLevel(crate), 2u) << "the winner's despawn did not take its crate here";
    runFor(1);
    closes(LOW);
    EXPECT_EQ(madeInLevel(crate), 0u);
    auto despawns = despawnsTold();
    EXPECT_EQ(despawns[clash], 1) << "a peer that followed this player keeps the clashing name";
    EXPECT_EQ(despawns[other], 1) << "a peer that followed this player keeps the handed name";
    EXPECT_EQ(despawns[-7777], 0) << "the winner's own name is not this player's to take back";
    EXPECT_EQ(errorsOf(cap, LOW), 0u);
}

INSTANTIATE_TEST_SUITE_P(Handover, WinnerDespawnedFirst,
                         ::testing::Values(GoneFirst{"TheHandedCrate", false}, GoneFirst{"ItsOwnOfTheClashingName", true}),
                         [](const ::testing::TestParamInfo<GoneFirst>& info) { return std::string(info.param.name); });

// This player follows LOW; HIGH, in the level too, elected itself before its
// link to LOW opened, and that link is slow to open: for longer than a few
// pings HIGH hosts, pings and spawns shared crates as LOW pings. LOW keeps
// the duty here, none of HIGH's crates is made (it hands them to LOW as it
// steps down, and LOW tells them), and none of this is an error: an honest
// rival pings on until it hears the winner.
TEST_F(Handover, ARivalWhoseLinkToTheHostIsSlowIsARaceNotAFault) {
    ASSERT_NO_FATAL_FAILURE(inLevelWith({LOW, HIGH}));
    ping(LOW);
    ASSERT_EQ(host()->believedHost, std::string(LOW));
    util::log::Capture cap;
    int32_t next = -1;
    // A ping of each every 2 s, for longer than the pings and the waits for
    // its crates of a race that ends as its link opens within a few pings.
    const int rounds = (server::HostController::RACE_WORDS + 1) * 6;
    for (int round = 0; round < rounds; ++round) {
        ping(HIGH);
        if (round % 6 == 0)
            for (int i = 0; i < 3; ++i)
                deliver(HIGH, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, next--, false, 300, 40));
        runFor(1);
        ping(LOW);
        runFor(1);
    }
    EXPECT_TRUE(cap.contains("for it to host, dropped"));
    // It has heard LOW and stepped down: what it spawned waits out its time.
    for (int64_t ms = 0; ms <= server::MultiplayerController::HOST_WAIT_MS; ms += 2000) {
        runFor(2);
        ping(LOW);
    }
    EXPECT_EQ(host()->believedHost, std::string(LOW));
    EXPECT_FALSE(mpc->isHost());
    EXPECT_EQ(madeInLevel(crate), 0u);
    EXPECT_EQ(spawnsWaiting(HIGH), 0u);
    EXPECT_TRUE(cap.contains("ping from 'uz' while 'u0' hosts this level, ignored"));
    EXPECT_EQ(errorsOf(cap, HIGH), 0u);
}

// HIGH made ten crates and fell silent here; this player took its duty with
// them. LOW, whose id sorts below, meets this player, which steps down. Where
// HIGH has pinged this player as host since (it came back, or never knew it
// was thought silent), HIGH drives the crates as its own and hands them to
// the host it steps down for itself: this player hands none, or the winner
// takes each twice (the second under a fresh name, its own having the name)
// and tells every peer of both. The winner's spawns of them, as it takes
// them from HIGH, make each once here. This player hands them where HIGH
// never came back, where HIGH handed them back to it first, or where HIGH
// goes before the winner has them.
enum class Back { Never, Pinged, HandedBack, PingedThenGone };

struct TakenFrom {
    const char* name;
    Back back;
    size_t handedAtStepDown, handedAfter;
    friend void PrintTo(const TakenFrom& row, std::ostream* os) { *os << row.name; }
};

class TakenWithTheDuty : public Handover, public ::testing::WithParamInterface<TakenFrom> {};

TEST_P(TakenWithTheDuty, TheWinnerHearsOfEachFromOneLoser) {
    const auto& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(inLevelWith({HIGH}));
    ping(HIGH);
    ASSERT_NO_FATAL_FAILURE(hostMakesCrates(HIGH));
    runFor(6.1);
    runFor(4.1);
    ASSERT_TRUE(mpc->isHost());
    for (int32_t id : names()) ASSERT_TRUE(crateNamed(id) && !crateNamed(id)->peerId) << id;
    util::log::Capture cap;
    if (row.back != Back::Never) ping(HIGH);  // sorts above: it loses the duty to this player
    if (row.back == Back::HandedBack)
        for (int32_t id : names())
            deliver(HIGH, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, id, false, 500 - 10 * id, 40, 3, 0));
    ASSERT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES));
    connectTo({LOW});
    inLevel(LOW);
    sent();
    ping(LOW);
    ASSERT_FALSE(mpc->isHost());
    auto spawnsTo = [&](const std::vector<Sent>& out) {
        std::map<int32_t, int> spawns;
        for (const auto& s : out)
            if (s.type == PeerMsg::SPAWN && s.peer == LOW)
                if (auto sp = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload)) ++spawns[sp->entityId];
        size_t n = 0;
        for (int32_t id : names()) {
            EXPECT_LE(spawns[id], 1) << id;
            n += static_cast<size_t>(spawns[id]);
        }
        return n;
    };
    EXPECT_EQ(spawnsTo(sent()), row.handedAtStepDown);
    for (int32_t id : names()) EXPECT_TRUE(copyOf(LOW, id)) << id;
    if (row.back == Back::PingedThenGone) closes(HIGH);
    runFor(0.5);
    EXPECT_EQ(spawnsTo(sent()), row.handedAfter);
    // The winner tells every peer of each, as it takes them from HIGH or
    // from this player: each is here once.
    for (int32_t id : names())
        deliver(LOW, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, id, false, 700, 40));
    EXPECT_EQ(madeInLevel(crate), static_cast<size_t>(CRATES));
    for (int32_t id : names()) EXPECT_TRUE(copyOf(LOW, id)) << id;
    EXPECT_EQ(errorsOf(cap, LOW) + errorsOf(cap, HIGH), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Handover, TakenWithTheDuty,
    ::testing::Values(TakenFrom{"ItsHostNeverCameBack", Back::Never, CRATES, 0},
                      TakenFrom{"ItsHostCameBack", Back::Pinged, 0, 0},
                      TakenFrom{"ItsHostCameBackAndHandedThemBack", Back::HandedBack, CRATES, 0},
                      TakenFrom{"ItsHostCameBackAndWentBeforeHandingThem", Back::PingedThenGone, 0, CRATES}),
    [](const ::testing::TestParamInfo<TakenFrom>& info) { return std::string(info.param.name); });

// A host's crate may have the name of a player object made at run time by
// the player that takes its duty (each player counts its own negative ids).
// Taking the duty, the new host keeps that crate with the old host; the old
// host was only silent to some, comes back and loses the meeting, and hands
// it on. The peers that followed it drop their copies for the fresh name a
// winner gives such a crate; those that took the new host's ping before drop
// theirs at the old host's first ping as a rival. The new host gives it one,
// told to every peer, and the other crate stays as it was: each crate is at
// every player once.
class KeptClash : public Handover {
protected:
    // This player's own player object made through its spawn node: its id.
    int32_t ownPlayerObject() {
        logic::components::Kinds::registerAll();
        static const logic::Node::Json record = {{"entityClassId", 5}, {"spawnX", 40}, {"spawnY", 20}};
        auto spawner = add<logic::components::Spawn2>(hero, logic::components::Spawn2::PATH, &record);
        spawner->evaluate(me, 2, 1.0, std::nullopt, nullptr);
        int32_t own = 0;
        for (const auto& [key, e] : level->entities)
            if (e->entityClass == hero && e->isMine && e->get_id() < 0) own = e->get_id();
        return own;
    }
    void crates(const std::string& host, std::initializer_list<int32_t> ids) {
        for (int32_t id : ids) {
            deliver(host, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, id, false, 300, 40));
            ASSERT_TRUE(copyOf(host, id)) << id;
        }
    }
};

TEST_F(KeptClash, TheNewHostGivesItAFreshNameOnceTheOldHostLoses) {
    ASSERT_NO_FATAL_FAILURE(inLevelWith({HIGH}));
    ping(HIGH);
    const int32_t own = ownPlayerObject();
    ASSERT_LT(own, 0);
    ASSERT_NO_FATAL_FAILURE(crates(HIGH, {own, own - 50}));
    runFor(6.1);
    runFor(4.1);
    ASSERT_TRUE(mpc->isHost());
    sent();
    util::log::Capture cap;
    ping(HIGH);  // sorts above: it loses the duty to this player and hands its crates on
    for (int round = 0; round < 2; ++round)
        for (int32_t id : {own, own - 50})
            deliver(HIGH, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, id, false, 300, 40));
    std::vector<int32_t> told;
    for (const auto& s : sent())
        if (s.type == PeerMsg::SPAWN && s.peer.empty())
            if (auto sp = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload)) told.push_back(sp->entityId);
    ASSERT_EQ(told.size(), 1u) << "the kept crate told to the peers once, under a fresh name";
    EXPECT_NE(told[0], own);
    EXPECT_NE(told[0], own - 50);
    auto fresh = crateNamed(told[0]);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->peerId);
    EXPECT_EQ(madeInLevel(crate), 2u) << "the kept copy made way";
    EXPECT_FALSE(copyOf(HIGH, own));
    EXPECT_EQ(errorsOf(cap, HIGH), 0u);
    // This player's own object keeps its name.
    auto& entities = util::NetworkRegistry::get_instance()->entities;
    ASSERT_TRUE(entities.count(own));
    EXPECT_EQ(entities.at(own)->entityClass, hero);
}

TEST_F(KeptClash, APeerThatTookTheNewHostFirstDropsItsCopyAtTheOldHostsPing) {
    ASSERT_NO_FATAL_FAILURE(inLevelWith({LOW, HIGH}));
    ping(HIGH);
    // LOW's own player object, and HIGH's crate of that name.
    spawn(LOW, 5, -3, true);
    ASSERT_TRUE(copyOf(LOW, -3));
    ASSERT_NO_FATAL_FAILURE(crates(HIGH, {-3, -53}));
    runFor(6.1);
    answerVotes(LOW);
    ping(LOW);
    ASSERT_EQ(host()->believedHost, LOW);
    ASSERT_TRUE(copyOf(HIGH, -3)) << "kept with the old host";
    ASSERT_TRUE(copyOf(LOW, -53));
    util::log::Capture cap;
    ping(HIGH);  // back, a rival that sorts above LOW
    EXPECT_FALSE(copyOf(HIGH, -3));
    ping(HIGH);
    EXPECT_TRUE(copyOf(LOW, -53)) << "the crate that went with the duty stays";
    EXPECT_TRUE(copyOf(LOW, -3)) << "LOW's own player object stays";
    // The new host tells the kept one under a fresh name.
    deliver(LOW, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(6, -7777, false, 300, 40));
    EXPECT_EQ(madeInLevel(crate), 2u);
    EXPECT_EQ(errorsOf(cap, HIGH) + errorsOf(cap, LOW), 0u);
}

}  // namespace
}  // namespace mptest
