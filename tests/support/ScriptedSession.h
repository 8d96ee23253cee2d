#pragma once
// A real multiplayer session of this player whose host page is the scripted
// bridge: the back end's connection info comes from a package written for the
// test, remote peers are only ids the page reports, and what the player sends
// through the page is read back as a remote peer would read it (percent- and
// Base64-decoded, then unserialized). Header-only: it needs the multiplayer
// library, which the test binaries that use it link.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "appstate/BuilderState.h"
#include "appstate/Config.h"
#include "bridge/Bridge.h"
#include "display/Assets.h"
#include "game/World.h"
#include "serial/Serializer.h"
#include "messages/MessageClasses.h"
#include "server/MultiplayerController.h"
#include "messages/PeerMsg.h"
#include "messages/PeerMsgPayload.h"
#include "messages/PeerWire.h"
#include "server/RESTClient.h"
#include "support/PackagedRtcReply.h"
#include "support/ScriptedBridge.h"
#include "util/Codec.h"

namespace test {

class ScriptedSession {
public:
    // One message the player sent through the page.
    struct Sent {
        int32_t type = 0;
        std::string peer;  // empty for a broadcast
        bool reliable = false;
        int32_t levelId = 0;
        std::shared_ptr<serial::Serializable> payload;
    };

    // Installs the page and makes the world's controller (not yet connected).
    ScriptedSession() {
        // Before any serializer exists: the first one fixes the class list.
        server::MessageClasses::registerAll();
        remotePeer = std::make_unique<serial::Serializer>();
        page = std::make_shared<ScriptedBridge>();
        bridge::Bridge::install(page);
        BuilderState::gameId = 1881875;
        BuilderState::bundled = true;
        util::Config::loadText("<config><servicesURL>http://127.0.0.1:9/api</servicesURL></config>");
        game::World::get_instance()->_maxPlayers = 4;
        mpc = std::make_shared<server::MultiplayerController>();
        game::World::get_instance()->multiplayer = mpc;
    }

    ~ScriptedSession() {
        if (game::World::get_instance()->multiplayer == mpc) game::World::get_instance()->multiplayer.reset();
        mpc.reset();
        bridge::Bridge::install(nullptr);
        display::Assets::reset();
        util::Config::reset();
        std::error_code ignored;
        std::filesystem::remove_all(packageRoot(), ignored);
    }

    ScriptedSession(const ScriptedSession&) = delete;
    ScriptedSession& operator=(const ScriptedSession&) = delete;

    static std::filesystem::path packageRoot() {
        return std::filesystem::temp_directory_path() / ("pebble_mp_pkg_" + std::to_string(::getpid()));
    }

    // The back end's connection info, answered from the package.
    void packageRtcReply(const nlohmann::json& reply) {
        ASSERT_TRUE(test::packageRtcReply(reply, packageRoot(), packaged));
    }
    // Replies packaged beside the connection info (a level's objects).
    PackagedTexts packaged;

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

    // Connects and opens a link to each of the peers.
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

    // A remote peer sends an envelope of the type with the payload, stamped
    // with the level (the world's current one when none is given).
    void deliver(const std::string& from, int32_t type, const std::shared_ptr<serial::Serializable>& payload,
                 std::optional<int32_t> levelId = std::nullopt) {
        auto msg = std::make_shared<server::PeerMsg>(type, levelId.value_or(game::World::currentLevelId));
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
            auto bytes = util::base64Decode(util::urlDecode(call.args.at(0).get<std::string>()));
            EXPECT_TRUE(bytes);
            if (!bytes) continue;
            auto msg = remote().unserializeAs<server::PeerMsg>(*bytes);
            EXPECT_TRUE(msg);
            if (!msg) continue;
            Sent s;
            s.type = msg->msgType;
            s.levelId = msg->levelId;
            s.peer = to ? call.args.at(1).get<std::string>() : "";
            s.reliable = call.args.at(to ? 2 : 1).get<bool>();
            if (msg->data) s.payload = remote().unserialize(*msg->data, server::PeerMsgPayload::clid_);
            out.push_back(s);
        }
        page->clear();
        return out;
    }

    // Writes and reads envelopes as the remote peers do.
    serial::Serializer& remote() { return *remotePeer; }

    std::shared_ptr<ScriptedBridge> page;
    std::shared_ptr<server::MultiplayerController> mpc;

private:
    std::unique_ptr<serial::Serializer> remotePeer;
};

}  // namespace test
