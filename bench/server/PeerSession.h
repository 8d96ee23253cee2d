#pragma once
// A multiplayer session for the peer benchmarks, played through the scripted
// host page, without the test framework.

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "appstate/BuilderState.h"
#include "appstate/Config.h"
#include "bridge/Bridge.h"
#include "bridge/scripted/ScriptedBridge.h"
#include "display/Assets.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "game/Library.h"
#include "game/World.h"
#include "messages/MessageClasses.h"
#include "messages/PeerMsg.h"
#include "serial/Serializer.h"
#include "server/MultiplayerController.h"
#include "server/RESTClient.h"
#include "server/NetworkDebugDraw.h"
#include "server/NetworkRegistry.h"
#include "server/RestUrl.h"
#include "util/Codec.h"
#include "widgets/Component.h"
#include "support/PackagedRtcReply.h"

namespace bench {

// A networked class of the world's library, drawn as a green square.
inline std::shared_ptr<core::EntityClass> networkedClass(int32_t id, const char* name, int32_t policy) {
    auto cls = core::EntityClass::create(std::make_shared<display::BitmapData>(32, 32, true, 0xFF00FF00), 1);
    cls->set_id(id);
    cls->set_name(name);
    cls->networkEnabled = true;
    cls->set_replicationPolicy(policy);
    game::World::get_instance()->library->insert(cls);
    return cls;
}

// Forgets the game, the registry, the overlay and the interface's queue, as
// a benchmark's game goes.
inline void resetGame() {
    game::World::resetInstance();
    util::NetworkRegistry::resetInstance();
    util::NetworkDebugDraw::resetInstance();
    widgets::Component::resetQueue();
}

// A multiplayer session of this player whose host page is scripted: the back
// end's connection info comes from a package written for the run, and remote
// peers are ids the page reports, whose messages it hands over.
class PeerSession {
public:
    PeerSession() {
        // Before any serializer exists: the first one fixes the class list.
        server::MessageClasses::registerAll();
        remote = std::make_unique<serial::Serializer>();
        page = std::make_shared<bridge::ScriptedBridge>();
        bridge::Bridge::install(page);
        BuilderState::gameId = 1881875;
        BuilderState::bundled = true;
        util::Config::loadText("<config><servicesURL>http://127.0.0.1:9/api</servicesURL></config>");
        mpc = std::make_shared<server::MultiplayerController>();
        game::World::get_instance()->multiplayer = mpc;
    }

    ~PeerSession() {
        if (game::World::get_instance()->multiplayer == mpc) game::World::get_instance()->multiplayer.reset();
        mpc.reset();
        bridge::Bridge::install(nullptr);
        display::Assets::reset();
        util::Config::reset();
        std::error_code ignored;
        std::filesystem::remove_all(packageRoot(), ignored);
    }

    PeerSession(const PeerSession&) = delete;
    PeerSession& operator=(const PeerSession&) = delete;

    // Connects and opens a link to each of the peers.
    void connectTo(const std::vector<std::string>& peers) {
        packageConnectionInfo();
        mpc->connect();
        nlohmann::json list = nlohmann::json::array();
        for (const auto& p : peers) list.push_back({{"uuid", p}});
        list.push_back({{"uuid", mpc->peerController ? mpc->peerController->localUser() : ""}});
        page->invoke("onWebsocketMsg", {nlohmann::json{{"type", "peers"}, {"peers", list}}.dump()});
        for (const auto& p : peers) page->invoke("onPeerConnect", {p});
    }

    // A remote peer sends an envelope of the type with the payload, stamped
    // with the world's current level.
    void deliver(const std::string& from, int32_t type, const std::shared_ptr<serial::Serializable>& payload) {
        auto msg = std::make_shared<server::PeerMsg>(type, game::World::currentLevelId);
        if (payload) msg->data = remote->serialize(payload);
        page->invoke("onPeerMsg", {util::base64Encode(remote->serialize(msg)), from});
    }

    std::shared_ptr<bridge::ScriptedBridge> page;
    std::shared_ptr<server::MultiplayerController> mpc;

private:
    static std::filesystem::path packageRoot() {
        return std::filesystem::temp_directory_path() / ("pebble_bench_peers_" + std::to_string(::getpid()));
    }

    // The back end's reply to the connecting state, answered from the package.
    void packageConnectionInfo() {
        nlohmann::json ice = nlohmann::json::array();
        for (int i = 0; i < 8; ++i)
            ice.push_back({{"url", "turn:relay" + std::to_string(i)}, {"username", "turn-user"},
                           {"credential", "turn-secret"}});
        nlohmann::json reply = {{"signal_token", "bench-token"},
                                {"signal_host", "loopback"},
                                {"turn_hosts", {{"s", "ok"}, {"v", {{"iceServers", ice}}}}}};
        if (!test::packageRtcReply(reply, packageRoot()))
            throw std::runtime_error("no address for the connection info");
    }

    std::unique_ptr<serial::Serializer> remote;
};
}  // namespace bench
