#pragma once
// Fires "down" when its key (or any key) is pressed and "up" when it is
// released, for each placed object of its class; with `repeats` "down" fires
// again every delay + 1 frames while the key is held. On another player's
// player object it reacts only to the key events that player sends.
//
// The node is a key handler of the keyboard router: the router records key
// events in it between frames and the per-frame calls turn them into signals.
// Several local events between two frames (a key tapped faster than a frame)
// are all replayed, in order, to every object of the class in the next frame,
// so a tap gives each object its "down" and its "up".

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "logic/Node.h"
#include "logic/triggers/IKeyHandler.h"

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

    // A local key event as the router recorded it.
    struct KeyEvent {
        int32_t key;  // the key code when pressed, minus it when released
        int32_t charCode;
    };
    // Local events recorded since the last processed frame, oldest first (the
    // platform's key repeat adds nothing: only changes are kept).
    std::vector<KeyEvent> pendingKeys;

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
    void beginFrame(int32_t frame);

    // The events the current frame replays to each object, and that frame's number.
    std::vector<KeyEvent> _frameKeys;
    std::optional<int32_t> _frame;
    int32_t _lastLocalKey = 0;
};

}  // namespace logic::triggers
