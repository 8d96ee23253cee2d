/*
 * Asks the platform about touch support, but keeps the input mode as a process-wide string that
 * starts as "touchPoint".
 */
#include "display/Multitouch.h"

#include "display/PlatformServices.h"

namespace display {

namespace {
std::string& mode() {
    static std::string m = MultitouchInputMode::TOUCH_POINT;
    return m;
}
}  // namespace

bool Multitouch::get_supportsTouchEvents() { return PlatformServices::current().supportsTouch(); }
const std::string& Multitouch::get_inputMode() { return mode(); }
// Stores the string unchecked; the platform is not told.
void Multitouch::set_inputMode(const std::string& m) { mode() = m; }

}  // namespace display
