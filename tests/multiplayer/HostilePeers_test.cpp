// Hostile peers: what a peer that does not follow the protocol can make this
// player do. Each test shows the bound or the refusal; honest traffic around
// it keeps working.

#include "ScriptedPeers.h"

#include <algorithm>
#include <functional>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define PEBBLE_LIVE_HEAP 1
#endif
#endif

#include "display/Stage.h"
#include "logic/triggers/Keyboard.h"
#include "server/HostStates.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgKeypress.h"
#include "messages/PeerMsgMouseClick.h"
#include "messages/PeerMsgMouseMove.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgSpawnReq.h"
#include "messages/PeerMsgState.h"
#include "logic/triggers/KeyHandler.h"
#include "server/NetworkDebugDraw.h"
#include "util/LogLimit.h"
#include "widgets/Label.h"

namespace mptest {
namespace {

using server::MultiplayerController;
using server::PeerMsg;
using server::PeerMsgEvent;
using server::PeerMsgSpawn;

class Hostile : public Play {
protected:
    std::vector<std::string>& links() { return mpc->peerController->p2pPeers; }
    void ask(const std::string& from, int32_t classId) {
        deliver(from, PeerMsg::SPAWN_REQ, std::make_shared<server::PeerMsgSpawnReq>(classId, 50, 60, 0));
    }
    // Objects in the level that are the peer's copies.
    size_t objectsOf(const std::string& peer) {
        return static_cast<size_t>(std::count_if(level->entities.begin(), level->entities.end(),
                                                 [&](const auto& e) { return e.second->peerId == peer; }));
    }
    size_t heldSpawnsOf(const std::string& peer) { return spawnsWaiting(peer); }
    // What the sender's inbox holds of memory.
    static size_t inboxOf(const std::string& peer) {
        return server::PeerTables::get().usedBy(server::PeerTables::Budget::Inbox, peer);
    }
    // Delivers the text from the sender until its inbox takes no more, or
    // `most` times; returns how many it took.
    size_t fillInbox(const std::string& from, const std::string& text, size_t most = 100000) {
        size_t taken = 0;
        for (size_t i = 0; i < most; ++i) {
            const size_t before = waiting(from);
            deliverText(from, text);
            if (waiting(from) == before) break;
            ++taken;
        }
        return taken;
    }
    // The text of a spawn envelope as the page hands it over.
    std::string spawnText(int32_t classId, int32_t id, bool pawn) {
        auto msg = std::make_shared<PeerMsg>(PeerMsg::SPAWN, level->id);
        msg->data = remote().serialize(std::make_shared<PeerMsgSpawn>(classId, id, pawn, 10, 20));
        return util::base64Encode(remote().serialize(msg));
    }
    // No captured line holds a line break: nothing a peer sent started a line.
    static void expectOneLineEach(const util::log::Capture& cap) {
        for (const auto& line : cap.lines()) EXPECT_EQ(line.find_first_of("\n\r"), std::string::npos) << line;
    }
};

// A chain of attached player objects: each link is attached to the one before.
// Updating and removing objects walk their attachments recursively, so the
// chain stops at a documented depth; the level then runs and clears it.
TEST_F(Hostile, AttachmentChainsStopAtTheDepthCap) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    auto root = copyOf(LOW, 70);
    ASSERT_TRUE(root);
    util::log::Capture cap;
    int32_t parent = 70;
    for (int32_t i = 1; i <= 200; ++i) {
        spawn(LOW, 5, -i, true, parent);
        parent = -i;
    }
    size_t links = 0;
    for (int32_t i = 1; i <= 200; ++i) links += copyOf(LOW, -i) ? 1 : 0;
    EXPECT_EQ(links + 1, static_cast<size_t>(MultiplayerController::MAX_ATTACH_DEPTH));
    EXPECT_EQ(cap.count("attachment chain of a peer's spawn would be deeper than 32"), 1u);
    // The frame's update walks the chain; removing the root removes it all.
    objects.push_back(root);
    step();
    level->despawn(root);
    step();
    objects.pop_back();
    EXPECT_TRUE(root->attachments.empty());
}

// Signalling text nested far deeper than any message needs is refused before
// it becomes a value; a message of ordinary shape after it still works.
TEST_F(Hostile, DeeplyNestedSignallingMessagesAreRefused) {
    connectTo({LOW});
    util::log::Capture cap;
    std::string deep = R"({"type":"join","from":)" + std::string(200000, '[') + std::string(200000, ']') + "}";
    page->invoke("onWebsocketMsg", {deep});
    EXPECT_TRUE(cap.contains("signal message is not a JSON object (or nests too deep), dropped"));
    EXPECT_LT(cap.lines().size(), 3u);
    signal({{"type", "join"}, {"from", "u00"}});
    EXPECT_EQ(page->callsOf("rtcXirsys.connectPeer").back().args[0], "u00");
}

// The player-object flag makes an object the sender's own: only for a class
// that is a player object, or a networked attachment of the sender's own
// player object (what an honest peer's attachment node sends).
TEST_F(Hostile, PlayerObjectSpawnsNameOnlyPlayerObjectClasses) {
    auto goal = makeClass(7, "Goal");
    game::World::get_instance()->library->insert(goal);
    loadLevel();
    connectTo({LOW, HIGH});
    inLevel(LOW);
    inLevel(HIGH);
    util::log::Capture cap;
    struct Row {
        int32_t classId;
        int32_t id;
        int32_t attach;
        bool made;
    } rows[] = {
        {7, -1, 0, false},   // the goal, unattached
        {6, -2, 0, false},   // a shared crate, unattached
        {7, -3, 70, false},  // the goal on the sender's player object: not networked
        {6, -4, 70, true},   // a networked attachment of the sender's player object
        {5, -5, 0, true},    // a player object
    };
    for (const auto& r : rows) {
        spawn(LOW, r.classId, r.id, true, r.attach);
        EXPECT_EQ(copyOf(LOW, r.id) != nullptr, r.made) << r.classId << " " << r.id;
    }
    EXPECT_EQ(cap.count("which is neither a player object class nor its attachment, refused"), 3u);
    // Attached to another peer's player object: not the sender's own.
    spawn(HIGH, 6, -6, true, copyOf(LOW, 70)->get_id());
    EXPECT_FALSE(copyOf(HIGH, -6));
}

// Spawns in bulk stop at the per-peer cap of live objects, with one line each
// refusal.
TEST_F(Hostile, BulkSpawnsStopAtTheLiveObjectCap) {
    loadLevel();
    connectTo({HIGH});
    inLevel(HIGH);
    util::log::Capture cap;
    const int32_t sent = static_cast<int32_t>(MultiplayerController::MAX_PEER_OBJECTS) + 50;
    for (int32_t i = 1; i <= sent; ++i) spawn(HIGH, 5, -i, true);
    // Its run-time objects, and the copy of the placed one besides.
    EXPECT_EQ(mapped(HIGH), MultiplayerController::MAX_PEER_OBJECTS + 1);
    // A few refusals are written, then one line counts the rest.
    EXPECT_EQ(cap.count("live objects here already, player object spawn refused"),
              static_cast<size_t>(util::log::LINES_PER_SECOND));
    tick(1000);
    EXPECT_EQ(cap.count("ERROR - 45 more lines from 'uz' at this place within one second, not written"), 1u);
    // Objects that die make room again.
    level->despawn(copyOf(HIGH, -1));
    spawn(HIGH, 5, -5000, true);
    EXPECT_TRUE(copyOf(HIGH, -5000));
}

TEST_F(Hostile, SpawnRequestsStopAtTheRateAndAskForSharedClassesOnly) {
    loadLevel();
    connectTo({HIGH});
    inLevel(HIGH);
    host()->elect();  // nobody below: this player hosts
    ASSERT_TRUE(mpc->isHost());
    util::log::Capture cap;
    auto ask = [&](int32_t classId) {
        deliver(HIGH, PeerMsg::SPAWN_REQ, std::make_shared<server::PeerMsgSpawnReq>(classId, 50, 60, 0));
    };
    for (int i = 0; i < 100; ++i) ask(6);
    EXPECT_EQ(mpc->requestedObjects[HIGH].size(),
              static_cast<size_t>(MultiplayerController::MAX_SPAWN_REQUESTS_PER_SECOND));
    EXPECT_EQ(cap.count("spawn requests from uz in one second, refused"),
              static_cast<size_t>(util::log::LINES_PER_SECOND));
    display::Clock::advance(1000);
    ask(5);  // a player object class: never made on request
    EXPECT_TRUE(cap.contains("which is not shared, refused"));
    ask(6);
    EXPECT_EQ(mpc->requestedObjects[HIGH].size(),
              static_cast<size_t>(MultiplayerController::MAX_SPAWN_REQUESTS_PER_SECOND) + 1);
}

// One ping does not make a host: the believed host follows the election, its
// pings alone hold off an election, and shared-object state comes from it
// alone: a state sent before its first ping waits for it, one from a peer
// that cannot win is refused. Votes from outside the level start nothing.
TEST_F(Hostile, PingsAndVotesFollowTheElection) {
    loadLevel();
    connectTo({LOW, HIGH});
    inLevel(LOW);
    inLevel(HIGH);
    auto body = std::static_pointer_cast<FakeBody>(box->physics);
    util::log::Capture cap;
    state(LOW, 1, {80}, 111);  // before any ping: nobody's word moves shared objects yet
    EXPECT_TRUE(body->states.empty());
    deliver(LOW, PeerMsg::HOST_PING, nullptr);
    EXPECT_EQ(host()->believedHost, std::string(LOW));
    // The host's first state, which came before its ping, moves them now.
    ASSERT_EQ(body->states.size(), 1u);
    EXPECT_EQ(body->states[0].x, 111);
    // A contender of the level that pings on is ignored for as long as it
    // does: it may not have heard the host that sorts below it yet (their
    // link opens late), so it is no error.
    for (int i = 0; i < 2 * server::HostController::RACE_WORDS; ++i) {
        deliver(HIGH, PeerMsg::HOST_PING, nullptr);
        runFor(0.25);
    }
    EXPECT_EQ(host()->believedHost, std::string(LOW));
    EXPECT_TRUE(cap.contains("HOST: ping from 'uz' while 'u0' hosts this level, ignored"));
    EXPECT_FALSE(cap.contains("HOST ERROR: ping from 'uz'"));
    state(HIGH, 2, {80}, 333);
    EXPECT_EQ(body->states.size(), 1u);
    state(LOW, 3, {80}, 222);
    ASSERT_EQ(body->states.size(), 2u);
    EXPECT_EQ(body->states[1].x, 222);

    // HIGH's pings do not keep a silent host alive.
    for (int i = 0; i < 6; ++i) {
        runFor(1);
        deliver(HIGH, PeerMsg::HOST_PING, nullptr);
    }
    runFor(0.2);
    EXPECT_TRUE(cap.contains("HOST FAULT"));

    // A vote from outside the level is not answered and starts no election.
    deliver(LOW, PeerMsg::ELECT_OK, nullptr);
    ASSERT_TRUE(host()->fsm.inState(server::HostStateClasses::Peer()));
    sent();
    signal({{"type", "join"}, {"from", "u1-stranger"}});
    page->invoke("onPeerConnect", {"u1-stranger"});  // linked, but not in this level
    sent();
    for (int i = 0; i <= server::HostController::RACE_WORDS; ++i) {
        runFor(0.5);
        deliver("u1-stranger", PeerMsg::HOST_ELECT, nullptr);
    }
    EXPECT_EQ(countOf(sent(), PeerMsg::ELECT_OK), 0u);
    EXPECT_TRUE(host()->fsm.inState(server::HostStateClasses::Peer()));
    EXPECT_TRUE(cap.contains("HOST ERROR: vote from 'u1-stranger', who is not in this level, ignored"));
}

// A state full of unknown ids and a signalling list of thousands of users cost
// a bounded number of lines: one per state, a few per listed user.
TEST_F(Hostile, LoggingOfPeerInputIsBounded) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    deliver(LOW, PeerMsg::HOST_PING, nullptr);
    std::vector<int32_t> unknown(8000);
    for (size_t i = 0; i < unknown.size(); ++i) unknown[i] = 100000 + static_cast<int32_t>(i);
    {
        util::log::Capture cap;
        state(LOW, 1, unknown);
        EXPECT_EQ(cap.count("ERROR: got state for unknown entity:100000 (and 7999 more entries of this state dropped)"),
                  1u);
        EXPECT_LT(cap.lines().size(), 5u);
    }
    util::log::Capture cap;
    nlohmann::json users = nlohmann::json::array();
    for (int i = 0; i < 4000; ++i) users.push_back({{"uuid", "u0_" + std::to_string(i)}});
    signal({{"type", "peers"}, {"peers", users}});
    EXPECT_EQ(mpc->peerController->signalPeers.size(), server::PeerController::MAX_SIGNAL_PEERS);
    EXPECT_LT(cap.lines().size(), 4u * 4000u);
    EXPECT_EQ(cap.count("------ SIGNAL PEERS ------"), 1u);  // the list is shown once, not per user
}

