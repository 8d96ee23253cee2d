#pragma once
// The application's meta record: what the program calls itself.

#include <string>

namespace app {

struct AppInfo {
    static constexpr const char* NAME = "Pebblestorm";
    static constexpr const char* VERSION = "1.1.0";
    static constexpr const char* BUILD = "1";
    // One line naming the program and its version, for the start banner.
    static std::string banner();
};

}  // namespace app
