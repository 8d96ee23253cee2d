// What a frame costs in two editor-like scenes where little changes.
//
// BM_StillShapes: 600 shapes on a 960 x 640 stage, nothing moving; filled with
// one colour (the floor) or painted from small bitmaps (panels and thumbnails),
// whose pixels the frame's hash reads for every shape.
// BM_DotMovesOverFilteredPanel: a drop-shadowed panel of 400 shapes, a quarter
// of them hidden (closed pop-ups), with a dot moving over it each frame: the
// panel's layer is reused, but where the dot was and is it is measured and
// composited again.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "display/BitmapData.h"
#include "display/DropShadowFilter.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/Surface.h"

using namespace display;

namespace {

constexpr int W = 960, H = 640;

std::shared_ptr<Shape> box(double x, double y, const std::shared_ptr<BitmapData>& paper, uint32_t colour) {
    auto s = std::make_shared<Shape>();
    auto& g = s->get_graphics();
    if (paper) g.beginBitmapFill(paper);
    else g.beginFill(colour);
    g.drawRect(0, 0, 30, 20);
    g.endFill();
    s->set_x(x);
    s->set_y(y);
    return s;
}

// Argument: 0 colour fills, 1 bitmap fills.
void BM_StillShapes(benchmark::State& state) {
    auto stage = Stage::create(W, H, 0x202020);
    std::vector<std::shared_ptr<BitmapData>> papers;
    for (int i = 0; i < 8; ++i) papers.push_back(std::make_shared<BitmapData>(8, 8, true, 0xFF404040u + uint32_t(i) * 0x101010u));
    for (int i = 0; i < 600; ++i)
        stage->addChild(box((i % 30) * 32, (i / 30) * 32, state.range(0) ? papers[i % 8] : nullptr, 0x808080));
    Surface frame(W, H);
    stage->render(frame);
    for (auto _ : state) benchmark::DoNotOptimize(stage->render(frame));
}
BENCHMARK(BM_StillShapes)->ArgName("bitmapFills")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DotMovesOverFilteredPanel(benchmark::State& state) {
    auto stage = Stage::create(W, H, 0x202020);
    auto panel = std::make_shared<Sprite>();
    panel->set_filters({std::make_shared<DropShadowFilter>(3, 45, 0x000000, 0.5, 3, 3)});
    panel->set_x(20);
    panel->set_y(20);
    for (int i = 0; i < 400; ++i) {
        auto b = box((i % 20) * 34, (i / 20) * 24, nullptr, 0x6080A0);
        if (i % 4 == 3) b->set_visible(false);
        panel->addChild(b);
    }
    auto dot = box(0, 100, nullptr, 0xFFCC00);
    stage->addChild(panel);
    stage->addChild(dot);
    Surface frame(W, H);
    stage->render(frame);
    int n = 0;
    for (auto _ : state) {
        ++n;
        dot->set_x(n % 600);
        benchmark::DoNotOptimize(stage->render(frame));
    }
}
BENCHMARK(BM_DotMovesOverFilteredPanel)->Unit(benchmark::kMicrosecond);

}  // namespace
