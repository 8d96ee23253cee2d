// Asking a player again for its full state after the budget cut its words:
// a word of its own, which costs the asked player no leave; answered with one
// full state a second at most, and never for the regular announcement; and
// the answer heals what the cut took, despawns included.

#include "ScriptedPeers.h"

#include "events/RtcEvent.h"
#include "logic/triggers/KeyHandler.h"
#include "messages/PeerMsgKeypress.h"
#include "messages/PeerMsgSharedVal.h"
#include "messages/PeerMsgSpawnReq.h"
#include "server/AskAgain.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"
#include "server/ValueWaits.h"

namespace mptest {
namespace {

using server::PeerMsg;
using server::PeerMsgEvent;
using server::PeerTables;

constexpr int64_t ASK_FRAME_MS = 16;

class ReAsk : public Play {
protected:
    void event(const std::string& from, int32_t code) {
        deliver(from, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(code, level->id));
    }
    void despawn(const std::string& from, int32_t id) {
        deliver(from, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::DESPAWN, id));
    }
    static bool isEvent(const Sent& s, int32_t code) {
        auto ev = std::dynamic_pointer_cast<PeerMsgEvent>(s.payload);
        return s.type == PeerMsg::EVENT && ev && ev->event == code;
    }
    static bool keyDown(const std::string& from, int32_t code) {
        auto& states = ui::KeyHandler::remoteKeyStates;
        auto it = states.find(from);
        if (it == states.end()) return false;
        auto k = it->second.find(code);
        return k != it->second.end() && k->second.down;
    }
    // Of the peer's objects -1 to -n, those made here.
    size_t madeOf(const std::string& peer, int32_t n) {
        size_t made = 0;
        for (int32_t i = 1; i <= n; ++i) made += copyOf(peer, -i) ? 1 : 0;
        return made;
    }
    // Fills the sender's inbox to its bound, by ever smaller messages.
    void fillToTheBrim(const std::string& from) {
        for (size_t chars : {server::PeerController::MAX_MESSAGE_TEXT, size_t{16384}, size_t{1024}, size_t{64}}) {
            const auto text = junkText(chars);
            for (size_t before = SIZE_MAX; before != waiting(from);) {
                before = waiting(from);
                deliverText(from, text);
            }
        }
    }
    // Frames until this player asks the peer again, with what waited of the
    // peer at that frame; `limit` frames at most.
    struct Asked {
        int frame = -1;
        size_t waitedThen = 0;
    };
    Asked framesToAsk(const std::string& peer, int limit) {
        Asked a;
        for (int f = 0; f < limit && a.frame < 0; ++f) {
            tick(ASK_FRAME_MS);
            for (const auto& s : sent()) {
                if (s.type != PeerMsg::EVENT) continue;
                EXPECT_FALSE(isEvent(s, PeerMsgEvent::LEAVE_LVL)) << "asking again is no leave";
                EXPECT_FALSE(isEvent(s, PeerMsgEvent::IN_LVL) && s.peer == peer) << "nor an entry";
                if (!isEvent(s, PeerMsgEvent::ASK_AGAIN)) continue;
                EXPECT_EQ(s.peer, peer) << "asked alone";
                a = {f, waiting(peer)};
            }
        }
        return a;
    }
    // This player hosts its level, LOW and HIGH in it.
    void hostsWith(const std::vector<std::string>& peers) {
        loadLevel();
        connectTo(peers);
        host()->elect();
        host()->makeHost();
        ASSERT_TRUE(mpc->isHost());
        for (const auto& peer : peers) inLevel(peer);
    }
    // LOW's words cut as its 200 crates and junk fill its inbox before this
    // player's level is in; the level loads and this player asks LOW again.
    void cutThenAsked(Asked* asked = nullptr) {
        connectTo({LOW});
        inLevel(LOW);
        for (int32_t i = 1; i <= 100; ++i) spawn(LOW, 5, -i, true);
        fillToTheBrim(LOW);
        for (int32_t i = 101; i <= 200; ++i) spawn(LOW, 5, -i, true);
        ASSERT_TRUE(PeerTables::get().cutWords.count(LOW));
        loadLevel();
        sent();
        const auto a = framesToAsk(LOW, 600);
        ASSERT_GE(a.frame, 0) << "never asked";
        if (asked) *asked = a;
    }
    // LOW's answer ends after a leave of the level: asked for, moot, no
    // error; a further end, of no ask, stays an error.
    void theEndIsMootAndAnotherIsAnError(util::log::Capture& cap) {
        event(LOW, PeerMsgEvent::ANSWER_END);
        for (int f = 0; f < 3; ++f) tick(ASK_FRAME_MS);
        EXPECT_EQ(cap.count("ERROR - end of a full state"), 0u) << "an honest answer's end was taken for a fault";
        EXPECT_TRUE(cap.contains("moot"));
        event(LOW, PeerMsgEvent::ANSWER_END);
        EXPECT_EQ(cap.count("ERROR - end of a full state"), 1u) << "an end of no ask passed";
    }
};

// This player hosts; LOW plays with a copy of this player's object, three
// crates made at its requests and a key held, and HIGH plays too. LOW asks
// again: it gets this host's full state, its three crates among it, then the
// word that ends it. Nothing of LOW goes: its copy is the same object, its
// crates and its key stay, no despawn goes to HIGH, and the game sees no
// leave.
TEST_F(ReAsk, AReAskCostsTheHostNoLeave) {
    ASSERT_NO_FATAL_FAILURE(hostsWith({LOW, HIGH}));
    for (int i = 0; i < 3; ++i)
        deliver(LOW, PeerMsg::SPAWN_REQ, std::make_shared<server::PeerMsgSpawnReq>(6, 50 + i, 60, 0));
    deliver(LOW, PeerMsg::KEYBOARD, std::make_shared<server::PeerMsgKeypress>(39, 0, true));
    tick(ASK_FRAME_MS);
    auto copy = copyOf(LOW, 70);
    ASSERT_TRUE(copy);
    ASSERT_EQ(PeerTables::get().requestedObjects[LOW].size(), 3u);
    ASSERT_TRUE(keyDown(LOW, 39));
    size_t lefts = 0;
    auto counter =
        mpc->addEventListener(events::RtcEvent::PEER_LEFT_LEVEL, display::Listener([&](display::Event&) { ++lefts; }));
    runFor(2);  // the join's full state has had its interval
    sent();
    event(LOW, PeerMsgEvent::ASK_AGAIN);
    for (int f = 0; f < 3; ++f) tick(ASK_FRAME_MS);
    auto out = sent();
    size_t spawnsToLow = 0, ends = 0;
    for (const auto& s : out) {
        if (s.peer == LOW && s.type == PeerMsg::SPAWN) {
            EXPECT_EQ(ends, 0u) << "the end comes last";
            ++spawnsToLow;
        }
        if (isEvent(s, PeerMsgEvent::ANSWER_END)) {
            EXPECT_EQ(s.peer, LOW);
            ++ends;
        }
        EXPECT_FALSE(isEvent(s, PeerMsgEvent::DESPAWN)) << "to " << (s.peer.empty() ? "all" : s.peer);
        EXPECT_FALSE(s.peer.empty() && s.type == PeerMsg::SPAWN) << "nothing made again for HIGH";
    }
    EXPECT_EQ(spawnsToLow, 3u);
    EXPECT_EQ(ends, 1u);
    EXPECT_EQ(copyOf(LOW, 70), copy);
    EXPECT_FALSE(copy->zombie);
    EXPECT_EQ(PeerTables::get().requestedObjects[LOW].size(), 3u);
    EXPECT_EQ(madeInLevel(crate), 3u);
    EXPECT_TRUE(keyDown(LOW, 39));
    EXPECT_TRUE(inTheLevel(LOW));
    EXPECT_EQ(lefts, 0u);
    mpc->removeEventListener(events::RtcEvent::PEER_LEFT_LEVEL, counter);
}

// This player hosts with two crates of its own. LOW's announcements on its
// 4-s cycle are answered with nothing; its asks, one each frame for three
// seconds, with one full state a second at most, the first at once.
TEST_F(ReAsk, OnlyAnAskIsAnsweredAndAtMostOnceASecond) {
    ASSERT_NO_FATAL_FAILURE(hostsWith({LOW}));
    for (int i = 0; i < 2; ++i)
        deliver(LOW, PeerMsg::SPAWN_REQ, std::make_shared<server::PeerMsgSpawnReq>(6, 50 + i, 60, 0));
    runFor(2);
    sent();
    const int framesPerSecond = static_cast<int>(1000 / ASK_FRAME_MS);
    auto fullStatesIn = [&](int frames, bool asks, std::vector<int>* at) {
        size_t states = 0, unanswered = 0;
        for (int f = 0; f < frames; ++f) {
            if (asks) {
                event(LOW, PeerMsgEvent::ASK_AGAIN);
                ++unanswered;
            } else if (f % (4 * framesPerSecond) == 0) {
                inLevel(LOW);
            }
            tick(ASK_FRAME_MS);
            // A full state ends with the state that names every object, to
            // its peer alone and reliably; an answer then ends, once for
            // each ask it answers, a few at most.
            size_t whole = 0, ends = 0;
            for (const auto& s : sent()) {
                whole += s.peer == LOW && s.type == PeerMsg::ENTITY_STATE && s.reliable ? 1 : 0;
                ends += s.peer == LOW && isEvent(s, PeerMsgEvent::ANSWER_END) ? 1 : 0;
            }
            const size_t answered = std::min<size_t>(unanswered, server::AskAgain::MAX_OPEN_ASKS);
            EXPECT_EQ(ends, whole ? answered : 0u) << f;
            if (whole) unanswered = 0;
            states += whole;
            if (at && whole) at->push_back(f);
        }
        return states;
    };
    EXPECT_EQ(fullStatesIn(12 * framesPerSecond, false, nullptr), 0u) << "the announcement is no ask";
    std::vector<int> at;
    const size_t states = fullStatesIn(3 * framesPerSecond, true, &at);
    EXPECT_GE(states, 2u);
    EXPECT_LE(states, 3u);
    ASSERT_FALSE(at.empty());
    EXPECT_EQ(at.front(), 0) << "the first at once";
    for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], framesPerSecond - 1) << i;
}

