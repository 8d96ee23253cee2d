// One step of a pile of dynamic boxes falling onto a static floor, through the
// layer and written straight against Box2D, to see what the layer costs. Each
// iteration builds a fresh scene (untimed) and times STEPS steps of it, so both
// sides simulate exactly the same seconds of the same scene.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>

#include "physics/Body.h"
#include "physics/Circle.h"
#include "physics/Polygon.h"
#include "physics/Space.h"

namespace {

// Sixty steps of a sixtieth of a second, so one iteration simulates one second.
constexpr int STEPS = 60;
constexpr double DT = 1.0 / 60;
// Pixels to a Box2D metre on the raw side, which divides each length by it before the call: the
// floor's y of 600 becomes 20. The layer side passes pixels as they are.
constexpr double PPM = 30;
constexpr int COLUMNS = 40;
constexpr double SIZE = 20, GAP = 22;

// Rows of 40, filled left to right and stacked upwards, y growing downwards. Box 0 is at (-440,
// 520), box 39 at (418, 520), and box 40 starts the next row at (-440, 498). GAP exceeds SIZE by
// 2, so no two boxes touch at the start.
physics::Vec2 boxPosition(int i) { return {(i % COLUMNS - COLUMNS / 2) * GAP, 560 - (i / COLUMNS) * GAP - 40}; }

void perStep(benchmark::State& state) {
    // The rate flag multiplies STEPS by the iterations and divides by the time; the invert flag
    // turns that into seconds per step. An iteration of 60 ms shows as 1 ms.
    state.counters["per_step"] =
        benchmark::Counter(STEPS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LayerStep(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    bool listen = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto space = physics::Space::create({0, 300});
        auto floor = physics::Body::create(physics::BodyType::STATIC, {0, 600});
        floor->addShape(physics::Polygon::create(physics::Polygon::box(2000, 20)));
        floor->set_space(space);
        std::vector<std::shared_ptr<physics::Body>> boxes;
        physics::CbType type = physics::CbType::create();
        for (int i = 0; i < n; ++i) {
            auto b = physics::Body::create(physics::BodyType::DYNAMIC, boxPosition(i));
            b->addShape(physics::Polygon::create(physics::Polygon::box(SIZE, SIZE)));
            // Set with or without the listener, so the two runs of 1,000 boxes differ only in the
            // listener itself.
            b->addCbType(type);
            b->set_space(space);
            boxes.push_back(b);
        }
        // The listener's lambda holds this by reference, so it has to outlive the stepping.
        int begins = 0;
        if (listen) {
            space->addListener(physics::InteractionListener::create(
                physics::CbEvent::BEGIN, physics::InteractionType::COLLISION, type, physics::CbType::ANY_BODY(),
                [&](const physics::InteractionCallback&) { ++begins; }));
        }
        state.ResumeTiming();
        for (int s = 0; s < STEPS; ++s) space->step(DT);
        benchmark::DoNotOptimize(begins);
        state.PauseTiming();
        // Let go while the clock is stopped. Left to the end of the loop body, these would be
        // released after ResumeTiming and their cost counted as stepping.
        space.reset();
        boxes.clear();
        floor.reset();
        state.ResumeTiming();
    }
    perStep(state);
}

void BM_RawBox2dStep(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that reset() can destroy the world before the clock restarts; a local
        // would be destroyed after it.
        auto owned = std::make_unique<b2World>(b2Vec2(0, static_cast<float>(300 / PPM)));
        b2World& world = *owned;
        b2BodyDef fd;
        fd.position.Set(0, static_cast<float>(600 / PPM));
        b2Body* floor = world.CreateBody(&fd);
        b2PolygonShape floorShape;
        // SetAsBox takes half extents: 1000 and 10 here make the layer side's 2000 by 20 floor.
        floorShape.SetAsBox(static_cast<float>(1000 / PPM), static_cast<float>(10 / PPM));
        floor->CreateFixture(&floorShape, 0);
        // One shape serves all the boxes, as CreateFixture clones the shape it is given.
        b2PolygonShape boxShape;
        boxShape.SetAsBox(static_cast<float>(SIZE / 2 / PPM), static_cast<float>(SIZE / 2 / PPM));
        for (int i = 0; i < n; ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            auto p = boxPosition(i);
            bd.position.Set(static_cast<float>(p.x / PPM), static_cast<float>(p.y / PPM));
            b2FixtureDef fix;
            fix.shape = &boxShape;
            fix.density = 0.9f;
            fix.friction = 1.0f;
            world.CreateBody(&bd)->CreateFixture(&fix);
        }
        state.ResumeTiming();
        // The two tens are Box2D's velocity and position iterations; changing them changes the
        // work of a step.
        for (int s = 0; s < STEPS; ++s) world.Step(static_cast<float>(DT), 10, 10);
        state.PauseTiming();
        owned.reset();
        state.ResumeTiming();
    }
    perStep(state);
}

}  // namespace

// N dynamic circles dropped on one spot, as a damaged level may place them:
// the first step's pairs and contacts, held to the space's contact limit.
// Each iteration times the first STEPS steps of a fresh crowd.
void BM_OverlappingCrowd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double contacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto space = physics::Space::create({0, 300});
        std::vector<std::shared_ptr<physics::Body>> crowd;
        for (int i = 0; i < n; ++i) {
            // The same centre for each circle, so every pair overlaps from the start: 300 circles
            // make 44,850 pairs, 5,000 make 12,497,500.
            auto b = physics::Body::create(physics::BodyType::DYNAMIC, {100, 100});
            b->addShape(physics::Circle::create(16));
            b->set_space(space);
            crowd.push_back(b);
        }
        state.ResumeTiming();
        for (int s = 0; s < STEPS; ++s) space->step(DT);
        state.PauseTiming();
        // Read before the space is let go; the counter shows the count after the last step.
        contacts = space->contactCount();
        space.reset();
        crowd.clear();
        state.ResumeTiming();
    }
    state.counters["contacts"] = contacts;
    perStep(state);
}
// Held to one iteration, so the library does not repeat the crowd to fill its minimum time.
BENCHMARK(BM_OverlappingCrowd)->Arg(300)->Arg(2000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_LayerStep)->Args({100, 0})->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBox2dStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
