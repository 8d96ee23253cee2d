// Costs of the value types on their hot paths: a behaviour link's band (six
// nodes, 12 segments per span, offset to both sides), per-frame vector maths,
// and the ring and colour helpers.
#include <benchmark/benchmark.h>

#include "math/Path.h"
#include "math/Vector2D.h"
#include "util/Color.h"
#include "util/Ring.h"

namespace {

void BM_LinkBand(benchmark::State& state) {
    math::Path path(6);
    for (int i = 0; i < 6; ++i) {
        path.nodes[i].position->reset(i * 40.0, (i % 2) * 30.0);
        path.nodes[i].control->reset(i * 40.0 + 20, 60.0);
    }
    math::Path::Points upper, lower;
    for (auto _ : state) {
        auto samples = path.segmentCurve(12, path.nodes);
        math::Path::extrudeVectPath(samples, 5, upper);
        math::Path::extrudeVectPath(samples, -5, lower);
        benchmark::DoNotOptimize(upper.data());
        benchmark::DoNotOptimize(lower.data());
    }
}
BENCHMARK(BM_LinkBand);

void BM_VectorStep(benchmark::State& state) {
    math::Vector2D pos{1, 2};
    math::Vector2D vel{0.5, -0.25};
    for (auto _ : state) {
        vel.validate();
        math::Vector2D dir = vel;
        dir.normalize();
        pos.add(dir).rotate(0.01);
        benchmark::DoNotOptimize(pos);
    }
}
BENCHMARK(BM_VectorStep);

void BM_RingPushShift(benchmark::State& state) {
    util::Ring<int> ring(64);
    int n = 0;
    for (auto _ : state) {
        ring.push(n++);
        if (n % 3 == 0) benchmark::DoNotOptimize(ring.shift());
    }
}
BENCHMARK(BM_RingPushShift);

void BM_ColorFromString(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(util::Color::fromString("0xFF336699"));
}
BENCHMARK(BM_ColorFromString);

}  // namespace
