#pragma once
// The per-frame work of the platform services: finished transfers, ended
// sounds and packaged loads are turned into events here, on the frame loop.
// It hooks itself to the "enterFrame" broadcast the first time a service is
// used; tests without a stage call step() themselves.

#include <functional>

namespace display {

class FrameServices {
public:
    static void ensureInstalled();
    // Runs the function on the next step (results that must not arrive inside
    // the call that asked for them).
    static void defer(std::function<void()> fn);
    // Network completions, sound completions, packaged sound loads.
    static void step();
};

}  // namespace display