// The host LOW made 1,000 crates; while the last of them are still made
// here, its inbox is filled to the brim and its despawn of one that was made
// is refused. Once nothing of it waits, this player asks again; the host's
// answer names its 999 crates, and the one it no longer names goes here too.
TEST_F(ReAsk, TheHostsFullStateMakesACutDespawnGood) {
    connectTo({LOW});
    inLevel(LOW);
    for (int32_t i = 1; i <= 1000; ++i) spawn(LOW, 6, -i, false);
    loadLevel();
    ping(LOW);
    for (int f = 0; f < 5 && !copyOf(LOW, -5); ++f) tick(ASK_FRAME_MS);
    ASSERT_TRUE(copyOf(LOW, -5));
    ASSERT_GT(waiting(LOW), 0u);
    // Behind the crates still to be made: spawns of a class this game does
    // not have, then despawns of other crates made already (they wait behind
    // the spawns: one of an object it never had would be moot, and go at
    // once), until the bound cuts one. The despawn of a crate that is here,
    // as large, is refused.
    for (int32_t k = 0, before = -1; static_cast<size_t>(before) != waiting(LOW); ++k) {
        before = static_cast<int32_t>(waiting(LOW));
        deliverText(LOW, spawnText(99, -100000 - k, false));
    }
    size_t fillers = 0;
    for (int32_t id = -6, before = -1; static_cast<size_t>(before) != waiting(LOW); --id) {
        ASSERT_TRUE(copyOf(LOW, id)) << "no crate made to fill with";
        before = static_cast<int32_t>(waiting(LOW));
        despawn(LOW, id);
        if (waiting(LOW) != static_cast<size_t>(before)) ++fillers;
    }
    const size_t held = waiting(LOW);
    despawn(LOW, -5);
    ASSERT_EQ(waiting(LOW), held) << "the despawn was not refused";
    ASSERT_TRUE(PeerTables::get().cutWords.count(LOW));
    sent();
    auto asked = framesToAsk(LOW, 3000);
    ASSERT_GE(asked.frame, 0) << "never asked";
    EXPECT_EQ(asked.waitedThen, 0u) << "asked while words of the host still waited";
    EXPECT_EQ(madeOf(LOW, 1000), 1000u - fillers) << "the cut despawn took it already";
    for (int32_t i = 1; i <= 1000; ++i)
        if (i != 5) spawn(LOW, 6, -i, false);
    event(LOW, PeerMsgEvent::ANSWER_END);
    for (int f = 0; f < 3; ++f) tick(ASK_FRAME_MS);
    EXPECT_EQ(madeOf(LOW, 1000), 999u);
    EXPECT_FALSE(copyOf(LOW, -5));
    EXPECT_EQ(madeInLevel(crate), 999u);
}

