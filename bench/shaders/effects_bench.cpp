// Each effect drawn over a full 960 x 640 frame, against a plain copy of the
// frame as the floor.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "shaders/EffectTable.h"

namespace {

constexpr int kW = 960, kH = 640;

// The pixels are built on the first call and kept. Both benchmarks call this before their timed
// loops, so no timing includes the build.
const std::vector<uint32_t>& frame() {
    static const std::vector<uint32_t> px = [] {
        std::vector<uint32_t> v(static_cast<size_t>(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Cells of 64 pixels are fully transparent where column plus row divides by 5,
                // else opaque: x = 64, y = 0 sums to 1, so a is 255.
                const uint32_t a = ((x / 64 + y / 64) % 5 == 0) ? 0 : 255;
                // Colours are multiplied by alpha, so a transparent pixel is 0 throughout; at x =
                // 480 with a = 255, r is 127.
                const uint32_t r = (x * a / kW) & 255, g = (y * a / kH) & 255, b = ((x ^ y) & 255) * a / 255;
                v[static_cast<size_t>(y) * kW + x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        return v;
    }();
    return px;
}

void BM_Copy(benchmark::State& state) {
    const auto& src = frame();
    std::vector<uint32_t> out(src.size());
    for (auto _ : state) {
        std::memcpy(out.data(), src.data(), src.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond);

void BM_Effect(benchmark::State& state, std::string name) {
    const auto& src = frame();
    std::vector<uint32_t> out(src.size());
    auto effect = shaders::EffectTable::create(name);
    const shaders::ShaderInput in = shaders::ShaderInput::whole(src.data(), kW, kH, kW);
    const shaders::ImageView view{out.data(), kW, kH, kW};
    double t = 0.5;
    if (name == "glitch") effect->setParameter("shake_rate", {2});  // the shaking path
    for (auto _ : state) {
        // A new time on every pass keeps an effect from being handed the same input twice.
        effect->setParameter("uTime", {t});
        t += 1.0 / 30;
        effect->apply(in, view);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// The initialiser runs before main, so the names are registered before benchmarks are run; the int
// itself carries nothing.
const int registered = [] {
    for (std::string_view name : shaders::EffectTable::names())
        benchmark::RegisterBenchmark(("BM_Effect/" + std::string(name)).c_str(), BM_Effect, std::string(name))
            ->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace
