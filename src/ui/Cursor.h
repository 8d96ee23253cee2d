#pragma once
// The mouse cursors of the drawing tools, and the one place the editors ask
// for a tool cursor or for the normal pointer again. This desktop build has no
// cursor images: the pointer keeps its normal look, select does nothing and
// revert only writes a log line (on every call).

#include <string>

namespace ui {

class Cursor {
public:
    static constexpr const char* HAND = "hand";
    static constexpr const char* PIPETTE = "pipette";
    static constexpr const char* ERASER = "eraser";
    static constexpr const char* PENCIL = "pencil";
    static constexpr const char* BRUSH = "brush";
    static constexpr const char* PAINTCAN = "paintcan";
    static constexpr const char* SHIFT = "shift";

    // Prepares the cursors; nothing to prepare here.
    static void initialize();
    // Shows the named cursor; silent and without effect here, for any name.
    static void select(const std::string& name);
    // Back to the normal pointer: logs "cursor not available on this platform".
    static void revert();

    Cursor() = delete;
};

}  // namespace ui
