#include <gtest/gtest.h>

#include <cmath>

#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "display/Surface.h"
#include "util/Log.h"

using namespace display;

TEST(BitmapData, ConstructionFillAndOpaqueBitmapsForceAlpha) {
    BitmapData clear(2, 2, true, 0xFFFFFF);
    EXPECT_EQ(clear.getPixel32(0, 0), 0x00FFFFFFu);  // exact, unpremultiplied
    BitmapData opaque(2, 2, false, 0xFF0000);
    EXPECT_EQ(opaque.getPixel32(1, 1), 0xFFFF0000u);
    opaque.setPixel32(0, 0, 0x12345678);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF345678u);
    // Outside: reads 0, writes ignored.
    opaque.setPixel32(-1, 0, 0);
    opaque.setPixel32(2, 0, 0);
    EXPECT_EQ(opaque.getPixel32(5, 5), 0u);
    EXPECT_EQ(opaque.getPixel(1, 1), 0xFF0000u);
    util::log::Capture cap;
    BitmapData huge(100000, 100000);
    EXPECT_EQ(huge.get_width(), 0);
    EXPECT_TRUE(cap.contains("bitmap size refused"));
}

TEST(BitmapData, CopyPixelsReplacesOrMergesAndClipsToBothBitmaps) {
    BitmapData src(3, 3, true, 0x80FF0000);
    BitmapData dst(4, 4, true, 0xFF0000FF);
    dst.copyPixels(src, Rectangle(-1, 0, 3, 3), Point(2, 2));
    // Source column -1 does not exist: the copy starts at source x 0, destination x 3.
    EXPECT_EQ(dst.getPixel32(2, 2), 0xFF0000FFu);
    EXPECT_EQ(dst.getPixel32(3, 2), 0x80FF0000u);
    EXPECT_EQ(dst.getPixel32(3, 3), 0x80FF0000u);
    EXPECT_EQ(dst.getPixel32(1, 1), 0xFF0000FFu);
    BitmapData merged(1, 1, true, 0xFF0000FF);
    merged.copyPixels(src, Rectangle(0, 0, 1, 1), Point(0, 0), nullptr, nullptr, true);
    // Half red over opaque blue.
    uint32_t p = merged.getPixel32(0, 0);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(int(p & 0xFF), 127, 1);
    // Copying a bitmap onto itself with overlap.
    BitmapData row(4, 1, true, 0);
    for (int x = 0; x < 4; ++x) row.setPixel32(x, 0, 0xFF000000u + x);
    row.copyPixels(row, Rectangle(0, 0, 3, 1), Point(1, 0));
    EXPECT_EQ(row.getPixel32(1, 0), 0xFF000000u);
    EXPECT_EQ(row.getPixel32(3, 0), 0xFF000002u);
}

TEST(BitmapData, FillRectScrollFloodFillAndBoundsQueries) {
    BitmapData b(6, 4, true, 0);
    b.fillRect(Rectangle(1.5, 0.2, 2, 2), 0xFF00FF00);  // fractional edges round up: x 2..3, y 1..2
    EXPECT_EQ(b.getColorBoundsRect(0xFF000000, 0xFF000000, true), Rectangle(2, 1, 2, 2));
    EXPECT_EQ(b.getColorBoundsRect(0xFFFFFFFF, 0, false), Rectangle(2, 1, 2, 2));
    EXPECT_TRUE(b.getColorBoundsRect(0xFFFFFFFF, 0x12345678, true).isEmpty());

    // Scroll left by one: the uncovered right column keeps its old pixels.
    BitmapData s(3, 1, true, 0);
    for (int x = 0; x < 3; ++x) s.setPixel32(x, 0, 0xFF000000u | (0x10u * (x + 1)));
    s.scroll(-1, 0);
    EXPECT_EQ(s.getPixel32(0, 0), 0xFF000020u);
    EXPECT_EQ(s.getPixel32(1, 0), 0xFF000030u);
    EXPECT_EQ(s.getPixel32(2, 0), 0xFF000030u);

    // Flood fill stops at other colours (4 neighbours) and handles big regions without recursion.
    BitmapData f(960, 640, true, 0);
    f.fillRect(Rectangle(0, 100, 960, 1), 0xFFFFFFFF);
    f.floodFill(5, 5, 0xFFFF0000);
    EXPECT_EQ(f.getPixel32(959, 99), 0xFFFF0000u);
    EXPECT_EQ(f.getPixel32(5, 101), 0u);
}

TEST(BitmapData, ThresholdAndColorTransform) {
    BitmapData src(3, 1, true, 0);
    src.setPixel32(0, 0, 0xFF000010);
    src.setPixel32(1, 0, 0xFF000080);
    src.setPixel32(2, 0, 0x00000000);
    BitmapData dst(3, 1, true, 0xFFFFFFFF);
    uint32_t n = dst.threshold(src, src.get_rect(), Point(0, 0), ">=", 0x00000040, 0xFF00FF00, 0x000000FF, true);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFF000010u);
    EXPECT_EQ(dst.getPixel32(1, 0), 0xFF00FF00u);

    BitmapData c(2, 1, true, 0xFF808080);
    ColorTransform ct(0.5, 1, 1, 0.5, 10, 0, -200, 0);
    c.colorTransform(Rectangle(1, 0, 1, 1), ct);
    EXPECT_EQ(c.getPixel32(0, 0), 0xFF808080u);
    // red 128*0.5+10 = 74, blue clamps at 0, alpha 255*0.5 = 127.5 -> 128.
    EXPECT_EQ(c.getPixel32(1, 0), 0x804A8000u);
}

