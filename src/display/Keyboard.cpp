/*
 * Turns key codes into names, characters and UTF-8 text through range checks and constant tables,
 * with no state that changes. keyName and charCodeFor share the punctuation table, and isKnown
 * rests on keyName, so a key given a name there also becomes known. codeToString has a separate
 * table with its own spellings and falls back to charText.
 */
#include "display/Keyboard.h"

namespace display {

namespace {
// A punctuation key with the characters it gives without and with Shift.
struct Punct {
    uint32_t code;
    char plain, shifted;
};
constexpr Punct PUNCT[] = {{186, ';', ':'}, {187, '=', '+'}, {188, ',', '<'}, {189, '-', '_'},
                           {190, '.', '>'}, {191, '/', '?'}, {192, '`', '~'}, {219, '[', '{'},
                           {220, '\\', '|'}, {221, ']', '}'}, {222, '\'', '"'}};
// Indexed by key code minus NUMBER_0, so the entry for 0 comes first: key 50 with Shift reads
// index 2, '@'.
constexpr char SHIFTED_DIGITS[] = ")!@#$%^&*(";

// Null means there is no word for the code; keyName then returns an empty string, which isKnown
// reads as unknown.
const char* wordName(uint32_t k) {
    switch (k) {
        case 8: return "Backspace";
        case 9: return "Tab";
        case 13: return "Enter";
        case 15: return "Command";
        case 16: return "Shift";
        case 17: return "Control";
        case 18: return "Alt";
        case 19: return "Pause";
        case 20: return "Caps Lock";
        case 27: return "Esc";
        case 32: return "Space";
        case 33: return "Page Up";
        case 34: return "Page Down";
        case 35: return "End";
        case 36: return "Home";
        case 37: return "Left";
        case 38: return "Up";
        case 39: return "Right";
        case 40: return "Down";
        case 45: return "Insert";
        case 46: return "Delete";
        case 106: return "Numpad *";
        case 107: return "Numpad +";
        case 108: return "Numpad Enter";
        case 109: return "Numpad -";
        case 110: return "Numpad .";
        case 111: return "Numpad /";
        case 144: return "Num Lock";
        case 145: return "Scroll Lock";
        default: return nullptr;
    }
}
}  // namespace

std::string Keyboard::keyName(uint32_t k) {
    // Letter and digit key codes equal their ASCII codes, so the code itself is the name.
    if ((k >= A && k <= Z) || (k >= NUMBER_0 && k <= NUMBER_9)) return std::string(1, char(k));
    for (auto& p : PUNCT)
        if (p.code == k) return std::string(1, p.plain);
    // Appended rather than "text" + std::string: g++ 12 -O3 warns falsely (-Wrestrict) on that form.
    if (k >= NUMPAD_0 && k <= NUMPAD_9) return std::string("Numpad ").append(std::to_string(k - NUMPAD_0));
    // Counts from one: 116 gives 116 - 112 + 1, so "F5".
    if (k >= F1 && k <= F15) return std::string("F").append(std::to_string(k - F1 + 1));
    if (const char* w = wordName(k)) return w;
    return "";
}

uint32_t Keyboard::charCodeFor(uint32_t k, bool shift) {
    // Lower case lies 32 above upper case in ASCII: key 65 gives 97, 'a', without Shift. Caps Lock
    // plays no part.
    if (k >= A && k <= Z) return shift ? k : k + 32;
    if (k >= NUMBER_0 && k <= NUMBER_9) return shift ? uint32_t(SHIFTED_DIGITS[k - NUMBER_0]) : k;
    for (auto& p : PUNCT)
        if (p.code == k) return uint32_t(shift ? p.shifted : p.plain);
    // Shift makes no difference here: key 99 gives '3' either way.
    if (k >= NUMPAD_0 && k <= NUMPAD_9) return '0' + (k - NUMPAD_0);
    switch (k) {
        case SPACE: return ' ';
        case ENTER: case NUMPAD_ENTER: return 13;
        case BACKSPACE: return 8;
        case TAB: return 9;
        case ESCAPE: return 27;
        // Key codes and character codes differ: key 46 is Delete but character 46 is '.', so the
        // ASCII delete character is returned.
        case DELETE: return 127;
        case NUMPAD_MULTIPLY: return '*';
        case NUMPAD_ADD: return '+';
        case NUMPAD_SUBTRACT: return '-';
        case NUMPAD_DECIMAL: return '.';
        case NUMPAD_DIVIDE: return '/';
        default: return 0;
    }
}

bool Keyboard::isKnown(uint32_t k) { return !keyName(k).empty(); }

namespace {
// An empty string and null mean different things here: "" for code 0 is a final answer, while null
// sends codeToString on to charText, which for 0 would give a NUL character.
const char* nodeKeyName(int32_t code) {
    switch (code) {
        case -1: return "Any";
        case 0: return "";
        case 8: return "Backspace";
        case 9: return "Tab";
        case 13: return "Enter";
        case 16: return "Shift";
        case 17: return "Control";
        case 19: return "Pause/Break";
        case 20: return "CapsLock";
        case 27: return "Esc";
        case 32: return "Spacebar";
        case 33: return "PageUp";
        case 34: return "PageDown";
        case 35: return "End";
        case 36: return "Home";
        case 37: return "Left";
        case 38: return "Up";
        case 39: return "Right";
        case 40: return "Down";
        case 45: return "Insert";
        case 46: return "Delete";
        case 144: return "NumLock";
        case 145: return "ScrLk";
        case 186: return ";";
        case 187: return "=";
        case 188: return ",";
        case 189: return "-";
        case 190: return ".";
        case 191: return "/";
        case 192: return "`";
        case 219: return "[";
        case 220: return "\\";
        case 221: return "]";
        case 222: return "\"";
        default: return nullptr;
    }
}

}  // namespace

std::string Keyboard::charText(int32_t code) {
    std::string out;
    // Negative codes, codes past the Unicode range and UTF-16 surrogates have no UTF-8 form and
    // give empty text. The cast below relies on negatives being gone.
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return out;
    auto c = static_cast<uint32_t>(code);
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // Two bytes carry 5 + 6 bits: 0xE9 becomes C3 A9.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // Three bytes carry 4 + 6 + 6 bits: 0x20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // Four bytes carry 3 + 6 + 6 + 6 bits: 0x1F600 becomes F0 9F 98 80.
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

std::string Keyboard::codeToString(int32_t keyCode) {
    if (const char* name = nodeKeyName(keyCode)) return name;
    // Function keys are absent from that table, so 112 comes out as "p" here but as "F1" from
    // keyName.
    return charText(keyCode);
}

}  // namespace display
