/*
 * Checks how nodes and links light up when signalled in live mode and go back to rest after a
 * delay. Signals stamp a node or link with the current time; LiveMode::think compares those stamps
 * with the time it is given, scrolls live links and drops expired entries. The tests set the clock
 * by hand, so each age is exact.
 */
#include <gtest/gtest.h>

#include "CanvasFixture.h"
#include "display/Tile.h"

namespace logictest {
namespace {

class LiveViewTest : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        BuilderState::live = true;
        display::Clock::set(1000);
    }
    static double now() { return logic::LiveMode::now(); }
};

TEST_F(LiveViewTest, SignalledNodeStaysLitThenFadesAfterTheDelay) {
    auto a = shown("A", 90, 64);
    stage->step(0);
    for (int i = 0; i < 3; ++i) {
        // step(100) moves the clock on after each signal, so the signals fall at 1000, 1100 and
        // 1200. Repeated signals renew the one entry in liveNodes.
        a->showHighlight();
        stage->step(100);
        logic::LiveMode::think(now());
    }
    EXPECT_EQ(logic::LiveMode::liveNodes.size(), 1u);
    EXPECT_EQ(pixel(150, 110), ACTIVE);
    // Last signal at 1200 ms: still lit at exactly 1800, resting at the next frame.
    display::Clock::set(1800);
    logic::LiveMode::think(now());
    stage->step(0);
    EXPECT_EQ(pixel(150, 110), ACTIVE);
    // The age is now 616 ms, against 600 at the check before: the node goes dark once the age
    // exceeds 600. A stamp of -1 means not live.
    display::Clock::set(1816);
    logic::LiveMode::think(now());
    stage->step(0);
    EXPECT_EQ(pixel(150, 110), NORMAL);
    EXPECT_TRUE(logic::LiveMode::liveNodes.empty());
    EXPECT_EQ(a->liveStamp, -1);
}

TEST_F(LiveViewTest, LiveLinkLightsItsPinsScrollsAndFallsBack) {
    auto a = shown("A", 90, 64);
    auto b = shown("B", 360, 64);
    auto link = join(a, 0, b, 0);
    canvas->renderLinks(false, true);
    link->indicateNumber(4);
    link->activate();
    logic::LiveMode::enableLink(link);
    EXPECT_EQ(canvas->triList.uvs[link->uvOffset + 1], 0.5);
    EXPECT_EQ(a->outputs[0]->tile->id, logic::Port::rectIdActive);
    EXPECT_EQ(b->inputs[0]->tile->id, logic::Port::rectIdActive);
    display::Clock::advance(50);
    logic::LiveMode::think(now());
    // Index + 4 is the u of the second sample's top vertex. One think() call moves it by one
    // scroll step, however much time has passed.
    const double u = canvas->triList.uvs[link->uvOffset + 4];
    display::Clock::advance(50);
    logic::LiveMode::think(now());
    EXPECT_NEAR(canvas->triList.uvs[link->uvOffset + 4], u - 0.04, 1e-9);
    stage->step(0);
    stage->savePNG("build/canvas_live.png");
    // Brings the link's age to 50 + 50 + 600 = 700 ms, past the limit.
    display::Clock::advance(600);
    logic::LiveMode::think(now());
    EXPECT_TRUE(logic::LiveMode::liveLinks.empty());
    EXPECT_EQ(canvas->triList.uvs[link->uvOffset + 1], 0);
    EXPECT_FALSE(link->indicator->get_visible());
    EXPECT_EQ(a->outputs[0]->tile->id, logic::Port::rectId);
}

TEST_F(LiveViewTest, LinkWithoutIndicatorIsDroppedWithoutDeactivating) {
    auto a = probe("A");
    auto b = probe("B");
    // This link is neither rendered nor activated, so dropping it must work without an indicator
    // or a strip.
    auto link = join(a, 0, b, 0);
    logic::LiveMode::enableLink(link);
    display::Clock::advance(700);
    logic::LiveMode::think(now());
    EXPECT_TRUE(logic::LiveMode::liveLinks.empty());
    EXPECT_EQ(link->liveStamp, -1);
    EXPECT_EQ(link->textureOffset, 0);
}

TEST_F(LiveViewTest, RenderWithoutCanvasDoesNothing) {
    ui::Workbench::pop();
    // With the canvas popped there is nothing to render, but the request in forceUpdate must not
    // be left standing.
    const int before = canvas->renderCount;
    logic::LiveMode::forceUpdate = true;
    logic::LiveMode::render();
    logic::LiveMode::reset();
    EXPECT_EQ(canvas->renderCount, before);
    EXPECT_FALSE(logic::LiveMode::forceUpdate);
}

}  // namespace
}  // namespace logictest