TEST(BitmapData, PngRoundTripKeepsExactUnpremultipliedPixels) {
    BitmapData b(3, 2, true, 0);
    b.setPixel32(0, 0, 0x01FF8040);  // nearly transparent colour must survive
    b.setPixel32(2, 1, 0x80123456);
    b.setPixel32(1, 0, 0xFFFFFFFF);
    auto png = b.encodePNG(b.get_rect());
    ASSERT_FALSE(png.empty());
    auto back = BitmapData::fromPNG(png);
    ASSERT_TRUE(back);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(back->getPixel32(x, y), b.getPixel32(x, y)) << x << "," << y;
    auto part = BitmapData::fromPNG(b.encodePNG(Rectangle(1, 0, 5, 5)));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->get_width(), 2);
    util::log::Capture cap;
    std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(BitmapData::fromPNG(junk), nullptr);
    png.resize(png.size() / 2);
    EXPECT_EQ(BitmapData::fromPNG(png), nullptr);
    EXPECT_EQ(cap.count("cannot decode PNG"), 2u);
}

TEST(BitmapData, DrawIgnoresTheSourceTransformAndTouchesOnlyDrawnPixels) {
    BitmapData target(10, 10, true, 0x40FF0000);
    auto shape = std::make_shared<Shape>();
    shape->get_graphics().beginFill(0x0000FF);
    shape->get_graphics().drawRect(0, 0, 2, 2);
    shape->set_x(50);
    shape->set_alpha(0.1);
    Matrix m;
    m.scale(2, 2);
    m.translate(3, 3);
    target.draw(*shape, &m);
    EXPECT_EQ(target.getPixel32(3, 3), 0xFF0000FFu);
    EXPECT_EQ(target.getPixel32(6, 6), 0xFF0000FFu);
    EXPECT_EQ(target.getPixel32(7, 7), 0x40FF0000u);  // untouched pixels keep their exact value
    // A clip rectangle limits the drawing.
    Rectangle clip(0, 0, 4, 4);
    BitmapData clipped(10, 10, true, 0);
    clipped.draw(*shape, &m, nullptr, "", &clip);
    EXPECT_EQ(clipped.getPixel32(3, 3), 0xFF0000FFu);
    EXPECT_EQ(clipped.getPixel32(4, 4), 0u);
}

TEST(BitmapData, StrokesDrawnWithoutSmoothingKeepTheirExactColour) {
    auto s = std::make_shared<Sprite>();
    s->get_graphics().lineStyle(18, 0x000102);
    s->get_graphics().moveTo(0, 0);
    s->get_graphics().lineTo(100, 37);
    s->get_graphics().curveTo(50, 90, 10, 80);
    BitmapData map(30, 30, true, 0xFF00FF00);
    Matrix m;
    m.scale(0.2, 0.2);
    map.draw(*s, &m);
    int ids = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            uint32_t p = map.getPixel32(x, y);
            EXPECT_TRUE(p == 0xFF00FF00u || p == 0xFF000102u) << std::hex << p;
            ids += p == 0xFF000102u;
        }
    EXPECT_GT(ids, 20);
}

TEST(BitmapData, DisposeWhileSharedDrawsNothingAndFreesNothingInUse) {
    auto data = std::make_shared<BitmapData>(4, 4, true, 0xFFFF0000);
    auto a = std::make_shared<Bitmap>(data);
    auto b = std::make_shared<Bitmap>(data);
    auto clone = data->clone();
    auto held = data->surface();  // a drawer holding the surface keeps it valid
    data->dispose();
    EXPECT_TRUE(data->isDisposed());
    EXPECT_EQ(data->getPixel32(0, 0), 0u);
    data->fillRect(data->get_rect(), 0);
    EXPECT_EQ(held->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(clone->getPixel32(0, 0), 0xFFFF0000u);
    auto root = std::make_shared<Sprite>();
    root->addChild(a);
    BitmapData out(4, 4, true, 0);
    out.draw(*root);
    EXPECT_EQ(out.getPixel32(1, 1), 0u);
}

TEST(BitmapData, HugeAndNonFiniteRectanglesAreClippedNotIterated) {
    BitmapData src(4, 4, true, 0xFF000080);
    BitmapData dst(4, 4, true, 0);
    Rectangle huge(-1e12, -1e12, 2e12, 2e12);
    EXPECT_EQ(dst.threshold(src, huge, Point(-1e12, -1e12), "==", 0xFF000080, 0xFFFFFFFF), 16u);
    dst.copyPixels(src, huge, Point(1e12, 0));
    dst.fillRect(Rectangle(NAN, 0, INFINITY, 2), 0xFF00FF00);
    dst.colorTransform(huge, ColorTransform(1, 1, 1, 1, 1));
    EXPECT_EQ(dst.getPixel32(3, 3) & 0xFF000000u, 0xFF000000u);
    BitmapData far(4, 4, true, 0);
    auto s = std::make_shared<Shape>();
    s->get_graphics().beginFill(0);
    s->get_graphics().drawRect(0, 0, 4, 4);
    Matrix m(1, 0, 0, 1, 1e300, -1e300);
    far.draw(*s, &m);
    EXPECT_EQ(far.getPixel32(0, 0), 0u);
}
