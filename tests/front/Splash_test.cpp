#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FrontFixture.h"
#include "assets/Image.h"
#include "display/Bitmap.h"
#include "display/Clock.h"
#include "display/BitmapData.h"
#include "display/Event.h"
#include "display/Listener.h"
#include "ui/front/RibbonCanvas.h"
#include "ui/front/SplashScreen.h"
#include "util/Log.h"

using ui::SplashScreen;

namespace {

class SplashTest : public fronttest::FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        auto engine = std::make_shared<std::mt19937>(7);
        assets::Image::random = [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); };
    }
    void TearDown() override {
        assets::Image::resetStatics();
        FrontTest::TearDown();
    }
    std::shared_ptr<SplashScreen> make() {
        auto splash = SplashScreen::create(960, 640);
        splash->addEventListener(SplashScreen::COMPLETE, display::Listener([this](display::Event&) { ++completions; }));
        root->addChild(splash);
        return splash;
    }
    // Pixels of the frame brighter than the background in some channel.
    int ribbonPixels() const {
        int n = 0;
        for (int y = 0; y < 640; y += 2)
            for (int x = 0; x < 960; x += 2) {
                uint32_t c = rgb(x, y);
                if (((c >> 16) & 0xFF) > 0x24 || ((c >> 8) & 0xFF) > 0x24 || (c & 0xFF) > 0x24) ++n;
            }
        return n;
    }
    int completions = 0;
};

TEST_F(SplashTest, BuildsThirteenRingsOfTheSamePointCountAndARibbonThatFits) {
    auto splash = make();
    ASSERT_EQ(splash->circles.size(), 13u);
    for (const auto& ring : splash->circles) EXPECT_EQ(ring.size(), 1025u);
    EXPECT_EQ(splash->totalPoints, 1025);
    EXPECT_GE(splash->startPoint, 0);
    EXPECT_LE(splash->startPoint, 624);
    EXPECT_EQ(splash->endPoint, splash->startPoint + 400);
    EXPECT_DOUBLE_EQ(splash->step, (210.0 + 960) / 12);
    EXPECT_DOUBLE_EQ(splash->xOffset, -105);
    EXPECT_DOUBLE_EQ(splash->yOffset, 320);
    // Every ring starts and ends at the base radius.
    const auto& first = splash->circles[0].front();
    EXPECT_NEAR(std::hypot(first.x, first.y), 70, 1e-9);
}

TEST_F(SplashTest, TheRibbonGrowsOneBandPerFrameLeftToRightThenCompletesOnce) {
    auto splash = make();
    int before = 0;  // nothing drawn before the first frame
    std::vector<int> counts;
    for (int i = 0; i < 12; ++i) {
        frame();
        EXPECT_EQ(splash->currentCircle, i + 1);
        // Each band is flushed into the shared canvas in its own frame.
        EXPECT_EQ(splash->pendingSegments(), 0u);
        counts.push_back(ribbonPixels());
    }
    EXPECT_GT(counts.front(), before);
    // Bands 1 to 10 start on the stage; the last two may lie mostly right of it.
    for (size_t i = 1; i < 10; ++i) EXPECT_GT(counts[i], counts[i - 1]) << "band " << i;
    // The last band reaches the right edge.
    bool right = false;
    for (int y = 0; y < 640 && !right; ++y) right = rgb(955, y) != 0x202020;
    EXPECT_TRUE(right);
    // Done drawing; completion comes on a later frame.
    EXPECT_FALSE(splash->complete);
    frame();
    EXPECT_TRUE(splash->complete);
    EXPECT_EQ(completions, 1);
    savePNG("splash_screen.png");
    splash->currentProgress = 0;
    splash->totalProgress = 5;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(completions, 1);
}

TEST_F(SplashTest, CompletionWaitsForLoadingAndTheMinimumTime) {
    struct Case {
        int current, total;
        int64_t frameMs;  // the clock's step per frame
        bool complete;
    } cases[] = {
        {0, 0, 16, true},     // 13 frames of 16 ms: 0.208 s
        {2, 3, 16, false},    // loading has not caught up
        {3, 3, 16, true},     // equal counters pass
        {0, 0, 0, false},     // no time has passed
    };
    for (const auto& c : cases) {
        completions = 0;
        auto splash = make();
        splash->currentProgress = c.current;
        splash->totalProgress = c.total;
        util::log::Capture cap;
        for (int i = 0; i < 13; ++i) frame(c.frameMs);
        EXPECT_EQ(splash->complete, c.complete) << c.current << "/" << c.total << " " << c.frameMs;
        EXPECT_EQ(completions, c.complete ? 1 : 0);
        EXPECT_TRUE(cap.contains("splash screen complete."));
        root->removeChild(splash);
    }
}

