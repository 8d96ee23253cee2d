// What a frame of the packaged game costs when nothing moves, at the window's
// size and at a common laptop screen's, against clearing a frame of that size
// (the floor: every frame writes each pixel at least once). Presenting the
// frame to the screen is not part of it.

#include <benchmark/benchmark.h>

#include <string>

#include "app/ApplicationMain.h"
#include "app/Builder.h"
#include "app/ProgramState.h"
#include "display/Surface.h"
#include "platform/HeadlessWindow.h"

namespace {

bool stillFramePlaying() {
    auto level = game::World::get_instance()->get_level();
    return Builder::mode == Builder::PLAY_MODE && Builder::startupComplete && level && level->get_loaded();
}

void BM_StillFrame(benchmark::State& state) {
    util::log::Capture quiet;
    std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
    std::map<std::string, std::string> config{{"rootPath", std::string(PEBBLE_PACKAGE_DIR) + "/"}};
    auto app = ApplicationMain::launch(&config, {"--size", size}, platform::Application::Mode::Headless);
    for (int i = 0; app && i < 2000 && !stillFramePlaying(); ++i) app->step();
    if (!app || !stillFramePlaying()) {
        state.SkipWithError("the game did not start");
    } else {
        for (int i = 0; i < 120; ++i) app->step();  // let the pebbles settle
        auto& window = static_cast<platform::HeadlessWindow&>(app->get_window());
        int presentedBefore = window.presentedFrames();
        for (auto _ : state) {
            app->step();
            quiet.clear();
        }
        // Frames that showed something new (drawn and presented).
        state.counters["drawnFrames"] = double(window.presentedFrames() - presentedBefore);
        benchmark::DoNotOptimize(app->frame().getPixel32(10, 10));
    }
    app.reset();
    pebbletest::resetProgramState();
}
BENCHMARK(BM_StillFrame)->Args({768, 320})->Args({1280, 800})->Unit(benchmark::kMicrosecond);

void BM_ClearFrame(benchmark::State& state) {
    display::Surface frame(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        frame.clear(0xFF000000u);
        benchmark::DoNotOptimize(frame.pixels());
    }
}
BENCHMARK(BM_ClearFrame)->Args({768, 320})->Args({1280, 800})->Unit(benchmark::kMicrosecond);

}  // namespace
