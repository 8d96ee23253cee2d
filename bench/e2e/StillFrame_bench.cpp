// What a frame of the packaged game costs when nothing moves, and when a small
// sprite moves over it, at the window's size and at a common laptop screen's,
// against clearing a frame of that size (the floor: every frame writes each
// pixel at least once). Presenting the frame to the screen is not part of it.

#include <benchmark/benchmark.h>

#include <string>

#include "app/ApplicationMain.h"
#include "app/Builder.h"
#include "app/ProgramState.h"
#include "display/Shape.h"
#include "display/Stage.h"
#include "display/Surface.h"
#include "platform/HeadlessWindow.h"

namespace {

bool stillFramePlaying() {
    auto level = game::World::get_instance()->get_level();
    return Builder::mode == Builder::PLAY_MODE && Builder::startupComplete && level && level->get_loaded();
}

// Starts the packaged game at the benchmark's size and lets the pebbles settle;
// nullptr (the benchmark skipped) when it does not start.
std::shared_ptr<platform::Application> settledGame(benchmark::State& state) {
    std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
    std::map<std::string, std::string> config{{"rootPath", std::string(PEBBLE_PACKAGE_DIR) + "/"}};
    auto app = ApplicationMain::launch(&config, {"--size", size}, platform::Application::Mode::Headless);
    for (int i = 0; app && i < 2000 && !stillFramePlaying(); ++i) app->step();
    if (!app || !stillFramePlaying()) {
        state.SkipWithError("the game did not start");
        return nullptr;
    }
    for (int i = 0; i < 120; ++i) app->step();  // let the pebbles settle
    return app;
}

// Steps the game each iteration (`each` first), counting the frames drawn and
// the share of the frame their damaged regions covered.
template <class F>
void stepFrames(benchmark::State& state, platform::Application& app, util::log::Capture& quiet, F&& each) {
    auto& window = static_cast<platform::HeadlessWindow&>(app.get_window());
    int presentedBefore = window.presentedFrames();
    double covered = 0;
    for (auto _ : state) {
        each();
        int before = window.presentedFrames();
        app.step();
        if (window.presentedFrames() != before) {
            long long area = 0;
            for (auto& r : app.get_stage()->damagedRegions()) area += r.area();
            covered += double(area) / (double(app.frame().width()) * app.frame().height());
        }
        quiet.clear();
    }
    int drawn = window.presentedFrames() - presentedBefore;
    // Frames that showed something new (drawn and presented).
    state.counters["drawnFrames"] = double(drawn);
    // Of those, the share of the frame drawn again, on average.
    state.counters["drawnShare"] = drawn ? covered / drawn : 0;
    benchmark::DoNotOptimize(app.frame().getPixel32(10, 10));
}

void BM_StillFrame(benchmark::State& state) {
    util::log::Capture quiet;
    if (auto app = settledGame(state)) stepFrames(state, *app, quiet, [] {});
    pebbletest::resetProgramState();
}
BENCHMARK(BM_StillFrame)->Args({768, 320})->Args({1280, 800})->Unit(benchmark::kMicrosecond);

// A small sprite moves over the still game every frame (a pointer-sized
// marker): only around it is drawn again.
void BM_SmallSpriteMovesOverGame(benchmark::State& state) {
    util::log::Capture quiet;
    if (auto app = settledGame(state)) {
        auto marker = std::make_shared<display::Shape>();
        marker->get_graphics().beginFill(0xFFCC00);
        marker->get_graphics().drawCircle(8, 8, 8);
        app->get_stage()->addChild(marker);
        app->step();
        int n = 0;
        stepFrames(state, *app, quiet, [&] {
            ++n;
            marker->set_x(100 + n % 200);
            marker->set_y(100 + (n / 3) % 100);
        });
        app->get_stage()->removeChild(marker);
    }
    pebbletest::resetProgramState();
}
BENCHMARK(BM_SmallSpriteMovesOverGame)->Args({768, 320})->Args({1280, 800})->Unit(benchmark::kMicrosecond);

void BM_ClearFrame(benchmark::State& state) {
    display::Surface frame(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        frame.clear(0xFF000000u);
        benchmark::DoNotOptimize(frame.pixels());
    }
}
BENCHMARK(BM_ClearFrame)->Args({768, 320})->Args({1280, 800})->Unit(benchmark::kMicrosecond);

}  // namespace