TEST_F(SplashTest, ElapsedTimeEqualToTheMinimumDoesNotComplete) {
    auto splash = make();
    // Twelve drawing frames that move no time, then a frame exactly at the minimum.
    for (int i = 0; i < 12; ++i) frame(0);
    splash->startTime = display::Clock::getTimer() / 1000.0;
    splash->minDisplaySecs = 0;
    frame(0);
    EXPECT_FALSE(splash->complete);
    frame(1);
    EXPECT_TRUE(splash->complete);
}

TEST_F(SplashTest, AStrandThatDoesNotRunRightDrawsNothing) {
    auto splash = make();
    splash->step = -1;  // the next ring's centre lies to the left
    splash->drawCurve(splash->startPoint, 0);
    EXPECT_EQ(splash->pendingSegments(), 0u);
    splash->step = 97.5;
    splash->drawCurve(splash->startPoint, 0);
    EXPECT_GE(splash->pendingSegments(), 10u);
    splash->drawCurve(5000, 0);  // no such point
    splash->drawCurve(0, 12);    // no ring after the last
}

TEST_F(SplashTest, TheLogoSitsInTheCentreAndASecondSplashAfterCleanupDraws) {
    auto splash = make();
    frame();
    // The logo's first letter column (192 x 48 picture centred on 960 x 640).
    EXPECT_EQ(rgb(384 + 9, 296 + 5), 0xECEFF4u);
    EXPECT_EQ(rgb(2, 2), 0x202020u);
    root->removeChild(splash);
    SplashScreen::cleanup();
    EXPECT_FALSE(SplashScreen::canvas);
    auto again = make();
    ASSERT_TRUE(SplashScreen::canvas);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(again->currentCircle, 3);
}

TEST_F(SplashTest, CosInterpLeavesAndArrivesFlat) {
    EXPECT_DOUBLE_EQ(SplashScreen::cosInterp(10, 20, 0), 10);
    EXPECT_DOUBLE_EQ(SplashScreen::cosInterp(10, 20, 1), 20);
    EXPECT_NEAR(SplashScreen::cosInterp(10, 20, 0.5), 15, 1e-12);
    EXPECT_DOUBLE_EQ(SplashScreen::lerp(10, 20, 0.25), 12.5);
}

}  // namespace

namespace {

TEST(RibbonCanvas, StrandsAreOnePixelLinesWhoseAlphaAddsUpWhereTheyCross) {
    ui::RibbonCanvas canvas(40, 30);
    canvas.beginBand(0x336699, 0.3);
    canvas.moveTo(0, 10.5);  // through the middle of row 10
    canvas.lineTo(8, 10.5);
    canvas.lineTo(16, 10.5);
    EXPECT_EQ(canvas.pendingSegments(), 2u);
    canvas.moveTo(4.5, 0);  // a vertical strand down column 4
    canvas.lineTo(4.5, 29);
    canvas.moveTo(NAN, 3);  // no pen: nothing drawn
    canvas.lineTo(20, 20);
    canvas.endBand();
    EXPECT_EQ(canvas.pendingSegments(), 0u);
    auto alpha = [&](int x, int y) { return canvas.getPixel32(x, y) >> 24; };
    // One strand: the band's alpha, its colour; the joint at x 8 is not doubled.
    EXPECT_NEAR(alpha(2, 10), 77, 2);
    EXPECT_NEAR(alpha(8, 10), 77, 2);
    uint32_t c = canvas.getPixel32(2, 10);  // premultiplied storage: each channel within 2
    EXPECT_NEAR(double((c >> 16) & 0xFF), 0x33, 2);
    EXPECT_NEAR(double((c >> 8) & 0xFF), 0x66, 2);
    EXPECT_NEAR(double(c & 0xFF), 0x99, 2);
    EXPECT_EQ(alpha(2, 9), 0u);
    EXPECT_EQ(alpha(2, 11), 0u);
    // Where the two cross: 1 - 0.7 x 0.7 of full.
    EXPECT_NEAR(alpha(4, 10), 130, 3);
    EXPECT_EQ(alpha(20, 20), 0u);
    EXPECT_EQ(alpha(30, 10), 0u);
}

}  // namespace
