// Scripted sessions: the real controller of this player, remote peers played
// through the test bridge with real envelopes.

#include "ScriptedPeers.h"

#include "display/Stage.h"
#include "events/RtcEvent.h"
#include "game/Library.h"
#include "logic/multiplayer/SharedValue.h"
#include "logic/triggers/Keyboard.h"
#include "server/ConnectionStates.h"
#include "server/HostStates.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgKeypress.h"
#include "messages/PeerMsgMouseClick.h"
#include "messages/PeerMsgSharedVal.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgSpawnReq.h"
#include "messages/PeerMsgState.h"
#include "logic/triggers/KeyHandler.h"
#include "widgets/Label.h"

namespace mptest {
namespace {

using core::Entity;
using core::EntityClass;
using logic::Node;
using server::PeerMsg;
using server::PeerMsgEvent;
using Strings = std::vector<std::string>;

TEST_F(Play, ConnectingFetchesTheInfoOpensSignallingAndLinksToLowerIds) {
    util::log::Capture cap;
    packageRtcReply(goodReply(8));
    mpc->connect();
    auto ice = page->callsOf("rtcXirsys.setICE");
    ASSERT_EQ(ice.size(), 1u);
    ASSERT_EQ(ice[0].args[0].size(), 6u);  // at most six servers
    EXPECT_EQ(ice[0].args[0][0]["urls"], nlohmann::json::array({"turn:relay0"}));
    auto connect = page->callsOf("rtcPubNub.signalConnect");
    ASSERT_EQ(connect.size(), 1u);
    EXPECT_EQ(connect[0].args[0], 1881875);
    EXPECT_EQ(connect[0].args[1], 4);
    EXPECT_EQ(connect[0].args[2], localUser());
    EXPECT_EQ(localUser().size(), 17u);

    signal({{"type", "peers"}, {"peers", {{{"uuid", LOW}}, {{"uuid", HIGH}}, {{"uuid", localUser()}}}}});
    auto links = page->callsOf("rtcXirsys.connectPeer");
    ASSERT_EQ(links.size(), 1u);  // the higher id opens the link
    EXPECT_EQ(links[0].args[0], LOW);
    signal({{"type", "join"}, {"from", LOW}});  // known already: no second request
    EXPECT_EQ(page->callsOf("rtcXirsys.connectPeer").size(), 1u);

    EXPECT_TRUE(mpc->fsm.inState(server::ConnectionStateClasses::Connecting()));
    page->clear();
    page->invoke("onPeerConnect", {LOW});
    EXPECT_TRUE(mpc->fsm.inState(server::ConnectionStateClasses::Connected()));
    EXPECT_TRUE(cap.contains("MPC CONNECTION COMPLETE"));
    EXPECT_TRUE(cap.contains("Just a Peer"));
    auto out = sent();
    // The level is announced to everybody, then to the new peer alone.
    ASSERT_EQ(countOf(out, PeerMsg::EVENT), 2u);
    EXPECT_EQ(out[0].peer, "");  // to everybody
    EXPECT_EQ(out[1].peer, LOW);
    auto in = std::dynamic_pointer_cast<server::PeerMsgEvent>(out[0].payload);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->event, PeerMsgEvent::IN_LVL);
    EXPECT_EQ(in->value, level->id);
    EXPECT_EQ(out[0].levelId, level->id);
    // The reply's secrets never reach the log.
    for (const auto& line : cap.lines()) {
        EXPECT_EQ(line.find("test-token"), std::string::npos) << line;
        EXPECT_EQ(line.find("turn-secret"), std::string::npos) << line;
    }
}

TEST_F(Play, AFailedConnectionInfoEndsDisconnectedWithItsReason) {
    struct Row {
        nlohmann::json reply;
        const char* overlay;
    } rows[] = {
        {{{"turn_hosts", {{"s", "error"}, {"v", "quota"}}}}, "RTC: error:quota"},
        {{{"signal_token", "t"}}, "RTC: error: info missing"},
    };
    for (const auto& r : rows) {
        util::log::Capture cap;
        packageRtcReply(r.reply);
        mpc->connect();
        EXPECT_TRUE(cap.contains("ERROR - unable to fetch RTC connection info, abort"));
        EXPECT_TRUE(mpc->fsm.inState(server::ConnectionStateClasses::Disconnected()));
        EXPECT_FALSE(mpc->peerController);
        EXPECT_EQ(util::NetworkDebugDraw::get_instance()->rtc->get_text(), r.overlay);
        EXPECT_TRUE(page->callsOf("rtcPubNub.signalConnect").empty());
    }
}

TEST_F(Play, APeerJoiningTheLevelGetsCopiesOfItsPlayerObjectsAndOurFullState) {
    loadLevel();
    connectTo({LOW});
    sent();
    util::log::Capture cap;
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    EXPECT_TRUE(cap.contains("Spawn peers"));
    auto copy = copyOf(LOW, 70);
    ASSERT_TRUE(copy);
    EXPECT_LT(copy->get_id(), 0);
    EXPECT_EQ(copy->peerId, std::string(LOW));
    EXPECT_EQ(copy->entityClass, hero);
    auto& pawns = util::NetworkRegistry::get_instance()->pawnEntities;
    EXPECT_EQ(std::count(pawns.begin(), pawns.end(), copy), 0);  // only our own objects are sent
    EXPECT_EQ(mpc->levelPeers, (Strings{LOW}));
    // Our player object goes out at once in a state to the joiner alone,
    // over the channel that loses nothing.
    auto full = sent();
    ASSERT_EQ(countOf(full, PeerMsg::ENTITY_STATE, LOW), 1u);
    for (const auto& s : full)
        if (s.type == PeerMsg::ENTITY_STATE) {
            auto state = std::dynamic_pointer_cast<server::PeerMsgState>(s.payload);
            ASSERT_TRUE(state);
            EXPECT_EQ(*state->eid, (std::vector<int32_t>{70}));
            EXPECT_TRUE(s.reliable);
        }

    // A second announcement changes nothing.
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    EXPECT_EQ(mpc->netIdMap[LOW].size(), 1u);

    // Our next state, to all, names our player object once it moves.
    me->netStateDirty = true;
    tick(100);
    auto out = sent();
    ASSERT_EQ(countOf(out, PeerMsg::ENTITY_STATE), 1u);
    for (const auto& s : out)
        if (s.type == PeerMsg::ENTITY_STATE) {
            auto state = std::dynamic_pointer_cast<server::PeerMsgState>(s.payload);
            ASSERT_TRUE(state);
            EXPECT_EQ(*state->eid, (std::vector<int32_t>{70}));
            EXPECT_FALSE(s.reliable);
            EXPECT_TRUE(s.peer.empty());
        }
}

TEST_F(Play, StatesOfAPeersPlayerObjectMoveItsCopyInFrameOrder) {
    loadLevel();
    connectTo({LOW});
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    auto copy = copyOf(LOW, 70);
    ASSERT_TRUE(copy);
    auto body = std::make_shared<FakeBody>();
    copy->physics = body;
    auto state = [&](int32_t f, int32_t x) {
        auto s = std::make_shared<server::PeerMsgState>(f, nullptr, server::PeerMsgState::Sources{});
        s->eid->push_back(70);  // the sender names its own placed object
        s->x->push_back(x);
        s->y->push_back(50);
        s->av->push_back(0);
        s->r->push_back(0);
        deliver(LOW, PeerMsg::ENTITY_STATE, s);
    };
    state(10, 100);  // first state, 100 frames after start: applied
    ++game::World::frame;
    state(12, 120);
    ++game::World::frame;
    state(11, 110);  // older than the last one
    ASSERT_EQ(body->states.size(), 2u);
    EXPECT_EQ(body->states[0].x, 100);
    EXPECT_EQ(body->states[1].x, 120);
    EXPECT_EQ(body->pos.x, 120);
    EXPECT_EQ(body->pos.y, 50);
    EXPECT_FALSE(body->states[1].attached);
    // Our own object with that id does not move.
    EXPECT_EQ(me->get_id(), 70);
}

TEST_F(Play, APeersKeysDriveOnlyItsCopy) {
    auto stage = display::Stage::create(768, 320);
    auto router = ui::KeyHandler::create(stage);
    Node::Json rec = {{"inputCount", 0}, {"outputCount", 2}, {"keyCode", 39}, {"repeats", false}, {"delay", 0}};
    auto k = add<logic::triggers::Keyboard>(hero, "logic.triggers.Keyboard", &rec);
    join(k, 0, triggertest::Sink::make(hero, "k"), 0);
    loadLevel();
    connectTo({LOW});
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    auto copy = copyOf(LOW, 70);
    ASSERT_TRUE(copy);
    copy->name = "copy";
    objects.push_back(copy);
    step();
    take();
    deliver(LOW, PeerMsg::KEYBOARD, std::make_shared<server::PeerMsgKeypress>(39, 0, true));
    step();
    EXPECT_EQ(take(), (Strings{"k:0=1@copy"}));
    ASSERT_TRUE(ui::KeyHandler::getRemoteKeyState(LOW, 39));
    EXPECT_TRUE(ui::KeyHandler::getRemoteKeyState(LOW, 39)->down);
    // Leaving the level removes the copy and its key state.
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::LEAVE_LVL, level->id));
    EXPECT_FALSE(copyOf(LOW, 70));
    EXPECT_FALSE(util::NetworkRegistry::get_instance()->isRegistered(copy));
    objects.pop_back();
    router.reset();
}