// The host's words were cut while this player loaded; links that wait for a
// place in the full game then hold the budget of all, with less than a
// sender's worth free. Once nothing of the host waits it is asked again all
// the same: its answer passes straight and needs no room.
TEST_F(ReAsk, TheAskWaitsForNoRoomInTheBudget) {
    game::World::get_instance()->_maxPlayers = 2;
    connectTo({LOW});
    inLevel(LOW);
    ping(LOW);
    for (int32_t i = 1; i <= 600; ++i) spawn(LOW, 6, -i, false);
    fillToTheBrim(LOW);
    for (int32_t i = 601; i <= 1000; ++i) spawn(LOW, 6, -i, false);
    ASSERT_TRUE(PeerTables::get().cutWords.count(LOW));
    for (const auto& id : idsOf("uw", 9)) {
        listed(id);
        opens(id);
        ASSERT_TRUE(PeerTables::get().waitingLinks.count(id)) << id;
        fillToTheBrim(id);
    }
    auto full = [] { return PeerTables::get().inboxBytes() + PeerTables::MAX_INBOX > PeerTables::MAX_INBOX_ALL; };
    ASSERT_TRUE(full()) << PeerTables::get().inboxBytes() << " " << waiting(LOW) << " " << waiting("uw0000");
    loadLevel();
    sent();
    auto asked = framesToAsk(LOW, 600);
    ASSERT_GE(asked.frame, 0) << "never asked";
    EXPECT_EQ(asked.waitedThen, 0u);
    EXPECT_TRUE(full()) << "the budget had room after all";
}

