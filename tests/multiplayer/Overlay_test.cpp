// The network debug panel: texts, graphs and marks, drawn headless.

#include <gtest/gtest.h>

#include <cstdlib>

#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Sprite.h"
#include "support/HeadlessStage.h"
#include "display/Stage.h"
#include "logic/triggers/KeyHandler.h"
#include "util/Log.h"
#include "server/NetworkDebugDraw.h"
#include "widgets/Label.h"

namespace {

using util::NetworkDebugDraw;

// Gives each test a new panel and a parent layer of its own. The panel and its overlay are static
// and outlive a test, so without the resets at both ends the graphs, texts and marks of one test
// would show up in the next.
struct Overlay : ::testing::Test {
    void SetUp() override {
        NetworkDebugDraw::resetInstance();
        layer = std::make_shared<display::Sprite>();
        NetworkDebugDraw::overlay = layer;
    }
    void TearDown() override {
        NetworkDebugDraw::resetInstance();
        NetworkDebugDraw::overlay.reset();
    }
    std::shared_ptr<display::Sprite> layer;
    // The pixel comes back with its alpha in the top byte, so the expected colours below start
    // with FF.
    static uint32_t at(const std::shared_ptr<display::Bitmap>& g, int x, int y) {
        return g->get_bitmapData()->getPixel32(x, y);
    }
};

TEST_F(Overlay, StatusLinesStartEmptyAndShowWhatTheyAreGiven) {
    auto d = NetworkDebugDraw::get_instance();
    EXPECT_EQ(d->rtc->get_text(), "RTC: <none>");
    EXPECT_EQ(d->io->get_text(), "I/O: <none>");
    EXPECT_EQ(d->io->get_y(), 82);
    EXPECT_EQ(d->uid->get_y(), 22);
    // The figures go in as bytes and are shown as kilobits of 1,000: 1500 * 8 / 1000 = 12, and
    // 1234 * 8 / 1000 = 9.872. Whole results are shown without decimals.
    struct Row {
        int32_t in, out;
        const char* text;
    } rows[] = {{0, 0, "I/O: 0Kb in, 0Kb out"}, {1500, 250, "I/O: 12Kb in, 2Kb out"}, {1234, 100, "I/O: 9.872Kb in, 0.8Kb out"}};
    for (const auto& r : rows) {
        d->setIo(r.in, r.out);
        EXPECT_EQ(d->io->get_text(), r.text);
    }
    // An empty state leaves the prefix alone; it does not bring back a placeholder.
    d->setHostState("");
    EXPECT_EQ(d->host->get_text(), "Host: ");
}

TEST_F(Overlay, GraphsStackInJoinOrderAndCloseGapsWhenAPeerLeaves) {
    auto d = NetworkDebugDraw::get_instance();
    for (const char* p : {"a", "b", "c"}) d->peerJoined(p);
    ASSERT_EQ(d->graphs.size(), 3u);
    // Graphs lie 35 pixels apart from 122 down: 122, 157, 192.
    EXPECT_EQ(d->graphs[0].second->get_y(), 122);
    EXPECT_EQ(d->graphs[1].second->get_y(), 157);
    EXPECT_EQ(d->graphs[2].second->get_y(), 192);
    d->peerLeft("a");
    // Index 0 is now b, moved up from 157, and c went from 192 to 157; its label has to move with
    // it.
    EXPECT_EQ(d->graphs[0].second->get_y(), 122);
    EXPECT_EQ(d->graphs[1].second->get_y(), 157);
    EXPECT_EQ(d->labels["c"]->get_y(), 157);
}

TEST_F(Overlay, MarksScrollLeftOneColumnPerTickOnlyWhileShown) {
    auto d = NetworkDebugDraw::get_instance();
    d->peerJoined("p");
    auto g = d->graphs[0].second;
    d->eventIn("p");  // hidden: no mark
    EXPECT_EQ(at(g, 198, 0), 0xFF000000u);
    d->set_enabled(true);
    d->eventIn("p");
    d->stateIn("p", 1);
    // An event mark fills rows 0 to 14 of column 198 and a state mark rows 15 to 29, so both can
    // stand in one column.
    EXPECT_EQ(at(g, 198, 0), 0xFFFF0000u);
    EXPECT_EQ(at(g, 198, 14), 0xFFFF0000u);
    EXPECT_EQ(at(g, 198, 15), 0xFFFFA500u);
    EXPECT_EQ(at(g, 198, 29), 0xFFFFA500u);
    d->think();
    EXPECT_EQ(at(g, 197, 0), 0xFFFF0000u);
    EXPECT_EQ(at(g, 197, 20), 0xFFFFA500u);
    // The tick has moved the first marks to column 197, so these land in a column of their own.
    d->eventHandled("p");
    d->stateIn("p", 0);
    EXPECT_EQ(at(g, 198, 0), 0xFF00FF00u);
    EXPECT_EQ(at(g, 198, 20), 0xFF666666u);
    // The green mark goes from column 198 to 0 in 198 ticks; the red one, a column ahead, is
    // already gone. One more tick drops the green one too.
    for (int i = 0; i < 198; ++i) d->think();
    EXPECT_EQ(at(g, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(at(g, 199, 0), 0xFF000000u);  // never drawn on
    d->think();
    EXPECT_EQ(at(g, 0, 0), 0xFF000000u);
}

TEST_F(Overlay, ShowingPutsThePanelOnTopOfTheOverlayOnce) {
    auto d = NetworkDebugDraw::get_instance();
    auto other = std::make_shared<display::Sprite>();
    layer->addChild(other);
    d->set_enabled(true);
    layer->addChild(std::make_shared<display::Sprite>());
    // Showing a panel that is already shown lifts it from index 1 to 2, above the newer sprite,
    // and the count stays at 3: it is moved, not added twice.
    d->set_enabled(true);
    EXPECT_EQ(layer->get_numChildren(), 3);
    EXPECT_EQ(layer->getChildIndex(d), 2);
    d->set_enabled(false);
    EXPECT_FALSE(layer->contains(d));
}

}  // namespace

namespace {

// The panel as a player sees it: ctrl+shift+M over a white stage.
TEST(OverlayFrame, CtrlShiftMShowsThePanelWithItsFiguresAndHidesItAgain) {
    // This test does not use the fixture, so it clears the static panel and overlay itself, here
    // and at its end.
    util::NetworkDebugDraw::resetInstance();
    testsupport::HeadlessStage headless(400, 300, 0xFFFFFF);
    auto layer = std::make_shared<display::Sprite>();
    headless.stage().addChild(layer);
    util::NetworkDebugDraw::overlay = layer;
    auto router = ui::KeyHandler::create(headless.stagePtr());
    auto panel = util::NetworkDebugDraw::get_instance();
    panel->setRtcState("connected");
    panel->setHostState("host (bully)");
    panel->setIo(1500, 250);
    panel->peerJoined("u0_peer");

    // The panel already has texts and a graph, yet the stage stays white until the keys are
    // pressed.
    headless.step();
    auto before = headless.pixel(100, 50);
    EXPECT_EQ(before & 0xFFFFFF, 0xFFFFFFu);

    util::log::Capture cap;
    // The modifiers stay set on the stage, so the second press below needs only the key.
    headless.stage().setModifiers(true, false, true);  // ctrl+shift+M
    headless.stage().handleKeyDown(77, 'M');
    headless.stage().handleKeyUp(77, 'M');
    EXPECT_TRUE(cap.contains("net debug mode:true"));
    // Marks are made only once the panel is shown, as a hidden one draws none.
    panel->eventIn("u0_peer");
    panel->stateIn("u0_peer", 0);
    headless.step();
    headless.savePNG(std::string(std::getenv("PEBBLE_BINARY_DIR") ? std::getenv("PEBBLE_BINARY_DIR") : ".") +
                     "/net_overlay.png");
    // The black block with the status lines, text in its rows only.
    EXPECT_EQ(headless.pixel(199, 103) & 0xFFFFFF, 0u);
    EXPECT_EQ(headless.pixel(2, 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(headless.pixel(200, 50) & 0xFFFFFF, 0xFFFFFFu);
    // On a white stage a missing background would count as lit too, so this count means glyphs
    // only together with the black pixels checked above.
    int lit = 0;
    for (int y = 10; y < 100; ++y)
        for (int x = 10; x < 190; ++x)
            if ((headless.pixel(x, y) & 0xFFFFFF) != 0) ++lit;
    EXPECT_GT(lit, 200);  // glyphs of seven lines
    // The peer's graph below, with its marks at column 198.
    EXPECT_EQ(headless.pixel(198, 125) & 0xFFFFFF, 0xFF0000u);
    // The graph starts at y 122, so 125 is its row 3, in the event half, and 145 its row 23, in
    // the state half.
    EXPECT_EQ(headless.pixel(198, 145) & 0xFFFFFF, 0x666666u);
    EXPECT_EQ(headless.pixel(150, 145) & 0xFFFFFF, 0u);

    headless.stage().handleKeyDown(77, 'M');
    headless.stage().handleKeyUp(77, 'M');
    EXPECT_TRUE(cap.contains("net debug mode:false"));
    headless.step();
    EXPECT_EQ(headless.pixel(100, 50), before);
    router.reset();
    util::NetworkDebugDraw::resetInstance();
    util::NetworkDebugDraw::overlay.reset();
}

}  // namespace
