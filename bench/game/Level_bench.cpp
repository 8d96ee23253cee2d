// One processed frame of a generated level with 2,000 placed objects, drawn
// through the tile renderer and run by its physics world:
//   - 1,000 stand still: a ground ten tiles deep, merged into one body;
//   - 500 run a behaviour (one trigger each frame) and are pickups: sensors
//     with a body each, in rows the falling objects pass through;
//   - 500 move: dropped in rows above, they fall through the pickups, land on
//     the ground and come to rest.
// The scene keeps running across iterations, so the figure covers falling,
// landing and resting. With argument 1 a frame also composites the 960 x 640
// frame. Also the time to turn 2,000 object records into objects.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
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
#include "game/Library.h"
#include "game/World.h"
#include "logic/Node.h"
#include "model/BehaviorComponent.h"
#include "render/TileRenderSurface.h"
#include "sim/CollisionMerger.h"
#include "sim/ISim.h"
#include "sim/NapeSim.h"
#include "util/Log.h"

namespace {

constexpr int OBJECTS = 2000;
constexpr int COLUMNS = 100;
constexpr int VIEW_W = 960, VIEW_H = 640;

struct EveryFrame : logic::Node {
    EveryFrame() { isTrigger = true; }
    long fired = 0;
    bool get_active() const override { return true; }
    void trigger(const std::shared_ptr<core::Entity>&, double) override { ++fired; }
};

struct Scene {
    std::shared_ptr<game::Level> level;
    std::vector<std::shared_ptr<core::EntityClass>> classes;
    std::shared_ptr<EveryFrame> trigger = std::make_shared<EveryFrame>();
    std::shared_ptr<render::TileRenderSurface> surface;
    std::shared_ptr<display::Stage> stage;

    Scene() {
        BuilderState::mode = BuilderState::PLAY_MODE;
        BuilderState::startupComplete = true;
        BuilderState::FPS = 30;
        BuilderState::scaleMode = ScaleMode::Letterbox;
        auto world = game::World::get_instance();
        world->paused = false;
        world->gravityY = 20;
        world->_viewWidth = VIEW_W;
        world->_viewHeight = VIEW_H;
        auto make = [&](int32_t id, bool behaviour, bool moves, uint32_t argb) {
            auto cls = core::EntityClass::create(std::make_shared<display::BitmapData>(32, 32, true, argb), 1);
            cls->set_id(id);
            // The bounds the asset loader would measure for a full 32 x 32 sprite.
            auto& image = *cls->get_image();
            image.bounds = display::Rectangle(0, 0, 32, 32);
            image.boundCenter = display::Point(16, 16);
            image.boundRadius = 15;
            cls->set_name("Class" + std::to_string(id));
            if (behaviour) {
                cls->behaviorComponent = std::make_shared<model::BehaviorComponent>(cls);
                cls->triggers.push_back(trigger);
                cls->solid = false;
            }
            cls->set_moves(moves);
            cls->gravityEnabled = moves;
            // As packaged classes have it: a class without one gets its
            // collider from its first body, and that first object is not merged.
            cls->collider = moves ? "circle" : "rectangle";
            world->library->insert(cls);
            classes.push_back(cls);
        };
        make(1, true, false, 0xFFEECC22);
        make(2, false, true, 0xFF3366AA);
        make(3, false, false, 0xFF886644);
        sim::NapeSim::install();
        level = std::make_shared<game::Level>(7);
        game::Level::simulatorFactory = nullptr;
        level->_loaded = true;
        level->bgLayer = std::make_shared<display::Sprite>();
        world->currentLevel = level;
        surface = render::TileRenderSurface::create();
        level->renderSurface = surface;
        stage = display::Stage::create(VIEW_W, VIEW_H, 0x000000);
        stage->addChild(surface);
    }

    ~Scene() {
        auto world = game::World::get_instance();
        world->currentLevel.reset();
        level->unload();
        level.reset();
        game::World::resetInstance();
    }

    // Movers in rows 0-4, pickups in rows 7-11, the ground from row 15 down.
    std::shared_ptr<core::Entity> object(int i) {
        int kind, col, row;
        if (i < 1000) {
            kind = 2, col = i % COLUMNS, row = 15 + i / COLUMNS;
        } else if (i < 1500) {
            kind = 0, col = (i - 1000) % COLUMNS, row = 7 + (i - 1000) / COLUMNS;
        } else {
            kind = 1, col = (i - 1500) % COLUMNS, row = (i - 1500) / COLUMNS;
        }
        auto& cls = classes[kind];
        auto e = core::Entity::create(cls, col * 32, row * 32, cls->get_image()->clone(), level->id);
        e->set_id(i + 1);
        return e;
    }

    void fill() {
        for (int i = 0; i < OBJECTS; ++i) level->insert(object(i));
        if (level->simulator && level->simulator->collisionMerger) level->simulator->collisionMerger->buildColliders();
    }
};

void BM_LevelFrame(benchmark::State& state) {
    util::log::Capture quiet;
    Scene scene;
    scene.fill();
    const bool composite = state.range(0) != 0;
    display::Surface frame(VIEW_W, VIEW_H);
    double t = 0;
    for (auto _ : state) {
        scene.level->think(t);
        if (composite) scene.stage->render(frame);
        t += 1.0 / 30;
        quiet.clear();
    }
    benchmark::DoNotOptimize(frame.pixels());
    state.counters["smart"] = static_cast<double>(scene.level->smartObjects.size());
    state.counters["dynamic"] = static_cast<double>(scene.level->dynamicObjects.size());
    auto sim = std::dynamic_pointer_cast<sim::NapeSim>(scene.level->simulator);
    state.counters["bodies"] = sim ? static_cast<double>(sim->space->bodies().size()) : 0;
    const auto& merged = scene.level->simulator->collisionMerger->rectTuples;
    state.counters["merged"] = merged ? static_cast<double>(merged->size()) : 0;
    // Where the movers ended up: the ground's top is at 480.
    double lowest = 0, highest = 1e9;
    for (const auto& o : scene.level->dynamicObjects) {
        double y = o->get_origin().y;
        lowest = std::max(lowest, y);
        highest = std::min(highest, y);
    }
    state.counters["moverTop"] = highest;
    state.counters["moverBottom"] = lowest;
}
// 300 frames: ten seconds of play, from the drop to rest.
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_LevelInsert2000(benchmark::State& state) {
    util::log::Capture quiet;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        std::vector<std::shared_ptr<core::Entity>> objects;
        for (int i = 0; i < OBJECTS; ++i) objects.push_back(scene->object(i));
        state.ResumeTiming();
        for (auto& e : objects) scene->level->insert(e);
        state.PauseTiming();
        objects.clear();
        scene.reset();
        quiet.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelInsert2000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
