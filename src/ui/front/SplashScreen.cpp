/*
 * Draws a ribbon of strands between random rings, one band a frame, behind a centred logo, and
 * dispatches COMPLETE at the end. build prepares the rings and the shared canvas and listens to
 * ENTER_FRAME; think then draws band after band through drawCurve, carrying the horizontal
 * position in xOffset. After the last band it waits for the progress and the minimum display time.
 */
#include "ui/front/SplashScreen.h"

#include <algorithm>
#include <cmath>

#include "assets/Image.h"
#include "display/Assets.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/BlendMode.h"
#include "display/Clock.h"
#include "display/Event.h"
#include "display/Graphics.h"
#include "util/Log.h"

namespace ui {

namespace {
constexpr const char* SPLASH_LOGO = "assets/loading_logo.png";
constexpr uint32_t SPLASH_BACKGROUND = 0x202020;
constexpr double SPLASH_LINE_ALPHA = 0.3;
}  // namespace

std::shared_ptr<RibbonCanvas> SplashScreen::canvas;

SplashScreen::SplashScreen() = default;

std::shared_ptr<SplashScreen> SplashScreen::create(int32_t width, int32_t height) {
    auto splash = std::make_shared<SplashScreen>();
    // build calls shared_from_this, so it cannot run in the constructor.
    splash->build(width, height);
    return splash;
}

double SplashScreen::now() {
    double ms = static_cast<double>(display::Clock::getTimer());
    return ms < 1 ? 0 : ms / 1000;
}

void SplashScreen::build(int32_t width, int32_t height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    auto& g = get_graphics();
    g.clear();
    g.beginFill(SPLASH_BACKGROUND, 1);
    g.drawRect(0, 0, width, height);
    g.endFill();

    // One canvas for every splash of the run; a splash after cleanup makes a new one.
    if (!canvas) canvas = std::make_shared<RibbonCanvas>(width, height);
    // A reused canvas keeps the size and the strands of the splash before it.
    canvas->set_blendMode(display::BlendMode::ADD);
    addChild(canvas);

    if (auto logoData = display::Assets::getBitmapData(SPLASH_LOGO)) {
        auto logo = std::make_shared<display::Bitmap>(logoData);
        logo->set_x((width - logoData->get_width()) * 0.5);
        logo->set_y((height - logoData->get_height()) * 0.5);
        addChild(logo);
    } else {
        LOG("ERROR - splash logo missing: ", SPLASH_LOGO);
    }

    startTime = now();
    addEventListener(display::Event::ENTER_FRAME, std::static_pointer_cast<SplashScreen>(shared_from_this()),
                     &SplashScreen::think, false, 0, true);
    color = assets::Image::randomColor();

    // Ring centres start 1.5 maxSize left of the screen and end as far right of it. With maxSize
    // 100, width 600 and circleCount 9, step is 100 and the centres run from -150 to 750.
    step = (3 * maxSize + width) / circleCount;
    xOffset = -1.5 * maxSize;
    yOffset = 0.5 * height;
    // Makes one ring more than circleCount, because each band joins ring i to ring i + 1. twist is
    // a running sum, so the turns add up from ring to ring.
    for (int32_t i = 0; i <= circleCount; ++i) {
        twist += assets::Image::random() * maxTwist;
        circles.push_back(makeCircle(twist));
        randosX.push_back(assets::Image::random() * 10 - 5);
        randosY.push_back(assets::Image::random() * 30 - 15);
    }
    totalPoints = static_cast<int32_t>(circles.front().size());
    // Keeps the ribbon within the ring: with 1025 points, a ribbon of 400 and random values up to
    // 1, the start is at most 625. A ring smaller than the ribbon starts at 0, and drawCurve skips
    // indices past its end.
    startPoint = static_cast<int32_t>(assets::Image::random() * std::max(totalPoints - ribbonWidth, 0));
    endPoint = startPoint + ribbonWidth;
    currentLine = startPoint;
}

// Puts a shifted mean between neighbours, so n values become 2n - 1 (2, 3, 5, 9). Between two
// values of 100 at amplitude 100, a random 0.25 gives 100 + 25 - 50 = 75.
std::vector<double> SplashScreen::buildOffsets(const std::vector<double>& values, double amplitude) {
    std::vector<double> out;
    if (values.empty()) return out;
    out.reserve(values.size() * 2 - 1);
    out.push_back(values[0]);
    for (size_t i = 1; i < values.size(); ++i) {
        double u = values[i - 1], v = values[i];
        out.push_back((u + v) * 0.5 + assets::Image::random() * amplitude - 0.5 * amplitude);
        out.push_back(v);
    }
    return out;
}

std::vector<display::Point> SplashScreen::makeCircle(double angle) {
    std::vector<double> radii{maxSize, maxSize};
    double amplitude = maxSize;
    for (int32_t i = 0; i < subdiv; ++i) {
        radii = buildOffsets(radii, amplitude);
        amplitude *= scale;
    }
    std::vector<display::Point> ring;
    ring.reserve(radii.size());
    // This literal, not the exact 2 pi: the ring's last point stops just short of its first.
    double delta = 6.28318530718 / static_cast<double>(radii.size());
    double theta = angle;
    for (double r : radii) {
        ring.emplace_back(std::cos(theta) * r, std::sin(theta) * r);
        theta += delta;
    }
    return ring;
}

// Eases from a to b with zero slope at both ends, so a strand passes from one band to the next
// without a kink. From 10 to 30, t = 0.25 gives about 12.9.
double SplashScreen::cosInterp(double a, double b, double t) {
    double u = (1 - std::cos(t * M_PI)) * 0.5;
    return (1 - u) * a + u * b;
}

void SplashScreen::drawCurve(int32_t lineIndex, int32_t circleIndex) {
    auto pointOf = [this](int32_t ring, int32_t index) -> const display::Point* {
        if (ring < 0 || index < 0 || static_cast<size_t>(ring) >= circles.size()) return nullptr;
        const auto& points = circles[static_cast<size_t>(ring)];
        return static_cast<size_t>(index) < points.size() ? &points[static_cast<size_t>(index)] : nullptr;
    };
    auto jitter = [](const std::vector<double>& list, int32_t i) {
        return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : 0.0;
    };
    const display::Point* p = pointOf(circleIndex, lineIndex);
    const display::Point* q = pointOf(circleIndex + 1, lineIndex);
    if (!p || !q) return;
    curPoint = display::Point(p->x + xOffset + jitter(randosX, circleIndex), p->y + yOffset + jitter(randosY, circleIndex));
    // Moves on to the next ring's centre; think takes the step back after each strand and adds it
    // once after the band.
    xOffset += step;
    nexPoint = display::Point(q->x + xOffset + jitter(randosX, circleIndex + 1),
                              q->y + yOffset + jitter(randosY, circleIndex + 1));
    if (!canvas) return;
    canvas->moveTo(curPoint.x, curPoint.y);
    if (!(nexPoint.x > curPoint.x) || segLen <= 0) return;
    double x = curPoint.x;
    // The last piece is cut to end on nexPoint: from 0 to 25 with segLen 10, x is 10, 20, 25 and t
    // is 0.4, 0.8, 1.
    do {
        x = std::min(nexPoint.x, x + segLen);
        double t = (x - curPoint.x) / (nexPoint.x - curPoint.x);
        canvas->lineTo(lerp(curPoint.x, nexPoint.x, t), cosInterp(curPoint.y, nexPoint.y, t));
    } while (nexPoint.x > x);
}

size_t SplashScreen::pendingSegments() const { return canvas ? canvas->pendingSegments() : 0; }

void SplashScreen::think(display::Event&) {
    if (complete) return;
    if (currentCircle < circleCount) {
        if (canvas) canvas->beginBand(static_cast<uint32_t>(color) & 0xFFFFFF, SPLASH_LINE_ALPHA);
        while (currentLine < endPoint && linesPerFrame > 0) {
            drawCurve(currentLine, currentCircle);
            xOffset -= step;
            currentLine += 1;
        }
        currentLine = startPoint;
        currentCircle += 1;
        xOffset += step;
        if (canvas) canvas->endBand();
        return;
    }
    LOG("splash screen complete.");
    if (currentProgress < totalProgress) return;
    if (!(now() - startTime > minDisplaySecs)) return;
    // Set before dispatching, so a frame event during the COMPLETE handlers cannot announce the
    // end twice.
    complete = true;
    auto me = std::static_pointer_cast<SplashScreen>(shared_from_this());
    removeEventListener(display::Event::ENTER_FRAME, me, &SplashScreen::think);
    display::Event done(COMPLETE);
    dispatchEvent(done);
}

// The next splash makes a new canvas; one still running goes on counting bands without drawing and
// can still complete.
void SplashScreen::cleanup() { canvas = nullptr; }

}  // namespace ui
