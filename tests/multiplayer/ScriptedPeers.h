#pragma once
// One real player (this process) against scripted remote peers: the test
// bridge plays the host page, a packaged "rtc" reply stands for the back end,
// and each remote peer is a sender of real envelopes (Base64 text through
// "onPeerMsg") and a reader of what the player sends through the page.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "appstate/Config.h"
#include "bridge/Bridge.h"
#include "core/IPhysics.h"
#include "display/Assets.h"
#include "display/Clock.h"
#include "game/Library.h"
#include "model/User.h"
#include "serial/Serializer.h"
#include "messages/MessageClasses.h"
#include "server/MultiplayerController.h"
#include "messages/PeerMsg.h"
#include "messages/PeerMsgPayload.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgState.h"
#include "messages/PeerWire.h"
#include "server/RESTClient.h"
#include "server/RestUrl.h"
#include "support/ScriptedBridge.h"
#include "support/ScriptedSession.h"
#include "triggers/Fixture.h"
#include "util/Codec.h"
#include "util/Log.h"
#include "server/NetworkRegistry.h"
#include "util/UUID.h"

namespace mptest {

// A body that records what the network asks of it.
struct FakeBody : core::IPhysics {
    struct State {
        double x, y;
        int32_t r;
        double av;
        bool attached;
    };
    std::vector<State> states;
    math::Vector2D pos;
    bool sleeping = true;
    void updateImageContainer(display::DisplayObject&) override {}
    int32_t get_rot() override { return rot; }
    int32_t set_rot(int32_t d) override { return rot = d; }
    void moveTo(double x, double y, bool) override { pos = {x, y}; }
    void updateNetworkError() override {}
    bool hasNetworkError() override { return false; }
    void applyState(double x, double y, int32_t r, double, double, double av, bool attached) override {
        states.push_back({x, y, r, av, attached});
        if (!attached) pos = {x, y};
    }
    // Held is placed: recorded as a state that moved it.
    void holdAt(double x, double y) override {
        states.push_back({x, y, 0, 0, false});
        pos = {x, y};
    }
    void registerCallbacks() override {}
    void unregisterCallbacks() override {}
    math::Vector2D get_pos() override { return pos; }
    math::Vector2D get_fastPos() override { return pos; }
    bool scale(double, double) override { return false; }
    bool get_sleeping() override { return sleeping; }
    void applyForce(double, double) override {}
    void applyImpulse(double, double) override {}
    bool set_bullet(bool f) override { return f; }
    void getLinearVelocity(math::Vector2D& out) override { out = {0, 0}; }
    double getAngularVelocity() override { return 0; }
    void setAngularVelocity(double) override {}
    double set_velocityX(double v) override { return v; }
    double set_velocityY(double v) override { return v; }
    void reset() override {}
    bool set_active(bool a) override { return a; }
    bool get_active() override { return true; }
    void cleanup() override {}
    void addCbType(const physics::CbType&) override {}
    int32_t rot = 0;
};

using Sent = test::ScriptedSession::Sent;

class Session : public triggertest::TriggerTest {
protected:
    // Sorts below and above every local id ("u" + 16 hex digits).
    static constexpr const char* LOW = "u0";
    static constexpr const char* HIGH = "uz";

    void SetUp() override {
        // Before any serializer exists: the first one fixes the class list.
        server::MessageClasses::registerAll();
        TriggerTest::SetUp();
        display::Clock::useManual(0);
        game::World::currentLevelId = level->id;
        game::World::frame = 100;
        game::World::get_instance()->library = std::make_shared<game::Library>();
        util::UUID::clock = [] { return 0x11111111; };
        util::UUID::random = [] { return 0.5; };
        net = std::make_unique<test::ScriptedSession>();
        page = net->page;
        mpc = net->mpc;
    }

    void TearDown() override {
        page.reset();
        mpc.reset();
        net.reset();
        display::Clock::useSystem();
        util::UUID::resetForTests();
        model::User::resetStatics();
        TriggerTest::TearDown();
    }

