// Every placed object with a playing animation steps it once per processed
// frame: measured per step for one object, and for a level's worth of clones.
#include <benchmark/benchmark.h>

#include "assets/Animation.h"
#include "assets/Image.h"
#include "display/BitmapData.h"

namespace {

std::shared_ptr<assets::Image> spriteWithWalk() {
    auto image = std::make_shared<assets::Image>(std::make_shared<display::BitmapData>(32, 32, true, 0xFF00FF00),
                                                 std::make_shared<assets::Image::AnimationMap>());
    auto walk = std::make_shared<assets::Animation>("walk", 1);
    for (int i = 0; i < 8; ++i) walk->data->frameOffsets.emplace_back(i % 3, i / 3);
    image->insertAnimation(walk);
    return image;
}

void BM_StepAnimation(benchmark::State& state) {
    auto cls = spriteWithWalk();
    std::vector<std::shared_ptr<assets::Image>> objects;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto c = cls->clone();
        c->selectAnimation("walk", 0, true, nullptr);
        c->currentAnimation->running = true;
        objects.push_back(c);
    }
    for (auto _ : state) {
        for (auto& o : objects) benchmark::DoNotOptimize(o->stepAnimation());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepAnimation)->Arg(1)->Arg(1000);

}  // namespace
