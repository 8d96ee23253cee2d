/*
 * Checks a zoomable pixel canvas: the zoom it picks for a bitmap, where it then sits, and what
 * painting, lines, filling, erasing and resizing do to single pixels. The fixture makes a fresh
 * panel for each test, and a helper puts a canvas of a chosen size and fill on it. Tests call the
 * tools in bitmap coordinates, then read back a set of painted positions or 32-bit values with
 * alpha in the top byte. Some clear the log before a call so that the line they look for must come
 * from that call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "UIFixture.h"
#include "display/BitmapData.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "appstate/Grid.h"
#include "ui/imageeditor/EditableBitmap.h"
#include "widgets/Panel.h"

using ui::imageeditor::EditableBitmap;

namespace {

class CanvasTest : public uitest::UITest {
protected:
    std::shared_ptr<widgets::Panel> holder;
    void SetUp() override {
        UITest::SetUp();
        // The 700 x 500 size matters: the canvas position expected in the zoom test is worked out
        // from it.
        holder = widgets::Panel::create(root, 0, 0, 700, 500);
    }
    std::shared_ptr<EditableBitmap> canvas(int w, int h, uint32_t fill = 0) {
        auto c = EditableBitmap::create(holder, std::make_shared<display::BitmapData>(w, h, true, fill));
        holder->addChild(c);
        return c;
    }
    // The pixels of `c` that are not 0, as (x, y) pairs.
    static std::set<std::pair<int, int>> painted(const EditableBitmap& c) {
        // A set drops the order in which pixels were visited, so two shapes compare directly.
        std::set<std::pair<int, int>> out;
        const auto& d = *c.get_bitmapData();
        for (int y = 0; y < d.get_height(); ++y)
            for (int x = 0; x < d.get_width(); ++x)
                if (d.getPixel32(x, y)) out.insert({x, y});
        return out;
    }
    // Both corners are inclusive: equal corners give one pixel, and a second corner before the
    // first gives an empty set.
    static std::set<std::pair<int, int>> square(int x0, int y0, int x1, int y1) {
        std::set<std::pair<int, int>> out;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) out.insert({x, y});
        return out;
    }
};

TEST_F(CanvasTest, NewCanvasWithoutPixelsIsOneTransparentGridCellAtZoom16) {
    auto c = EditableBitmap::create(holder);
    ASSERT_TRUE(c->get_bitmapData());
    EXPECT_EQ(c->get_bitmapData()->get_width(), Grid::get_size());
    EXPECT_EQ(c->get_bitmapData()->get_height(), Grid::get_size());
    EXPECT_TRUE(painted(*c).empty());
    EXPECT_EQ(c->get_zoom(), 16);
    EXPECT_FALSE(c->get_smoothing());
}

TEST_F(CanvasTest, ZoomFitsTheLargerSide) {
    // The pairs sit on both sides of each step. They agree with 16 / (side / 32) in whole-number
    // division, held between 1 and 16: side 95 gives 16 / 2 = 8, side 96 gives 16 / 3 = 5, and
    // side 288 gives 16 / 9 = 1.
    const std::pair<int, int> cases[] = {{1, 16},   {63, 16},  {64, 8},   {95, 8},  {96, 5},
                                         {127, 5},  {128, 4},  {159, 4},  {160, 3}, {191, 3},
                                         {192, 2},  {287, 2},  {288, 1},  {600, 1}};
    for (auto [side, zoom] : cases) {
        SCOPED_TRACE(side);
        EXPECT_EQ(canvas(side, 8)->get_zoom(), zoom);
        EXPECT_EQ(canvas(8, side)->get_zoom(), zoom);
    }
    EXPECT_EQ(canvas(64, 16)->get_zoom(), 8);
}

TEST_F(CanvasTest, ZoomIsClampedAndCentresTheCanvas24PixelsAboveTheMiddle) {
    auto c = canvas(32, 32);
    // set_zoom() returns the zoom it settled on, held between 1 and 20, so a zoom set by hand can
    // pass the 16 at which the automatic fit stops.
    EXPECT_EQ(c->set_zoom(0), 1);
    EXPECT_EQ(c->set_zoom(50), 20);
    c->zoomIn();
    EXPECT_EQ(c->get_zoom(), 20);
    c->set_zoom(1);
    c->zoomOut();
    EXPECT_EQ(c->get_zoom(), 1);
    c->set_zoom(8);
    // At zoom 8 the canvas is 32 * 8 = 256 pixels wide and high. In the 700 x 500 panel that gives
    // x = (700 - 256) / 2 = 222 and y = (500 - 256) / 2 - 24 = 98.
    EXPECT_EQ(c->get_x(), 222);
    EXPECT_EQ(c->get_y(), 98);
    EXPECT_EQ(c->get_scaleX(), 8);
}

TEST_F(CanvasTest, PaintSquaresFollowThePenSizeAndSnap) {
    struct Case {
        int x, y, size;
        bool snap;
        int from, to;
    };
    // With snap on, the square starts at a multiple of its size: size 3 at 5 starts at 3 and
    // covers 3 to 5. With snap off it starts half a size, rounded down, before the point: size 3
    // at 5 starts at 5 - 1 = 4 and covers 4 to 6.
    const Case cases[] = {{5, 5, 2, true, 4, 5}, {6, 6, 2, true, 6, 7}, {4, 4, 3, true, 3, 5},
                          {5, 5, 3, true, 3, 5}, {5, 5, 3, false, 4, 6}, {5, 5, 2, false, 4, 5},
                          {5, 9, 1, true, 5, 5}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y << " size " << k.size << " snap " << k.snap);
        auto c = canvas(16, 16);
        c->snap = k.snap;
        c->paint(k.x, k.y, 0xFF112233, k.size);
        // The expected range is given for x only; dy moves it to y. For the point (5, 9) it is 4,
        // so the square is the single pixel (5, 9).
        int dy = k.y - k.x;
        EXPECT_EQ(painted(*c), square(k.from, k.from + dy, k.to, k.to + dy));
    }
    auto c = canvas(16, 16);
    c->paint(3, 3, 0xFF000000, 0);
    EXPECT_TRUE(painted(*c).empty());
}

TEST_F(CanvasTest, PaintReplacesWhileTheBrushBlends) {
    auto c = canvas(8, 8, 0xFF0000FF);
    c->paint(1, 1, 0x80FF0000, 1);
    EXPECT_EQ(c->colorAt(1, 1), 0x80FF0000u);
    display::Sprite brush;
    brush.get_graphics().beginFill(0xFF0000, 0.5);
    brush.get_graphics().drawRect(0, 0, 2, 2);
    c->paintBrush(5, 5, brush, 2);
    uint32_t blended = c->colorAt(4, 4);
    EXPECT_EQ(blended >> 24, 0xFFu);
    // Half-opaque red over opaque blue leaves about half of each and full alpha. The margin of 2
    // allows for rounding.
    EXPECT_NEAR(int((blended >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(int(blended & 0xFF), 127, 2);
    EXPECT_EQ(c->colorAt(6, 6), 0xFF0000FFu);
}

TEST_F(CanvasTest, LinesWalkTheMajorAxisAndLogTheirColour) {
    using Pixels = std::set<std::pair<int, int>>;
    struct Case {
        int x0, y0, x1, y1;
        Pixels expected;
    };
    // The first two cases are one line drawn from either end, which must cover the same pixels. In
    // the steep case x grows by a quarter per row: 1.25 and 1.5 stay on 1, while 1.75 goes to 2.
    const Case cases[] = {{0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
                          {3, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
                          {0, 0, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
                          {1, 0, 2, 4, {{1, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
                          {2, 2, 2, 2, {{2, 2}}}};
    for (const auto& k : cases) {
        auto c = canvas(8, 8);
        log->clear();
        c->drawLine(k.x0, k.y0, k.x1, k.y1, 0x80102030, 1);
        EXPECT_EQ(painted(*c), k.expected);
        EXPECT_TRUE(log->contains("LINE COLOR - r:16 g:32 b:48 a:128"));
    }
}

TEST_F(CanvasTest, FloodFillStaysOnFourNeighboursOfTheExactValue) {
    auto c = canvas(6, 6, 0);
    // A diagonal line of red splits the canvas; the fill must not cross it.
    for (int i = 0; i < 6; ++i) c->paint(i, i, 0xFFFF0000, 1);
    c->paint(5, 0, 0xFE000000, 1);  // same colour, other alpha: a wall too
    log->clear();
    // The two halves touch only across corners of the diagonal, so a fill that also stepped
    // diagonally would leak from (1, 2) to (2, 1).
    c->fill(0, 5, 0xFF00FF00);
    EXPECT_TRUE(log->contains("fill pixel:0"));
    EXPECT_EQ(c->colorAt(0, 5), 0xFF00FF00u);
    EXPECT_EQ(c->colorAt(4, 5), 0xFF00FF00u);
    EXPECT_EQ(c->colorAt(1, 0), 0u);
    EXPECT_EQ(c->colorAt(5, 0), 0xFE000000u);
    log->clear();
    c->fill(2, 2, 0xFFFF0000);  // already that colour
    EXPECT_TRUE(log->contains("fill pixel:FFFF0000"));
    EXPECT_EQ(c->colorAt(3, 3), 0xFFFF0000u);
    EXPECT_EQ(c->colorAt(1, 0), 0u);
    c->fill(-1, 2, 0xFF0000FF);  // outside: nothing
    EXPECT_EQ(c->colorAt(1, 0), 0u);
}

TEST_F(CanvasTest, LargeFillNeedsNoDeepStack) {
    auto c = canvas(960, 640, 0);
    // The fill covers 614,400 pixels, so one nested call per pixel could exhaust the stack. The
    // check reads the corner farthest from the start.
    c->fill(0, 0, 0xFF123456);
    EXPECT_EQ(c->colorAt(959, 639), 0xFF123456u);
}

TEST_F(CanvasTest, ErasedPixelsReadBackAsZero) {
    auto c = canvas(8, 8, 0xFF336699);
    // Size 3 at (4, 4) clears 3 to 5 in both directions, so (2, 2) and (6, 6) are the nearest
    // diagonal pixels that must survive.
    c->erase(4, 4, 3);
    EXPECT_EQ(c->colorAt(3, 3), 0u);
    EXPECT_EQ(c->colorAt(5, 5), 0u);
    EXPECT_EQ(c->colorAt(6, 6), 0xFF336699u);
    EXPECT_EQ(c->colorAt(2, 2), 0xFF336699u);
    c->erase(0, 0, 1);
    EXPECT_EQ(c->colorAt(0, 0), 0u);
    c->paint(7, 7, EditableBitmap::ERASED, 1);
    EXPECT_EQ(c->colorAt(7, 7), 0u);
    log->clear();
    c->eraseAll();
    EXPECT_TRUE(painted(*c).empty());
    EXPECT_TRUE(log->contains("pixel 0:0"));
    EXPECT_TRUE(log->contains("pixel 1:0"));
    EXPECT_EQ(c->colorAt(-1, 0), 0u);
}

TEST_F(CanvasTest, ResizeKeepsTheTopLeftAndLeavesTheZoom) {
    auto c = canvas(32, 32, 0xFFAA0000);
    auto same = c->get_bitmapData();
    c->resize(32, 32);
    // Pointers are compared here: a resize to the current size must keep the very same bitmap
    // object.
    EXPECT_EQ(c->get_bitmapData(), same);
    int zoom = c->get_zoom();
    c->resize(48, 16);
    const auto& d = *c->get_bitmapData();
    EXPECT_EQ(d.get_width(), 48);
    EXPECT_EQ(d.get_height(), 16);
    // (31, 15) is the last old pixel that fits into 48 x 16, and (32, 0) lies in the first added
    // column, which starts out transparent.
    EXPECT_EQ(d.getPixel32(31, 15), 0xFFAA0000u);
    EXPECT_EQ(d.getPixel32(32, 0), 0u);
    EXPECT_EQ(c->get_zoom(), zoom);
}

}  // namespace
