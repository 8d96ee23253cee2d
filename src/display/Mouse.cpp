/*
 * Forwards pointer visibility and shape to the current platform services, and remembers the cursor
 * name itself for get_cursor().
 */
#include "display/Mouse.h"

#include "display/PlatformServices.h"

namespace display {

namespace {
std::string& cursorName() {
    static std::string c = "auto";
    return c;
}
}  // namespace

void Mouse::show() { PlatformServices::current().showCursor(true); }
void Mouse::hide() { PlatformServices::current().showCursor(false); }
bool Mouse::supportsCursor() { return PlatformServices::current().hasCursor(); }

void Mouse::set_cursor(const std::string& cursor) {
    cursorName() = cursor;
    // Names other than "button" all show the arrow, though get_cursor() still returns the name as
    // given.
    PlatformServices::current().setCursorShape(cursor == "button" ? "hand" : "arrow");
}

const std::string& Mouse::get_cursor() { return cursorName(); }

}  // namespace display
