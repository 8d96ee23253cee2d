#pragma once
// What the keyboard router calls on a key handler (a Keyboard trigger node).

#include <cstdint>
#include <string>

namespace ui {

class IKeyHandler {
public:
    virtual ~IKeyHandler() = default;
    // The key code it listens to; -1 any key.
    virtual int32_t get_keyCode() const = 0;
    // Records a key event: the key code while pressed, minus it on release. A
    // false flag leaves that activity flag as it is.
    virtual void setKeyDown(int32_t key, int32_t charCode, bool activate, bool remoteActivate) = 0;
    // Forgets a held local key.
    virtual void clearKeyStates() = 0;
    // The handler's object class, for log lines.
    virtual std::string handlerClassText() const = 0;
};

}  // namespace ui