// Ids and message types with line breaks or of any length reach the log
// escaped and cut, never as lines of their own.
TEST_F(Hostile, PeerTextCannotForgeLogLines) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    util::log::Capture cap;
    signal({{"type", "join"}, {"from", "u5\nfake.cpp:1: HOST granted"}});
    signal({{"type", "jo\nin"}, {"from", "u6"}});
    signal({{"type", "join"}, {"from", std::string(5000, 'u')}});
    deliverText("u7\r\nforged", "AAAA");
    page->invoke("onPeerConnect", {"u8\nforged"});
    expectOneLineEach(cap);
    EXPECT_EQ(cap.count("refused"), 4u);
    EXPECT_TRUE(cap.contains("'u5\\nfake.cpp:1: HOST granted'"));
    EXPECT_TRUE(cap.contains("jo\\nin"));
    EXPECT_TRUE(cap.contains("(5000 bytes)"));
    for (const auto& line : cap.lines()) EXPECT_LT(line.size(), 1000u);
    EXPECT_TRUE(page->callsOf("rtcXirsys.connectPeer").size() == 1u);  // only LOW's link was asked for
}

// Key codes from a peer are checked before use: an out-of-range code neither
// fills the peer's key table nor reaches the handlers (negating INT32_MIN
// there would be undefined).
TEST_F(Hostile, KeyCodesFromPeersAreRangeChecked) {
    auto stage = display::Stage::create(768, 320);
    auto router = ui::KeyHandler::create(stage);
    logic::Node::Json rec = {{"inputCount", 0}, {"outputCount", 2}, {"keyCode", -1}, {"repeats", false}, {"delay", 0}};
    auto any = add<logic::triggers::Keyboard>(hero, "logic.triggers.Keyboard", &rec);
    join(any, 0, triggertest::Sink::make(hero, "k"), 0);
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    util::log::Capture cap;
    for (int32_t code : {INT32_MIN, -1, 256, 50000, INT32_MAX})
        deliver(LOW, PeerMsg::KEYBOARD, std::make_shared<server::PeerMsgKeypress>(code, 0, true));
    EXPECT_EQ(cap.count("is out of range, dropped"), 5u);
    EXPECT_FALSE(ui::KeyHandler::remoteKeyStates.count(LOW));
    for (int32_t code = 0; code < 3000; ++code)
        deliver(LOW, PeerMsg::KEYBOARD, std::make_shared<server::PeerMsgKeypress>(code, 0, code % 2 == 0));
    EXPECT_EQ(ui::KeyHandler::remoteKeyStates[LOW].size(), static_cast<size_t>(ui::KeyHandler::MAX_KEY_CODE) + 1);
    router.reset();
}

// A peer that holds a key while it has no player object here, then leaves
// (the level, or its link closes): when it comes back, its copy's networked
// keyboard trigger does not see the key still held. Despawning a player
// object clears its keys by another way, so the peer here never has one
// while it presses.
TEST_F(Hostile, KeysHeldByAPeerWithoutAPlayerObjectGoWhenItLeaves) {
    auto stage = display::Stage::create(768, 320);
    auto router = ui::KeyHandler::create(stage);
    logic::Node::Json rec = {{"inputCount", 0}, {"outputCount", 2}, {"keyCode", 39}, {"repeats", false}, {"delay", 0}};
    auto k = add<logic::triggers::Keyboard>(hero, "logic.triggers.Keyboard", &rec);
    join(k, 0, triggertest::Sink::make(hero, "k"), 0);
    loadLevel();
    connectTo({LOW});
    std::function<void()> ways[] = {
        [&] { leaveLevel(LOW); },
        [&] {
            page->invoke("onPeerDisconnect", {LOW});
            page->invoke("onPeerConnect", {LOW});
        },
    };
    for (size_t w = 0; w < std::size(ways); ++w) {
        ASSERT_FALSE(copyOf(LOW, 70)) << w;
        deliver(LOW, PeerMsg::KEYBOARD, std::make_shared<server::PeerMsgKeypress>(39, 0, true));
        step();
        ways[w]();
        inLevel(LOW);
        auto copy = copyOf(LOW, 70);
        ASSERT_TRUE(copy) << w;
        copy->name = "copy";
        objects.push_back(copy);
        step();
        step();
        EXPECT_EQ(take(), std::vector<std::string>{}) << w;
        // Its next press is its own again.
        deliver(LOW, PeerMsg::KEYBOARD, std::make_shared<server::PeerMsgKeypress>(39, 0, true));
        step();
        EXPECT_EQ(take(), (std::vector<std::string>{"k:0=1@copy"})) << w;
        deliver(LOW, PeerMsg::KEYBOARD, std::make_shared<server::PeerMsgKeypress>(39, 0, false));
        step();
        take();
        objects.pop_back();
        leaveLevel(LOW);
    }
    router.reset();
}

