/*
 * Edits the key a trigger reacts to and how it repeats. The check boxes and the stepper write
 * through their handlers, while a new key takes two stages: selectKey puts a listener on the
 * stage, and setKey stores the key that arrives. Each way out of that wait, by key, commit or
 * cleanup, goes through stopWaiting, which keeps the waiting flag, the listener and the button in
 * step.
 */
#include "ui/nodeproperties/KeyboardProperties.h"

#include "display/Keyboard.h"
#include "display/KeyboardEvent.h"
#include "display/Listener.h"
#include "display/Stage.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<KeyboardProperties> KeyboardProperties::create(
    const std::shared_ptr<logic::triggers::Keyboard>& node) {
    return make<KeyboardProperties>(node, "Keyboard");
}

std::string KeyboardProperties::codeToString(int32_t keyCode) { return display::Keyboard::codeToString(keyCode); }

void KeyboardProperties::populate() {
    label = addLabel("Current key:" + codeToString(node->get_keyCode()), 200, 32);
    button = widgets::PushButton::create(vBox, 0, 0, "Change Key", on(&KeyboardProperties::selectKey), 100, 32);
    repeats = addCheckBox("Repeating", node->repeats, on(&KeyboardProperties::setRepeat));
    auto row = addRow();
    addLabel("Delay:", 48, 32, row, 0, 6);
    delay = addStepperLimited(0, 100, node->delay, on(&KeyboardProperties::setRepeat), row);
    delay->setSize(100, 32);
    // The delay has a meaning only for a repeating node, so the stepper follows the check box from
    // the start; setRepeat keeps it so.
    delay->set_enabled(repeats->get_selected());
    anyKey = addCheckBox("Activate on any key", node->get_keyCode() == logic::triggers::Keyboard::KEYCODE_ANY,
                         on(&KeyboardProperties::setAnyKey));
    row->setSize(155, 32);
}

void KeyboardProperties::selectKey() {
    auto stage = appStage();
    if (!stage) stage = get_stage();
    // Without a stage there is nothing to listen on, so the method leaves before it changes the
    // button or the text.
    if (!stage) return;
    // Stays disabled during the wait, so a second click cannot start another one.
    button->set_enabled(false);
    label->set_text("Press any key...");
    std::weak_ptr<KeyboardProperties> weak = selfAs<KeyboardProperties>();
    stage->addEventListener(display::KeyboardEvent::KEY_DOWN,
                            display::Listener(selfAs<KeyboardProperties>(), "setKey",
                                              [weak](display::Event& e) {
                                                  auto p = weak.lock();
                                                  auto* key = dynamic_cast<display::KeyboardEvent*>(&e);
                                                  if (p && key) p->setKey(*key);
                                              }),
                            false, 0, true);
    // Remembers the stage that got the listener, since the panel may have left it by the time the
    // wait ends. The weak pointer does not prolong the stage's life.
    waitStage = stage;
    waiting = true;
}

void KeyboardProperties::stopWaiting() {
    // Makes repeated calls harmless: cleanup after commit finds nothing left to do.
    if (!waiting) return;
    waiting = false;
    // The owner and the name "setKey" must stay the same as in selectKey, because removal passes
    // no callback to identify the listener by.
    if (auto stage = waitStage.lock())
        stage->removeEventListener(display::KeyboardEvent::KEY_DOWN,
                                   display::Listener(selfAs<KeyboardProperties>(), "setKey", nullptr));
    waitStage.reset();
    button->set_enabled(true);
}

void KeyboardProperties::setKey(display::KeyboardEvent& e) {
    // Keeps the panel alive to the end of the method, whatever the removal of the listener
    // releases.
    auto me = selfAs<KeyboardProperties>();
    stopWaiting();
    // At most one modifier is shown, with Ctrl before Alt before Shift: Ctrl and Shift together
    // give "Ctrl + ".
    const char* prefix = e.ctrlKey ? "Ctrl + " : e.altKey ? "Alt + " : e.shiftKey ? "Shift + " : "";
    auto code = static_cast<int32_t>(e.keyCode);
    node->set_keyCode(code);
    label->set_text(std::string("Current key:") + prefix + codeToString(code));
    // A learned key replaces "any key", so the box must no longer be ticked.
    anyKey->set_selected(false);
}

void KeyboardProperties::setRepeat() {
    node->repeats = repeats->get_selected();
    delay->set_enabled(node->repeats);
    // A stored delay beyond 0-100 stays until the stepper changes; the node's
    // next tick with the key held fires either way.
    if (touched(delay)) node->delay = util::toInt32(delay->get_value());
    node->ticks = node->delay;
    vBox->invalidate();
}

void KeyboardProperties::setAnyKey() {
    bool any = anyKey->get_selected();
    // Unticking stores key code 0; the key that was set before the box was ticked does not come
    // back.
    node->set_keyCode(any ? logic::triggers::Keyboard::KEYCODE_ANY : 0);
    label->set_text(std::string("Current key: ") + (any ? "Any" : ""));
}

void KeyboardProperties::commit() {
    if (!waiting) return;
    stopWaiting();
    // Replaces the "Press any key..." prompt with the key the node still has.
    label->set_text("Current key:" + codeToString(node->get_keyCode()));
}

void KeyboardProperties::cleanup() { stopWaiting(); }

}  // namespace ui::nodeproperties
