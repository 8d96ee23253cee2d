#pragma once
// Settings of a Keyboard trigger: the key, learned from the next key press
// anywhere in the window after "Change Key", or any key; and whether the node
// repeats while the key is held, with the ticks skipped between repeats. Every
// change reaches the node at once.
//
// A wait for a key ends with the first key press, or when the panel is
// committed or cleaned up (the key then stays as it was): the stage listener
// never outlives the panel's time in its host.

#include <memory>
#include <string>

#include "logic/triggers/Keyboard.h"
#include "ui/nodeproperties/NodePanel.h"

namespace display {
class KeyboardEvent;
}
namespace widgets {
class PushButton;
}

namespace ui::nodeproperties {

class KeyboardProperties : public NodePanel<logic::triggers::Keyboard> {
public:
    static std::shared_ptr<KeyboardProperties> create(const std::shared_ptr<logic::triggers::Keyboard>& node);
    // The shared key-name table (display::Keyboard::codeToString).
    static std::string codeToString(int32_t keyCode);

    std::shared_ptr<widgets::Label> label;
    std::shared_ptr<widgets::PushButton> button;
    std::shared_ptr<widgets::CheckBox> repeats;
    std::shared_ptr<widgets::NumericStepper> delay;
    std::shared_ptr<widgets::CheckBox> anyKey;

    void populate() override;
    // Both end a pending wait without changing the key.
    void commit() override;
    void cleanup() override;

    // "Change Key": waits for the next key press on the stage.
    void selectKey();
    // The key press that ends the wait: the modifier shows in the text only.
    void setKey(display::KeyboardEvent& e);
    void setRepeat();
    void setAnyKey();
    bool isWaiting() const { return waiting; }

    std::string className() const override { return "KeyboardProperties"; }

private:
    friend class NodePanel<logic::triggers::Keyboard>;
    KeyboardProperties() = default;
    void stopWaiting();

    bool waiting = false;
    std::weak_ptr<display::Stage> waitStage;
};

}  // namespace ui::nodeproperties
