// One processed frame of a generated level with 2,000 placed objects: a
// quarter run a behaviour (one trigger each frame), a quarter move with
// physics (their tiles follow their bodies), the rest stand still and cost
// nothing per frame. Also the time to turn 2,000 object records into objects.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/Builder.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/Node.h"
#include "model/BehaviorComponent.h"
#include "util/Log.h"

namespace {

constexpr int OBJECTS = 2000;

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

    Scene() {
        Builder::mode = Builder::PLAY_MODE;
        Builder::startupComplete = true;
        auto world = game::World::get_instance();
        world->paused = false;
        auto make = [&](int32_t id, bool behaviour, bool moves) {
            auto cls = core::EntityClass::create(std::make_shared<display::BitmapData>(32, 32, true, 0xFF3366AA), 1);
            cls->set_id(id);
            cls->set_name("Class" + std::to_string(id));
            if (behaviour) {
                cls->behaviorComponent = std::make_shared<model::BehaviorComponent>(cls);
                cls->triggers.push_back(trigger);
            }
            cls->set_moves(moves);
            world->library->insert(cls);
            classes.push_back(cls);
        };
        make(1, true, false);
        make(2, false, true);
        make(3, false, false);
        level = std::make_shared<game::Level>(7);
        level->_loaded = true;
        world->currentLevel = level;
    }

    ~Scene() {
        auto world = game::World::get_instance();
        world->currentLevel.reset();
        level->unload();
        level.reset();
        game::World::resetInstance();
    }

    std::shared_ptr<core::Entity> object(int i) {
        int kind = i % 4 == 0 ? 0 : (i % 4 == 1 ? 1 : 2);
        auto& cls = classes[kind];
        auto e = core::Entity::create(cls, (i % 60) * 32, (i / 60) * 32, cls->get_image()->clone(), level->id);
        e->set_id(i + 1);
        return e;
    }
};

void BM_LevelFrame(benchmark::State& state) {
    util::log::Capture quiet;
    Scene scene;
    for (int i = 0; i < OBJECTS; ++i) scene.level->insert(scene.object(i));
    double t = 0;
    for (auto _ : state) {
        scene.level->think(t);
        t += 1.0 / 30;
        quiet.clear();
    }
    state.counters["smart"] = static_cast<double>(scene.level->smartObjects.size());
    state.counters["dynamic"] = static_cast<double>(scene.level->dynamicObjects.size());
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond);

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