TEST_F(Play, SharedValuesSyncOnlyFromTheOwnerOfThePlayerObject) {
    Node::Json rec = {{"uuid", "00000000000000aa"}};
    auto shared = add<logic::multiplayer::SharedValue>(hero, "logic.multiplayer.SharedValue", &rec);
    join(shared, 0, triggertest::Sink::make(hero, "out"), 0);
    loadLevel();
    connectTo({LOW, HIGH});
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    deliver(HIGH, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    auto copy = copyOf(LOW, 70);
    ASSERT_TRUE(copy);
    copy->name = "copy";
    take();
    util::log::Capture cap;
    // HIGH names LOW's copy by its local id, which HIGH's map does not hold.
    deliver(HIGH, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(copy->get_id(), 0, 9));
    // Our own player object and an update whose sender is unknown.
    deliver(HIGH, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(me->get_id() + 1000, 0, 9));
    util::NetworkRegistry::get_instance()->handleSharedValueUpdate(me->get_id(), 0, 9, std::nullopt, HIGH);
    util::NetworkRegistry::get_instance()->handleSharedValueUpdate(copy->get_id(), 0, 9, std::nullopt, std::nullopt);
    EXPECT_TRUE(take().empty());
    // The first names a run-time id HIGH has no object of: dropped before it is looked up.
    EXPECT_TRUE(cap.contains("shared value from uz for " + std::to_string(copy->get_id())));
    EXPECT_EQ(cap.count("does not own it"), 2u);
    EXPECT_TRUE(cap.contains("ERROR - entity not found in shared value update for id:1070"));
    deliver(LOW, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(70, 0, 7));
    EXPECT_EQ(take(), (Strings{"out:0=7@copy"}));
    EXPECT_EQ(util::NetworkRegistry::get_instance()->nodes["00000000000000aa"].values[copy->get_id()], 7);

    // While editing, a value is only recorded.
    BuilderState::mode = 1;
    int32_t before = shared->startVal;
    deliver(LOW, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(70, 0, 3));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(shared->startVal, before);
    EXPECT_EQ(util::NetworkRegistry::get_instance()->nodes["00000000000000aa"].values[copy->get_id()], 3);
}

TEST_F(Play, ASilentHostIsReplacedAndTheLowestIdWins) {
    loadLevel();
    connectTo({LOW, HIGH});
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    deliver(HIGH, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    sent();
    auto host = mpc->peerController->hostController;
    // LOW pings: no fault while it does.
    for (int i = 0; i < 5; ++i) {
        runFor(2);
        deliver(LOW, PeerMsg::HOST_PING, nullptr);
    }
    EXPECT_TRUE(host->fsm.inState(server::HostStateClasses::Peer()));
    EXPECT_EQ(host->believedHost, std::string(LOW));
    // Silence: after six seconds this player votes for LOW only.
    util::log::Capture cap;
    runFor(6.1);
    EXPECT_TRUE(cap.contains("HOST FAULT: no pings recieved - time to elect a new host..."));
    EXPECT_TRUE(host->fsm.inState(server::HostStateClasses::Awaiting()));
    auto out = sent();
    EXPECT_EQ(countOf(out, PeerMsg::HOST_ELECT, LOW), 1u);
    EXPECT_EQ(countOf(out, PeerMsg::HOST_ELECT), 1u);
    // LOW answers: back to peer.
    deliver(LOW, PeerMsg::ELECT_OK, nullptr);
    EXPECT_TRUE(host->fsm.inState(server::HostStateClasses::Peer()));

    // LOW leaves for good; with nobody below, the next fault makes us host.
    page->invoke("onPeerDisconnect", {LOW});
    EXPECT_FALSE(copyOf(LOW, 70));
    EXPECT_EQ(mpc->levelPeers, (Strings{HIGH}));
    runFor(6.1);
    EXPECT_TRUE(mpc->isHost());
    EXPECT_EQ(util::NetworkDebugDraw::get_instance()->host->get_text().rfind("Host: host", 0), 0u);
    // A vote from HIGH is answered; we stay host.
    sent();
    deliver(HIGH, PeerMsg::HOST_ELECT, nullptr);
    EXPECT_EQ(countOf(sent(), PeerMsg::ELECT_OK, HIGH), 1u);
    EXPECT_TRUE(mpc->isHost());
    // The host pings about every two seconds.
    runFor(4.05, 50);
    EXPECT_EQ(countOf(sent(), PeerMsg::HOST_PING), 2u);
}

// A peer that never linked to the old host has the level's shared objects
// where they were placed; those at rest are named in no state. The new host's
// first state names every shared object once, so each peer sees them where
// the host has them.
TEST_F(Play, ANewHostsFirstStateNamesEverySharedObjectOnce) {
    loadLevel();
    connectTo({LOW, HIGH});
    inLevel(LOW);
    inLevel(HIGH);
    ping(LOW);
    runFor(1);
    EXPECT_FALSE(mpc->isHost());
    box->netStateDirty = false;  // at rest: the crate goes out in no state
    closes(LOW);
    runFor(6.1);
    ASSERT_TRUE(mpc->isHost());
    auto named = [&](const std::vector<Sent>& out) {
        size_t n = 0;
        for (const auto& s : out)
            if (s.type == PeerMsg::ENTITY_STATE)
                if (auto state = std::dynamic_pointer_cast<server::PeerMsgState>(s.payload))
                    n += static_cast<size_t>(std::count(state->eid->begin(), state->eid->end(), 80));
        return n;
    };
    EXPECT_EQ(named(sent()), 1u);
    runFor(1);
    EXPECT_EQ(named(sent()), 0u);
}

TEST_F(Play, AnUnansweredVoteTakesOverAfterTheElectionTimeout) {
    loadLevel();
    connectTo({LOW});
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    runFor(6.1);
    auto host = mpc->peerController->hostController;
    EXPECT_TRUE(host->fsm.inState(server::HostStateClasses::Awaiting()));
    deliver(LOW, PeerMsg::HOST_PING, nullptr);  // does not stop the takeover
    runFor(4.0);
    EXPECT_TRUE(mpc->isHost());
    EXPECT_EQ(util::NetworkDebugDraw::get_instance()->host->get_text().find("poll expired") != std::string::npos ||
                  util::NetworkDebugDraw::get_instance()->host->get_text().find("host") != std::string::npos,
              true);
}

TEST_F(Play, PeersClaimingAuthorityTheyLackAreRefused) {
    loadLevel();
    connectTo({LOW, HIGH});
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    deliver(HIGH, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    auto host = mpc->peerController->hostController;
    deliver(LOW, PeerMsg::HOST_PING, nullptr);
    auto body = std::static_pointer_cast<FakeBody>(box->physics);
    auto crateState = [&](const std::string& from, int32_t f) {
        auto s = std::make_shared<server::PeerMsgState>(f, nullptr, server::PeerMsgState::Sources{});
        s->eid->push_back(80);
        s->x->push_back(300);
        s->y->push_back(10);
        s->av->push_back(0);
        s->r->push_back(0);
        deliver(from, PeerMsg::ENTITY_STATE, s);
    };
    util::log::Capture cap;
    // HIGH is not the host: its word of the crate waits for it to show it
    // hosts (this player's belief may be stale), and never moves it before.
    crateState(HIGH, 50);
    EXPECT_TRUE(body->states.empty());
    EXPECT_TRUE(cap.contains("state of shared objects from uz held until it shows it is the host"));
    crateState(LOW, 50);
    EXPECT_EQ(body->states.size(), 1u);
    // A vote answer nobody asked for does not move us.
    deliver(HIGH, PeerMsg::ELECT_OK, nullptr);
    EXPECT_TRUE(host->fsm.inState(server::HostStateClasses::Peer()));
    // A ping from someone outside the level keeps no host alive.
    signal({{"type", "join"}, {"from", "u1-stranger"}});
    page->invoke("onPeerConnect", {"u1-stranger"});  // linked, but not in this level
    runFor(5);
    // One that pings on without ever announcing itself is at fault.
    for (int i = 0; i < server::HostController::RACE_WORDS; ++i) {
        deliver("u1-stranger", PeerMsg::HOST_PING, nullptr);
        display::Clock::advance(1000);  // its pings come apart, as a host's do
    }
    EXPECT_FALSE(cap.contains("HOST ERROR: ping from 'u1-stranger'"));
    deliver("u1-stranger", PeerMsg::HOST_PING, nullptr);
    EXPECT_TRUE(cap.contains("HOST ERROR: ping from 'u1-stranger', who is not in this level, ignored"));
    runFor(1.1);
    EXPECT_TRUE(cap.contains("HOST FAULT"));
}

// Honest races of the election are not errors: a ping that overtakes its
// sender's announcement, and a host that pings on a while after the one that
// sorts below it took over (it steps down as it hears it).
TEST_F(Play, HonestRacesOfTheElectionLogNoError) {
    loadLevel();
    connectTo({LOW, HIGH});
    auto host = mpc->peerController->hostController;
    util::log::Capture cap;
    deliver(HIGH, PeerMsg::HOST_PING, nullptr);  // before its announcement
    EXPECT_FALSE(host->believedHost);
    deliver(HIGH, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    deliver(HIGH, PeerMsg::HOST_PING, nullptr);
    EXPECT_EQ(host->believedHost, std::string(HIGH));
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    runFor(1);
    deliver(LOW, PeerMsg::HOST_PING, nullptr);
    EXPECT_EQ(host->believedHost, std::string(LOW));
    // HIGH has not heard LOW yet: it pings on, as LOW does, then steps down.
    for (int i = 0; i < 3; ++i) {
        runFor(1);
        deliver(HIGH, PeerMsg::HOST_PING, nullptr);
        runFor(1);
        deliver(LOW, PeerMsg::HOST_PING, nullptr);
    }
    EXPECT_EQ(host->believedHost, std::string(LOW));
    EXPECT_TRUE(cap.contains("ping from 'uz' while 'u0' hosts this level, ignored"));
    for (const auto& line : cap.lines())
        EXPECT_FALSE(line.rfind("server/", 0) == 0 && line.find("ERROR") != std::string::npos)
            << "an honest race logged as an error: " << line;
}

// A host's ping that comes late (lost, or its sender silent a while): its
// state of shared objects waits its time and goes, which is no error, as its
// later states say the same again once it shows it hosts.
TEST_F(Play, AStateWhoseHostsPingComesLateGoesWithoutError) {
    loadLevel();
    connectTo({LOW});
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    auto body = std::static_pointer_cast<FakeBody>(box->physics);
    auto crateState = [&](int32_t f, int32_t x) {
        auto s = std::make_shared<server::PeerMsgState>(f, nullptr, server::PeerMsgState::Sources{});
        s->eid->push_back(80);
        s->x->push_back(x);
        s->y->push_back(10);
        s->av->push_back(0);
        s->r->push_back(0);
        deliver(LOW, PeerMsg::ENTITY_STATE, s);
    };
    util::log::Capture cap;
    crateState(50, 300);
    runFor(server::MultiplayerController::HOST_WAIT_MS / 1000.0 + 1);
    crateState(60, 310);  // came while its wait ran
    EXPECT_TRUE(body->states.empty());
    EXPECT_TRUE(cap.contains("ms for it to host, dropped"));
    runFor(1);
    deliver(LOW, PeerMsg::HOST_PING, nullptr);
    crateState(70, 320);
    ASSERT_FALSE(body->states.empty());
    EXPECT_EQ(body->states.back().x, 320);
    for (const auto& line : cap.lines())
        EXPECT_FALSE(line.rfind("server/", 0) == 0 && line.find("ERROR") != std::string::npos)
            << "a late ping's state logged as an error: " << line;
}

TEST_F(Play, SharedSpawnsComeOnlyFromTheHostAndWaitForItsFirstPing) {
    loadLevel();
    connectTo({LOW, HIGH});
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    deliver(HIGH, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    auto crateAt = [](int32_t id, int32_t x) { return std::make_shared<server::PeerMsgSpawn>(6, id, false, x, 40); };
    util::log::Capture cap;
    // The host sends a joiner its objects at once, its ping comes later.
    deliver(LOW, PeerMsg::SPAWN, crateAt(-7, 300));
    deliver(HIGH, PeerMsg::SPAWN, crateAt(-5, 310));
    deliver(HIGH, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(5, -6, true, 10, 20));  // its own player object
    EXPECT_FALSE(copyOf(LOW, -7));
    EXPECT_FALSE(copyOf(HIGH, -5));
    // What a sender sent of its own objects after its held spawn does not
    // wait behind it.
    EXPECT_TRUE(copyOf(HIGH, -6));
    EXPECT_EQ(spawnsWaiting(LOW), 1u);
    EXPECT_EQ(spawnsWaiting(HIGH), 1u);
    // A state for the held object waits behind its spawn.
    auto s = std::make_shared<server::PeerMsgState>(5, nullptr, server::PeerMsgState::Sources{});
    s->eid->push_back(-7);
    s->x->push_back(1);
    s->y->push_back(1);
    s->av->push_back(0);
    s->r->push_back(0);
    deliver(LOW, PeerMsg::ENTITY_STATE, s);
    EXPECT_EQ(waiting(LOW), 2u);
    EXPECT_FALSE(cap.contains("unknown entity"));
    EXPECT_FALSE(cap.contains("unmapped peer"));

    // LOW's ping shows it hosts: its spawn goes in, then its state. HIGH's,
    // whose id sorts above the host's this player believes, wait their time:
    // that belief may be stale. Never shown to host, they go unmade.
    deliver(LOW, PeerMsg::HOST_PING, nullptr);
    auto made = copyOf(LOW, -7);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->entityClass, crate);
    EXPECT_EQ(waiting(LOW), 0u);
    EXPECT_FALSE(cap.contains("unknown entity"));
    EXPECT_FALSE(copyOf(HIGH, -5));
    EXPECT_EQ(spawnsWaiting(HIGH), 1u);
    deliver(HIGH, PeerMsg::SPAWN, crateAt(-8, 320));
    for (int i = 0; i < 4; ++i) {
        runFor(static_cast<double>(server::MultiplayerController::HOST_WAIT_MS) / 4000);
        deliver(LOW, PeerMsg::HOST_PING, nullptr);
    }
    runFor(0.2);
    EXPECT_FALSE(copyOf(HIGH, -5));
    EXPECT_FALSE(copyOf(HIGH, -8));
    EXPECT_EQ(spawnsWaiting(HIGH), 0u);
    // A sender that leaves takes what waits of it with it.
    deliver(HIGH, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::LEAVE_LVL, level->id));
    EXPECT_EQ(waiting(HIGH), 0u);

    // While this player hosts, the shared spawns of another whose id sorts
    // above it wait for its ping (a rival host's may come first), then go
    // unmade: that one cannot win the election.
    deliver(HIGH, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    page->invoke("onPeerDisconnect", {LOW});
    runFor(6.1);
    ASSERT_TRUE(mpc->isHost());
    deliver(HIGH, PeerMsg::SPAWN, crateAt(-9, 330));
    EXPECT_FALSE(copyOf(HIGH, -9));
    EXPECT_EQ(spawnsWaiting(HIGH), 1u);
    runFor(static_cast<double>(server::MultiplayerController::HOST_WAIT_MS) / 1000 + 1);
    EXPECT_FALSE(copyOf(HIGH, -9));
    EXPECT_EQ(spawnsWaiting(HIGH), 0u);
}

// Two hosts meet: each held the other's shared spawns. The one that sorts
// higher steps down and makes what the winner spawned meanwhile, which the
// winner never sends again.
TEST_F(Play, TheHostThatStepsDownMakesWhatTheOtherSpawnedMeanwhile) {
    loadLevel();
    connectTo({LOW});
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    mpc->peerController->hostController->elect();
    mpc->peerController->hostController->makeHost();
    ASSERT_TRUE(mpc->isHost());
    auto crateAt = [](int32_t id, int32_t x) { return std::make_shared<server::PeerMsgSpawn>(6, id, false, x, 40); };
    for (int32_t id : {-11, -12, -13}) deliver(LOW, PeerMsg::SPAWN, crateAt(id, 300 - id));
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::DESPAWN, -13));
    EXPECT_FALSE(copyOf(LOW, -11));
    // Becoming host again keeps them: the other may still win.
    mpc->peerController->hostController->makePeer();
    mpc->peerController->hostController->elect();
    mpc->peerController->hostController->makeHost();
    ASSERT_TRUE(mpc->isHost());
    deliver(LOW, PeerMsg::HOST_PING, nullptr);  // a lower id: this player steps down
    ASSERT_FALSE(mpc->isHost());
    EXPECT_TRUE(copyOf(LOW, -11));
    EXPECT_TRUE(copyOf(LOW, -12));
    EXPECT_FALSE(copyOf(LOW, -13));
    EXPECT_EQ(waiting(LOW), 0u);
}

// A shared spawn of a peer that may still win the election (its id sorts
// below this host's) but never shows it hosts waits its time and goes unmade;
// so does one of a peer that cannot win (its id sorts above): a rival host's
// spawns may come before its ping, which has them taken over.
// The peer's own player object, sent after it, never waits behind it.
class HostWait : public Play, public ::testing::WithParamInterface<bool> {};

TEST_P(HostWait, ASharedSpawnWhoseSenderNeverHostsGivesWay) {
    const bool mayWin = GetParam();
    const std::string peer = mayWin ? LOW : HIGH;
    loadLevel();
    connectTo({peer});
    inLevel(peer);
    mpc->peerController->hostController->elect();
    mpc->peerController->hostController->makeHost();
    ASSERT_TRUE(mpc->isHost());
    ASSERT_EQ(peer < mpc->peerController->localUser(), mayWin);
    spawn(peer, 6, -11, false);
    spawn(peer, 5, -12, true);
    EXPECT_TRUE(copyOf(peer, -12));
    EXPECT_EQ(spawnsWaiting(peer), 1u);
    runFor(server::MultiplayerController::HOST_WAIT_MS / 1000.0 + 1);
    EXPECT_FALSE(copyOf(peer, -11));
    EXPECT_TRUE(copyOf(peer, -12));
    EXPECT_EQ(waiting(peer), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sender, HostWait, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "MayStillWinWaitsItsTime" : "CannotWinWaitsItsTimeToo";
});

TEST_F(Play, TwoHostsResolveToTheLowerId) {
    loadLevel();
    connectTo({LOW, HIGH});
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    deliver(HIGH, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    mpc->peerController->hostController->elect();  // votes for LOW, then takes over
    mpc->peerController->hostController->makeHost();
    ASSERT_TRUE(mpc->isHost());
    deliver(HIGH, PeerMsg::HOST_PING, nullptr);  // a higher id: we keep the duty
    EXPECT_TRUE(mpc->isHost());
    deliver(LOW, PeerMsg::HOST_PING, nullptr);
    EXPECT_FALSE(mpc->isHost());
}

TEST_F(Play, ReconnectingInTheSameLevelMeetsThePeersAgain) {
    loadLevel();
    connectTo({LOW});
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    ASSERT_TRUE(copyOf(LOW, 70));
    util::log::Capture cap;
    mpc->disconnect();
    EXPECT_TRUE(cap.contains("|    DISCONNECT     |"));
    EXPECT_EQ(page->callsOf("rtcXirsys.disconnect").size(), 1u);
    EXPECT_FALSE(copyOf(LOW, 70));
    EXPECT_TRUE(mpc->levelPeers.empty());
    EXPECT_TRUE(mpc->fsm.inState(server::ConnectionStateClasses::Disconnected()));
    mpc->broadcastEvent(PeerMsgEvent::IN_LVL, 1);
    EXPECT_TRUE(cap.contains("Warning: cannot send mpc message while disconnected"));

    connectTo({LOW});
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    EXPECT_TRUE(copyOf(LOW, 70));
}

// A host that disconnects removes its peers' objects, and keeps the shared
// objects it made itself at their requests: the level goes on without them.
TEST_F(Play, DisconnectingKeepsTheObjectsThisHostMadeAtItsPeersRequests) {
    loadLevel();
    connectTo({HIGH});
    deliver(HIGH, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    mpc->peerController->hostController->elect();
    ASSERT_TRUE(mpc->isHost());
    deliver(HIGH, PeerMsg::SPAWN_REQ, std::make_shared<server::PeerMsgSpawnReq>(6, 50, 60, 0));
    auto requested = std::find_if(level->entities.begin(), level->entities.end(), [&](const auto& e) {
        return e.second->entityClass == crate && e.second->get_id() < 0;
    });
    ASSERT_NE(requested, level->entities.end());
    auto made = requested->second;
    ASSERT_TRUE(copyOf(HIGH, 70));
    mpc->disconnect();
    EXPECT_FALSE(copyOf(HIGH, 70));
    EXPECT_TRUE(std::any_of(level->entities.begin(), level->entities.end(),
                            [&](const auto& e) { return e.second == made; }));
    EXPECT_TRUE(std::find(level->deadList.begin(), level->deadList.end(), made) == level->deadList.end());
}

TEST_F(Play, MalformedMessagesAreLoggedAndDropped) {
    loadLevel();
    connectTo({LOW});
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    auto valid = [&] {
        auto msg = std::make_shared<PeerMsg>(PeerMsg::EVENT, level->id);
        msg->data = remote().serialize(std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
        return remote().serialize(msg);
    }();
    serial::Bytes truncated(valid.begin(), valid.end() - 3);  // the payload ends early
    auto wrongPayload = [&] {
        auto msg = std::make_shared<PeerMsg>(PeerMsg::ENTITY_STATE, level->id);
        msg->data = remote().serialize(std::make_shared<PeerMsgEvent>(2, 2));
        return remote().serialize(msg);
    }();
    auto noPayload = [&] { return remote().serialize(std::make_shared<PeerMsg>(PeerMsg::SPAWN_REQ, level->id)); }();
    auto hugeCount = util::base64Encode(serial::Bytes{0x05, 0x09, 0x07, 0x7F, 0x80, 0xFF, 0xFF, 0xFF, 0x7F});
    struct Row {
        std::string text;
        const char* log;
    } rows[] = {
        {"%%% not base64 %%%", "is not Base64"},
        {util::base64Encode(truncated), "unreadable"},
        {util::base64Encode(wrongPayload), "unreadable payload"},
        {util::base64Encode(noPayload), "unreadable payload"},
        {hugeCount, "unreadable"},
        {std::string(300 * 1024, 'A'), "too long"},
    };
    for (const auto& r : rows) {
        util::log::Capture cap;
        deliverText(LOW, r.text);
        EXPECT_TRUE(cap.contains(r.log)) << r.log;
    }
    util::log::Capture cap;
    deliver(LOW, 4, nullptr);
    EXPECT_TRUE(cap.contains("Error, unknown peer message type found:4"));
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::LEAVE_LVL, 3), 3);
    EXPECT_TRUE(cap.contains("Ignore messages from level:3"));
    EXPECT_TRUE(copyOf(LOW, 70));  // still there: nothing of the above touched it
    tick(100);                     // and the session runs on
}

TEST_F(Play, MessagesBeforeTheConnectionCompletesWaitInOrder) {
    loadLevel();
    packageRtcReply(goodReply());
    mpc->connect();
    signal({{"type", "peers"}, {"peers", {{{"uuid", LOW}}}}});
    util::log::Capture cap;
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    // A link may open at the peer's end first: an honest race, no error.
    EXPECT_EQ(cap.count(std::string("got message before handler installed:10 from ") + LOW + ", held"), 1u);
    EXPECT_FALSE(cap.contains("ERROR"));
    EXPECT_FALSE(copyOf(LOW, 70));
    page->invoke("onPeerConnect", {LOW});
    EXPECT_TRUE(cap.contains(" PENDING QUEUED MESSAGE FOUND"));
    EXPECT_TRUE(copyOf(LOW, 70));
}

TEST_F(Play, SpawnsDuringLoadingWaitForTheLevel) {
    connectTo({LOW});
    auto spawn = std::make_shared<server::PeerMsgSpawn>(5, -9, true, 10, 20);
    deliver(LOW, PeerMsg::EVENT, std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    deliver(LOW, PeerMsg::SPAWN, spawn);
    EXPECT_EQ(spawnsWaiting(LOW), 1u);
    EXPECT_FALSE(copyOf(LOW, -9));
    loadLevel();
    EXPECT_TRUE(copyOf(LOW, -9));
    EXPECT_TRUE(copyOf(LOW, 70));
    // The next level queues again until it has loaded.
    mpc->resetLevelData();
    EXPECT_FALSE(mpc->levelDataLoaded);
}

TEST_F(Play, AFailedLinkIsRetriedAFewTimesWithAGrowingPause) {
    packageRtcReply(goodReply());
    mpc->connect();
    signal({{"type", "peers"}, {"peers", {{{"uuid", LOW}}, {{"uuid", HIGH}}}}});
    page->clear();
    auto requests = [&] { return page->callsOf("rtcXirsys.connectPeer").size(); };
    page->invoke("onPeerConnectFailed", {HIGH});  // HIGH opens that link itself
    EXPECT_EQ(requests(), 0u);
    page->invoke("onPeerConnectFailed", {LOW});
    EXPECT_EQ(requests(), 1u);  // the first retry goes at once
    page->invoke("onPeerConnectFailed", {LOW});
    EXPECT_EQ(requests(), 1u);
    runFor(0.4);
    EXPECT_EQ(requests(), 1u);
    runFor(0.2);
    EXPECT_EQ(requests(), 2u);  // after half a second
    page->invoke("onPeerConnectFailed", {LOW});
    runFor(0.9);
    EXPECT_EQ(requests(), 2u);
    runFor(0.2);
    EXPECT_EQ(requests(), 3u);  // after a second
    util::log::Capture cap;
    page->invoke("onPeerConnectFailed", {LOW});
    runFor(10);
    EXPECT_EQ(requests(), 3u);
    EXPECT_TRUE(cap.contains("given up"));
}

// A host's full state is its spawns, then its shared values. Wherever the
// spawn waits (for the host's first ping, while the level loads, in the
// backlog made a few a frame), the value sent after it waits behind it and
// lands on the object made for it, and on no other.
struct ValueBehind {
    const char* name;
    bool loadedFirst;  // the level loads before the spawns come
    int32_t before;    // crates the host spawns ahead of the one with the value
    friend void PrintTo(const ValueBehind& row, std::ostream* os) { *os << row.name; }
};

class ValueBehindASpawn : public Play, public ::testing::WithParamInterface<ValueBehind> {};

TEST_P(ValueBehindASpawn, LandsOnItsObject) {
    const auto& row = GetParam();
    Node::Json rec = {{"uuid", "00000000000000ab"}};
    add<logic::multiplayer::SharedValue>(crate, "logic.multiplayer.SharedValue", &rec);
    if (row.loadedFirst) loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    if (!row.loadedFirst) ping(LOW);  // known as the host before the level loads
    for (int32_t i = 1; i <= row.before; ++i) spawn(LOW, 6, -100 - i, false);
    spawn(LOW, 6, -7, false);
    deliver(LOW, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(-7, 0, 42));
    EXPECT_FALSE(copyOf(LOW, -7));
    if (!row.loadedFirst) loadLevel();
    ping(LOW);
    for (int frame = 0; frame < 20 && waiting(LOW) > 0; ++frame) tick(16);
    auto made = copyOf(LOW, -7);
    ASSERT_TRUE(made);
    const auto& values = util::NetworkRegistry::get_instance()->nodes["00000000000000ab"].values;
    ASSERT_EQ(values.count(made->get_id()), 1u);
    EXPECT_EQ(values.at(made->get_id()), 42);
    EXPECT_EQ(std::count_if(values.begin(), values.end(), [](const auto& v) { return v.second == 42; }), 1);
}

INSTANTIATE_TEST_SUITE_P(Inbox, ValueBehindASpawn,
                         ::testing::Values(ValueBehind{"ForTheHostsFirstPing", true, 0},
                                           ValueBehind{"WhileTheLevelLoads", false, 0},
                                           ValueBehind{"InTheBacklog", false, 3 * 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// A sender's run-time id that names none of its objects here is not read as
// a local id: both programs count those down from -1, so it would name an
// object of someone else's and run its node. It waits for an object of the
// sender's of that id instead.
TEST_F(Play, ASharedValueForAnUnmappedRunTimeIdLandsOnNoObject) {
    Node::Json rec = {{"uuid", "00000000000000ad"}};
    add<logic::multiplayer::SharedValue>(crate, "logic.multiplayer.SharedValue", &rec);
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    ping(LOW);
    spawn(LOW, 6, -1, false);
    deliver(LOW, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(-1, 0, 5));
    auto made = copyOf(LOW, -1);
    ASSERT_TRUE(made);
    ASSERT_LT(made->get_id(), 0);
    ASSERT_NE(made->get_id(), -1);
    util::log::Capture cap;
    // LOW never spawned an object of this id: the local id of its crate here.
    deliver(LOW, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(made->get_id(), 0, 77));
    EXPECT_EQ(util::NetworkRegistry::get_instance()->nodes["00000000000000ad"].values[made->get_id()], 5);
    EXPECT_TRUE(cap.contains("whose object is not here yet, waits for it"));
}

// A click on a player object whose spawn still waits for the level waits
// behind it, and reaches the object made for it.
TEST_F(Play, AClickOnAPlayerObjectWhoseSpawnWaitsIsKept) {
    connectTo({LOW});
    inLevel(LOW);
    spawn(LOW, 5, -9, true);
    deliver(LOW, PeerMsg::MOUSE_CLICK, std::make_shared<server::PeerMsgMouseClick>(1, false, -9));
    EXPECT_EQ(waiting(LOW), 2u);
    util::log::Capture cap;
    loadLevel();
    auto made = copyOf(LOW, -9);
    ASSERT_TRUE(made);
    auto& clicks = util::NetworkRegistry::get_instance()->netMouseClicks;
    ASSERT_EQ(clicks.count(LOW), 1u);
    EXPECT_EQ(clicks.at(LOW).entityId, made->get_id());
    EXPECT_FALSE(cap.contains(", none of its objects, dropped"));
}

// An honest host at the cap of a thousand run-time objects, each with its
// shared value, whose link waits 30 seconds for a place (the game is full):
// its full state and the states it streams meanwhile all wait, and once its
// link is taken every crate is made, holds its value, and the last state.
TEST_F(Play, AWaitingLinkKeepsAFullStateAtTheCapAndItsLastStates) {
    Node::Json rec = {{"uuid", "00000000000000ac"}};
    add<logic::multiplayer::SharedValue>(crate, "logic.multiplayer.SharedValue", &rec);
    game::World::get_instance()->_maxPlayers = 2;
    loadLevel();
    connectTo({HIGH});
    listed(LOW);
    page->invoke("onPeerConnect", {LOW});  // the game is full: the link waits
    ASSERT_FALSE(mpc->peerController->linkedPeer(LOW));
    inLevel(LOW);
    for (int32_t i = 1; i <= 999; ++i) spawn(LOW, 6, -i, false);
    for (int32_t i = 1; i <= 999; ++i)
        deliver(LOW, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(-i, 0, 1000 + i));
    std::vector<int32_t> all;
    for (int32_t i = 1; i <= 999; ++i) all.push_back(-i);
    for (int32_t frame = 1; frame <= 600; ++frame) {
        state(LOW, frame, all, 300 + frame % 7);
        if (frame % 40 == 0) ping(LOW);
        if (frame % 80 == 0) inLevel(LOW);
    }
    util::log::Capture cap;
    page->invoke("onPeerDisconnect", {HIGH});  // a place frees: the waiting link is taken
    ASSERT_TRUE(mpc->peerController->linkedPeer(LOW));
    for (int frame = 0; frame < 200 && waiting(LOW) > 0; ++frame) tick(16);
    EXPECT_EQ(waiting(LOW), 0u);
    EXPECT_FALSE(cap.contains("wait already, this one is dropped"));
    EXPECT_FALSE(cap.contains("at their bound"));
    const auto& values = util::NetworkRegistry::get_instance()->nodes["00000000000000ac"].values;
    for (int32_t i = 1; i <= 999; ++i) {
        auto made = copyOf(LOW, -i);
        ASSERT_TRUE(made) << i;
        ASSERT_EQ(values.count(made->get_id()), 1u) << i;
        EXPECT_EQ(values.at(made->get_id()), 1000 + i) << i;
        auto body = std::dynamic_pointer_cast<FakeBody>(made->physics);
        if (body) EXPECT_EQ(body->pos.x, 300 + 600 % 7) << i;
    }
}

// Invented ids without a link fill the budget of all with tiny envelopes;
// the honest host's link waits, so it ranks above them: it keeps all it
// sent, and once the link is taken its crates are made.
TEST_F(Play, AWaitingLinkOutranksIdsWithoutALinkInTheBudget) {
    game::World::get_instance()->_maxPlayers = 2;
    loadLevel();
    connectTo({HIGH});
    listed(LOW);
    page->invoke("onPeerConnect", {LOW});
    inLevel(LOW);
    for (int32_t i = 1; i <= 100; ++i) spawn(LOW, 6, -i, false);
    ASSERT_EQ(waiting(LOW), 101u);
    auto msg = std::make_shared<PeerMsg>(PeerMsg::EVENT, level->id);
    msg->data = remote().serialize(std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, level->id));
    const auto tiny = util::base64Encode(remote().serialize(msg));
    auto& tables = server::PeerTables::get();
    char id[32];
    for (int i = 0; tables.inboxBytes() + 4096 < server::PeerTables::MAX_INBOX_ALL || i < 200000; ++i) {
        std::snprintf(id, sizeof id, "ux_%06d", i);
        deliverText(id, tiny);
        if (i > 400000) break;
    }
    EXPECT_GT(tables.inboxBytes(), server::PeerTables::MAX_INBOX_ALL - 4096);
    EXPECT_EQ(tables.used(server::PeerTables::Budget::Inbox), tables.recount(server::PeerTables::Budget::Inbox));
    EXPECT_EQ(waiting(LOW), 101u);
    page->invoke("onPeerDisconnect", {HIGH});
    ping(LOW);
    for (int32_t i = 1; i <= 100; ++i) EXPECT_TRUE(copyOf(LOW, -i)) << i;
}

// A peer that left the level by its word is gone until it announces itself
// again: a word of its player object sent before the leave and come after it
// (the unreliable channel passes the reliable one) does not bring it back.
TEST_F(Play, ALateWordAfterALeaveDoesNotBringThePeerBack) {
    loadLevel();
    connectTo({LOW});
    struct Late {
        const char* name;
        std::function<void()> send;
    };
    const std::vector<Late> rows = {
        {"its state", [&] { state(LOW, 9, {70}); }},
        {"its shared value",
         [&] { deliver(LOW, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(70, 0, 4)); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        inLevel(LOW);
        ASSERT_TRUE(copyOf(LOW, 70));
        leaveLevel(LOW);
        ASSERT_FALSE(inTheLevel(LOW));
        row.send();
        EXPECT_FALSE(inTheLevel(LOW)) << "back by a late word";
        EXPECT_FALSE(copyOf(LOW, 70));
        // Its announcement brings it back; then its words stand for it again.
        inLevel(LOW);
        EXPECT_TRUE(inTheLevel(LOW));
        EXPECT_TRUE(copyOf(LOW, 70));
        leaveLevel(LOW);
    }
}

}  // namespace
}  // namespace mptest
