// Frames of a level-sized physics world: dynamic objects dropped onto a floor
// of tiles that the merger joins into a few bodies. Each iteration is one frame
// (one physics step at 30 frames per second plus the position read every
// object makes); the scene is built once and keeps running, so the timings
// cover falling, piling up and resting.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "appstate/BuilderState.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/IPhysics.h"
#include "core/ParticleEmitter.h"
#include "game/Library.h"
#include "display/BitmapData.h"
#include "game/Level.h"
#include "game/World.h"
#include "sim/NapeSim.h"
#include "util/Log.h"

namespace {

std::shared_ptr<core::EntityClass> makeClass(int32_t id, int size, bool moves, const char* collider) {
    auto cls = core::EntityClass::create(std::make_shared<display::BitmapData>(size, size, true, 0xFF808080), 1);
    cls->set_id(id);
    cls->set_moves(moves);
    cls->gravityEnabled = true;
    cls->collider = collider;
    auto& img = *cls->get_image();
    img.bounds = display::Rectangle(0, 0, size, size);
    img.boundCenter = display::Point(size / 2, size / 2);
    img.boundRadius = size / 2 - 1;
    return cls;
}

struct Scene {
    std::shared_ptr<game::Level> level = std::make_shared<game::Level>(1);
    std::shared_ptr<sim::NapeSim> world;
    std::vector<std::shared_ptr<core::Entity>> objects;

    explicit Scene(int dynamicCount) {
        util::log::setSink([](const std::string&) {});
        BuilderState::FPS = 30;
        game::World::get_instance()->gravityY = 10;
        world = std::make_shared<sim::NapeSim>();
        level->simulator = world;
        game::World::get_instance()->currentLevel = level;
        // A floor 200 tiles wide and 3 deep, with walls: merged into a few bodies.
        auto tile = makeClass(1, 32, false, "rectangle");
        int32_t id = 0;
        auto put = [&](const std::shared_ptr<core::EntityClass>& cls, int x, int y) {
            auto e = core::Entity::create(cls, x, y, cls->get_image()->clone(), level->id);
            e->set_id(++id);
            e->rebuildPhysics(world);
            objects.push_back(e);
            return e;
        };
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 200; ++col) put(tile, col * 32, 1200 + row * 32);
        for (int row = 0; row < 37; ++row) {
            put(tile, -32, row * 32);
            put(tile, 200 * 32, row * 32);
        }
        world->collisionMerger->buildColliders();
        auto ball = makeClass(2, 16, true, "circle");
        auto crate = makeClass(3, 16, true, "rectangle");
        for (int i = 0; i < dynamicCount; ++i)
            movers.push_back(put(i % 2 ? crate : ball, 40 + (i % 100) * 62, 100 + (i / 100) * 40));
    }
    ~Scene() {
        for (auto& e : objects) e->cleanup();
        world->cleanup();
        game::World::resetInstance();
    }

    std::vector<std::shared_ptr<core::Entity>> movers;
};

void BM_LevelFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    double sum = 0;
    for (auto _ : state) {
        scene.world->update();
        for (const auto& e : scene.movers) sum += e->physics->get_pos().y;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["bodies"] = double(scene.world->space->bodies().size());
}
BENCHMARK(BM_LevelFrame)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(300);

// Ten emitters of 200 live particles each (2,000 in flight, none dying): one
// frame is the physics step plus every emitter's update of its particles.
// Each particle is launched from its own point of a grid 40 pixels apart, in
// its own direction, so none starts inside another. Without gravity they fly
// apart (the odd collision); with it they fall onto the floor and pile up.
void BM_ParticleFrame(benchmark::State& state) {
    Scene scene(0);
    auto world = game::World::get_instance();
    world->library = std::make_shared<game::Library>();
    auto spark = makeClass(20, 8, true, "circle");
    spark->gravityEnabled = state.range(0) != 0;
    world->library->insert(spark);
    // Without a body: the launch point is where it is placed.
    auto source = makeClass(21, 16, false, "circle");
    auto from = core::Entity::create(source, 0, 0, source->get_image()->clone(), 1);
    from->set_id(-1000);
    scene.objects.push_back(from);
    std::vector<std::shared_ptr<core::ParticleEmitter>> emitters;
    int n = 0;
    for (int i = 0; i < 10; ++i) {
        auto e = core::ParticleEmitter::create(20);
        e->maxAge = 1 << 30;
        for (int k = 0; k < core::ParticleEmitter::MAX_PARTICLES; ++k, ++n) {
            from->setDisplayPos(40 + (n % 100) * 40, 100 + (n / 100) * 40);
            double a = n * 2.399963;  // the golden angle: directions spread evenly
            e->emit(from, math::Vector2D{std::cos(a), std::sin(a)}, true, 0);
        }
        emitters.push_back(e);
    }
    size_t live = 0;
    for (const auto& e : emitters) live += e->livelist.size();
    for (auto _ : state) {
        scene.world->update();
        for (const auto& e : emitters) e->think(1.0 / 30);
    }
    state.counters["particles"] = double(live);
    size_t still = 0;
    for (const auto& e : emitters) still += e->livelist.size();
    state.counters["alive"] = double(still);
    for (const auto& e : emitters) e->reset();
    core::ParticleEmitter::releasePool();
}
BENCHMARK(BM_ParticleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