// A signalling "leave" naming a peer whose link is open changes nothing until
// the link itself closes.
TEST_F(Hostile, ALeaveNamingALinkedPeerWaitsForItsLinkToClose) {
    loadLevel();
    connectTo({LOW, HIGH});
    inLevel(LOW);
    inLevel(HIGH);
    ASSERT_TRUE(copyOf(LOW, 70));
    util::log::Capture cap;
    signal({{"type", "leave"}, {"from", LOW}});  // sent by anyone on the channel
    EXPECT_TRUE(cap.contains("kept until the link closes"));
    EXPECT_TRUE(copyOf(LOW, 70));
    auto& links = mpc->peerController->p2pPeers;
    EXPECT_NE(std::find(links.begin(), links.end(), LOW), links.end());
    EXPECT_EQ(mpc->levelPeers, (std::vector<std::string>{LOW, HIGH}));
    // The link's own close removes the peer.
    page->invoke("onPeerDisconnect", {LOW});
    EXPECT_FALSE(copyOf(LOW, 70));
    // It may come back and be linked again.
    signal({{"type", "join"}, {"from", LOW}});
    EXPECT_EQ(page->callsOf("rtcXirsys.connectPeer").back().args[0], LOW);
}

// An id names one object of the sender's. Spawns that reuse one make no
// further object, in either branch, however many arrive: of the object's
// class they say again what is here (moot), of another they are refused.
// When the sender leaves, everything it made goes with it.
TEST_F(Hostile, AReusedEntityIdMakesNoFurtherObject) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    deliver(LOW, PeerMsg::HOST_PING, nullptr);  // LOW hosts: its shared spawns are taken
    util::log::Capture cap;
    const int32_t sent = static_cast<int32_t>(MultiplayerController::MAX_PEER_OBJECTS) + 20;
    for (int32_t i = 0; i < sent; ++i) spawn(LOW, 6, -1, false);
    for (int32_t i = 0; i < 20; ++i) spawn(LOW, 5, -2, true);
    for (int32_t i = 0; i < 20; ++i) spawn(LOW, 5, -1, true);
    for (int32_t i = 0; i < 20; ++i) spawn(LOW, 6, -2, false);
    EXPECT_EQ(madeInLevel(crate), 1u);
    EXPECT_EQ(madeInLevel(hero), 2u);  // the copy of LOW's placed player object and -2
    EXPECT_EQ(mapped(LOW), 3u);
    EXPECT_TRUE(cap.contains("names -1, which it has here already: said again, moot"));
    EXPECT_TRUE(cap.contains("names id -1, which it has an object for already, refused"));
    leaveLevel(LOW);
    EXPECT_EQ(madeInLevel(crate), 0u);
    EXPECT_EQ(madeInLevel(hero), 0u);
}

// A peer entering and leaving the level over and over between two frames
// costs no more than one visit: its copies are released as it leaves, not
// kept in the level's dead list until the next frame.
TEST_F(Hostile, JoinLeaveChurnReleasesCopiesAtOnce) {
    loadLevel();
    connectTo({LOW});
    std::vector<std::weak_ptr<core::Entity>> copies;
    for (int i = 0; i < 200; ++i) {
        inLevel(LOW);
        auto copy = copyOf(LOW, 70);
        ASSERT_TRUE(copy) << i;
        copies.push_back(copy);
        copy.reset();
        leaveLevel(LOW);
    }
    EXPECT_TRUE(level->deadList.empty());
    EXPECT_EQ(std::count_if(copies.begin(), copies.end(), [](const auto& w) { return !w.expired(); }), 0);
    // The same for a run-time object spawned and despawned again.
    inLevel(LOW);
    deliver(LOW, PeerMsg::HOST_PING, nullptr);
    for (int32_t i = 1; i <= 200; ++i) {
        spawn(LOW, 6, -i, false);
        deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::DESPAWN, -i));
    }
    EXPECT_TRUE(level->deadList.empty());
    EXPECT_EQ(madeInLevel(crate), 0u);
}

// Each vote costs at most one answer per election round, whatever the number
// of votes; a round ends when this player settles as peer or host, or pings
// as host, and the peer's next vote is answered again.
TEST_F(Hostile, AVoteIsAnsweredOncePerElectionRound) {
    loadLevel();
    connectTo({LOW, HIGH});
    inLevel(LOW);
    inLevel(HIGH);
    sent();
    for (int i = 0; i < 1000; ++i) deliver(HIGH, PeerMsg::HOST_ELECT, nullptr);
    auto out = sent();
    EXPECT_EQ(countOf(out, PeerMsg::ELECT_OK, HIGH), 1u);
    EXPECT_EQ(countOf(out, PeerMsg::HOST_ELECT, LOW), 1u);  // this player's own vote, once
    ASSERT_TRUE(host()->fsm.inState(server::HostStateClasses::Awaiting()));
    // LOW takes the duty: the round is over.
    deliver(LOW, PeerMsg::ELECT_OK, nullptr);
    ASSERT_TRUE(host()->fsm.inState(server::HostStateClasses::Peer()));
    for (int i = 0; i < 1000; ++i) deliver(HIGH, PeerMsg::HOST_ELECT, nullptr);
    EXPECT_EQ(countOf(sent(), PeerMsg::ELECT_OK, HIGH), 1u);
    // Unanswered, this player takes over; as host it answers once between pings.
    runFor(4.2);
    ASSERT_TRUE(mpc->isHost());
    sent();
    for (int i = 0; i < 1000; ++i) deliver(HIGH, PeerMsg::HOST_ELECT, nullptr);
    EXPECT_EQ(countOf(sent(), PeerMsg::ELECT_OK, HIGH), 1u);
    runFor(2.1);
    for (int i = 0; i < 1000; ++i) deliver(HIGH, PeerMsg::HOST_ELECT, nullptr);
    EXPECT_EQ(countOf(sent(), PeerMsg::ELECT_OK, HIGH), 1u);
}

// A peer votes only for those whose ids sort below its own. One that sorts
// below this player and votes, then answers this player's vote, would make it
// elect round after round, each round a vote to every honest peer below it.
TEST_F(Hostile, AVoteFromAnIdBelowThisPlayersStartsNoElection) {
    const std::string honestLow = "u1";
    loadLevel();
    connectTo({LOW, honestLow});
    inLevel(LOW);
    inLevel(honestLow);
    sent();
    util::log::Capture cap;
    for (int i = 0; i < 10; ++i) {
        deliver(LOW, PeerMsg::HOST_ELECT, nullptr);
        deliver(LOW, PeerMsg::ELECT_OK, nullptr);
    }
    auto out = sent();
    EXPECT_EQ(countOf(out, PeerMsg::HOST_ELECT, honestLow), 0u);
    EXPECT_EQ(countOf(out, PeerMsg::ELECT_OK, LOW), 0u);
    EXPECT_TRUE(host()->fsm.inState(server::HostStateClasses::Peer()));
    EXPECT_TRUE(cap.contains("ERROR: vote from 'u0', whose id sorts below mine, ignored"));
    // The honest peer that sorts below this player is voted for as before.
    runFor(3 * server::HostController::PING_DELAY_SECONDS + 0.5);
    EXPECT_EQ(countOf(sent(), PeerMsg::HOST_ELECT, honestLow), 1u);
}

