#pragma once
// Turns pointer input into signals: "down", "up", "over" and "out" for the
// placed object under the pointer, or with `global` for presses and releases
// anywhere on the level and the pointer leaving and re-entering the window.
// Touch input replaces the mouse buttons where the platform has it.
//
// Handlers only record events between frames; the next processed frame fires
// them. Each placed object gets an invisible mouse target in the level's top
// layer, listened to only for the outputs that have links. Clicks on a
// player's own object and global clicks go to the other players; their clicks
// fire on their objects here.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "logic/Node.h"

namespace display {
class DisplayObject;
class Event;
class MouseEvent;
}  // namespace display
namespace events {
class DespawnEvent;
class SpawnEvent;
}  // namespace events

namespace logic::triggers {

class MouseClick : public Node {
public:
    static constexpr const char* PATH = "logic.triggers.MouseClick";

    // Platform event type -> output index.
    static const std::map<std::string, int32_t>& eventMap();
    // Object id -> the last event recorded on it and not fired yet.
    static inline std::map<int32_t, std::string> mouseEvents;
    // Mouse target -> the placed object it stands for.
    static inline std::map<std::shared_ptr<display::DisplayObject>, std::weak_ptr<core::Entity>> spriteToEntity;
    static inline int32_t lastEventFrame = 0;
    static inline std::string lastGlobalEvent;
    // Remote clicks stored and not yet fired: one at most per peer, as the
    // network registry keeps them (it sets this count).
    static inline int32_t netClickEvents = 0;
    // Empties the class-wide records (between tests).
    static void resetForTests();

    using Node::Node;
    static std::shared_ptr<MouseClick> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    bool global = false;
    bool rightClick = false;
    bool multiTouchSupported = false;
    mutable bool globalClicksHandled = false;
    bool networkEnabled = false;
    std::vector<bool> activeOutputs = std::vector<bool>(4, false);
    // Objects of this node's class with a record waiting: the flag stays up
    // until each has fired, so two presses in one frame both fire in it.
    std::set<int32_t> pending;
    // Set while the node is being removed.
    bool leaving = false;

    bool get_active() const override;
    void trigger(const EntityPtr& entity, double time) override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;

    void initGlobalListener() const;
    void addListeners(const EntityPtr& entity);
    void removeListeners(const EntityPtr& entity);
    void replicateClick(int32_t eventIndex, const EntityPtr& entity);

    void mouseHandler(display::Event& event);
    void mouseHandlerGlobal(display::Event& event);
    void stageLeaveHandler(display::Event& event);
    void mouseMoveHandler(display::Event& event);
    void spawnHandler(events::SpawnEvent& event);
    void despawnHandler(events::DespawnEvent& event);

private:
    std::shared_ptr<MouseClick> self() const {
        return std::static_pointer_cast<MouseClick>(std::const_pointer_cast<Node>(shared_from_this()));
    }
    // The press and release types this node listens to.
    std::pair<const char*, const char*> pressPair() const;
    // The lines of each trigger call.
    void traceCall(const EntityPtr& entity) const;
    // Fires the click the object's player sent when it names the object or is global.
    void takeRemoteClick(const EntityPtr& entity);
    void removeLevelListeners();
};

}  // namespace logic::triggers
