#pragma once
// The multiplayer controller as the rest of the program uses it: the world's
// per-frame step, which level this peer is in, player-object placements,
// whether this player is the host and the announcements of shared objects;
// and for nodes and the input routers, sending peer messages, its serializer,
// the peers in this player's level and the peer controller. It dispatches
// "peerJoinedLevel" and "peerLeftLevel" when the level's peers change. Every
// operation here does nothing (a controller that is not connected sends
// nothing); the multiplayer layer overrides them. The world never creates one;
// tests derive from it to record what is announced or sent.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "display/EventDispatcher.h"
#include "serial/Serializer.h"
#include "server/PeerController.h"
#include "server/PeerMsg.h"
#include "util/Log.h"

namespace core {
class Entity;
}

namespace server {

class MultiplayerController : public display::EventDispatcher {
public:
    ~MultiplayerController() override = default;

    std::shared_ptr<PeerController> peerController;
    std::shared_ptr<serial::Serializer> serializer;
    std::vector<std::string> levelPeers;

    virtual void think() {}
    virtual void leaveLevel(int32_t) {}
    virtual void notifyInLevel(int32_t) {}
    virtual void addPawnSpec(const nlohmann::ordered_json&) {}
    virtual void onLevelLoaded() {}
    virtual void resetLevelData() {}
    // Whether the host election made this player the host.
    virtual bool isHost() const {
        return peerController && peerController->hostController && peerController->hostController->get_isHost();
    }
    // The host tells the other players about a new shared object (attached to
    // the object with that id; 0 for none).
    virtual void onSharedObjectSpawn(const std::shared_ptr<core::Entity>&, int32_t attachedToId = 0) {
        (void)attachedToId;
    }
    // A peer asks the host to spawn a shared object of the class.
    virtual void requestSpawnFromHost(int32_t classId, int32_t x, int32_t y, int32_t value) {
        (void)classId, (void)x, (void)y, (void)value;
    }
    // A new player object of this player (attached to the object with that id;
    // 0 for none) is announced to the other players.
    virtual void dynamicPawnSpawn(const std::shared_ptr<core::Entity>&, int32_t x, int32_t y, int32_t attachedToId = 0) {
        (void)x, (void)y, (void)attachedToId;
    }
    virtual void onSharedObjectDespawn(int32_t) {}
    static void cleanupNetworking(const std::shared_ptr<core::Entity>&) {}

    // To every peer.
    virtual void broadcast(const std::shared_ptr<PeerMsg>&, bool) {
        LOG("Warning: cannot send mpc message while disconnected");
    }
    // To one peer.
    virtual void send(const std::shared_ptr<PeerMsg>&, const std::string&, bool) {
        LOG("Warning: cannot send mpc message while disconnected");
    }

    std::string className() const override { return "MultiplayerController"; }
};

}  // namespace server