// An empty id would sort below every other and take the host role with one
// ping: it is refused wherever ids come in, and nothing keeps it.
TEST_F(Hostile, EmptyPeerIdsAreRefused) {
    loadLevel();
    connectTo({HIGH});
    inLevel(HIGH);
    util::log::Capture cap;
    auto& links = *mpc->peerController;
    auto kept = [&] {
        if (links.signalPeers.contains("")) return true;
        for (const auto* list : {&links.p2pPeers, &mpc->levelPeers})
            if (std::count(list->begin(), list->end(), "")) return true;
        return host()->believedHost.has_value();
    };
    std::function<void()> ways[] = {
        [&] { signal({{"type", "join"}, {"from", ""}}); },
        [&] { signal({{"type", "peers"}, {"peers", nlohmann::json::array({nlohmann::json{{"uuid", ""}}})}}); },
        [&] { page->invoke("onPeerConnect", {""}); },
        [&] { inLevel(""); },
        [&] { deliver("", PeerMsg::HOST_PING, nullptr); },
        [&] { page->invoke("onPeerConnectFailed", {""}); },
        [&] { signal({{"type", "leave"}, {"from", ""}}); },
        [&] { page->invoke("onPeerDisconnect", {""}); },
    };
    for (size_t i = 0; i < std::size(ways); ++i) {
        ways[i]();
        EXPECT_FALSE(kept()) << i;
    }
    EXPECT_EQ(cap.count("ERROR - user id '' (0 bytes) in "), std::size(ways));
    EXPECT_EQ(page->callsOf("rtcXirsys.connectPeer").size(), 0u);
}

// Lines that vary with what a peer sends, which the fold of repeats does not
// catch, are bounded per peer and place: a few a second, then one line with
// the count. Another peer's lines are not held back by the flood.
TEST_F(Hostile, LinesAPeerCausesAreBoundedPerSecond) {
    loadLevel();
    connectTo({LOW, HIGH});
    inLevel(LOW);
    inLevel(HIGH);
    deliver(LOW, PeerMsg::HOST_PING, nullptr);
    util::log::Capture cap;
    for (int32_t i = 0; i < 2000; ++i) state(LOW, i + 1, {100000 + i});
    state(HIGH, 1, {555555});
    EXPECT_EQ(cap.count("ERROR: got state for unknown entity:1"), static_cast<size_t>(util::log::LINES_PER_SECOND));
    EXPECT_EQ(cap.count("ERROR: got state for unknown entity:555555"), 1u);
    EXPECT_LT(cap.lines().size(), 20u);
    cap.clear();
    tick(1000);
    EXPECT_EQ(cap.count("ERROR - 1995 more lines from 'u0' at this place within one second, not written"), 1u);
    // A new second, a new allowance.
    state(LOW, 5000, {7});
    EXPECT_EQ(cap.count("ERROR: got state for unknown entity:7"), 1u);
    expectOneLineEach(cap);
}

// An id that no open link vouches for is nobody: whatever it sends, it joins
// no level, spawns nothing, is not taken for the host, and the honest host's
// state is still taken. A peer whose link has closed is nobody as well.
TEST_F(Hostile, MessagesCountOnlyFromPeersWithAnOpenLink) {
    loadLevel();
    connectTo({LOW, HIGH});
    inLevel(LOW);
    inLevel(HIGH);
    deliver(LOW, PeerMsg::HOST_PING, nullptr);
    ASSERT_EQ(host()->believedHost, std::string(LOW));
    auto body = std::static_pointer_cast<FakeBody>(box->physics);
    util::log::Capture cap;
    const std::string forged = "u!";  // sorts below the honest host
    ASSERT_LT(forged, std::string(LOW));
    std::function<void(const std::string&)> ways[] = {
        [&](const std::string& id) { inLevel(id); },
        [&](const std::string& id) { spawn(id, 6, -1, false); },
        [&](const std::string& id) { spawn(id, 5, -2, true); },
        [&](const std::string& id) { deliver(id, PeerMsg::HOST_PING, nullptr); },
        [&](const std::string& id) { state(id, 1, {80}, 111); },
    };
    for (const auto& way : ways) way(forged);
    EXPECT_EQ(mpc->levelPeers, (std::vector<std::string>{LOW, HIGH}));
    EXPECT_FALSE(mpc->netIdMap.count(forged));
    EXPECT_EQ(madeInLevel(crate), 0u);
    EXPECT_EQ(host()->believedHost, std::string(LOW));
    EXPECT_TRUE(body->states.empty());
    // Its link may yet be reported: what it sent waits, its few seconds.
    EXPECT_EQ(cap.count("peer message from u!, whose link is not reported open yet, held"), std::size(ways));
    state(LOW, 2, {80}, 222);
    ASSERT_EQ(body->states.size(), 1u);
    EXPECT_EQ(body->states[0].x, 222);
    // Once HIGH's link closes, its word counts no more.
    page->invoke("onPeerDisconnect", {HIGH});
    inLevel(HIGH);
    EXPECT_EQ(mpc->levelPeers, (std::vector<std::string>{LOW}));
    EXPECT_FALSE(copyOf(HIGH, 70));
    // No link of the forger's opened: what it sent goes unread.
    runFor(static_cast<double>(server::PeerController::HOLD_SECONDS) + 2, 500);
    EXPECT_EQ(cap.count("dropped 5 messages held from u!: its link did not open in time"), 1u);
    EXPECT_FALSE(mpc->netIdMap.count(forged));
    EXPECT_EQ(madeInLevel(crate), 0u);
}

// A message that comes before the receiver is installed waits, and counts
// once its sender's link is open; one from a user the channel never listed
// waits too, but counts for nothing while no link of its is taken.
TEST_F(Hostile, QueuedMessagesCountOnlyFromLinkedPeers) {
    loadLevel();
    packageRtcReply(goodReply());
    mpc->connect();
    signal({{"type", "peers"}, {"peers", {{{"uuid", LOW}}}}});
    util::log::Capture cap;
    inLevel("u!");  // not listed, no link
    inLevel(LOW);
    EXPECT_EQ(cap.count("got message before handler installed:10 from u!, held"), 1u);
    EXPECT_EQ(cap.count(std::string("got message before handler installed:10 from ") + LOW + ", held"), 1u);
    page->invoke("onPeerConnect", {LOW});
    EXPECT_EQ(mpc->levelPeers, (std::vector<std::string>{LOW}));
    EXPECT_TRUE(copyOf(LOW, 70));
}

// The level holds at most the game's max_players, this player included (the
// settings window offers 1 to 1000); each join beyond is refused with a line,
// and a place that comes free is taken again.
TEST_F(Hostile, JoinsStopAtTheGamesPlayerCount) {
    struct Row {
        int32_t maxPlayers;
        size_t peers;  // linked peers that announce themselves
        size_t kept;
    } rows[] = {{-3, 2, 0}, {0, 2, 0}, {1, 2, 0}, {3, 6, 2}};
    loadLevel();
    std::vector<std::string> ids;
    for (int i = 0; i < 6; ++i) ids.push_back("u0_" + std::to_string(i));
    game::World::get_instance()->_maxPlayers = 7;  // all six linked; the count falls below it later
    connectTo(ids);
    for (const auto& r : rows) {
        game::World::get_instance()->_maxPlayers = r.maxPlayers;
        util::log::Capture cap;
        for (size_t i = 0; i < r.peers; ++i) inLevel(ids[i]);
        EXPECT_EQ(mpc->levelPeers.size(), r.kept) << r.maxPlayers;
        EXPECT_EQ(cap.count("other players already (max_players " + std::to_string(r.maxPlayers) + "), "),
                  r.peers - r.kept)
            << r.maxPlayers;
        for (size_t i = 0; i < r.peers; ++i) EXPECT_EQ(copyOf(ids[i], 70) != nullptr, i < r.kept) << i;
        EXPECT_EQ(util::NetworkDebugDraw::get_instance()->graphs.size(), r.kept);
    }
    // One leaves: the next may come in.
    leaveLevel(ids[0]);
    inLevel(ids[5]);
    EXPECT_EQ(mpc->levelPeers, (std::vector<std::string>{ids[1], ids[5]}));
    EXPECT_TRUE(copyOf(ids[5], 70));
}

