// What a frame of the packaged game costs when nothing moves, at the window's
// size and at a common laptop screen's, with and without a pointer resting over
// the stage, against clearing a frame of that size (the floor: every frame
// writes each pixel at least once). Presenting the frame to the screen is not
// part of it. Also what telling a still screen full of tiles from the last
// frame costs, against the same clear.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationMain.h"
#include "app/Builder.h"
#include "app/ProgramState.h"
#include "display/BitmapData.h"
#include "display/Rectangle.h"
#include "display/RenderHash.h"
#include "display/Renderer.h"
#include "display/Stage.h"
#include "display/Surface.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"
#include "platform/HeadlessWindow.h"

namespace {

bool stillFramePlaying() {
    auto level = game::World::get_instance()->get_level();
    return Builder::mode == Builder::PLAY_MODE && Builder::startupComplete && level && level->get_loaded();
}

void stillFrame(benchmark::State& state, bool pointerOver) {
    util::log::Capture quiet;
    std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
    std::map<std::string, std::string> config{{"rootPath", std::string(PEBBLE_PACKAGE_DIR) + "/"}};
    auto app = ApplicationMain::launch(&config, {"--size", size}, platform::Application::Mode::Headless);
    for (int i = 0; app && i < 2000 && !stillFramePlaying(); ++i) app->step();
    if (!app || !stillFramePlaying()) {
        state.SkipWithError("the game did not start");
    } else {
        // The pointer rests in the middle of the stage, over the sky.
        if (pointerOver) app->get_stage()->handleMouseMove(state.range(0) / 2.0, state.range(1) / 2.0);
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
void BM_StillFrame(benchmark::State& state) { stillFrame(state, false); }
BENCHMARK(BM_StillFrame)->Args({768, 320})->Args({1280, 800})->Unit(benchmark::kMicrosecond);

void BM_StillFrameUnderPointer(benchmark::State& state) { stillFrame(state, true); }
BENCHMARK(BM_StillFrameUnderPointer)->Args({768, 320})->Args({1280, 800})->Unit(benchmark::kMicrosecond);

void BM_ClearFrame(benchmark::State& state) {
    display::Surface frame(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        frame.clear(0xFF000000u);
        benchmark::DoNotOptimize(frame.pixels());
    }
}
BENCHMARK(BM_ClearFrame)->Args({768, 320})->Args({1280, 800})->Unit(benchmark::kMicrosecond);

// A 1280x800 stage covered by 16-pixel tiles in a few layers, unchanged from
// frame to frame: the hash that tells the stage nothing needs drawing.
void BM_StillTilesHash(benchmark::State& state) {
    const int W = 1280, H = 800, TILE = 16;
    auto stage = display::Stage::create(W, H);
    auto sheet = std::make_shared<display::BitmapData>(64, 64, true, 0xFF808080u);
    std::vector<display::Rectangle> rects;
    for (int i = 0; i < 16; ++i) rects.push_back({double(i % 4 * TILE), double(i / 4 * TILE), double(TILE), double(TILE)});
    auto tileset = std::make_shared<display::Tileset>(sheet, rects);
    int tiles = 0;
    for (int layer = 0; layer < int(state.range(0)); ++layer) {
        auto map = std::make_shared<display::Tilemap>(W, H, tileset);
        for (int y = 0; y < H / TILE; ++y)
            for (int x = 0; x < W / TILE; ++x, ++tiles)
                map->addTile(std::make_shared<display::Tile>((x * 7 + y * 3 + layer) % 16, x * TILE, y * TILE));
        stage->addChild(map);
    }
    for (auto _ : state) benchmark::DoNotOptimize(display::Renderer::hashTree(*stage, display::newDrawSerial()));
    state.counters["tiles"] = tiles;
}
BENCHMARK(BM_StillTilesHash)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
