#pragma once
// A key press or release. keyCode uses the framework's key codes (see Keyboard);
// charCode is the character the key gives with the current modifiers, 0 for none.

#include <cstdint>
#include <memory>
#include <string>

#include "display/Event.h"

namespace display {

class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    explicit KeyboardEvent(std::string type, bool bubbles = true, bool cancelable = false, uint32_t charCode = 0, uint32_t keyCode = 0);

    uint32_t charCode = 0;
    uint32_t keyCode = 0;
    uint32_t keyLocation = 0;
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;
    bool repeat = false;

    std::shared_ptr<Event> clone() const override;
    std::string toString() const override;
};

}  // namespace display
