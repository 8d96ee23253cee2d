#pragma once
// One real player (this process) against scripted remote peers: the test
// bridge plays the host page, a packaged "rtc" reply stands for the back end,
// and each remote peer is a sender of real envelopes (Base64 text through
// "onPeerMsg") and a reader of what the player sends through the page.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Config.h"
#include "bridge/Bridge.h"
#include "core/IPhysics.h"
#include "display/Assets.h"
#include "display/Clock.h"
#include "model/User.h"
#include "serial/Serializer.h"
#include "server/MessageClasses.h"
#include "server/MultiplayerController.h"
#include "server/PeerMsg.h"
#include "server/PeerMsgPayload.h"
#include "server/PeerWire.h"
#include "server/RESTClient.h"
#include "server/RestUrl.h"
#include "support/ScriptedBridge.h"
#include "triggers/Fixture.h"
#include "util/Codec.h"
#include "util/Log.h"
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

// One message the player sent through the page.
struct Sent {
    int32_t type = 0;
    std::string to;  // "*" for a broadcast
    bool reliable = false;
    int32_t levelId = 0;
    std::shared_ptr<serial::Serializable> payload;
};

inline std::string percentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

class Session : public triggertest::TriggerTest {
protected:
    // Sorts below and above every local id ("u" + 16 hex digits).
    static constexpr const char* LOW = "u0";
    static constexpr const char* HIGH = "uz";

    void SetUp() override {
        // Before any serializer exists: the first one fixes the class list.
        server::MessageClasses::registerAll();
        remotePeer = std::make_unique<serial::Serializer>();
        TriggerTest::SetUp();
        display::Clock::useManual(0);
        page = std::make_shared<test::ScriptedBridge>();
        bridge::Bridge::install(page);
        Builder::gameId = 1881875;
        Builder::bundled = true;
        util::Config::loadText("<config><servicesURL>http://127.0.0.1:9/api</servicesURL></config>");
        game::World::get_instance()->_maxPlayers = 4;
        game::World::currentLevelId = level->id;
        game::World::frame = 100;
        game::World::get_instance()->library = std::make_shared<game::Library>();
        util::UUID::clock = [] { return 0x11111111; };
        util::UUID::random = [] { return 0.5; };
        mpc = std::make_shared<server::MultiplayerController>();
        game::World::get_instance()->multiplayer = mpc;
    }

    void TearDown() override {
        game::World::get_instance()->multiplayer.reset();
        mpc.reset();
        bridge::Bridge::install(nullptr);
        display::Clock::useSystem();
        display::Assets::reset();
        util::Config::reset();
        util::UUID::resetForTests();
        model::User::resetStatics();
        std::filesystem::remove_all(packageRoot());
        TriggerTest::TearDown();
    }

    static std::filesystem::path packageRoot() {
        return std::filesystem::temp_directory_path() / ("pebble_mp_pkg_" + std::to_string(::getpid()));
    }

    // The back end's connection info, answered from the package.
    void packageRtcReply(const nlohmann::json& reply) {
        auto client = server::RESTClient::create("rtc", Builder::gameId);
        client->params = nullptr;  // as the connecting state invokes it
        auto url = client->URL("combined");
        ASSERT_TRUE(url);
        auto root = packageRoot();
        std::filesystem::create_directories(root / "manifest");
        std::filesystem::create_directories(root / "files");
        std::ofstream(root / "files" / "rtc") << reply.dump();
        nlohmann::json manifest = {{"name", "default"},
                                   {"assets", {{{"id", server::packagedReplyId(*url)}, {"path", "files/rtc"},
                                                {"type", "TEXT"}}}}};
        std::ofstream(root / "manifest" / "default.json") << manifest.dump();
        display::Assets::reset();
        display::Assets::registerLibrary("default", "manifest/default.json", root.string() + "/");
    }

    static nlohmann::json goodReply(int servers = 8) {
        nlohmann::json ice = nlohmann::json::array();
        for (int i = 0; i < servers; ++i)
            ice.push_back({{"url", "turn:relay" + std::to_string(i)}, {"username", "turn-user"},
                           {"credential", "turn-secret"}});
        return {{"signal_token", "test-token"},
                {"signal_host", "loopback"},
                {"turn_hosts", {{"s", "ok"}, {"v", {{"iceServers", ice}}}}}};
    }

    std::string localUser() const { return mpc->peerController ? mpc->peerController->localUser() : ""; }

    // Connects and opens a link to each of the peers; the local id sorts
    // between LOW and HIGH.
    void connectTo(const std::vector<std::string>& peers) {
        packageRtcReply(goodReply());
        mpc->connect();
        nlohmann::json list = nlohmann::json::array();
        for (const auto& p : peers) list.push_back({{"uuid", p}});
        list.push_back({{"uuid", localUser()}});
        signal({{"type", "peers"}, {"peers", list}});
        for (const auto& p : peers) page->invoke("onPeerConnect", {p});
    }

    void signal(const nlohmann::json& message) { page->invoke("onWebsocketMsg", {message.dump()}); }

    // A remote peer sends an envelope of the type with the payload.
    void deliver(const std::string& from, int32_t type, const std::shared_ptr<serial::Serializable>& payload,
                 std::optional<int32_t> levelId = std::nullopt) {
        auto msg = std::make_shared<server::PeerMsg>(type, levelId.value_or(level->id));
        if (payload) msg->data = remote().serialize(payload);
        deliverText(from, util::base64Encode(remote().serialize(msg)));
    }
    void deliverText(const std::string& from, const std::string& text) { page->invoke("onPeerMsg", {text, from}); }

    // What the player sent since the last call, decoded as a peer would.
    std::vector<Sent> sent() {
        std::vector<Sent> out;
        for (const auto& call : page->calls()) {
            bool to = call.name == "rtcXirsys.sendP2P", all = call.name == "rtcXirsys.broadcastP2P";
            if (!to && !all) continue;
            auto bytes = util::base64Decode(percentDecode(call.args.at(0).get<std::string>()));
            EXPECT_TRUE(bytes);
            auto msg = remote().unserializeAs<server::PeerMsg>(*bytes);
            Sent s;
            s.type = msg->msgType;
            s.levelId = msg->levelId;
            s.to = to ? call.args.at(1).get<std::string>() : "*";
            s.reliable = call.args.at(to ? 2 : 1).get<bool>();
            if (msg->data) s.payload = remote().unserialize(*msg->data, server::PeerMsgPayload::clid_);
            out.push_back(s);
        }
        page->clear();
        return out;
    }

    static size_t countOf(const std::vector<Sent>& list, int32_t type, const std::string& to = "") {
        size_t n = 0;
        for (const auto& s : list)
            if (s.type == type && (to.empty() || s.to == to)) ++n;
        return n;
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

    std::shared_ptr<test::ScriptedBridge> page;
    std::shared_ptr<server::MultiplayerController> mpc;
    std::unique_ptr<serial::Serializer> remotePeer;
    // Writes and reads envelopes as the remote peers do.
    serial::Serializer& remote() { return *remotePeer; }
};

}  // namespace mptest
