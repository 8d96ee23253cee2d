#pragma once
// Constants fixed when a build is made: which game it plays and how it scales.

#include <cstdint>

namespace buildconfig {

struct BuildConfig {
    // The game this build plays unless the runtime configuration names another.
    static constexpr int32_t gameId = 1881875;
    // The scale mode the controller applies at start-up.
    static constexpr const char* scaleMode = "letterbox";
};

}  // namespace buildconfig
