#pragma once
// Stand-in for the multiplayer controller, as the world and its levels call
// it: the per-frame step, which level this peer is in, player-object
// placements and shared-object despawns. Every operation does nothing; the
// multiplayer layer replaces it. The world never creates one.

#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

namespace core {
class Entity;
}

namespace server {

class MultiplayerController {
public:
    virtual ~MultiplayerController() = default;

    virtual void think() {}
    virtual void leaveLevel(int32_t) {}
    virtual void notifyInLevel(int32_t) {}
    virtual void addPawnSpec(const nlohmann::ordered_json&) {}
    virtual void onLevelLoaded() {}
    virtual void resetLevelData() {}
    virtual bool isHost() const { return false; }
    virtual void onSharedObjectDespawn(int32_t) {}
    static void cleanupNetworking(const std::shared_ptr<core::Entity>&) {}
};

}  // namespace server
