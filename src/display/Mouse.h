#pragma once
// The system pointer: show, hide, shape.

#include <string>

namespace display {

class Mouse {
public:
    static void show();
    static void hide();
    static bool supportsCursor();
    // "auto", "arrow" or "button" (hand).
    static void set_cursor(const std::string& cursor);
    static const std::string& get_cursor();
};

}  // namespace display
