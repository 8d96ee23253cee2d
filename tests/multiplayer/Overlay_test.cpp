// The network debug panel: texts, graphs and marks, drawn headless.

#include <gtest/gtest.h>

#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Sprite.h"
#include "support/HeadlessStage.h"
#include "util/Log.h"
#include "util/NetworkDebugDraw.h"
#include "widgets/Label.h"

namespace {

using util::NetworkDebugDraw;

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
    struct Row {
        int32_t in, out;
        const char* text;
    } rows[] = {{0, 0, "I/O: 0Kb in, 0Kb out"}, {1500, 250, "I/O: 12Kb in, 2Kb out"}, {1234, 100, "I/O: 9.872Kb in, 0.8Kb out"}};
    for (const auto& r : rows) {
        d->setIo(r.in, r.out);
        EXPECT_EQ(d->io->get_text(), r.text);
    }
    d->setHostState("");
    EXPECT_EQ(d->host->get_text(), "Host: ");
}

TEST_F(Overlay, GraphsStackInJoinOrderAndCloseGapsWhenAPeerLeaves) {
    auto d = NetworkDebugDraw::get_instance();
    for (const char* p : {"a", "b", "c"}) d->peerJoined(p);
    ASSERT_EQ(d->graphs.size(), 3u);
    EXPECT_EQ(d->graphs[0].second->get_y(), 122);
    EXPECT_EQ(d->graphs[1].second->get_y(), 157);
    EXPECT_EQ(d->graphs[2].second->get_y(), 192);
    d->peerLeft("a");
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
    EXPECT_EQ(at(g, 198, 0), 0xFFFF0000u);
    EXPECT_EQ(at(g, 198, 14), 0xFFFF0000u);
    EXPECT_EQ(at(g, 198, 15), 0xFFFFA500u);
    EXPECT_EQ(at(g, 198, 29), 0xFFFFA500u);
    d->think();
    EXPECT_EQ(at(g, 197, 0), 0xFFFF0000u);
    EXPECT_EQ(at(g, 197, 20), 0xFFFFA500u);
    d->eventHandled("p");
    d->stateIn("p", 0);
    EXPECT_EQ(at(g, 198, 0), 0xFF00FF00u);
    EXPECT_EQ(at(g, 198, 20), 0xFF666666u);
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
    d->set_enabled(true);
    EXPECT_EQ(layer->get_numChildren(), 3);
    EXPECT_EQ(layer->getChildIndex(d), 2);
    d->set_enabled(false);
    EXPECT_FALSE(layer->contains(d));
}

}  // namespace
