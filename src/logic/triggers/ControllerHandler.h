#pragma once
// The game-controller router. Gamepads are numbered 1, 2, ... as they connect
// (numbers are never reused); each Controller node is wired to the gamepad
// whose number it names, its handlers subscribed to that pad's events. The
// router keeps its list in step with the pads: a pad that goes away leaves the
// list, and only a pad that is really gone reports a disconnect.

#include <cstdint>
#include <memory>
#include <vector>

#include "logic/triggers/PlayerController.h"

namespace logic::triggers {
class Controller;
}

namespace ui {

class ControllerHandler : public std::enable_shared_from_this<ControllerHandler> {
public:
    using NodePtr = std::shared_ptr<logic::triggers::Controller>;

    static std::shared_ptr<ControllerHandler> get_instance();
    // Drops the router (between tests).
    static void resetInstance();

    std::vector<std::weak_ptr<logic::triggers::Controller>> localHandlers;
    std::vector<std::weak_ptr<logic::triggers::Controller>> networkedHandlers;
    std::vector<PlayerController> playerControllers;
    int32_t playersConnected = 0;

    void register_(const NodePtr& node, bool networked);
    void unregister(const NodePtr& node, bool networked);
    bool isConnected(int32_t playerId) const;
    void onControllerConnect(std::shared_ptr<platform::Gamepad> gamepad);
    void onControllerDisconnect(int32_t playerId);
    static void addHandlers(const PlayerController& pc, const NodePtr& node);
    static void removeHandlers(const PlayerController& pc, const NodePtr& node);

private:
    void gamepadGone(const std::shared_ptr<platform::Gamepad>& gamepad);
};

}  // namespace ui