// LOW plays and does not host; 200 of its player objects made while the game
// runs come while this player loads, and the budget cuts the second hundred.
// Once the level is in, this player asks LOW again; its answer, its full
// state, brings all 200.
TEST_F(ReAsk, APlayersCutSpawnsComeWithItsFullState) {
    Asked asked;
    ASSERT_NO_FATAL_FAILURE(cutThenAsked(&asked));
    EXPECT_EQ(asked.waitedThen, 0u);
    EXPECT_EQ(madeOf(LOW, 200), 100u);
    for (int32_t i = 1; i <= 200; ++i) spawn(LOW, 5, -i, true);
    event(LOW, PeerMsgEvent::ANSWER_END);
    for (int f = 0; f < 3; ++f) tick(ASK_FRAME_MS);
    EXPECT_EQ(madeOf(LOW, 200), 200u);
    EXPECT_TRUE(PeerTables::get().cutWords.empty());
}

// This player asks LOW again and leaves its level before the answer's end
// comes; LOW, which answered before it heard the leave, sends the end, which
// reaches this player in the level again (a restart). That end was asked for:
// moot, no error. A further end, of no ask, stays an error.
TEST_F(ReAsk, AnAnswerEndedAfterThePlayerLeftTheLevelIsMoot) {
    ASSERT_NO_FATAL_FAILURE(cutThenAsked());
    for (int32_t i = 1; i <= 200; ++i) spawn(LOW, 5, -i, true);
    mpc->leaveLevel(level->id);
    mpc->resetLevelData();
    util::log::Capture cap;
    loadLevel();
    inLevel(LOW);
    theEndIsMootAndAnotherIsAnError(cap);
}

