// What a despawn takes with it: a placed shared object the host removes goes
// here too, and what waits of an object that went leaves the wait with it.
// What the budget refuses takes nothing out of what waits. The states that
// must name every object go to their peer over the channel that loses nothing.

#include "ScriptedPeers.h"

#include "logic/components/Kinds.h"
#include "messages/PeerMsgSharedVal.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"

namespace mptest {
namespace {

using server::PeerMsg;
using server::PeerMsgEvent;
using server::PeerTables;

class Despawns : public Play {
protected:
    void despawn(const std::string& from, int32_t id) {
        deliver(from, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::DESPAWN, id));
    }
    void value(const std::string& from, int32_t id, int32_t index, int32_t v) {
        deliver(from, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(id, index, v));
    }
    static bool inRegistry(int32_t id) { return util::NetworkRegistry::get_instance()->entities.count(id) > 0; }
    static size_t bytesOf(const std::string& peer) { return PeerTables::get().usedBy(server::Budget::Inbox, peer); }
    // Fills the sender's inbox to its bound, by ever smaller messages: what
    // is left is less than the smallest one costs.
    void fillToTheBrim(const std::string& from) {
        for (size_t chars : {server::PeerController::MAX_MESSAGE_TEXT, size_t{16384}, size_t{1024}, size_t{64}}) {
            const auto text = junkText(chars);
            for (size_t before = 0; before != waiting(from);) {
                before = waiting(from);
                deliverText(from, text);
            }
        }
    }
    static std::optional<int32_t> standsAt(const std::shared_ptr<core::Entity>& o) {
        if (!o || !o->netSprite) return std::nullopt;
        return static_cast<int32_t>(o->netSprite->get_x()) + 16;
    }
};

// The believed host removes its placed crate: gone here at once, from the
// level, the registry and the panel. A player that is not the believed host
// naming a placed crate waits for it to show it hosts; one that never does
// has its despawn dropped with a line once a host's wait is over, and the
// crate stays.
TEST_F(Despawns, APlacedSharedObjectTheHostDespawnsIsGoneWithinAFrame) {
    loadLevel();
    auto other = place(crate, 81, "other", 240, 40);
    other->physics = std::make_shared<FakeBody>();
    other->updateNetworking();
    connectTo({LOW, HIGH});
    inLevel(LOW);
    inLevel(HIGH);
    ping(LOW);
    state(LOW, game::World::frame, {80, 81}, 150);
    ASSERT_TRUE(box->netSprite);
    {
        util::log::Capture cap;
        despawn(HIGH, 81);
        EXPECT_TRUE(cap.contains("held until it shows it is the host")) << "no line for a despawn that waits";
    }
    EXPECT_TRUE(inRegistry(81));
    EXPECT_FALSE(other->zombie);
    despawn(LOW, 80);
    EXPECT_FALSE(inRegistry(80)) << "the host's placed crate is still registered";
    EXPECT_TRUE(box->zombie) << "the host's placed crate is still in the level";
    EXPECT_FALSE(box->netSprite) << "its ghost stays on the panel";
    tick(16);
    EXPECT_FALSE(other->zombie);
    EXPECT_TRUE(inRegistry(81));
    {
        util::log::Capture cap;
        // The host pings on: it stays the believed host all along.
        for (int64_t t = 0; t <= server::MultiplayerController::HOST_WAIT_MS; t += 2000) {
            runFor(2);
            ping(LOW);
        }
        EXPECT_TRUE(cap.contains("for it to host, dropped")) << "no line for a despawn dropped after its wait";
    }
    EXPECT_EQ(waiting(HIGH), 0u);
    EXPECT_FALSE(other->zombie);
    EXPECT_TRUE(inRegistry(81));
}

// A despawn of a crate the level placed is the host's word, as its shared
// spawns and states are: from a sender not yet believed host it waits in
// that sender's shared words, and takes effect at its first ping, whether
// the host is seen late or takes over from one that left. Meanwhile what the
// sender says of its own objects goes at once. From one this player
// knows cannot host (this player hosts, and the sender sorts above it) it
// waits as a rival host's word does, and is dropped at its ping or once a
// host's wait is over. A despawn of a run-time id
// that names nothing here never waits.
enum class Teller { SeenLate, Successor, NeverPings, CannotHost };

struct PlacedDespawn {
    const char* name;
    Teller teller;
    int32_t id;
    bool waits;  // held right after it came
    bool gone;   // the crate at the end
    friend void PrintTo(const PlacedDespawn& row, std::ostream* os) { *os << row.name; }
};

class ADespawnOfAPlacedCrate : public Despawns, public ::testing::WithParamInterface<PlacedDespawn> {};

TEST_P(ADespawnOfAPlacedCrate, WaitsForItsSenderToHost) {
    const auto& row = GetParam();
    const std::string later = "u0b";
    loadLevel();
    std::string sender = LOW;
    switch (row.teller) {
    case Teller::SeenLate:
    case Teller::NeverPings:
        connectTo({LOW});
        inLevel(LOW);
        break;
    case Teller::Successor:
        connectTo({LOW, later});
        inLevel(LOW);
        inLevel(later);
        ping(LOW);
        tick(16);
        ASSERT_EQ(host()->believedHost, LOW);
        leaveLevel(LOW);
        sender = later;
        break;
    case Teller::CannotHost:
        connectTo({HIGH});
        host()->elect();
        ASSERT_TRUE(mpc->isHost());
        inLevel(HIGH);
        sender = HIGH;
        break;
    }
    util::log::Capture cap;
    despawn(sender, row.id);
    EXPECT_EQ(waiting(sender) > 0, row.waits) << "waiting right after it came: " << waiting(sender);
    spawn(sender, 5, -5, true);
    tick(16);
    EXPECT_TRUE(copyOf(sender, -5)) << "its own player object waited behind the despawn";
    EXPECT_FALSE(box->zombie) << "gone before its sender showed it hosts";
    if (row.teller != Teller::NeverPings) ping(sender);
    tick(16);
    EXPECT_EQ(box->zombie, row.gone);
    EXPECT_EQ(inRegistry(80), !row.gone);
    runFor(static_cast<double>(server::MultiplayerController::HOST_WAIT_MS) / 1000 + 1);
    EXPECT_EQ(box->zombie, row.gone);
    EXPECT_EQ(waiting(sender), 0u);
    // Each sender's despawn came in the race of who hosts: none is an error.
    EXPECT_FALSE(cap.contains("ERROR - despawn of a shared object from " + sender));
}

INSTANTIATE_TEST_SUITE_P(Despawns, ADespawnOfAPlacedCrate,
                         ::testing::Values(PlacedDespawn{"FromAHostSeenLateTakesEffectAtItsPing", Teller::SeenLate, 80, true, true},
                                           PlacedDespawn{"FromASuccessorTakesEffectAtItsFirstPing", Teller::Successor, 80, true, true},
                                           PlacedDespawn{"FromOneThatNeverPingsIsDroppedAfterTheWait", Teller::NeverPings, 80, true, false},
                                           PlacedDespawn{"FromOneThatCannotHostWaitsAndIsDropped", Teller::CannotHost, 80, true, false},
                                           PlacedDespawn{"OfAnUnknownRunTimeIdNeverWaits", Teller::SeenLate, -7, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// While the host's link waits, it moves its placed crate, gives it a value
// and removes it; then it spawns a crate, names it in a state and a value and
// removes it. The despawn takes the object's waiting state entries and values
// out; the one that meets its spawn still waiting takes that and itself too,
// the other waits its turn. When the link is taken the placed crate goes and
// nothing of the run-time one is ever made.
TEST_F(Despawns, ADespawnTakesWhatWaitsOfItsObjectWithIt) {
    auto registry = util::NetworkRegistry::get_instance();
    const std::string node = "00000000000000d1";
    registry->registerNode(node, nullptr);
    loadLevel();
    packageRtcReply(goodReply());
    mpc->connect();
    signal({{"type", "peers"}, {"peers", {{{"uuid", LOW}}}}});
    inLevel(LOW);
    ping(LOW);
    const size_t controls = waiting(LOW);
    const size_t controlBytes = bytesOf(LOW);
    state(LOW, 1, {80}, 111);
    value(LOW, 80, 0, 5);
    value(LOW, 80, 1, 6);
    value(LOW, 81, 0, 9);  // another object's value stays
    despawn(LOW, 80);
    EXPECT_EQ(waiting(LOW), controls + 2) << "the other object's value and the despawn";
    spawn(LOW, 6, -1, false);
    state(LOW, 2, {-1}, 222);
    value(LOW, -1, 0, 7);
    despawn(LOW, -1);
    EXPECT_EQ(waiting(LOW), controls + 2) << "the spawn's whole story stays waiting";
    EXPECT_EQ(spawnsWaiting(LOW), 0u);
    // Many objects come and go: what waits does not grow.
    for (int32_t id = -2; id > -500; --id) {
        spawn(LOW, 6, id, false);
        state(LOW, 3, {id}, 333);
        value(LOW, id, 2, 8);
        despawn(LOW, id);
    }
    EXPECT_EQ(waiting(LOW), controls + 2);
    EXPECT_LT(bytesOf(LOW), controlBytes + 2048);
    opens(LOW);
    EXPECT_EQ(waiting(LOW), 0u);
    EXPECT_FALSE(inRegistry(80));
    EXPECT_TRUE(box->zombie);
    EXPECT_EQ(mapped(LOW), 1u) << "only the copy of our player object";
    EXPECT_TRUE(std::static_pointer_cast<FakeBody>(box->physics)->states.empty());
}

// The sender's inbox is a few hundred bytes from its bound, with a crate's
// state waiting. A newer state naming the crate that would not fit even with
// what it replaces is refused, and the older one stays: the crate ends at the
// older word. One that fits once the older word is out takes its place,
// of a later frame or of the same one.
struct NewerWord {
    const char* name;
    size_t others;  // objects the newer state names besides the crate
    int32_t frame;  // of the newer state; the older one's is 1
    int32_t endsAt;
    friend void PrintTo(const NewerWord& row, std::ostream* os) { *os << row.name; }
};

class ANewerWord : public Despawns, public ::testing::WithParamInterface<NewerWord> {};

TEST_P(ANewerWord, IsRefusedWithoutTakingTheOlderOne) {
    const auto& row = GetParam();
    loadLevel();
    packageRtcReply(goodReply());
    mpc->connect();
    signal({{"type", "peers"}, {"peers", {{{"uuid", LOW}}}}});
    inLevel(LOW);
    ping(LOW);
    state(LOW, 1, {80}, 111);
    fillToTheBrim(LOW);
    ASSERT_GT(bytesOf(LOW) + 1024, PeerTables::MAX_INBOX);
    std::vector<int32_t> ids{80};
    for (size_t i = 0; i < row.others; ++i) ids.push_back(1000 + static_cast<int32_t>(i));
    state(LOW, row.frame, ids, 222);
    EXPECT_LE(bytesOf(LOW), PeerTables::MAX_INBOX);
    opens(LOW);
    EXPECT_EQ(standsAt(box), row.endsAt);
}

INSTANTIATE_TEST_SUITE_P(Despawns, ANewerWord,
                         ::testing::Values(NewerWord{"TooLargeToFitEvenInTheOldersPlace", 200, 2, 111},
                                           NewerWord{"OfTheSameSizeTakesTheOldersPlace", 0, 2, 222},
                                           NewerWord{"OfTheSameFrameTakesTheOldersPlace", 0, 1, 222}),
                         [](const auto& info) { return std::string(info.param.name); });

// The host's run-time crate is made from the backlog of this player's load,
// its move to x 777 still waiting behind the rest; the host's inbox is then
// full, and the crate's despawn is refused. A refused word takes nothing
// with it: the crate ends at x 777, and stays.
TEST_F(Despawns, ARefusedDespawnLeavesItsObjectsWaitingWords) {
    connectTo({LOW});
    inLevel(LOW);
    ping(LOW);
    const auto ahead = static_cast<int32_t>(server::MultiplayerController::SPAWNS_PER_FRAME) + 5;
    spawn(LOW, 6, -3, false);
    for (int32_t i = 1; i <= ahead; ++i) spawn(LOW, 6, -100 - i, false);
    for (int32_t i = 1; i <= ahead; ++i) spawn(LOW, 5, -200 - i, true);
    // It names another crate too: the despawn alone frees nothing of it.
    state(LOW, 1, {-3, -101}, 777);
    loadLevel();
    ping(LOW);
    ASSERT_TRUE(copyOf(LOW, -3));
    ASSERT_FALSE(copyOf(LOW, -100 - ahead));
    fillToTheBrim(LOW);
    for (size_t before = 0; before != waiting(LOW);) {
        before = waiting(LOW);
        deliverText(LOW, junkText(24));
    }
    const size_t full = waiting(LOW);
    despawn(LOW, -3);
    ASSERT_EQ(waiting(LOW), full) << "the despawn was not refused";
    for (int f = 0; f < 20 && waiting(LOW); ++f) tick(16);
    EXPECT_EQ(waiting(LOW), 0u);
    ASSERT_TRUE(copyOf(LOW, -3));
    EXPECT_EQ(standsAt(copyOf(LOW, -3)), 777);
}

// While this player loads, the host sends 600 crates, then more than its
// inbox may hold, then 400 more crates, which the bound cuts. Once the level
// is in, the host is believed and nothing of it waits any more, this player
// asks the host again, once and alone, with neither a leave nor an entry. The
// host's answer, its full state, brings the cut crates.
TEST_F(Despawns, TheHostsCutWordsComeAgainWithItsFullState) {
    connectTo({LOW});
    inLevel(LOW);
    for (int32_t i = 1; i <= 600; ++i) spawn(LOW, 6, -i, false);
    fillToTheBrim(LOW);
    for (int32_t i = 601; i <= 1000; ++i) spawn(LOW, 6, -i, false);
    loadLevel();
    sent();
    ping(LOW);
    size_t leaves = 0, entries = 0, asks = 0;
    for (int f = 0; f < 300; ++f) {
        tick(16);
        for (const auto& s : sent()) {
            auto ev = std::dynamic_pointer_cast<PeerMsgEvent>(s.payload);
            if (s.type != PeerMsg::EVENT || !ev || s.peer.empty()) continue;
            EXPECT_EQ(s.peer, LOW);
            leaves += ev->event == PeerMsgEvent::LEAVE_LVL ? 1 : 0;
            entries += ev->event == PeerMsgEvent::IN_LVL ? 1 : 0;
            if (ev->event != PeerMsgEvent::ASK_AGAIN) continue;
            ++asks;
            EXPECT_EQ(waiting(LOW), 0u) << "asked while words of the host still waited";
            for (int32_t i = 1; i <= 1000; ++i) spawn(LOW, 6, -i, false);
            deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::ANSWER_END, level->id));
        }
        if (f % 125 == 0) ping(LOW);
    }
    EXPECT_EQ(leaves, 0u);
    EXPECT_EQ(entries, 0u);
    EXPECT_EQ(asks, 1u);
    size_t made = 0;
    for (int32_t i = 1; i <= 1000; ++i) made += copyOf(LOW, -i) ? 1 : 0;
    EXPECT_EQ(made, 1000u);
    EXPECT_TRUE(PeerTables::get().cutWords.empty());
}

// This player's one-off states that must name every object go to their peer
// alone and reliably: its full state to a joiner (as host and as a peer), the
// first state of a new host to each peer of the level. Its regular states go
// to all, unreliably.
TEST_F(Despawns, TheStatesThatNameEveryObjectGoReliablyToTheirPeer) {
    loadLevel();
    connectTo({LOW, HIGH});
    inLevel(HIGH);
    sent();
    host()->elect();
    host()->makeHost();
    ASSERT_TRUE(mpc->isHost());
    auto firstStates = sent();
    size_t toHigh = 0;
    for (const auto& s : firstStates)
        if (s.type == PeerMsg::ENTITY_STATE) {
            EXPECT_TRUE(s.reliable) << "a new host's first state went unreliably";
            EXPECT_EQ(s.peer, HIGH);
            auto st = std::static_pointer_cast<server::PeerMsgState>(s.payload);
            ASSERT_TRUE(st && st->eid);
            EXPECT_NE(std::find(st->eid->begin(), st->eid->end(), 80), st->eid->end()) << "the crate at rest";
            ++toHigh;
        }
    EXPECT_EQ(toHigh, 1u);
    // The crate moved: the regular state owes it to every peer, whatever
    // the joiner's state names.
    box->netStateDirty = true;
    inLevel(LOW);  // a joiner: the full state
    auto joined = sent();
    size_t toLow = 0;
    for (const auto& s : joined)
        if (s.type == PeerMsg::ENTITY_STATE) {
            EXPECT_TRUE(s.reliable) << "a joiner's full state went unreliably";
            EXPECT_EQ(s.peer, LOW);
            auto st = std::static_pointer_cast<server::PeerMsgState>(s.payload);
            ASSERT_TRUE(st && st->eid);
            EXPECT_NE(std::find(st->eid->begin(), st->eid->end(), 80), st->eid->end()) << "the crate at rest";
            EXPECT_NE(std::find(st->eid->begin(), st->eid->end(), 70), st->eid->end()) << "our player object";
            ++toLow;
        }
    EXPECT_EQ(toLow, 1u);
    // The regular states: to all, unreliably, naming what moved.
    for (int f = 0; f < 10; ++f) tick(16);
    size_t regular = 0;
    for (const auto& s : sent())
        if (s.type == PeerMsg::ENTITY_STATE) {
            EXPECT_FALSE(s.reliable);
            EXPECT_TRUE(s.peer.empty());
            auto st = std::static_pointer_cast<server::PeerMsgState>(s.payload);
            if (st && st->eid && std::find(st->eid->begin(), st->eid->end(), 80) != st->eid->end()) ++regular;
        }
    EXPECT_GE(regular, 1u) << "the moved crate was named in no regular state";
}

// A placed crate is despawned while this player is in the level: by its own
// game as it hosts, or by the host's word before this player takes over.
// A player that joins later still has the crate in its level: the full
// state it gets names the crate with its despawn, to it alone, reliably,
// before the spawns and states. Once it no longer hosts it tells no joiner,
// and the next level's joiners hear of none.
class ToldToJoiners : public Despawns, public ::testing::WithParamInterface<bool> {};

TEST_P(ToldToJoiners, APlacedCrateDespawnedBeforeAPlayerCame) {
    const bool byItsOwnGame = GetParam();
    loadLevel();
    connectTo({LOW, HIGH});
    if (byItsOwnGame) {
        host()->elect();
        host()->makeHost();
        ASSERT_TRUE(mpc->isHost());
        level->despawn(box);
    } else {
        inLevel(LOW);
        ping(LOW);
        despawn(LOW, 80);
        host()->elect();
        host()->makeHost();
        ASSERT_TRUE(mpc->isHost());
    }
    ASSERT_TRUE(box->zombie);
    sent();
    inLevel(HIGH);
    auto joined = sent();
    size_t told = 0, before = 0;
    for (const auto& s : joined) {
        if (s.type == PeerMsg::SPAWN || s.type == PeerMsg::ENTITY_STATE) ++before;
        if (s.type != PeerMsg::EVENT) continue;
        auto ev = std::static_pointer_cast<PeerMsgEvent>(s.payload);
        if (!ev || ev->event != PeerMsgEvent::DESPAWN) continue;
        EXPECT_EQ(ev->value, 80);
        EXPECT_EQ(s.peer, HIGH);
        EXPECT_TRUE(s.reliable);
        EXPECT_EQ(before, 0u) << "the despawn came after the full state's spawns or states";
        ++told;
    }
    EXPECT_EQ(told, 1u) << "the joiner was not told of the despawned crate";
    // A host that sorts lower meets it, and it steps down: it says the
    // host's word no more, to a joiner.
    inLevel(LOW);
    ping(LOW);
    ASSERT_FALSE(mpc->isHost());
    leaveLevel(HIGH);
    display::Clock::advance(server::MultiplayerController::FULL_STATE_INTERVAL_MS);
    sent();
    inLevel(HIGH);
    const auto rejoined = sent();
    ASSERT_GT(countOf(rejoined, PeerMsg::ENTITY_STATE, HIGH), 0u) << "no full state to the joiner";
    for (const auto& s : rejoined) {
        auto ev = std::dynamic_pointer_cast<PeerMsgEvent>(s.payload);
        EXPECT_FALSE(s.type == PeerMsg::EVENT && ev && ev->event == PeerMsgEvent::DESPAWN)
            << "a former host repeats the placed despawns";
    }
    mpc->resetLevelData();
    EXPECT_TRUE(mpc->peerController->placedDespawns.empty()) << "the left level's despawns would name the next level's objects";
}

INSTANTIATE_TEST_SUITE_P(Despawns, ToldToJoiners, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ByItsOwnGame" : "ByThePreviousHostsWord"; });

// The joiner's side: the host's despawn of a placed crate its level never
// had, or removed already, changes nothing and says so.
TEST_F(Despawns, AHostsDespawnOfAPlacedCrateNotHereChangesNothing) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    ping(LOW);
    util::log::Capture cap;
    despawn(LOW, 99);
    EXPECT_TRUE(cap.contains("despawn of placed object 99 from " + std::string(LOW) + ": none here"));
    EXPECT_FALSE(cap.contains("ERROR"));
    EXPECT_FALSE(box->zombie);
    EXPECT_TRUE(inRegistry(80));
}

// A despawn of a run-time id that names nothing of its sender's here, made
// or waiting (its spawn went unmade), is of the sender's own objects: it goes
// past the sender's crate that waits for it to show it hosts. Where the id
// names a crate of the host before, which goes to the sender with the duty
// as its ping is taken (two hosts meet, and the sender sorts below), it waits
// with the shared words and takes that crate then.
TEST_F(Despawns, OfItsOwnObjectNotHereGoesPastTheHostsWaitingWords) {
    const std::string oldHost = "u05";
    loadLevel();
    connectTo({LOW, oldHost});
    inLevel(LOW);
    inLevel(oldHost);
    ping(oldHost);
    spawn(oldHost, 6, -22, false);
    ASSERT_TRUE(copyOf(oldHost, -22));
    spawn(LOW, 6, -1, false);
    ASSERT_EQ(spawnsWaiting(LOW), 1u);
    {
        util::log::Capture cap;
        despawn(LOW, -40);
        EXPECT_EQ(waiting(LOW), 1u) << "the despawn of its own object waits behind its crate";
        EXPECT_TRUE(cap.contains("despawn of -40 from u0: none here"));
    }
    despawn(LOW, -22);
    EXPECT_EQ(waiting(LOW), 2u) << "the despawn of the old host's crate did not wait for the sender's ping";
    EXPECT_TRUE(copyOf(oldHost, -22));
    ping(LOW);
    tick(16);
    ASSERT_EQ(host()->believedHost, LOW);
    EXPECT_TRUE(copyOf(LOW, -1));
    EXPECT_FALSE(copyOf(LOW, -22)) << "the old host's crate stays after the new host despawned it";
    EXPECT_FALSE(copyOf(oldHost, -22));
    EXPECT_EQ(madeInLevel(crate), 1u);
    EXPECT_EQ(waiting(LOW), 0u);
}

// Sent while this player's level loads, behind the sender's crate and its
// own player objects: as the load ends the despawn waits for the own ones
// only, made a few a frame, and goes in the frame the last of them is made,
// while the crate still waits for the sender's ping.
TEST_F(Despawns, OfItsOwnObjectNotHereKeepsItsPlaceAmongItsOwnWords) {
    connectTo({LOW});
    inLevel(LOW);
    spawn(LOW, 6, -1, false);
    const auto own = static_cast<int32_t>(server::MultiplayerController::SPAWNS_PER_FRAME) + 5;
    for (int32_t i = 1; i <= own; ++i) spawn(LOW, 5, -100 - i, true);
    despawn(LOW, -40);
    loadLevel();
    util::log::Capture cap;
    int frames = 0;
    for (; frames < 5 && !copyOf(LOW, -100 - own); ++frames) {
        EXPECT_FALSE(cap.contains("despawn of -40 from")) << "handled before the sender's own spawns sent ahead of it";
        tick(16);
    }
    ASSERT_TRUE(copyOf(LOW, -100 - own)) << "its own spawns were not made";
    EXPECT_GT(frames, 0);
    EXPECT_TRUE(cap.contains("despawn of -40 from u0: none here")) << "it waited behind the sender's crate";
    EXPECT_EQ(spawnsWaiting(LOW), 1u);
    EXPECT_EQ(waiting(LOW), 1u);
    ping(LOW);
    tick(16);
    EXPECT_TRUE(copyOf(LOW, -1));
}

// The host's word on a placed crate it despawned, as this player loads the
// same level again (the level's own unload and load, through the world): the
// load places the crate again, and a host that leaves before it answers this
// player's announcement never says so again. The crate stays out here, also
// once this player hosts and a joiner comes; not when the host's own load of
// the level placed it again, nor in another level.

struct ReloadRow {
    const char* name;
    // What the host does while this player's level loads again: leaves, or
    // leaves and comes back (its own load of the level).
    bool leavesWhileLoading;
    bool comesBack;
    // This player goes to another level and back instead of loading its own again.
    bool viaAnotherLevel;
    bool crateStaysOut;
    friend void PrintTo(const ReloadRow& row, std::ostream* os) { *os << row.name; }
};

class HostsPlacedWord : public Despawns, public ::testing::WithParamInterface<ReloadRow> {
protected:
    static constexpr int32_t A = 31, B = 32, GONE = 3102, STAYS = 3103;

    void SetUp() override {
        Despawns::SetUp();
        logic::components::Kinds::registerAll();
        game::Level::resetGlobals();
        game::World::get_instance()->vantrelVersion = 2;
        for (int32_t id : {A, B}) {
            auto url = "http://127.0.0.1:9/api/entity/" + std::to_string(id) + "/for_level?auth_token=null";
            nlohmann::json objects = nlohmann::json::array();
            // This player's own player object, and two shared crates.
            objects.push_back({{"entity",
                                {{"id", id * 100 + 1}, {"entity_class_id", 5}, {"grid_pos_x", 2}, {"grid_pos_y", 1}, {"name", "me"}}}});
            for (int32_t crate : {id * 100 + 2, id * 100 + 3})
                objects.push_back(
                    {{"entity", {{"id", crate}, {"entity_class_id", 6}, {"grid_pos_x", 5}, {"grid_pos_y", 1}}}});
            net->packaged.emplace_back(server::packagedReplyId(url), objects.dump());
        }
        a = std::make_shared<game::Level>(nlohmann::ordered_json{{"id", A}, {"name", "A"}, {"ordinal", 1}});
        b = std::make_shared<game::Level>(nlohmann::ordered_json{{"id", B}, {"name", "B"}, {"ordinal", 2}});
        game::World::get_instance()->levels = {a, b};
    }
    void TearDown() override {
        game::World::get_instance()->set_level(nullptr);
        game::Level::resetGlobals();
        Despawns::TearDown();
    }

    // The world switches to the level; `meanwhile` runs before its frames load it.
    void enter(const std::shared_ptr<game::Level>& next, const std::function<void()>& meanwhile = nullptr) {
        game::World::get_instance()->set_level(next);
        if (meanwhile) meanwhile();
        for (int i = 0; i < 10 && !next->get_loaded(); ++i) {
            next->think(i / 30.0);
            tick(34);
        }
        ASSERT_TRUE(next->get_loaded());
        level = next;
    }
    // In the level and the registry.
    bool stands(int32_t id) const {
        if (!inRegistry(id)) return false;
        for (const auto& [key, e] : level->entities)
            if (e && e->get_id() == id && !e->zombie) return true;
        return false;
    }
    std::shared_ptr<game::Level> a, b;
};

TEST_P(HostsPlacedWord, APlacedCrateItDespawnedStaysOutAsThisPlayerLoadsTheLevelAgain) {
    const auto row = GetParam();
    connectTo({LOW, HIGH});
    enter(a);
    if (HasFatalFailure()) return;
    inLevel(LOW);
    ping(LOW);
    ASSERT_TRUE(stands(GONE) && stands(STAYS)) << "the level places both crates";
    despawn(LOW, GONE);
    ASSERT_FALSE(stands(GONE)) << "the host's despawn took no effect";

    util::log::Capture cap;
    if (row.viaAnotherLevel) {
        enter(b);
        if (HasFatalFailure()) return;
    }
    // The host hears this player leave; it leaves too (while the load runs,
    // or after it), before this player's announcement reaches it.
    enter(a, [&] {
        if (!row.leavesWhileLoading) return;
        leaveLevel(LOW);
        if (row.comesBack) {
            inLevel(LOW);
            ping(LOW);
        }
    });
    if (HasFatalFailure()) return;
    if (!row.leavesWhileLoading) leaveLevel(LOW);
    EXPECT_TRUE(stands(STAYS)) << "a crate the host never despawned was taken out";
    EXPECT_EQ(!stands(GONE), row.crateStaysOut) << (row.crateStaysOut ? "the host's word was forgotten with the reload"
                                                                       : "a stale word took the crate out");
    if (row.comesBack) return;

    // Nobody pings: this player takes the duty, and tells a joiner the crate is gone.
    runFor(8);
    ASSERT_TRUE(mpc->isHost());
    EXPECT_EQ(!stands(GONE), row.crateStaysOut);
    sent();
    inLevel(HIGH);
    size_t told = 0;
    for (const auto& s : sent())
        if (auto ev = std::dynamic_pointer_cast<PeerMsgEvent>(s.payload);
            ev && ev->event == PeerMsgEvent::DESPAWN && ev->value == GONE && s.peer == HIGH)
            ++told;
    EXPECT_EQ(told, row.crateStaysOut ? 1u : 0u) << "what the joiner hears of the crate";
    for (const auto& line : cap.lines()) EXPECT_EQ(line.find("ERROR - despawn"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Despawns, HostsPlacedWord,
                         ::testing::Values(ReloadRow{"HostLeavesAfterTheLoad", false, false, false, true},
                                           ReloadRow{"HostLeavesWhileItLoads", true, false, false, true},
                                           ReloadRow{"HostLoadsTheLevelAgainToo", true, true, false, false},
                                           ReloadRow{"AnotherLevelBetween", false, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mptest