    void packageRtcReply(const nlohmann::json& reply) { net->packageRtcReply(reply); }
    static nlohmann::json goodReply(int servers = 8) { return test::ScriptedSession::goodReply(servers); }
    std::string localUser() const { return net->localUser(); }
    // Connects and opens a link to each of the peers; the local id sorts
    // between LOW and HIGH.
    void connectTo(const std::vector<std::string>& peers) { net->connectTo(peers); }
    void signal(const nlohmann::json& message) { net->signal(message); }
    // A remote peer sends an envelope of the type with the payload.
    void deliver(const std::string& from, int32_t type, const std::shared_ptr<serial::Serializable>& payload,
                 std::optional<int32_t> levelId = std::nullopt) {
        net->deliver(from, type, payload, levelId.value_or(level->id));
    }
    void deliverText(const std::string& from, const std::string& text) { net->deliverText(from, text); }
    // What the player sent since the last call, decoded as a peer would.
    std::vector<Sent> sent() { return net->sent(); }

    // Of the type; to one peer when `to` is given.
    static size_t countOf(const std::vector<Sent>& list, int32_t type, const std::string& to = "") {
        size_t n = 0;
        for (const auto& s : list)
            if (s.type == type && (to.empty() || s.peer == to)) ++n;
        return n;
    }

    // The messages of the sender that wait in its inbox, and the spawns among them.
    static size_t waiting(const std::string& peer) { return server::PeerTables::get().waitingOf(peer); }
    static size_t spawnsWaiting(const std::string& peer) {
        auto& inboxes = server::PeerTables::get().inboxes;
        auto it = inboxes.find(peer);
        return it == inboxes.end() ? 0 : it->second.spawnCount;
    }

    // One multiplayer tick after ms of clock time.
    void tick(int64_t ms) {
        display::Clock::advance(ms);
        ++game::World::frame;
        mpc->think();
    }
    void runFor(double seconds, int64_t stepMs = 100) {
        for (int64_t t = 0; t < static_cast<int64_t>(seconds * 1000); t += stepMs) tick(stepMs);
    }