// This player asks LOW again; LOW answers and leaves the level, and the
// answer's end, which waited behind what LOW sent before, comes after its
// leave, as LOW is back in the level. It was asked for: moot, no error. A
// further end, of no ask, stays an error.
TEST_F(ReAsk, AnAnswerEndedAfterTheAskedPeerLeftTheLevelIsMoot) {
    ASSERT_NO_FATAL_FAILURE(cutThenAsked());
    util::log::Capture cap;
    event(LOW, PeerMsgEvent::LEAVE_LVL);
    tick(ASK_FRAME_MS);
    inLevel(LOW);
    theEndIsMootAndAnotherIsAnError(cap);
}

// LOW hosts. Two values of its crates come whose spawns never came, the
// second a second and a half after the first: each waits its time, and this
// player asks LOW again for each, a second apart at least, before the first
// answer comes. LOW answers each ask with its full state and an end: one by
// one, or with one full state and both ends (the second ask came before the
// first answer went, within the second of full states). Each end is matched
// to its ask, none is taken for a fault, and the answers make LOW's crates
// here once each; the crate made before stays the same object.
struct Answers {
    const char* name;
    bool oneByOne;
};
class TwoAsks : public ReAsk, public ::testing::WithParamInterface<Answers> {};

TEST_P(TwoAsks, EachEndIsMatchedToItsAsk) {
    auto registry = util::NetworkRegistry::get_instance();
    const std::string node = "00000000000000d6";
    registry->registerNode(node, nullptr);
    const int32_t index = registry->idForNode(node);
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    ping(LOW);
    spawn(LOW, 6, -1, false);
    auto before = copyOf(LOW, -1);
    ASSERT_TRUE(before);
    runFor(2);
    sent();
    util::log::Capture cap;
    const int framesPerSecond = static_cast<int>(1000 / ASK_FRAME_MS);
    const int waitFrames = static_cast<int>(server::ValueWaits::WAIT_MS / ASK_FRAME_MS);
    deliver(LOW, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(-3, index, 8));
    std::vector<int> askedAt;
    for (int f = 0; f < waitFrames + 3 * framesPerSecond && askedAt.size() < 2; ++f) {
        if (f == framesPerSecond * 3 / 2)
            deliver(LOW, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(-4, index, 9));
        if (f % framesPerSecond == 0) ping(LOW);
        tick(ASK_FRAME_MS);
        for (const auto& s : sent())
            if (isEvent(s, PeerMsgEvent::ASK_AGAIN)) askedAt.push_back(f);
    }
    ASSERT_EQ(askedAt.size(), 2u) << "not asked twice";
    ASSERT_GE(askedAt[1] - askedAt[0], framesPerSecond - 1);
    auto fullState = [&] {
        for (int32_t id : {-1, -3, -4}) spawn(LOW, 6, id, false);
    };
    fullState();
    event(LOW, PeerMsgEvent::ANSWER_END);
    if (GetParam().oneByOne) {
        runFor(1, ASK_FRAME_MS);
        ping(LOW);
        fullState();
    }
    event(LOW, PeerMsgEvent::ANSWER_END);
    for (int f = 0; f < 3; ++f) tick(ASK_FRAME_MS);
    EXPECT_EQ(cap.count("ERROR - end of a full state"), 0u) << "an honest answer's end was taken for a fault";
    EXPECT_EQ(copyOf(LOW, -1), before) << "the crate made before was made again";
    EXPECT_TRUE(copyOf(LOW, -3));
    EXPECT_TRUE(copyOf(LOW, -4));
    EXPECT_EQ(madeInLevel(crate), 3u);
    event(LOW, PeerMsgEvent::ANSWER_END);
    EXPECT_EQ(cap.count("ERROR - end of a full state"), 1u) << "an end of no ask passed";
}

