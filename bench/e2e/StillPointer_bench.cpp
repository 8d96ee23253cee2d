// What a still frame of the packaged game costs with the pointer resting over
// the stage against the same frame with no pointer (a still pointer should cost
// nothing), and what telling a still screen full of tiles from the last frame
// costs against clearing a frame of that size (BM_ClearFrame, in this program).

#include <benchmark/benchmark.h>

#include <map>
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
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"
#include "game/World.h"
#include "util/Log.h"

namespace {

// Arguments: width, height, whether the pointer rests over the middle of the stage.
void BM_StillGameFrame(benchmark::State& state) {
    util::log::Capture quiet;
    std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
    std::map<std::string, std::string> config{{"rootPath", std::string(PEBBLE_PACKAGE_DIR) + "/"}};
    auto app = ApplicationMain::launch(&config, {"--size", size}, platform::Application::Mode::Headless);
    auto playing = [] {
        auto level = game::World::get_instance()->get_level();
        return Builder::mode == Builder::PLAY_MODE && Builder::startupComplete && level && level->get_loaded();
    };
    for (int i = 0; app && i < 2000 && !playing(); ++i) app->step();
    if (!app || !playing()) {
        state.SkipWithError("the game did not start");
    } else {
        if (state.range(2)) app->get_stage()->handleMouseMove(state.range(0) / 2.0, state.range(1) / 2.0);
        for (int i = 0; i < 120; ++i) app->step();  // let the pebbles settle
        for (auto _ : state) {
            app->step();
            quiet.clear();
        }
    }
    app.reset();
    pebbletest::resetProgramState();
}
BENCHMARK(BM_StillGameFrame)
    ->ArgNames({"w", "h", "pointer"})
    ->Args({1280, 800, 0})
    ->Args({1280, 800, 1})
    ->Unit(benchmark::kMicrosecond);

// A 1280x800 stage covered by 16-pixel tiles in `layers` tile maps, the same
// from frame to frame: the hash that tells the stage nothing needs drawing.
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
BENCHMARK(BM_StillTilesHash)->ArgName("layers")->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
