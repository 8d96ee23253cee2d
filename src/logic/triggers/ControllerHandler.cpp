/*
 * Matches pads and nodes from both sides, since either may come first: onControllerConnect
 * searches the registered nodes for the new pad's number, and register_ searches the present pads
 * for the node's number. Both then subscribe the node through addHandlers and call its onConnect.
 * The router is created on first use and listens for new pads from then on. Nodes are held weakly,
 * so registration does not keep one alive, and expired entries have to be skipped.
 */
#include "logic/triggers/ControllerHandler.h"

#include <algorithm>

#include "logic/triggers/Controller.h"
#include "util/Log.h"

namespace ui {

namespace {
// A static inside a function is built on first call, so get_instance does not depend on the
// initialisation order of other files.
std::shared_ptr<ControllerHandler>& slot() {
    static std::shared_ptr<ControllerHandler> s;
    return s;
}

bool holds(const std::vector<std::weak_ptr<logic::triggers::Controller>>& list,
           const ControllerHandler::NodePtr& node) {
    // An expired entry locks to null and cannot match, because the callers have ruled out a null
    // node.
    return std::any_of(list.begin(), list.end(), [&](const auto& w) { return w.lock() == node; });
}
}  // namespace

std::shared_ptr<ControllerHandler> ControllerHandler::get_instance() {
    if (!slot()) {
        auto h = std::make_shared<ControllerHandler>();
        // The slot is filled before subscribing, so a get_instance call made during the
        // subscription finds this router and does not build a second one.
        slot() = h;
        platform::Gamepad::onConnect().add(h, &ControllerHandler::onControllerConnect);
    }
    return slot();
}

// The next get_instance builds a new router with empty lists, which numbers pads from 1 again.
void ControllerHandler::resetInstance() { slot().reset(); }

void ControllerHandler::onControllerConnect(std::shared_ptr<platform::Gamepad> gamepad) {
    if (!gamepad) return;
    // Counts connections made, not pads present: if pad 1 leaves and another arrives, the new one
    // is number 2.
    ++playersConnected;
    int32_t id = playersConnected;
    LOG("Connected Gamepad: ", gamepad->get_name());
    LOG("Players Connected: ", playersConnected);
    playerControllers.emplace_back(id, gamepad);
    // The router hears a removal first, so its list is right before any node reacts.
    std::weak_ptr<ControllerHandler> weak = shared_from_this();
    // The callback is stored in the pad's own signal; a strong pointer to the pad inside it would
    // form a cycle and keep the pad alive for good.
    std::weak_ptr<platform::Gamepad> pad = gamepad;
    gamepad->onDisconnect.add([weak, pad] {
        auto self = weak.lock();
        auto g = pad.lock();
        if (self && g) self->gamepadGone(g);
    });
    PlayerController pc = playerControllers.back();
    // The loop runs on a copy, so a node that registers or unregisters during these calls cannot
    // invalidate the iteration.
    auto nodes = localHandlers;
    for (const auto& w : nodes) {
        auto node = w.lock();
        if (!node) continue;
        LOG("Check for handlers:", node->get_controllerId());
        if (node->get_controllerId() == id) {
            LOG("handler found!");
            addHandlers(pc, node);
            node->onConnect();
        }
    }
}

void ControllerHandler::gamepadGone(const std::shared_ptr<platform::Gamepad>& gamepad) {
    // Matches the pad object, not its number, and does nothing if onControllerDisconnect has
    // already removed the entry.
    std::erase_if(playerControllers, [&](const PlayerController& pc) { return pc.gamepad == gamepad; });
}

void ControllerHandler::register_(const NodePtr& node, bool networked) {
    if (!node) return;
    LOG("[+] register new Controller handler for:", node->toString(), " networked:", networked,
        " ec:", node->classText());
    auto& list = networked ? networkedHandlers : localHandlers;
    // A second entry would also subscribe the node to its pad a second time, so duplicates stop
    // here.
    if (holds(list, node)) {
        LOG("Error! refusing to register duplicate Controller handler");
        return;
    }
    list.push_back(node);
    auto pads = playerControllers;
    for (const auto& pc : pads) {
        LOG("Check for controllers:", pc.playerId);
        if (pc.playerId == node->get_controllerId()) {
            LOG("controller found!");
            addHandlers(pc, node);
            // Called right after wiring, so a node registered late still learns of a pad that was
            // there before it. The node itself ignores this unless it listens for connections.
            node->onConnect();
        }
    }
}

void ControllerHandler::unregister(const NodePtr& node, bool networked) {
    if (!node) return;
    LOG("[-] unregister old Controller handler for '", node->toString(), "' networked:", networked);
    auto& list = networked ? networkedHandlers : localHandlers;
    if (!holds(list, node)) {
        LOG("Error! unable to unregister missing Controller handler");
        return;
    }
    // Uses the occasion to sweep out entries whose nodes no longer exist.
    std::erase_if(list, [&](const auto& w) { return w.lock() == node || w.expired(); });
    for (const auto& pc : playerControllers) {
        LOG("look for controller to unregister:", pc.playerId);
        if (pc.playerId == node->get_controllerId()) {
            LOG("found, unregister...");
            removeHandlers(pc, node);
        }
    }
}

bool ControllerHandler::isConnected(int32_t playerId) const {
    return std::any_of(playerControllers.begin(), playerControllers.end(),
                       [&](const PlayerController& pc) { return pc.playerId == playerId; });
}

// Takes the pad off the list only; subscriptions on the pad object are left as they are. Numbers
// are unique, so the first match is the only one.
void ControllerHandler::onControllerDisconnect(int32_t playerId) {
    auto it = std::find_if(playerControllers.begin(), playerControllers.end(),
                           [&](const PlayerController& pc) { return pc.playerId == playerId; });
    if (it == playerControllers.end()) {
        LOG("onControllerDisconnect: no connected controller found.");
        return;
    }
    playerControllers.erase(it);
}

// Each subscription here needs its counterpart in removeHandlers, with the same node and method; a
// signal added to one must be added to the other.
void ControllerHandler::addHandlers(const PlayerController& pc, const NodePtr& node) {
    LOG("ControllerHandler:addHandlers");
    if (!pc.gamepad || !node) return;
    pc.gamepad->onAxisMove.add(node, &logic::triggers::Controller::onAxisMove);
    pc.gamepad->onButtonDown.add(node, &logic::triggers::Controller::onButtonDown);
    pc.gamepad->onButtonUp.add(node, &logic::triggers::Controller::onButtonUp);
    pc.gamepad->onDisconnect.add(node, &logic::triggers::Controller::onDisconnect);
}

void ControllerHandler::removeHandlers(const PlayerController& pc, const NodePtr& node) {
    LOG("ControllerHandler:removeHandlers");
    if (!pc.gamepad || !node) return;
    pc.gamepad->onAxisMove.remove(node, &logic::triggers::Controller::onAxisMove);
    pc.gamepad->onButtonDown.remove(node, &logic::triggers::Controller::onButtonDown);
    pc.gamepad->onButtonUp.remove(node, &logic::triggers::Controller::onButtonUp);
    pc.gamepad->onDisconnect.remove(node, &logic::triggers::Controller::onDisconnect);
}

}  // namespace ui
