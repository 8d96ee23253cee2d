// One frame of a level's tile surface: the camera moves, the surface places its
// layers, and the compositor draws the three tilemaps into a 960 x 640 frame.
// Also the scene graph's queries over many filed objects.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "appstate/BuilderState.h"
#include "appstate/ScaleMode.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "display/Stage.h"
#include "display/Surface.h"
#include "game/Level.h"
#include "game/World.h"
#include "render/SceneGraph.h"
#include "render/TileRenderSurface.h"
#include "util/Log.h"

namespace {

// What a benchmark holds while it runs. It has no destructor of its own, so each benchmark has to
// end with dropScene().
struct Scene {
    std::shared_ptr<game::Level> level;
    std::shared_ptr<render::TileRenderSurface> surface;
    std::vector<std::shared_ptr<core::Entity>> objects;
    std::shared_ptr<display::Stage> stage;
};

// Sets up shared state as well as the returned scene: the log sink and the world singleton, which
// dropScene() puts back, and the scale mode. The world's view, the stage and the spread of the
// objects all follow viewW and viewH.
Scene makeScene(int count, int viewW, int viewH) {
    util::log::setSink([](const std::string&) {});
    BuilderState::scaleMode = ScaleMode::Letterbox;
    auto world = game::World::get_instance();
    world->_viewWidth = viewW;
    world->_viewHeight = viewH;
    Scene s;
    s.level = std::make_shared<game::Level>(1);
    s.level->bgLayer = std::make_shared<display::Sprite>();
    world->currentLevel = s.level;
    s.surface = render::TileRenderSurface::create();
    s.level->renderSurface = s.surface;
    std::vector<std::shared_ptr<core::EntityClass>> classes;
    for (int i = 0; i < 8; ++i) {
        // Eight opaque colours: i = 0 gives 0xFF203040. At i = 7 the product is 0x1018200, whose
        // carry falls into the alpha byte that is already full, leaving 0xFF018200.
        auto cls = core::EntityClass::create(
            std::make_shared<display::BitmapData>(32, 32, true, 0xFF000000u | (0x203040u * (i + 1))), 1);
        cls->set_id(i + 1);
        // Cycles through game layers 1, 2 and 3, so the objects are shared out over all three.
        cls->set_gameLayer(1 + i % 3);
        classes.push_back(cls);
    }
    // A fixed seed, so repeated runs draw the same scene and their times can be compared.
    std::mt19937 rng(7);
    for (int i = 0; i < count; ++i) {
        auto& cls = classes[i % classes.size()];
        // Spread over twice the view, so about a quarter is in sight at a time.
        auto e = core::Entity::create(cls, static_cast<int>(rng() % (viewW * 2)), static_cast<int>(rng() % (viewH * 2)),
                                      cls->get_image()->clone(), 1);
        // Every tenth object goes to layer 0 and is also entered in the level's background map: 50
        // of 500.
        const int layer = i % 10 == 0 ? 0 : 1;
        if (layer == 0) s.level->bgEntities["bg" + std::to_string(i)] = e;
        s.surface->insert(e, layer, false);
        s.objects.push_back(e);
    }
    s.surface->parallax = 50;
    s.stage = display::Stage::create(viewW, viewH, 0x000000);
    s.stage->addChild(s.surface);
    return s;
}

// The objects are cleaned up while the world still exists. The sink is put back last, so what the
// cleanup logs still goes to the silent one.
void dropScene(Scene& s) {
    for (auto& e : s.objects) e->cleanup();
    s.objects.clear();
    game::World::resetInstance();
    util::log::setSink(nullptr);
}

void BM_TileSurfaceFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene s = makeScene(count, 960, 640);
    s.surface->repeatBG = state.range(1) != 0;
    // Made once, outside the loop, so allocating the frame's pixels is not timed.
    display::Surface frame(960, 640);
    double x = 0;
    for (auto _ : state) {
        x -= 3;
        // fmod keeps the sign, so the scroll runs from 0 down to -957 and starts again after 320
        // frames, however long the run.
        s.surface->scroll = math::Vector2D{std::fmod(x, 960.0), 0};
        // Has to come before the stage's render, which would otherwise draw the layers as placed
        // for the previous scroll.
        s.surface->render();
        s.stage->render(frame);
        benchmark::DoNotOptimize(frame.pixels());
    }
    // Counts the objects placed, not those in sight.
    state.counters["tiles"] = count;
    dropScene(s);
}
BENCHMARK(BM_TileSurfaceFrame)->Args({500, 0})->Args({2000, 0})->Args({2000, 1})->Args({5000, 0})
    ->Unit(benchmark::kMillisecond);

void BM_SceneGraphQuery(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene s = makeScene(count, 960, 640);
    render::SceneGraph graph;
    for (auto& e : s.objects) graph.insert(e, 1);
    // Reused by every query, so the loop does not build a new vector each time.
    std::vector<std::shared_ptr<core::Entity>> out;
    int64_t found = 0;
    // The results are summed and handed to DoNotOptimize after the loop, so the queries cannot be
    // dropped as unused.
    for (auto _ : state) found += graph.entitiesForRect(display::Rectangle(300, 200, 400, 300), out);
    benchmark::DoNotOptimize(found);
    dropScene(s);
}
BENCHMARK(BM_SceneGraphQuery)->Arg(10000);

}  // namespace