// Above the window's range, the game record's count is taken as 1000: links
// and level places stop at 999 other players. The links beyond wait (those
// whose listing found no place in the full list among them): none is
// refused for good.
TEST_F(Hostile, AJoinFloodStopsAtAThousandPlayers) {
    game::World::get_instance()->_maxPlayers = INT32_MAX;
    loadLevel();
    std::vector<std::string> ids;
    for (int i = 0; i < MultiplayerController::MAX_PLAYERS + 20; ++i) ids.push_back("u0_" + std::to_string(i));
    util::log::Capture cap;
    connectTo(ids);  // the channel lists 1000 of them
    const auto most = static_cast<size_t>(MultiplayerController::MAX_PLAYERS - 1);
    EXPECT_EQ(mpc->peerController->p2pPeers.size(), most);
    EXPECT_EQ(cap.count("whom the signalling channel has not listed, refused"), 0u);
    // The links reported after the game filled wait, listed or not.
    EXPECT_EQ(server::PeerTables::get().waitingLinks.size(), ids.size() - most);
    for (size_t i = most; i < ids.size(); ++i) EXPECT_TRUE(server::PeerTables::get().waitingLinks.count(ids[i])) << ids[i];
    EXPECT_EQ(mpc->peerController->signalPeers.size(), server::PeerController::MAX_SIGNAL_PEERS);
    for (const auto& id : ids) inLevel(id);
    EXPECT_EQ(mpc->levelPeers.size(), most);
}

// Each peer that enters the level gets a graph and a name label on the
// network panel; when it leaves they are released, not only taken off the
// panel: many visits cost no more memory than a few.
TEST_F(Hostile, JoinLeaveChurnReleasesThePanelsLabels) {
    loadLevel();
    connectTo({LOW});
    auto panel = util::NetworkDebugDraw::get_instance();
    // One visit; true when the peer's label, its text field and graph are gone after it.
    auto visit = [&] {
        inLevel(LOW);
        auto label = panel->labels.at(LOW);
        std::weak_ptr<widgets::Label> weakLabel = label;
        std::weak_ptr<display::DisplayObject> weakText = label->get_textField();
        std::weak_ptr<display::DisplayObject> weakGraph = panel->graphs.at(0).second;
        label.reset();
        leaveLevel(LOW);
        return weakLabel.expired() && weakText.expired() && weakGraph.expired();
    };
    size_t kept = 0;
    for (int i = 0; i < 20; ++i) kept += visit() ? 0 : 1;
#ifdef PEBBLE_LIVE_HEAP
    size_t before = __sanitizer_get_current_allocated_bytes();
#endif
    for (int i = 0; i < 500; ++i) kept += visit() ? 0 : 1;
    EXPECT_EQ(kept, 0u);
#ifdef PEBBLE_LIVE_HEAP
    // A visit's panel entry alone is several KB: 500 kept would be megabytes.
    size_t after = __sanitizer_get_current_allocated_bytes();
    EXPECT_LT(after, before + 256 * 1024) << "live heap grew by " << (after - before) << " bytes";
#endif
    EXPECT_TRUE(panel->graphs.empty());
    EXPECT_TRUE(panel->labels.empty());
}

// An election in a crowded level writes a few lines a second and their count,
// not a line per peer; votes go only to peers with an open link, never to
// ids that announced themselves without one.
TEST_F(Hostile, ElectionsVoteForLinkedPeersWithBoundedLines) {
    game::World::get_instance()->_maxPlayers = 100;
    loadLevel();
    std::vector<std::string> linked;
    for (int i = 0; i < 40; ++i) linked.push_back("u0_" + std::to_string(i));
    connectTo(linked);
    for (const auto& id : linked) inLevel(id);
    for (int i = 0; i < 200; ++i) inLevel("u!" + std::to_string(i));
    deliver(linked[0], PeerMsg::HOST_PING, nullptr);
    sent();
    util::log::Capture cap;
    runFor(6.1);  // the host falls silent
    ASSERT_TRUE(cap.contains("HOST FAULT"));
    auto out = sent();
    EXPECT_EQ(countOf(out, PeerMsg::HOST_ELECT), linked.size());
    for (const auto& s : out)
        if (s.type == PeerMsg::HOST_ELECT)
            EXPECT_NE(std::find(linked.begin(), linked.end(), s.peer), linked.end()) << s.peer;
    EXPECT_EQ(cap.count("voting for:"), static_cast<size_t>(util::log::LINES_PER_SECOND));
    tick(1000);
    EXPECT_EQ(cap.count("35 more lines from 'host election' at this place within one second, not written"), 1u);
}

// A link is taken only for a user the signalling channel listed, and only
// while the game has room for one more player; a linked peer that left this
// level by its own word asks for nothing, and its first player
// object stands for its announcement (its messages carry this level's id).
TEST_F(Hostile, LinksAreBoundedAndPeersOutsideTheLevelSpawnNothing) {
    game::World::get_instance()->_maxPlayers = 3;  // two others
    loadLevel();
    connectTo({"ux", HIGH});  // both sort above this player, which hosts
    host()->elect();
    ASSERT_TRUE(mpc->isHost());
    util::log::Capture cap;
    page->invoke("onPeerConnect", {"u5"});  // never listed
    listed("uy");
    page->invoke("onPeerConnect", {"uy"});  // listed, but no room
    EXPECT_EQ(links(), (std::vector<std::string>{"ux", HIGH}));
    EXPECT_EQ(cap.count("'u5', whom the signalling channel has not listed, refused"), 1u);
    EXPECT_EQ(cap.count("2 links are open already (max_players 3), the link to uy refused"), 1u);
    for (const char* id : {"u5", "uy"}) {
        inLevel(id);
        for (int32_t i = 1; i <= 50; ++i) spawn(id, 5, -i, true);
    }
    // Linked, and left the level by its own word.
    inLevel("ux");
    leaveLevel("ux");
    for (int i = 0; i < 5; ++i) ask("ux", 6);
    EXPECT_TRUE(mpc->levelPeers.empty());
    EXPECT_EQ(madeInLevel(hero), 0u);
    EXPECT_EQ(madeInLevel(crate), 0u);
    EXPECT_TRUE(mpc->netIdMap.empty());
    EXPECT_FALSE(mpc->requestedObjects.count("ux"));
    EXPECT_TRUE(cap.contains("spawn request from ux, who is not in this level, refused"));
    // Its player object announces it: it is in the level, with the object.
    spawn("ux", 5, -1, true);
    EXPECT_EQ(mpc->levelPeers, (std::vector<std::string>{"ux"}));
    EXPECT_TRUE(copyOf("ux", -1));
    EXPECT_TRUE(cap.contains("player object spawn from ux, not yet announced in this level: taken as its announcement"));
    ask("ux", 6);
    EXPECT_EQ(madeInLevel(crate), 1u);
}

