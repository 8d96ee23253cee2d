/*
 * Drives a headless application for tests: one is created per stage, advanced by explicit
 * milliseconds, then read back by pixel or screenshot. Process-wide display state is reset around
 * its lifetime.
 */
#include "support/HeadlessStage.h"

#include "display/Clock.h"
#include "display/PlatformServices.h"
#include "display/Timer.h"
#include "platform/Gamepad.h"

namespace testsupport {

HeadlessStage::HeadlessStage(int width, int height, uint32_t color) {
    display::PlatformServices::reset();
    platform::WindowSettings s;
    s.width = width;
    s.height = height;
    s.background = color;
    _app = platform::Application::create(s, platform::Application::Mode::Headless);
}

HeadlessStage::~HeadlessStage() {
    // Destroyed first, so its teardown still runs with the timers, clock and services in place.
    _app.reset();
    display::Timer::stopAll();
    display::Clock::useSystem();
    display::PlatformServices::reset();
    platform::Gamepad::resetAll();
}

void HeadlessStage::step(int64_t ms) { _app->step(ms); }

uint32_t HeadlessStage::pixel(int x, int y) const { return _app->frame().getPixel32(x, y); }

bool HeadlessStage::savePNG(const std::string& path) const { return _app->writeScreenshot(path); }

}  // namespace testsupport