INSTANTIATE_TEST_SUITE_P(ReAsk, TwoAsks,
                         ::testing::Values(Answers{"AnsweredOneByOne", true}, Answers{"AnsweredByOneFullState", false}),
                         [](const ::testing::TestParamInfo<Answers>& info) { return std::string(info.param.name); });

// This player hosts; LOW, in the level, asks it again twice within the second
// after the full state that its entry had: the asks came close together,
// though LOW sent them a second apart. One full state, sent as the second is
// over, answers both, and each ask has its end, after it.
TEST_F(ReAsk, TwoAsksWithinTheSecondHaveAnEndEach) {
    loadLevel();
    connectTo({LOW});
    host()->elect();
    host()->makeHost();
    ASSERT_TRUE(mpc->isHost());
    deliver(LOW, PeerMsg::SPAWN_REQ, std::make_shared<server::PeerMsgSpawnReq>(6, 50, 60, 0));
    inLevel(LOW);
    tick(ASK_FRAME_MS);
    sent();
    event(LOW, PeerMsgEvent::ASK_AGAIN);
    runFor(0.3, ASK_FRAME_MS);
    event(LOW, PeerMsgEvent::ASK_AGAIN);
    runFor(1.5, ASK_FRAME_MS);
    size_t whole = 0, ends = 0, endsBeforeTheState = 0;
    for (const auto& s : sent()) {
        if (s.peer != LOW) continue;
        if (s.type == PeerMsg::ENTITY_STATE && s.reliable) ++whole;
        if (isEvent(s, PeerMsgEvent::ANSWER_END)) {
            ++ends;
            if (whole == 0) ++endsBeforeTheState;
        }
    }
    EXPECT_EQ(whole, 1u);
    EXPECT_EQ(ends, 2u) << "an ask had no end";
    EXPECT_EQ(endsBeforeTheState, 0u);
}

// PLAYER's words come before the page reports its link: its entry and 60 of
// its player objects. Unlisted links that wait fill the budget, then ids
// without links each send a little: what ids without links keep is split
// among ever more of them, and PLAYER gives way with what it holds above its
// part. Once its link is taken it is asked again, and its answer brings all 60.
TEST_F(ReAsk, ACutBeforeTheLinkIsOwedOnceItIsTaken) {
    const std::string PLAYER = "um";
    connectTo({LOW});
    loadLevel();
    inLevel(PLAYER);
    for (int32_t i = 1; i <= 60; ++i) spawn(PLAYER, 5, -i, true);
    const size_t held = waiting(PLAYER);
    ASSERT_EQ(held, 61u);
    for (const auto& id : idsOf("uw", 8)) {
        opens(id);
        ASSERT_TRUE(PeerTables::get().waitingLinks.count(id)) << id;
        fillToTheBrim(id);
    }
    const auto text = junkText(1500);
    for (const auto& id : idsOf("uc", 2000)) deliverText(id, text);
    ASSERT_LT(waiting(PLAYER), held) << "never cut";
    ASSERT_GT(waiting(PLAYER), 0u);
    EXPECT_FALSE(PeerTables::get().cutWords.count(PLAYER)) << "an id without a link adds no entry";
    listed(PLAYER);
    opens(PLAYER);
    ASSERT_TRUE(linked(PLAYER));
    ASSERT_TRUE(inTheLevel(PLAYER));
    EXPECT_LT(madeOf(PLAYER, 60), 60u);
    sent();
    auto asked = framesToAsk(PLAYER, 600);
    ASSERT_GE(asked.frame, 0) << "never asked";
    EXPECT_EQ(asked.waitedThen, 0u);
    for (int32_t i = 1; i <= 60; ++i) spawn(PLAYER, 5, -i, true);
    event(PLAYER, PeerMsgEvent::ANSWER_END);
    for (int f = 0; f < 3; ++f) tick(ASK_FRAME_MS);
    EXPECT_EQ(madeOf(PLAYER, 60), 60u);
}