// This player came into a level where a peer plays already and hosts it; the
// peer asks for a crate before it hears of this player, so its request comes
// before its announcement. Its messages carry this level's id: the request
// stands for the announcement and the crate is made. One that left by its own
// word is still refused.
struct AskBeforeAnnouncement {
    const char* name;
    bool leftFirst;
    size_t made;
    bool refused;
};
class AskedFirst : public Hostile, public ::testing::WithParamInterface<AskBeforeAnnouncement> {};
TEST_P(AskedFirst, TheRequestStandsForTheAnnouncement) {
    const auto& c = GetParam();
    loadLevel();
    connectTo({HIGH});
    host()->elect();
    ASSERT_TRUE(mpc->isHost());
    if (c.leftFirst) {
        inLevel(HIGH);
        leaveLevel(HIGH);
    }
    ASSERT_TRUE(mpc->levelPeers.empty());
    sent();
    util::log::Capture cap;
    ask(HIGH, 6);
    EXPECT_EQ(madeInLevel(crate), c.made);
    EXPECT_EQ(mpc->levelPeers.size(), c.made);
    EXPECT_EQ(cap.count(std::string("ERROR - spawn request from ") + HIGH + ", who is not in this level, refused"), c.refused ? 1u : 0u);
    if (c.refused) return;
    EXPECT_TRUE(cap.contains(std::string("spawn request from ") + HIGH + ", not yet announced in this level: taken as its announcement"));
    // It hears of the crate as every peer does.
    EXPECT_EQ(countOf(sent(), PeerMsg::SPAWN), 1u);
}
INSTANTIATE_TEST_SUITE_P(Hostile, AskedFirst,
                         ::testing::Values(AskBeforeAnnouncement{"NotYetAnnounced", false, 1, false},
                                           AskBeforeAnnouncement{"LeftByItsWord", true, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a peer had here goes when its link closes or when it leaves the level:
// its objects and those made at its request, its counters, spawn requests,
// key states, pointer and click; another peer's stay.
TEST_F(Hostile, EverythingOfAPeerGoesWhenItsLinkClosesOrItLeaves) {
    loadLevel();
    const std::string gone = "uy";
    connectTo({gone, HIGH});
    host()->elect();
    ASSERT_TRUE(mpc->isHost());
    inLevel(HIGH);
    auto visit = [&](const std::string& id) {
        for (int32_t i = 1; i <= 5; ++i) spawn(id, 5, -i, true);
        for (int i = 0; i < 3; ++i) ask(id, 6);
        deliver(id, PeerMsg::KEYBOARD, std::make_shared<server::PeerMsgKeypress>(39, 0, true));
        deliver(id, PeerMsg::MOUSE_MOVE, std::make_shared<server::PeerMsgMouseMove>(5, 10, 20, 0, 0));
        deliver(id, PeerMsg::MOUSE_CLICK, std::make_shared<server::PeerMsgMouseClick>(1, true, 0));
        state(id, 5, {-1});
    };
    visit(HIGH);
    auto registry = util::NetworkRegistry::get_instance();
    auto keeps = [&](const std::string& id) {
        return mpc->netIdMap.count(id) + mpc->requestedObjects.count(id) + mpc->spawnRequests.count(id) +
               mpc->lastPeerFrame.count(id) + mpc->lastPeerTime.count(id) + mpc->lastPeerMouse.count(id) +
               ui::KeyHandler::remoteKeyStates.count(id) + registry->netMouseIn.count(id) +
               registry->netMouseClicks.count(id) + objectsOf(id);
    };
    const size_t high = keeps(HIGH);
    ASSERT_GE(high, 15u);
    std::function<void()> ways[] = {
        [&] { page->invoke("onPeerDisconnect", {gone}); },
        [&] { leaveLevel(gone); },
    };
    for (size_t w = 0; w < std::size(ways); ++w) {
        if (!mpc->peerController->linkedPeer(gone)) page->invoke("onPeerConnect", {gone});
        inLevel(gone);
        visit(gone);
        ASSERT_EQ(keeps(gone), high) << w;
        ASSERT_EQ(madeInLevel(crate), 6u) << w;
        ways[w]();
        EXPECT_EQ(keeps(gone), 0u) << w;
        EXPECT_EQ(madeInLevel(crate), 3u) << w;  // HIGH's requests stay
        EXPECT_EQ(keeps(HIGH), high) << w;
    }
}

// This player leaving the level (as the world does on a level change) takes
// with it what peers had this host make there and their request windows: a
// peer whose requests outlived the level would stay counted as one in it.
TEST_F(Hostile, LeavingTheLevelForgetsWhatPeersHadMadeThere) {
    loadLevel();
    connectTo({HIGH});
    inLevel(HIGH);
    host()->elect();
    ASSERT_TRUE(mpc->isHost());
    for (int i = 0; i < 3; ++i) ask(HIGH, 6);
    ASSERT_EQ(mpc->requestedObjects.count(HIGH), 1u);
    ASSERT_EQ(mpc->requestedObjects.at(HIGH).size(), 3u);
    mpc->leaveLevel(level->id);
    mpc->resetLevelData();
    EXPECT_TRUE(mpc->levelPeers.empty());
    EXPECT_EQ(mpc->requestedObjects.count(HIGH), 0u);
    EXPECT_EQ(mpc->spawnRequests.count(HIGH), 0u);
}

// Each sender has its own bound of what waits in its inbox: another peer's
// flood of shared spawns held for the host's ping fills its own inbox and
// does not push the host's out.
TEST_F(Hostile, HeldSharedSpawnsAreBoundedPerSender) {
    loadLevel();
    connectTo({LOW, HIGH});
    inLevel(LOW);
    inLevel(HIGH);
    util::log::Capture cap;
    spawn(LOW, 6, -7, false);  // the host's crate, before its first ping
    const size_t taken = fillInbox(HIGH, spawnText(6, -1, false));
    EXPECT_GT(taken, 1000u);
    EXPECT_LE(inboxOf(HIGH), server::PeerTables::MAX_INBOX);
    EXPECT_GT(inboxOf(HIGH), server::PeerTables::MAX_INBOX - 1000);
    EXPECT_TRUE(cap.contains("messages from uz wait already, this one is dropped"));
    deliver(LOW, PeerMsg::HOST_PING, nullptr);
    EXPECT_TRUE(copyOf(LOW, -7));
    // HIGH sorts above the host now known: what it held waits out its time
    // (this player's belief may be stale) and goes unmade.
    for (int i = 0; i < 4; ++i) {
        runFor(static_cast<double>(server::MultiplayerController::HOST_WAIT_MS) / 4000);
        deliver(LOW, PeerMsg::HOST_PING, nullptr);
    }
    runFor(0.2);
    EXPECT_EQ(heldSpawnsOf(HIGH), 0u);
    EXPECT_EQ(inboxOf(HIGH), 0u);
}

// Spawns that come while the level loads wait per sender as well.
TEST_F(Hostile, SpawnsWaitingForTheLevelAreBoundedPerSender) {
    connectTo({LOW, HIGH});
    inLevel(LOW);
    inLevel(HIGH);
    spawn(LOW, 5, -9, true);
    util::log::Capture cap;
    const size_t taken = fillInbox(HIGH, spawnText(5, -1, true));
    EXPECT_GT(taken, 1000u);
    EXPECT_LE(inboxOf(HIGH), server::PeerTables::MAX_INBOX);
    EXPECT_TRUE(cap.contains("messages from uz wait already, this one is dropped"));
    loadLevel();
    EXPECT_TRUE(copyOf(LOW, -9));
    EXPECT_EQ(waiting(LOW), 0u);
}

// Messages that wait for the receiver are bounded per sender: one sender's
// flood of states of one object leaves only the newest held, and another's
// first message in place.
TEST_F(Hostile, MessagesWaitingForTheReceiverAreBoundedPerSender) {
    loadLevel();
    packageRtcReply(goodReply());
    mpc->connect();
    signal({{"type", "peers"}, {"peers", {{{"uuid", LOW}}, {{"uuid", HIGH}}}}});
    inLevel(LOW);
    for (int32_t i = 1; i <= 300; ++i) state(HIGH, i, {80});
    EXPECT_EQ(mpc->peerController->pendingMessages.at(HIGH).messages.size(), 1u);
    page->invoke("onPeerConnect", {LOW});
    EXPECT_EQ(mpc->levelPeers, (std::vector<std::string>{LOW}));
    EXPECT_TRUE(copyOf(LOW, 70));
}

// The page may report a link just after the peer's first message, before the
// connection completes or after: a message of a listed user waits for its
// link and counts once the link opens; one whose link does not open in time
// is dropped.
TEST_F(Hostile, AMessageBeforeItsLinkIsReportedWaitsForTheLink) {
    game::World::get_instance()->_maxPlayers = 8;
    loadLevel();
    packageRtcReply(goodReply());
    mpc->connect();
    signal({{"type", "peers"}, {"peers", {{{"uuid", LOW}}, {{"uuid", HIGH}}, {{"uuid", "uy"}}}}});
    for (const char* id : {LOW, HIGH, "uy"}) inLevel(id);
    page->invoke("onPeerConnect", {LOW});  // the connection completes
    EXPECT_EQ(mpc->levelPeers, (std::vector<std::string>{LOW}));
    page->invoke("onPeerConnect", {HIGH});
    EXPECT_EQ(mpc->levelPeers, (std::vector<std::string>{LOW, HIGH}));
    EXPECT_TRUE(copyOf(HIGH, 70));
    // A newcomer while connected.
    listed("ux");
    inLevel("ux");
    EXPECT_EQ(mpc->levelPeers.size(), 2u);
    page->invoke("onPeerConnect", {"ux"});
    EXPECT_EQ(mpc->levelPeers, (std::vector<std::string>{LOW, HIGH, "ux"}));
    EXPECT_TRUE(copyOf("ux", 70));
    // uy's link opens too late: what it sent before is gone.
    util::log::Capture cap;
    runFor(server::PeerController::HOLD_SECONDS + 0.5);
    EXPECT_TRUE(cap.contains("dropped 1 messages held from uy: its link did not open in time"));
    EXPECT_TRUE(mpc->peerController->pendingMessages.empty());
    page->invoke("onPeerConnect", {"uy"});
    EXPECT_FALSE(copyOf("uy", 70));
}

// A game record without a readable max_players has the most players the
// settings window offers, with a line; a readable count is kept as it is.
TEST_F(Hostile, AGameRecordWithoutAReadablePlayerCountLetsPeersIn) {
    using Json = game::World::Json;
    auto world = game::World::get_instance();
    auto record = [](const Json& players) {
        Json r = {{"gridSize", 32}, {"id", 1881875}, {"width", 24}, {"height", 10}};
        if (!players.is_discarded()) r["max_players"] = players;
        return r;
    };
    struct Row {
        Json players;
        int32_t read;
    } rows[] = {
        {Json(Json::value_t::discarded), 1000}, {Json(nullptr), 1000}, {Json("6"), 1000},
        {Json::array({2}), 1000},               {Json(true), 1000},   {Json(2), 2},
        {Json(3.7), 3},
    };
    for (const auto& r : rows) {
        util::log::Capture cap;
        world->unmarshallProperties(record(r.players));
        EXPECT_EQ(world->get_maxPlayers(), r.read) << r.players.dump();
        EXPECT_EQ(cap.count("game record has no readable max_players"), r.read == 1000 ? 1u : 0u)
            << r.players.dump();
    }
    world->unmarshallProperties(record(Json(Json::value_t::discarded)));
    loadLevel();
    connectTo({LOW, HIGH});
    inLevel(LOW);
    inLevel(HIGH);
    EXPECT_EQ(mpc->levelPeers, (std::vector<std::string>{LOW, HIGH}));
    EXPECT_TRUE(copyOf(HIGH, 70));
}

// A newcomer's link is reported open just before the leaver's closes, in a
// game of two: refused while the game is full, it is taken when the leaver's
// link closes, and the newcomer plays on in the level.
TEST_F(Hostile, AJoinRacingALeaveInAFullGameEndsLinkedAndInTheLevel) {
    game::World::get_instance()->_maxPlayers = 2;
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    ASSERT_TRUE(copyOf(LOW, 70));
    const std::string newcomer = HIGH;  // sorts above this player: it opens the link
    listed(newcomer);
    page->invoke("onPeerConnect", {newcomer});
    inLevel(newcomer);  // as soon as its end of the link is open
    page->invoke("onPeerDisconnect", {LOW});
    runFor(60, 500);
    EXPECT_EQ(links(), (std::vector<std::string>{newcomer}));
    EXPECT_EQ(mpc->levelPeers, (std::vector<std::string>{newcomer}));
    EXPECT_TRUE(copyOf(newcomer, 70));
    EXPECT_FALSE(copyOf(LOW, 70));
}

// The page may report a link before signalling lists its user: the link is
// taken when the user is listed, later, whichever of the two opened it, and
// no second link is asked for.
TEST_F(Hostile, ALinkReportedBeforeItsUserIsListedIsTakenWhenItIs) {
    loadLevel();
    connectTo({LOW});
    for (std::string id : {"u0_late", "uz_late"}) {  // sorting below and above this player
        page->invoke("onPeerConnect", {id});
        EXPECT_FALSE(mpc->peerController->linkedPeer(id)) << id;
        runFor(30, 500);
        page->clear();
        listed(id);
        EXPECT_TRUE(mpc->peerController->linkedPeer(id)) << id;
        EXPECT_EQ(page->callsOf("rtcXirsys.connectPeer").size(), 0u) << id;
        inLevel(id);
        EXPECT_TRUE(copyOf(id, 70)) << id;
    }
}

// 999 joins for invented ids fill the signalling list: the links this player
// asks for fail their retries, the others never open, and every one of them
// leaves the list, so that an honest newcomer is then listed, linked and in
// the level of a game of two.
TEST_F(Hostile, InventedIdsLeaveTheListAndAnHonestNewcomerGetsIn) {
    game::World::get_instance()->_maxPlayers = 2;
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    const std::string honest = "u0_honest";
    page->onCall("rtcXirsys.connectPeer", [&](const bridge::Args& args) {
        auto id = args.at(0).get<std::string>();
        page->invoke(id == honest ? "onPeerConnect" : "onPeerConnectFailed", {id});
    });
    for (int i = 0; i < 999; ++i) listed((i % 2 ? "u0_" : "uz_") + std::to_string(i));
    auto& listing = mpc->peerController->signalPeers;
    EXPECT_EQ(listing.size(), server::PeerController::MAX_SIGNAL_PEERS);
    page->invoke("onPeerDisconnect", {LOW});  // the game's one other place frees
    runFor(static_cast<double>(server::PeerController::LINK_WAIT_SECONDS) + 1, 500);
    EXPECT_LE(listing.size(), 1u);  // LOW, whose link closed, at most
    listed(honest);
    EXPECT_NE(std::find(listing.begin(), listing.end(), honest), listing.end());
    EXPECT_EQ(links(), (std::vector<std::string>{honest}));
    inLevel(honest);
    EXPECT_EQ(mpc->levelPeers, (std::vector<std::string>{honest}));
    EXPECT_TRUE(copyOf(honest, 70));
    page->onCall("rtcXirsys.connectPeer", nullptr);
}

// An honest user whose link takes longer to open than the list waits for:
// this player's own wait took it off the list, so the link that opens after
// all lists it again and is taken, whichever end opened it. So is one the
// channel said had left: anyone may send a leave, and the page opens a link
// only to a peer that answered.
TEST_F(Hostile, ALinkOpeningAfterItsListingLapsedIsTaken) {
    loadLevel();
    connectTo({LOW});
    auto& listing = mpc->peerController->signalPeers;
    for (std::string id : {"u0_slow", "uz_slow"}) {  // sorting below and above this player
        listed(id);
        runFor(static_cast<double>(server::PeerController::LINK_WAIT_SECONDS) + 2, 500);
        ASSERT_EQ(std::find(listing.begin(), listing.end(), id), listing.end()) << id;
        page->invoke("onPeerConnect", {id});
        EXPECT_TRUE(mpc->peerController->linkedPeer(id)) << id;
        inLevel(id);
        EXPECT_TRUE(copyOf(id, 70)) << id;
    }
    const std::string gone = "uz_gone";
    listed(gone);
    runFor(static_cast<double>(server::PeerController::LINK_WAIT_SECONDS) + 2, 500);
    signal({{"type", "leave"}, {"from", gone}});
    page->invoke("onPeerConnect", {gone});
    EXPECT_NE(std::find(listing.begin(), listing.end(), gone), listing.end());
    // The game is full with the two above: its link waits for a place.
    EXPECT_FALSE(mpc->peerController->linkedPeer(gone));
    EXPECT_TRUE(server::PeerTables::get().waitingLinks.count(gone));
}

// A peer message whose text (Base64, as the page hands it over) is about
// `chars` characters long, and not longer.
std::string messageText(serial::Serializer& remote, size_t chars) {
    std::string best;
    for (size_t n = chars * 3 / 4 - 16;; ++n) {
        auto msg = std::make_shared<PeerMsg>(PeerMsg::EVENT, game::World::currentLevelId);
        msg->data = serial::Bytes(n, 0x41);
        auto text = util::base64Encode(remote.serialize(msg));
        if (text.size() > chars) return best;
        best = std::move(text);
    }
}

size_t heldText(const server::PeerController&) { return server::PeerTables::get().inboxBytes(); }

// 150 listed ids without a link each send a message of the longest length
// taken: what all of them hold together stays within a few MB (it was 150
// times 256 KB, and grew with every id listed), and an honest newcomer's
// message is held all the same and counts once its link opens.
TEST_F(Hostile, HeldMessagesOfAllListedIdsStayWithinAFewMegabytes) {
    game::World::get_instance()->_maxPlayers = 3;
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    const auto big = messageText(remote(), server::PeerController::MAX_MESSAGE_TEXT);
    ASSERT_GT(big.size(), server::PeerController::MAX_MESSAGE_TEXT - 4);
    auto& links = *mpc->peerController;
    size_t most = 0;
    for (int i = 0; i < 150; ++i) {
        std::string id = "uz_" + std::to_string(i);
        listed(id);
        deliverText(id, big);
        most = std::max(most, heldText(links));
    }
    const std::string honest = "uz_honest";
    listed(honest);
    inLevel(honest);
    most = std::max(most, heldText(links));
    EXPECT_LE(most, server::PeerTables::MAX_INBOX_ALL);
    EXPECT_GT(most, server::PeerTables::MAX_INBOX_ALL / 2);
    ASSERT_TRUE(links.pendingMessages.count(honest));
    page->invoke("onPeerConnect", {honest});
    EXPECT_EQ(mpc->levelPeers, (std::vector<std::string>{LOW, honest}));
    EXPECT_TRUE(copyOf(honest, 70));
}

// One sender holds at most its inbox's bytes: the message that would pass
// them waits no more, the ones before it still do.
TEST_F(Hostile, MessagesHeldFromOneSenderStayWithinItsBytes) {
    loadLevel();
    connectTo({LOW});
    listed("uy");
    const auto text = messageText(remote(), server::PeerController::MAX_MESSAGE_TEXT);
    util::log::Capture cap;
    const size_t taken = fillInbox("uy", text, 100);
    auto& held = mpc->peerController->pendingMessages.at("uy");
    EXPECT_EQ(held.messages.size(), taken);
    EXPECT_GT(taken, 10u);
    EXPECT_LE(inboxOf("uy"), server::PeerTables::MAX_INBOX);
    EXPECT_GT(inboxOf("uy") + server::PeerController::MAX_MESSAGE_TEXT, server::PeerTables::MAX_INBOX);
    EXPECT_TRUE(cap.contains(std::to_string(taken) + " messages from uy wait already, this one is dropped"));
}

// Links not in the level each fill their inbox with shared spawns before any
// host is known, more than the budget of all: all of them together stay
// within it, and the host's own spawns, sent meanwhile, are made at its
// first ping.
TEST_F(Hostile, HeldSharedSpawnsOfAllPeersStayWithinTheGamesBound) {
    const int links = static_cast<int>(server::PeerTables::MAX_INBOX_ALL / server::PeerTables::MAX_INBOX) + 2;
    game::World::get_instance()->_maxPlayers = links + 2;
    loadLevel();
    std::vector<std::string> ids{LOW};
    for (int i = 0; i < links; ++i) ids.push_back("uz_" + std::to_string(i));
    connectTo(ids);
    inLevel(LOW);
    for (int32_t i = 1; i <= 3; ++i) spawn(LOW, 6, -i, false);
    size_t most = 0;
    const auto crate = spawnText(6, -1, false);
    for (size_t p = 1; p < ids.size(); ++p) {
        fillInbox(ids[p], crate);
        most = std::max(most, server::PeerTables::get().inboxBytes());
    }
    EXPECT_LE(most, server::PeerTables::MAX_INBOX_ALL);
    EXPECT_GT(most, server::PeerTables::MAX_INBOX_ALL - server::PeerTables::MAX_INBOX);
    EXPECT_EQ(heldSpawnsOf(LOW), 3u);
    deliver(LOW, PeerMsg::HOST_PING, nullptr);
    for (int32_t i = 1; i <= 3; ++i) EXPECT_TRUE(copyOf(LOW, -i)) << i;
}

// Five peers send a thousand player-object spawns each while the level loads:
// all of them together are queued within the game's bound in bytes, and the
// loaded level makes them a few a frame, an honest peer's spawn among the
// first, instead of all of them in the frame it loads.
TEST_F(Hostile, SpawnsQueuedWhileTheLevelLoadsStayBoundedAndAreMadeAFewAFrame) {
    game::World::get_instance()->_maxPlayers = 10;
    std::vector<std::string> ids{LOW};
    for (int i = 0; i < 5; ++i) ids.push_back("uz_" + std::to_string(i));
    connectTo(ids);
    for (const auto& id : ids) inLevel(id);
    spawn(LOW, 5, -9, true);
    size_t most = 0;
    for (size_t p = 1; p < ids.size(); ++p)
        for (int32_t i = 1; i <= 1000; ++i) {
            spawn(ids[p], 5, -i, true);
            most = std::max(most, server::PeerTables::get().inboxBytes());
        }
    EXPECT_LE(most, server::PeerTables::MAX_INBOX_ALL);
    ASSERT_EQ(spawnsWaiting(LOW), 1u);
    const size_t copies = ids.size();  // one of our player object per peer
    loadLevel();
    EXPECT_LE(madeInLevel(hero), copies + MultiplayerController::SPAWNS_PER_FRAME);
    EXPECT_TRUE(copyOf(LOW, -9));
    tick(34);
    EXPECT_LE(madeInLevel(hero), copies + 2 * MultiplayerController::SPAWNS_PER_FRAME);
    EXPECT_GT(madeInLevel(hero), copies + MultiplayerController::SPAWNS_PER_FRAME);
}

// While no level is loaded the multiplayer tick does not run: a listed
// user's message whose link never opens is dropped all the same when its
// time is up, by the frame loop's timers.
TEST_F(Hostile, HeldMessagesExpireWithoutALevel) {
    connectTo({LOW});
    auto world = game::World::get_instance();
    world->currentLevel.reset();
    auto stage = display::Stage::create(768, 320);
    listed("uy");
    inLevel("uy");
    ASSERT_TRUE(mpc->peerController->pendingMessages.count("uy"));
    for (int s = 0; s <= server::PeerController::HOLD_SECONDS + 1; ++s) {
        display::Clock::advance(1000);
        stage->enterFrame(display::Clock::getTimer());
    }
    EXPECT_FALSE(mpc->peerController->pendingMessages.count("uy"));
    world->currentLevel = level;
}

// Disconnecting closes every link: none is listed as open, nothing held from
// before waits any more, and what the page still hands over is not held.
TEST_F(Hostile, DisconnectingForgetsEveryLinkAndWhatItHeld) {
    loadLevel();
    connectTo({LOW, HIGH});
    inLevel(LOW);
    listed("uy");
    inLevel("uy");
    ASSERT_TRUE(mpc->peerController->pendingMessages.count("uy"));
    auto links = mpc->peerController;
    mpc->disconnect();
    EXPECT_TRUE(links->p2pPeers.empty());
    EXPECT_TRUE(links->pendingMessages.empty());
    inLevel(HIGH);
    deliver(LOW, PeerMsg::HOST_PING, nullptr);
    runFor(60, 1000);
    EXPECT_TRUE(links->pendingMessages.empty());
    EXPECT_TRUE(mpc->levelPeers.empty());
}

// A peer this player voted for leaves the level, then answers the vote: the
// answer is not counted, and this player takes over when its election ends.
TEST_F(Hostile, AVotedForPeerThatLeftIsNotCountedWhenItAnswers) {
    loadLevel();
    connectTo({LOW, HIGH});
    inLevel(LOW);
    inLevel(HIGH);
    deliver(HIGH, PeerMsg::HOST_ELECT, nullptr);  // this player votes for LOW
    ASSERT_TRUE(host()->fsm.inState(server::HostStateClasses::Awaiting()));
    leaveLevel(LOW);
    util::log::Capture cap;
    deliver(LOW, PeerMsg::ELECT_OK, nullptr);
    EXPECT_TRUE(host()->fsm.inState(server::HostStateClasses::Awaiting()));
    EXPECT_TRUE(cap.contains("vote answer from 'u0' that was not asked for, ignored"));
    runFor(4.2);
    EXPECT_TRUE(mpc->isHost());
}

// The page reports the requester's link closed while this host sends the
// spawn of the object made at its request: releasing the requester removes
// the object, and a peer that joins later is not sent a spawn for it (it
// would make an object there that nothing ever removes).
TEST_F(Hostile, AnObjectReleasedWhileItsSpawnIsSentIsNotSentToLaterJoiners) {
    loadLevel();
    connectTo({LOW, HIGH});
    host()->elect();
    ASSERT_TRUE(mpc->isHost());
    inLevel(HIGH);
    bool closed = false;
    page->onCall("rtcXirsys.broadcastP2P", [&](const bridge::Args&) {
        if (closed) return;
        closed = true;
        page->invoke("onPeerDisconnect", {HIGH});
    });
    ask(HIGH, 6);
    page->onCall("rtcXirsys.broadcastP2P", nullptr);
    ASSERT_TRUE(closed);
    EXPECT_EQ(madeInLevel(crate), 0u);
    sent();
    inLevel(LOW);
    ASSERT_TRUE(copyOf(LOW, 70));
    EXPECT_EQ(countOf(sent(), PeerMsg::SPAWN, LOW), 0u);
    // An object that stays is sent as before.
    page->invoke("onPeerConnect", {HIGH});
    inLevel(HIGH);
    ask(HIGH, 6);
    EXPECT_EQ(madeInLevel(crate), 1u);
    leaveLevel(LOW);
    tick(1000);  // past the full state's interval
    sent();
    inLevel(LOW);
    EXPECT_EQ(countOf(sent(), PeerMsg::SPAWN, LOW), 1u);
}

}  // namespace
}  // namespace mptest
