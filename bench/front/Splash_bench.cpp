// The cost of a splash frame on a 960 x 640 stage. While the ribbon grows,
// each frame strokes one band of 400 strands (about 5,200 segments) into the
// shared canvas; once it is drawn, a waiting frame is a blit.
//
// References in the same run: the last drawing frame as a plain vector shape
// would cost it, re-stroking all twelve bands (about 62,000 segments) because
// its command list changed, and an empty frame (clear only).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "assets/Image.h"
#include "display/Event.h"
#include "display/Graphics.h"
#include "display/Shape.h"
#include "display/Stage.h"
#include "display/Surface.h"
#include "ui/front/SplashScreen.h"
#include "util/Log.h"

namespace {

constexpr int W = 960, H = 640;

struct SplashStage {
    util::log::Capture quiet;
    std::shared_ptr<display::Stage> stage = display::Stage::create(W, H, 0x000000);
    display::Surface frame{W, H};
    std::shared_ptr<ui::SplashScreen> splash;

    SplashStage() {
        auto engine = std::make_shared<std::mt19937>(11);
        assets::Image::random = [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); };
        splash = ui::SplashScreen::create(W, H);
        stage->addChild(splash);
        stage->render(frame);
    }
    ~SplashStage() {
        ui::SplashScreen::cleanup();
        assets::Image::resetStatics();
    }
    // One band's frame: the middle band, stroked again each time.
    void drawingFrame() {
        splash->currentCircle = 6;
        display::Event e(display::Event::ENTER_FRAME);
        splash->think(e);
        stage->render(frame);
    }
};

void BM_EmptyFrame(benchmark::State& state) {
    auto stage = display::Stage::create(W, H, 0x000000);
    display::Surface frame{W, H};
    for (auto _ : state) stage->render(frame);
}
BENCHMARK(BM_EmptyFrame);

void BM_SplashDrawingFrame(benchmark::State& state) {
    SplashStage s;
    for (auto _ : state) {
        s.drawingFrame();
        s.quiet.clear();
    }
}
BENCHMARK(BM_SplashDrawingFrame)->Unit(benchmark::kMillisecond);

void BM_SplashWaitingFrame(benchmark::State& state) {
    SplashStage s;
    // The ribbon is drawn; loading has not caught up, so every frame waits.
    s.splash->totalProgress = 1;
    s.drawingFrame();
    s.splash->currentCircle = s.splash->circleCount;
    display::Event e(display::Event::ENTER_FRAME);
    for (auto _ : state) {
        s.splash->think(e);
        s.stage->render(s.frame);
        s.quiet.clear();
    }
}
BENCHMARK(BM_SplashWaitingFrame)->Unit(benchmark::kMillisecond);

// Reference: all twelve bands in one vector shape whose command list grows,
// so the frame re-strokes every segment.
void BM_ReferenceRestrokeWholeRibbon(benchmark::State& state) {
    SplashStage s;
    auto shape = std::make_shared<display::Shape>();
    shape->set_blendMode("add");
    s.stage->addChild(shape);
    auto& g = shape->get_graphics();
    for (int band = 0; band < 12; ++band)
        for (int line = s.splash->startPoint; line < s.splash->endPoint; ++line) {
            g.lineStyle(1, 0x88AACC, 0.3);
            double y = 320 + (line - s.splash->startPoint) * 0.3;
            double x0 = -105 + band * s.splash->step;
            g.moveTo(x0, y);
            for (double x = x0; x < x0 + s.splash->step; x += 8)
                g.lineTo(x + 8, ui::SplashScreen::cosInterp(y, y + 20, (x + 8 - x0) / s.splash->step));
        }
    for (auto _ : state) {
        // One more strand: the command list changed, the raster must be rebuilt.
        g.lineStyle(1, 0x88AACC, 0.3);
        g.moveTo(0, 0);
        g.lineTo(1, 1);
        s.stage->render(s.frame);
        s.quiet.clear();
    }
}
BENCHMARK(BM_ReferenceRestrokeWholeRibbon)->Unit(benchmark::kMillisecond);

}  // namespace
