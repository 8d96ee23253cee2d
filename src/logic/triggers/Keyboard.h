#pragma once
// Fires "down" when its key (or any key) is pressed and "up" when it is
// released, for each placed object of its class; with `repeats` "down" fires
// again every delay + 1 frames while the key is held. On another player's
// player object it reacts only to the key events that player sends.
//
// The node is a key handler of the keyboard router: the router records key
// events in it between frames and the per-frame calls turn them into signals.

#include <map>
#include <memory>

#include "logic/Node.h"
#include "ui/IKeyHandler.h"

namespace events {
class DespawnEvent;
}

namespace logic::triggers {

class Keyboard : public Node, public ui::IKeyHandler {
public:
    static constexpr const char* PATH = "logic.triggers.Keyboard";
    static constexpr int32_t KEYCODE_ANY = -1;

    using Node::Node;
    static std::shared_ptr<Keyboard> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    int32_t _keyCode = 0;
    int32_t _keyDown = 0;
    int32_t charCodeDown = 0;
    bool repeats = false;
    int32_t delay = 0;
    int32_t ticks = 0;
    bool remoteActive = false;
    // The key value for which "down" last fired, per object; an entry means
    // the key is down for that object.
    std::map<std::weak_ptr<core::Entity>, int32_t, std::owner_less<std::weak_ptr<core::Entity>>> states;
    bool networkEnabled = false;

    int32_t get_keyCode() const override { return _keyCode; }
    int32_t set_keyCode(int32_t key);
    void setKeyDown(int32_t key, int32_t charCode, bool activate, bool remoteActivate) override;
    void clearKeyStates() override;
    std::string handlerClassText() const override;
    void despawnHandler(events::DespawnEvent& event);
    void dumpStates() const;

    void trigger(const EntityPtr& entity, double time) override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    bool get_active() const override { return _active || remoteActive; }
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;

private:
    std::shared_ptr<Keyboard> self() { return std::static_pointer_cast<Keyboard>(shared_from_this()); }
    void retypeOutputs();
    void fire(const EntityPtr& entity, int32_t output, int32_t index, Value value, const Text& text,
              const List& list);
};

}  // namespace logic::triggers
