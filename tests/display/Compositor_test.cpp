/*
 * Checks the pixels that a tree of display objects gives when it is composed. Tests fill a
 * HeadlessStage of fixed size and background, call step() to render a frame and read the result
 * with pixel(), so a change to the tree needs another step before it can be seen there. The tests
 * of vector rasters also use Renderer or BitmapData::draw directly, to see when a raster is made
 * again and that a clipped one is not reused. Sizes are small enough to work out the expected
 * colours by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "display/Bitmap.h"
#include "display/BlendMode.h"
#include "display/Renderer.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/Surface.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"
#include "support/HeadlessStage.h"

using namespace display;
using testsupport::HeadlessStage;

namespace {

std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%08X", v);
    return b;
}

// Channels may differ by `tol` (vector edges and alpha rounding).
::testing::AssertionResult near(uint32_t got, uint32_t want, int tol = 0) {
    // Compares byte by byte, so a difference in one channel cannot carry into the next, as it
    // could when subtracting whole colours. Alpha is compared too.
    for (int s = 0; s < 32; s += 8) {
        int a = int((got >> s) & 0xFF), b = int((want >> s) & 0xFF);
        if (std::abs(a - b) > tol) return ::testing::AssertionFailure() << hex(got) << " != " << hex(want);
    }
    return ::testing::AssertionSuccess();
}

// Each call makes its own BitmapData, so two solids share no pixels.
std::shared_ptr<Bitmap> solid(int w, int h, uint32_t argb, double x = 0, double y = 0) {
    auto b = std::make_shared<Bitmap>(std::make_shared<BitmapData>(w, h, true, argb));
    b->set_x(x);
    b->set_y(y);
    return b;
}

constexpr uint32_t WHITE = 0xFFFFFFFF, RED = 0xFFFF0000, BLUE = 0xFF0000FF, YELLOW = 0xFFFFFF00,
                   MAGENTA = 0xFFFF00FF;

}  // namespace

// One small tree with each kind of content; every expected pixel is worked out by hand.
TEST(Compositor, SmallTreeMatchesHandComputedPixels) {
    HeadlessStage hs(40, 20, 0xFFFFFF);
    auto& stage = hs.stage();

    // Skipped without disturbing what is drawn after it.
    auto broken = std::make_shared<Shape>();
    broken->get_graphics().beginFill(0);
    broken->get_graphics().drawRect(0, 0, 40, 20);
    // The shape would paint the whole stage black if it were drawn, and the white pixels checked
    // below would fail.
    broken->set_scaleX(std::nan(""));
    stage.addChild(broken);

    // A 4x4 bitmap scaled by 2 without smoothing covers 8x8 exactly.
    auto big = solid(4, 4, RED);
    big->set_scaleX(2);
    big->set_scaleY(2);
    stage.addChild(big);

    // Half-transparent green vector fill over white.
    auto shape = std::make_shared<Shape>();
    shape->get_graphics().beginFill(0x00FF00, 0.5);
    shape->get_graphics().drawRect(10, 0, 6, 4);
    stage.addChild(shape);

    // Tile map: sheet = 2x2 blue | 2x2 yellow.
    auto sheet = std::make_shared<BitmapData>(4, 2, true, BLUE);
    sheet->fillRect(Rectangle(2, 0, 2, 2), YELLOW);
    auto tileset = std::make_shared<Tileset>(sheet);
    // Tile ids follow the order of the addRect calls: 0 is blue and 1 is yellow.
    tileset->addRect(Rectangle(0, 0, 2, 2));
    tileset->addRect(Rectangle(2, 0, 2, 2));
    auto map = std::make_shared<Tilemap>(8, 6, tileset);
    map->set_x(20);
    map->addTile(std::make_shared<Tile>(0, 0, 0));
    map->addTile(std::make_shared<Tile>(1, 2, 0));
    // Origin (1, 1) lands on (1, 3): the rotated tile covers x 0..1, y 2..3.
    map->addTile(std::make_shared<Tile>(1, 1, 3, 1, 1, 90, 1, 1));
    auto faint = std::make_shared<Tile>(0, 4, 0);
    faint->alpha = 0.5;
    map->addTile(faint);
    // Outside the map's 8x6 area: clipped away.
    map->addTile(std::make_shared<Tile>(0, 7, 5));
    stage.addChild(map);

    // Masked container: an 8x8 magenta square seen through a 4x4 mask at (2, 2).
    auto masked = std::make_shared<Sprite>();
    masked->set_y(10);
    masked->addChild(solid(8, 8, MAGENTA));
    auto maskShape = std::make_shared<Shape>();
    maskShape->get_graphics().beginFill(0);
    maskShape->get_graphics().drawRect(2, 2, 4, 4);
    masked->addChild(maskShape);
    // The mask is also a child with a black fill. As a mask it must limit its parent without being
    // drawn itself, so (2, 12) is magenta and not black.
    masked->set_mask(maskShape);
    stage.addChild(masked);

    // Scroll rectangle (2, 0, 4, 4) over a strip whose column i has blue = 10 * i.
    auto strip = std::make_shared<BitmapData>(8, 4, true, 0);
    for (int x = 0; x < 8; ++x) strip->fillRect(Rectangle(x, 0, 1, 4), 0xFF000000u | uint32_t(10 * x));
    auto scroller = std::make_shared<Sprite>();
    scroller->set_x(10);
    scroller->set_y(10);
    // Column 2 of the strip moves to the left edge of the container at x 10. Stage pixel 10 + i
    // therefore shows column i + 2, for example blue 20 at x 10.
    scroller->set_scrollRect(Rectangle(2, 0, 4, 4));
    scroller->addChild(std::make_shared<Bitmap>(strip));
    stage.addChild(scroller);

    // Blend modes over a mid grey.
    struct Case {
        const char* mode;
        uint32_t want;
    };
    // With 0x80 below and 0x40 on top: the sum is 0xC0, the product 128 * 64 / 255 is about 32 or
    // 0x20, the difference is 0x40, and NORMAL shows the top colour.
    const Case cases[] = {{BlendMode::ADD, 0xFFC0C0C0}, {BlendMode::MULTIPLY, 0xFF202020},
                          {BlendMode::SUBTRACT, 0xFF404040}, {BlendMode::NORMAL, 0xFF404040}};
    for (int i = 0; i < 4; ++i) {
        // Each mode gets its own grey square, 4 pixels from the last, so the results cannot mix.
        stage.addChild(solid(2, 2, 0xFF808080, 22 + 4 * i, 14));
        auto top = solid(2, 2, 0xFF404040, 22 + 4 * i, 14);
        top->set_blendMode(cases[i].mode);
        stage.addChild(top);
    }

    hs.step();
    // An optional picture for looking at; the checks do not depend on it.
    if (const char* dir = getenv("PEBBLE_BINARY_DIR")) hs.savePNG(std::string(dir) + "/compositor_tree.png");

    EXPECT_TRUE(near(hs.pixel(0, 0), RED));
    EXPECT_TRUE(near(hs.pixel(7, 7), RED));
    EXPECT_TRUE(near(hs.pixel(8, 8), WHITE));
    EXPECT_TRUE(near(hs.pixel(9, 0), WHITE));
    // Half of the white remains in red and blue: 255 * 0.5 = 127.5, which may round either way,
    // hence the tolerance of 1.
    EXPECT_TRUE(near(hs.pixel(10, 0), 0xFF7FFF7F, 1));
    EXPECT_TRUE(near(hs.pixel(15, 3), 0xFF7FFF7F, 1));
    EXPECT_TRUE(near(hs.pixel(16, 0), WHITE));

    EXPECT_TRUE(near(hs.pixel(20, 0), BLUE));
    EXPECT_TRUE(near(hs.pixel(22, 1), YELLOW));
    EXPECT_TRUE(near(hs.pixel(20, 2), YELLOW));
    EXPECT_TRUE(near(hs.pixel(21, 3), YELLOW));
    EXPECT_TRUE(near(hs.pixel(22, 3), WHITE));
    EXPECT_TRUE(near(hs.pixel(24, 0), 0xFF7F7FFF, 1));  // half-alpha blue over white
    // The tile at (7, 5) would reach x 8 and y 6, but the map ends at 7 and 5. One pixel is left,
    // and the map's x of 20 puts it at 27.
    EXPECT_TRUE(near(hs.pixel(27, 5), BLUE));           // last visible pixel of the clipped tile
    EXPECT_TRUE(near(hs.pixel(28, 6), WHITE));

    EXPECT_TRUE(near(hs.pixel(1, 11), WHITE));
    EXPECT_TRUE(near(hs.pixel(2, 12), MAGENTA));
    EXPECT_TRUE(near(hs.pixel(5, 15), MAGENTA));
    EXPECT_TRUE(near(hs.pixel(6, 16), WHITE));

    for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(hs.pixel(10 + i, 11), 0xFF000000u | uint32_t(10 * (i + 2)))) << i;
    EXPECT_TRUE(near(hs.pixel(14, 11), WHITE));

    for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(hs.pixel(22 + 4 * i, 14), cases[i].want)) << cases[i].mode;
}

TEST(Compositor, LowQualityScalesWithNearestNeighbour) {
    HeadlessStage hs(8, 1, 0);
    auto data = std::make_shared<BitmapData>(2, 1, true, 0xFF000000);
    data->setPixel32(1, 0, 0xFFFFFFFF);
    // Smoothing is switched on for this bitmap, so the second half of the test shows that the
    // stage quality overrides it.
    auto b = std::make_shared<Bitmap>(data, "auto", true);
    b->set_scaleX(4);
    hs.stage().addChild(b);
    hs.step();
    // Smoothed: the pixel left of the middle is a blend.
    uint32_t smooth = hs.pixel(3, 0) & 0xFF;
    EXPECT_GT(smooth, 0u);
    EXPECT_LT(smooth, 255u);
    hs.stage().set_quality(StageQuality::LOW);
    hs.step();
    for (int x = 0; x < 8; ++x) EXPECT_EQ(hs.pixel(x, 0), x < 4 ? 0xFF000000u : 0xFFFFFFFFu) << x;
}

TEST(Compositor, AlphaAndColourTransformsMultiplyDownTheTree) {
    HeadlessStage hs(4, 1, 0x000000);
    auto outer = std::make_shared<Sprite>();
    auto inner = solid(2, 1, WHITE);
    outer->set_alpha(0.5);
    inner->set_alpha(0.5);
    outer->addChild(inner);
    auto tinted = solid(2, 1, WHITE, 2, 0);
    ColorTransform ct;
    // Sets a fixed colour in place of the bitmap's own, so white turns blue.
    ct.set_color(0x0000FF);
    tinted->set_colorTransform(ct);
    hs.stage().addChild(outer);
    hs.stage().addChild(tinted);
    hs.step();
    // 0.5 * 0.5 leaves a quarter of the white over black: 255 * 0.25 is about 64, or 0x40.
    EXPECT_TRUE(near(hs.pixel(0, 0), 0xFF404040, 1));
    EXPECT_TRUE(near(hs.pixel(2, 0), BLUE));
}

TEST(Compositor, VectorRasterIsCachedUntilTheGraphicsChange) {
    HeadlessStage hs(20, 20, 0xFFFFFF);
    auto s = std::make_shared<Shape>();
    s->get_graphics().beginFill(0xFF0000);
    s->get_graphics().drawCircle(5, 5, 4);
    hs.stage().addChild(s);
    Surface frame(20, 20);
    // Each call uses a new Renderer, whose count starts afresh. A result of 0 therefore means that
    // the raster outlived the Renderer that made it.
    auto rasterCount = [&] {
        Renderer r(frame, {});
        r.renderTree(hs.stage(), Matrix());
        return r.stats().vectorRasterisations;
    };
    EXPECT_EQ(rasterCount(), 1);
    s->set_x(3);  // whole-pixel move: the raster is reused
    EXPECT_EQ(rasterCount(), 0);
    s->get_graphics().drawRect(0, 0, 1, 1);
    EXPECT_EQ(rasterCount(), 1);
    // A new scale needs new pixels, so the raster is made again although the drawing commands are
    // the same.
    s->set_scaleX(2);
    EXPECT_EQ(rasterCount(), 1);
    hs.step();
    // The circle's centre at 5 is scaled to 10 and moved by the shape's x of 3.
    EXPECT_TRUE(near(hs.pixel(3 + 10, 5), RED));
}

TEST(Compositor, AHugeShapeDrawnUnderASmallClipIsWholeOnTheStageAfterwards) {
    // Wider than any raster that is cached whole: only the part in view is made.
    HeadlessStage hs(20, 20, 0xFFFFFF);
    auto s = std::make_shared<Shape>();
    s->get_graphics().beginFill(0xFF0000);
    s->get_graphics().drawRect(0, 0, 6000, 20);
    hs.stage().addChild(s);
    BitmapData small(20, 20, false, 0xFFFFFF);
    Rectangle clip(0, 0, 4, 4);
    // Drawing under the 4x4 clip comes first on purpose: a partial raster from this call must not
    // be kept as the shape's full one.
    small.draw(*s, nullptr, nullptr, "", &clip, true);
    EXPECT_EQ(small.getPixel32(2, 2), 0xFFFF0000u);
    EXPECT_EQ(small.getPixel32(10, 10), 0xFFFFFFFFu);
    hs.step();
    // If the stage reused the clipped raster, x 2 would be red while 10 and 19 stayed white.
    for (int x : {2, 10, 19}) EXPECT_EQ(hs.pixel(x, 10), 0xFFFF0000u) << x;
}

TEST(Compositor, ScreenshotOfTheTreeIsWritten) {
    HeadlessStage hs(64, 32, 0x203040);
    auto s = std::make_shared<Shape>();
    s->get_graphics().lineStyle(2, 0xFFFFFF);
    s->get_graphics().beginFill(0xFF8800);
    s->get_graphics().drawRoundRect(4, 4, 56, 24, 10);
    hs.stage().addChild(s);
    hs.step();
    std::string path = std::string(getenv("PEBBLE_BINARY_DIR") ? getenv("PEBBLE_BINARY_DIR") : "/tmp") + "/compositor_shot.png";
    // Stops the test on failure, since the file is read back next.
    ASSERT_TRUE(hs.savePNG(path));
    auto back = BitmapData::fromPNGFile(path);
    ASSERT_TRUE(back);
    // The centre lies inside the rounded rectangle, and the file must agree with the live frame
    // there. The corner (0, 0) lies outside it and shows the background, made opaque.
    EXPECT_EQ(back->getPixel32(32, 16), hs.pixel(32, 16));
    EXPECT_EQ(back->getPixel32(0, 0), 0xFF203040u);
}
