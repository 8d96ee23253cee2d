#pragma once
// The one millisecond clock behind the frame loop, timers and "now".
// By default it reads the monotonic system clock (ms since the first read) and the
// wall clock; tests switch it to manual mode and move it by hand.

#include <cstdint>

namespace display {

class Clock {
public:
    // Milliseconds since program start (the frame loop's time).
    static int64_t getTimer();
    // Milliseconds since 1970 (wall clock).
    static double wallTimeMs();

    // Manual mode: time stands still until advance()/set(); the wall clock
    // follows as `wallStartMs` + the manual time.
    static void useManual(int64_t startMs = 0, double wallStartMs = 1.7e12);
    static void advance(int64_t ms);
    static void set(int64_t ms);
    static bool isManual();
    // Back to the system clocks.
    static void useSystem();
};

}  // namespace display