    std::unique_ptr<test::ScriptedSession> net;
    std::shared_ptr<test::ScriptedBridge> page;
    std::shared_ptr<server::MultiplayerController> mpc;
    serial::Serializer& remote() { return net->remote(); }
    // A state from the peer naming the ids, each at (x, 10).
    void state(const std::string& from, int32_t frame, const std::vector<int32_t>& ids, int32_t x = 300) {
        auto s = std::make_shared<server::PeerMsgState>(frame, nullptr, server::PeerMsgState::Sources{});
        for (int32_t id : ids) {
            s->eid->push_back(id);
            s->x->push_back(x);
            s->y->push_back(10);
            s->av->push_back(0);
            s->r->push_back(0);
        }
        deliver(from, server::PeerMsg::ENTITY_STATE, s);
    }
};

// A level with our own player object and a shared crate, and the classes of both.
class Play : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        hero = makeClass(5, "Hero");
        hero->networkEnabled = true;
        hero->set_replicationPolicy(2);
        game::World::get_instance()->library->insert(hero);
        crate = makeClass(6, "Crate");
        crate->networkEnabled = true;
        crate->set_replicationPolicy(1);
        game::World::get_instance()->library->insert(crate);
    }

    // The level as it loads: our own player object at (64, 32) with id 70,
    // a shared crate with id 80.
    void loadLevel() {
        me = place(hero, 70, "me", 64, 32);
        me->isMine = true;
        mpc->addPawnSpec(nlohmann::ordered_json{
            {"entityClass", 5}, {"x", 64}, {"y", 32}, {"id", 70}, {"levelId", level->id}, {"name", "me"}});
        me->updateNetworking();
        box = place(crate, 80, "box", 200, 40);
        box->physics = std::make_shared<FakeBody>();
        box->updateNetworking();
        mpc->onLevelLoaded();
    }

    // What a peer sends: its announcement in the level or its leave, the
    // host's ping, a spawn.
    void inLevel(const std::string& peer) {
        deliver(peer, server::PeerMsg::EVENT,
                std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::IN_LVL, level->id));
    }
    void leaveLevel(const std::string& peer) {
        deliver(peer, server::PeerMsg::EVENT,
                std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::LEAVE_LVL, level->id));
    }
    void ping(const std::string& peer) { deliver(peer, server::PeerMsg::HOST_PING, nullptr); }
    void spawn(const std::string& from, int32_t classId, int32_t id, bool pawn, int32_t attach = 0) {
        deliver(from, server::PeerMsg::SPAWN,
                std::make_shared<server::PeerMsgSpawn>(classId, id, pawn, 10, 20, 0, 0, 0, 0, attach));
    }
    // Ids of a flood: the prefix and a number of four digits.
    static std::vector<std::string> idsOf(const char* prefix, int n) {
        std::vector<std::string> ids;
        char id[32];
        for (int i = 0; i < n; ++i) {
            std::snprintf(id, sizeof id, "%s%04d", prefix, i);
            ids.emplace_back(id);
        }
        return ids;
    }
    // A message of about `chars` characters of text (and not more), which
    // this player reads as nothing.
    std::string junkText(size_t chars) {
        std::string best;
        for (size_t n = chars * 3 / 4 - 16;; ++n) {
            auto msg = std::make_shared<server::PeerMsg>(server::PeerMsg::EVENT, level->id);
            msg->data = serial::Bytes(n, 0x41);
            auto text = util::base64Encode(remote().serialize(msg));
            if (text.size() > chars) return best;
            best = std::move(text);
        }
    }
    // The text of a spawn envelope as the page hands it over, made once for a flood.
    std::string spawnText(int32_t classId, int32_t id, bool pawn) {
        auto msg = std::make_shared<server::PeerMsg>(server::PeerMsg::SPAWN, level->id);
        msg->data = remote().serialize(std::make_shared<server::PeerMsgSpawn>(classId, id, pawn, 10, 20));
        return util::base64Encode(remote().serialize(msg));
    }
    // The signalling channel lists the user.
    void listed(const std::string& peer) { signal({{"type", "join"}, {"from", peer}}); }
    void left(const std::string& peer) { signal({{"type", "leave"}, {"from", peer}}); }
    // The page reports the peer's link open, closed or failed.
    void opens(const std::string& peer) { page->invoke("onPeerConnect", {peer}); }
    void closes(const std::string& peer) { page->invoke("onPeerDisconnect", {peer}); }
    void fails(const std::string& peer) { page->invoke("onPeerConnectFailed", {peer}); }
    server::PeerController& links() { return *mpc->peerController; }
    bool linked(const std::string& peer) { return links().linkedPeer(peer).has_value(); }
    bool inTheLevel(const std::string& peer) {
        return std::count(mpc->levelPeers.begin(), mpc->levelPeers.end(), peer) > 0;
    }
    // A peer whose link is taken sends its IN_LVL: it is in the level with a
    // copy of our player object.
    void expectPlaying(const std::string& peer) {
        EXPECT_TRUE(linked(peer)) << peer;
        EXPECT_TRUE(inTheLevel(peer)) << peer;
        EXPECT_TRUE(copyOf(peer, 70)) << peer;
    }
    std::shared_ptr<server::HostController> host() { return mpc->peerController->hostController; }

    // Objects of the class made here at run time (negative ids) in the level.
    size_t madeInLevel(const std::shared_ptr<core::EntityClass>& cls) {
        return static_cast<size_t>(std::count_if(level->entities.begin(), level->entities.end(), [&](const auto& e) {
            return e.second->entityClass == cls && e.second->get_id() < 0;
        }));
    }
    // Objects made here for the peer.
    size_t mapped(const std::string& peer) {
        auto m = mpc->netIdMap.find(peer);
        return m == mpc->netIdMap.end() ? 0 : m->second.size();
    }

    std::shared_ptr<core::Entity> copyOf(const std::string& peer, int32_t remoteId) {
        auto m = mpc->netIdMap.find(peer);
        if (m == mpc->netIdMap.end() || !m->second.count(remoteId)) return nullptr;
        auto& entities = util::NetworkRegistry::get_instance()->entities;
        auto it = entities.find(m->second[remoteId]);
        return it == entities.end() ? nullptr : it->second;
    }

    std::shared_ptr<core::EntityClass> hero, crate;
    std::shared_ptr<core::Entity> me, box;
};

}  // namespace mptest
