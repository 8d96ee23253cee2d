/*
 * Answers time queries from one shared state, created on first use, that selects between the
 * system clocks and a time set by hand. In system mode getTimer() counts from that first use on
 * the steady clock, so wall clock changes don't move it.
 */
#include "display/Clock.h"

#include <chrono>

namespace display {

namespace {
struct ClockState {
    bool manual = false;
    int64_t manualMs = 0;
    double wallStart = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
ClockState& clockState() {
    static ClockState s;
    return s;
}
}  // namespace

int64_t Clock::getTimer() {
    auto& s = clockState();
    if (s.manual) return s.manualMs;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s.start).count();
}

double Clock::wallTimeMs() {
    auto& s = clockState();
    // After useManual(500, 1000) and advance(20) this gives 1520, while getTimer() gives 520.
    if (s.manual) return s.wallStart + double(s.manualMs);
    return double(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count());
}

void Clock::useManual(int64_t startMs, double wallStartMs) {
    auto& s = clockState();
    s.manual = true;
    s.manualMs = startMs;
    s.wallStart = wallStartMs;
}

void Clock::advance(int64_t ms) {
    // Zero and negative steps are ignored; moving manual time back takes set() or useManual().
    if (ms > 0) clockState().manualMs += ms;
}

void Clock::set(int64_t ms) { clockState().manualMs = ms; }

bool Clock::isManual() { return clockState().manual; }

void Clock::useSystem() { clockState().manual = false; }

}  // namespace display
