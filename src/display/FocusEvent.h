/*
 * Carries a focus change through event dispatch; the key fields start at their defaults and are
 * set after construction, since the constructor does not take them.
 */
#pragma once
// Keyboard focus moving to or from an interactive object.

#include <cstdint>
#include <memory>
#include <string>

#include "display/Event.h"

namespace display {

class InteractiveObject;

class FocusEvent : public Event {
public:
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";
    static constexpr const char* KEY_FOCUS_CHANGE = "keyFocusChange";
    static constexpr const char* MOUSE_FOCUS_CHANGE = "mouseFocusChange";

    explicit FocusEvent(std::string type, bool bubbles = true, bool cancelable = false, std::shared_ptr<InteractiveObject> relatedObject = nullptr);

    // Held strongly, so the object lives at least as long as the event and its clones.
    std::shared_ptr<InteractiveObject> relatedObject{};
    bool shiftKey = false;
    uint32_t keyCode = 0;

    std::shared_ptr<Event> clone() const override;
    std::string toString() const override;
};

}  // namespace display
