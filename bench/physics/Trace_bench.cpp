// Tracing a sprite's alpha into convex pieces, as a traced collider does on
// every body rebuild.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "physics/AlphaIso.h"
#include "physics/OutlineTracer.h"

namespace {

// A filled disc with a notch, so the outline has curves and a concave part.
std::vector<uint32_t> sprite(int size) {
    std::vector<uint32_t> px(static_cast<size_t>(size * size), 0);
    double r = size * 0.45, c = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            bool disc = std::hypot(x - c, y - c) < r;
            bool notch = x > c && std::abs(y - c) < size / 10.0;
            if (disc && !notch) px[static_cast<size_t>(y * size + x)] = 0xFF000000;
        }
    return px;
}

void BM_TraceSprite(benchmark::State& state) {
    int size = static_cast<int>(state.range(0));
    auto px = sprite(size);
    physics::AlphaIso iso(physics::PixelView(size, size, px.data()));
    size_t pieces = 0;
    for (auto _ : state) {
        auto result = physics::OutlineTracer::trace(iso, iso.bounds);
        pieces = result.pieces.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}

}  // namespace

BENCHMARK(BM_TraceSprite)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
