/*
 * Checks how nine-piece skins are painted or cut from an atlas, and how a sliced rectangle lays
 * those pieces out. A skin supplies a tileset whose piece ids run row by row from 0 to 8, and the
 * rectangle places one tile per piece and stretches the edges and the centre. Because the ids are
 * the same for each skin built here, a rectangle can change skins and keep its corner choices.
 */
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "display/BitmapData.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"
#include "widgets/NineSlice.h"
#include "widgets/NineSlicedBitmap.h"
#include "widgets/SlicedRect.h"

using namespace widgets;
using widgettest::WidgetTest;

using SkinsTest = WidgetTest;

TEST_F(SkinsTest, NineSlicePaintsRoundedCornersAndSolidMiddle) {
    log->clear();
    auto n = NineSlice::create(0x434C5E, 8, 8);
    EXPECT_TRUE(log->contains("new 9slice - size:8(8) scale:1"));
    EXPECT_TRUE(log->contains("9slice tiles created:" + std::to_string(0x434C5E)));
    auto bmp = n->tileset->get_bitmapData();
    // Three pieces of 8 pixels a side make a sheet of 24 by 24.
    ASSERT_EQ(bmp->get_width(), 24);
    ASSERT_EQ(bmp->get_height(), 24);
    int ids[] = {n->rectTL, n->rectTC, n->rectTR, n->rectCL, n->rectCC, n->rectCR, n->rectBL, n->rectBC, n->rectBR};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(ids[i], i);
    EXPECT_EQ(*n->tileset->getRect(n->rectBR), display::Rectangle(16, 16, 8, 8));
    EXPECT_EQ(bmp->getPixel32(12, 12), 0xFF434C5Eu);
    // The outermost corner pixels are fully transparent because the radius rounds them off; with
    // radius 0 below, the same pixel is solid.
    EXPECT_EQ(bmp->getPixel32(0, 0) >> 24, 0u);
    EXPECT_EQ(bmp->getPixel32(23, 23) >> 24, 0u);
    auto square = NineSlice::create(0x123456, 8, 0);
    EXPECT_EQ(square->tileset->get_bitmapData()->getPixel32(0, 0), 0xFF123456u);
}

TEST_F(SkinsTest, NineSlicedBitmapCutsTheAtlasAtItsOffset) {
    auto atlas = std::make_shared<display::BitmapData>(128, 64, true, 0);
    log->clear();
    auto n = NineSlicedBitmap::create(atlas, 16, 50, 0);
    // The centre piece starts one piece in from the offset: 50 + 16 = 66 across and 0 + 16 = 16
    // down. The atlas itself is shared, not copied.
    EXPECT_EQ(*n->tileset->getRect(n->rectCC), display::Rectangle(66, 16, 16, 16));
    EXPECT_EQ(n->tileset->get_bitmapData(), atlas);
    EXPECT_EQ(log->count("9slice tiles created:0"), 2u);
}

TEST_F(SkinsTest, SlicedRectLaysOutCornersEdgesAndCentre) {
    SlicedRect r(NineSlice::create(0x434C5E, 8, 8));
    EXPECT_EQ(r.width, 100);
    EXPECT_EQ(r.tileBR->x, 0);  // nothing laid out yet
    // Between the corners lie 100 - 16 = 84 pixels; one more on each side makes 86, and 86 / 8 =
    // 10.75. Downwards it is 40 - 16 + 2 = 26, and 26 / 8 = 3.25.
    r.resize(100, 40);
    struct Case {
        const char* name;
        display::Tile* tile;
        double x, y, sx, sy;
    } cases[] = {
        // The stretched pieces reach one pixel (1/8 of a piece) further on
        // each stretched side, under the pieces drawn after them.
        {"TL", r.tileTL.get(), 0, 0, 1, 1},   {"TC", r.tileTC.get(), 7, 0, 10.75, 1},
        {"TR", r.tileTR.get(), 92, 0, 1, 1},  {"CL", r.tileCL.get(), 0, 7, 1, 3.25},
        {"CC", r.tileCC.get(), 7, 7, 10.75, 3.25}, {"CR", r.tileCR.get(), 92, 7, 1, 3.25},
        {"BL", r.tileBL.get(), 0, 32, 1, 1},  {"BC", r.tileBC.get(), 7, 32, 10.75, 1},
        {"BR", r.tileBR.get(), 92, 32, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.tile->x, c.x) << c.name;
        EXPECT_EQ(c.tile->y, c.y) << c.name;
        EXPECT_EQ(c.tile->scaleX, c.sx) << c.name;
        EXPECT_EQ(c.tile->scaleY, c.sy) << c.name;
    }
    // Fractional sizes are cut down to whole pixels, not rounded.
    r.resize(50.9, 30.2);
    EXPECT_EQ(r.width, 50);
    EXPECT_EQ(r.height, 30);
    EXPECT_EQ(r.tilemap->get_width(), 50);
    // The corners alone fill 16 by 16, so the centre keeps just its two overlap pixels, 2 / 8 =
    // 0.25.
    r.resize(16, 16);
    EXPECT_EQ(r.tileCC->scaleX, 0.25);  // only what lies under its neighbours
    EXPECT_EQ(r.tileCC->scaleY, 0.25);
    // The middle is drawn first, the corners last.
    EXPECT_EQ(r.tilemap->getTileAt(0), r.tileCC);
    EXPECT_EQ(r.tilemap->getTileAt(8), r.tileBR);
}

TEST_F(SkinsTest, CornersSquareOffAndSurviveASkinSwitch) {
    auto skin8 = NineSlice::create(0x434C5E, 8, 8);
    SlicedRect r(skin8);
    r.resize(100, 40);
    r.corners.topLeft = CornerStyle::Square;
    // A square corner is drawn with the solid centre piece, id 4, in place of the rounded one.
    r.configureCorners();
    EXPECT_EQ(r.tileTL->id, skin8->rectCC);
    // The larger pieces move the right column to 100 - 10 = 90, while the squared corner must stay
    // squared.
    r.set_slices(NineSlice::create(0x74B9FF, 10, 10));
    EXPECT_EQ(r.tileTR->x, 90);
    EXPECT_EQ(r.tileTL->id, skin8->rectCC);
    r.corners.topLeft = CornerStyle::Round;
    r.configureCorners();
    EXPECT_EQ(r.tileTL->id, 0);
    SlicedRect other(skin8);
    other.corners.bottomLeft = other.corners.bottomRight = CornerStyle::Square;
    // The copied corner settings show in the tiles straight away, without a separate
    // configureCorners() call here.
    r.copyConfig(other);
    EXPECT_EQ(r.tileBL->id, 4);
    EXPECT_EQ(r.tileBR->id, 4);
    EXPECT_EQ(r.tileTR->id, 2);
}
