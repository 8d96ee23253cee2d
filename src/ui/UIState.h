#pragma once
// Program-wide helpers of the interface: the bitmap-font names offered for
// text, the "Any Object" item of object pickers, and the one switch that shows
// or hides the system mouse pointer over the window (the editor shows it when
// it opens; the Cursor node hides and shows it in play). The shell's util::UI
// adds the node panels' pickers, which need the game.
//
// All members are static and live for the whole run. toggleCursor remembers
// the state it set, so repeated requests for the same state cost nothing.

#include <string>
#include <vector>

namespace util {

struct UIState {
    // The item of an object picker that stands for any object of the class.
    static const std::string ANY;
    // Bitmap fonts offered for text, in the pickers' source order.
    static const std::vector<std::string> FONTS;
    static const std::vector<std::string> PIXEL_FONTS;
    // Whether the pointer is shown; true at start, changed only by toggleCursor.
    static bool cursorVisible;

    // Shows (true) or hides the pointer; nothing on a platform without one or
    // when the state is already the requested one.
    static void toggleCursor(bool visible);
    // The font picker's items: FONTS then PIXEL_FONTS, the whole run reversed.
    static std::vector<std::string> fontPickerItems();

    // Back to the start state (between tests); does not touch the pointer.
    static void reset() { cursorVisible = true; }
};

}  // namespace util
