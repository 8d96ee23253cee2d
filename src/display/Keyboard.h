#pragma once
// The framework's key codes: the one table shared by the window layer's key
// mapping and by code that names keys. Letters are their upper-case ASCII codes,
// digits 48-57, numpad 96-111, F1-F12 112-123, punctuation 186-192 and 219-222.

#include <cstdint>
#include <string>

namespace display {

class Keyboard {
public:
    static constexpr uint32_t BACKSPACE = 8, TAB = 9, ENTER = 13, SHIFT = 16, CONTROL = 17, ALTERNATE = 18,
                              PAUSE = 19, CAPS_LOCK = 20, ESCAPE = 27, SPACE = 32, PAGE_UP = 33, PAGE_DOWN = 34,
                              END = 35, HOME = 36, LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40, INSERT = 45,
                              DELETE = 46, NUMBER_0 = 48, NUMBER_9 = 57, A = 65, Z = 90, COMMAND = 15,
                              NUMPAD_0 = 96, NUMPAD_9 = 105, NUMPAD_MULTIPLY = 106, NUMPAD_ADD = 107,
                              NUMPAD_ENTER = 108, NUMPAD_SUBTRACT = 109, NUMPAD_DECIMAL = 110,
                              NUMPAD_DIVIDE = 111, F1 = 112, F12 = 123, F13 = 124, F14 = 125, F15 = 126,
                              NUM_LOCK = 144, SCROLL_LOCK = 145, SEMICOLON = 186, EQUAL = 187, COMMA = 188,
                              MINUS = 189, PERIOD = 190, SLASH = 191, BACKQUOTE = 192, LEFTBRACKET = 219,
                              BACKSLASH = 220, RIGHTBRACKET = 221, QUOTE = 222;

    // Key locations (KeyboardEvent.keyLocation).
    static constexpr uint32_t STANDARD = 0, LOCATION_LEFT = 1, LOCATION_RIGHT = 2, NUM_PAD = 3;

    // A short name: the character for printable keys ("A", "7", ";", "["), else a
    // word ("Space", "Enter", "Left", "F5", "Numpad 3"); "" for unknown codes.
    static std::string keyName(uint32_t keyCode);
    // The character a key gives on a US layout with the shift state; 0 for keys
    // that give none (arrows, modifiers, function keys).
    static uint32_t charCodeFor(uint32_t keyCode, bool shift);
    // Whether a key code is in the table.
    static bool isKnown(uint32_t keyCode);
    // The name the editor shows for a key a node reacts to: "Any" for -1, ""
    // for 0, a word for the keys that need one ("Spacebar", "PageUp", "ScrLk"),
    // the punctuation character for 186-192 and 219-222, and otherwise the one
    // character whose code is the key code (65 "A", 112 "p"). The Keyboard
    // trigger's status and its settings panel both read it.
    static std::string codeToString(int32_t keyCode);
    // A character code as one character of UTF-8 text; nothing for codes
    // outside Unicode.
    static std::string charText(int32_t code);
};

}  // namespace display
