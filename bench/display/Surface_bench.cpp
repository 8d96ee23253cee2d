// A new frame-sized surface (1280 x 800) drawn once, again and again (a big
// raster drawn anew every frame), against the same drawing into one surface
// kept: what making the surface costs beyond its pixels. Its memory comes back
// from the surface before, as from the heap; the first use of new memory, the
// cost at start-up, is what the whole-process benchmarks in bench/e2e show.
#include <benchmark/benchmark.h>

#include <memory>

#include "display/Surface.h"

using namespace display;

namespace {

constexpr int W = 1280, H = 800;

void BM_NewFrameSurfaceDrawn(benchmark::State& state) {
    for (auto _ : state) {
        auto s = std::make_unique<Surface>(W, H);
        s->clear(0xFF336699u);
        benchmark::DoNotOptimize(s->pixels()[size_t(W) * H - 1]);
    }
}
BENCHMARK(BM_NewFrameSurfaceDrawn)->Unit(benchmark::kMicrosecond);

// The reference: the same clear into a surface whose memory is in use.
void BM_FrameSurfaceRedrawn(benchmark::State& state) {
    auto s = std::make_unique<Surface>(W, H);
    s->clear(0);
    uint32_t colour = 0xFF336699u;
    for (auto _ : state) {
        s->clear(colour++);
        benchmark::DoNotOptimize(s->pixels()[size_t(W) * H - 1]);
    }
}
BENCHMARK(BM_FrameSurfaceRedrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
