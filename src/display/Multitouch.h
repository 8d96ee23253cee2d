#pragma once
// Touch support query and input mode.

#include <string>

namespace display {

namespace MultitouchInputMode {
constexpr const char* NONE = "none";
constexpr const char* TOUCH_POINT = "touchPoint";
constexpr const char* GESTURE = "gesture";
}  // namespace MultitouchInputMode

class Multitouch {
public:
    static bool get_supportsTouchEvents();
    static const std::string& get_inputMode();
    static void set_inputMode(const std::string& mode);
};

}  // namespace display