// The host took a crate with the duty from a host this player had no link
// with: it tells only later joiners of it, and its values name it here while
// its spawn never comes. Until a value has waited its whole wait this player
// asks nothing (the spawn may be on its way); then it asks the host again,
// and the answer makes the crate, whose next value takes.
TEST_F(ReAsk, AValueOfAnObjectThatNeverCameHasTheHostAskedAgain) {
    auto registry = util::NetworkRegistry::get_instance();
    const std::string node = "00000000000000d4";
    registry->registerNode(node, nullptr);
    const int32_t index = registry->idForNode(node);
    loadLevel();
    connectTo({LOW, HIGH});
    inLevel(LOW);
    inLevel(HIGH);
    ping(LOW);
    runFor(2);  // the join's full states have gone
    sent();
    deliver(LOW, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(-3, index, 8));
    const int framesPerSecond = static_cast<int>(1000 / ASK_FRAME_MS);
    const int waitFrames = static_cast<int>(server::ValueWaits::WAIT_MS / ASK_FRAME_MS);
    EXPECT_LT(framesToAsk(LOW, waitFrames - framesPerSecond / 2).frame, 0) << "asked while the spawn may still come";
    ping(LOW);
    ASSERT_GE(framesToAsk(LOW, framesPerSecond).frame, 0) << "never asked";
    spawn(LOW, 6, -3, false);
    event(LOW, PeerMsgEvent::ANSWER_END);
    deliver(LOW, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(-3, index, 9));
    for (int f = 0; f < 3; ++f) tick(ASK_FRAME_MS);
    auto made = copyOf(LOW, -3);
    ASSERT_TRUE(made);
    auto& values = registry->nodes[node].values;
    auto v = values.find(made->get_id());
    ASSERT_NE(v, values.end());
    EXPECT_EQ(v->second, 9);
    EXPECT_EQ(madeInLevel(crate), 1u);
}

// This player took the duty while it heard no host (the host's pings did
// not reach it: the host had not heard it enter the level). The host, whose
// id sorts below, makes crates; their spawns wait a host's wait for a ping
// that has not come and are dropped. Its ping comes later and this player
// steps down: the winner does not send its crates again, so the drop, made
// on a belief the ping proved stale, is made good by asking it again, and
// its answer makes them here. One that cannot win is not asked: it hands
// its crates over as it steps down.
TEST_F(ReAsk, AHostsCratesDroppedAsItsWaitToHostRanOutComeWithItsFullState) {
    ASSERT_NO_FATAL_FAILURE(hostsWith({LOW, HIGH}));
    util::log::Capture cap;
    for (int32_t i = 1; i <= 3; ++i) {
        spawn(LOW, 6, -i, false);
        spawn(HIGH, 6, -i, false);
    }
    sent();
    size_t asksOfLow = 0, asksOfHigh = 0;
    const int wait = static_cast<int>(server::MultiplayerController::HOST_WAIT_MS / ASK_FRAME_MS) + 120;
    for (int f = 0; f < wait; ++f) {
        tick(ASK_FRAME_MS);
        for (const auto& s : sent())
            if (isEvent(s, PeerMsgEvent::ASK_AGAIN)) ++(s.peer == LOW ? asksOfLow : asksOfHigh);
    }
    ASSERT_TRUE(cap.contains("waited 10000 ms for it to host, dropped"));
    EXPECT_EQ(madeOf(LOW, 3), 0u);
    EXPECT_EQ(asksOfLow, 1u) << "the crates of one that may host, dropped, were not asked for again";
    EXPECT_EQ(asksOfHigh, 0u) << "one that cannot win was asked";
    ping(LOW);
    ASSERT_FALSE(mpc->isHost());
    if (asksOfLow > 0) {
        // Its answer: its full state, then the word that ends it.
        for (int32_t i = 1; i <= 3; ++i) spawn(LOW, 6, -i, false);
        event(LOW, PeerMsgEvent::ANSWER_END);
    }
    runFor(1);
    EXPECT_EQ(madeOf(LOW, 3), 3u) << "the host's crates are missing here";
}

