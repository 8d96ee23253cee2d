#pragma once
// The launcher (the `pebblestorm` program) and the engine program it starts.

namespace app {

struct Launcher {
    // The engine's file name, in the launcher's own folder.
    static constexpr const char* ENGINE = "pebblestorm-engine";
};

}  // namespace app
