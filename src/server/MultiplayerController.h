#pragma once
// Stand-in for the multiplayer controller, as the world, its levels, the
// physics world and the particle emitters call it: the per-frame step, which
// level this peer is in, player-object placements, whether this player is the
// host and the announcements of shared objects. Every operation does nothing;
// the multiplayer layer replaces it. The world never creates one; tests derive
// from it to record what is announced.

#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "server/PeerController.h"

namespace core {
class Entity;
}

namespace server {

class MultiplayerController {
public:
    virtual ~MultiplayerController() = default;

    std::shared_ptr<PeerController> peerController;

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
    // The host tells the other players about a new shared object.
    virtual void onSharedObjectSpawn(const std::shared_ptr<core::Entity>&) {}
    virtual void onSharedObjectDespawn(int32_t) {}
    static void cleanupNetworking(const std::shared_ptr<core::Entity>&) {}
};

}  // namespace server
