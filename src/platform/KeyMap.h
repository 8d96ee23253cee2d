#pragma once
// SDL keys to the framework's key codes (display::Keyboard) and key locations.
// charCode comes from the key code and the shift state on a US layout
// (Keyboard::charCodeFor), so it does not depend on the desktop's keymap;
// typed text for input fields comes separately from SDL text input.

#include <SDL.h>

#include <cstdint>

namespace platform {

class KeyMap {
public:
    // 0 for keys without a code.
    static uint32_t keyCode(SDL_Keycode key);
    static uint32_t keyLocation(SDL_Keycode key);
};

}  // namespace platform