// LOW plays and may yet host: its crates' spawns wait for its ping and fill
// its inbox to its bound, so this player asks it again once they have waited
// their time. Its answer comes while its crates' spawns wait again, and the
// bound cuts the answer's end itself. Once LOW pings as the host and nothing
// of it waits, it is asked again: that answer no longer names LOW's object
// -2, and heals (-2 goes here), its end taken for no fault.
TEST_F(ReAsk, AnAnswerWhoseEndWasCutLetsTheNextAnswerHeal) {
    ASSERT_NO_FATAL_FAILURE(hostsWith({LOW}));
    for (int32_t i = 1; i <= 3; ++i) spawn(LOW, 5, -i, true);
    ASSERT_EQ(madeOf(LOW, 3), 3u);
    runFor(2);
    sent();
    util::log::Capture cap;
    const char* refused = "wait already, this one is dropped";
    // Crates of a class this game does not have, then despawns of the placed
    // crate (each waits for LOW to show it hosts), until the bound refuses one.
    int32_t next = -1000;
    auto toTheBound = [&] {
        const size_t cuts = cap.count(refused);
        for (int k = 0; k < 40000 && cap.count(refused) == cuts; ++k) deliverText(LOW, spawnText(99, next--, false));
        ASSERT_GT(cap.count(refused), cuts) << "never at the bound";
        for (int k = 0; k < 4000 && cap.count(refused) == cuts + 1; ++k) despawn(LOW, 80);
        ASSERT_EQ(cap.count(refused), cuts + 2) << "the despawns never reached the bound";
    };
    ASSERT_NO_FATAL_FAILURE(toTheBound());
    ASSERT_TRUE(PeerTables::get().cutWords.count(LOW));
    const auto first = framesToAsk(LOW, static_cast<int>(server::MultiplayerController::HOST_WAIT_MS / ASK_FRAME_MS) + 600);
    ASSERT_GE(first.frame, 0) << "never asked";
    tick(ASK_FRAME_MS);
    // The answer: LOW's objects, its crates waiting again, and its end, cut.
    for (int32_t i = 1; i <= 3; ++i) spawn(LOW, 5, -i, true);
    ASSERT_NO_FATAL_FAILURE(toTheBound());
    const size_t cuts = cap.count(refused);
    event(LOW, PeerMsgEvent::ANSWER_END);
    ASSERT_EQ(cap.count(refused), cuts + 1) << "the end was not cut";
    ping(LOW);
    ASSERT_FALSE(mpc->isHost());
    const auto second = framesToAsk(LOW, 600);
    ASSERT_GE(second.frame, 0) << "never asked again";
    EXPECT_EQ(second.waitedThen, 0u);
    spawn(LOW, 5, -1, true);
    spawn(LOW, 5, -3, true);
    event(LOW, PeerMsgEvent::ANSWER_END);
    for (int f = 0; f < 3; ++f) tick(ASK_FRAME_MS);
    EXPECT_EQ(cap.count("ERROR - end of a full state"), 0u);
    EXPECT_TRUE(copyOf(LOW, -1));
    EXPECT_FALSE(copyOf(LOW, -2)) << "the answer did not heal";
    EXPECT_TRUE(copyOf(LOW, -3));
}

}  // namespace
}  // namespace mptest
