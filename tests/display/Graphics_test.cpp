#include <gtest/gtest.h>

#include <cmath>

#include "display/BitmapData.h"
#include "display/Bitmap.h"
#include "display/BitmapFilter.h"
#include "display/ShaderFilter.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"
#include "support/HeadlessStage.h"

using namespace display;
using testsupport::HeadlessStage;

namespace {
// Renders a shape into a fresh transparent bitmap without anti-aliasing.
std::shared_ptr<BitmapData> rasterise(Shape& s, int w, int h) {
    auto b = std::make_shared<BitmapData>(w, h, true, 0);
    b->draw(s);
    return b;
}
}  // namespace

TEST(Graphics, AlphaZeroFillsHitAndEvenOddInnerShapesAreHoles) {
    Shape s;
    auto& g = s.get_graphics();
    g.beginFill(0x000000, 0);
    g.drawRect(0, 0, 100, 100);
    g.drawCircle(50, 50, 20);
    g.endFill();
    EXPECT_TRUE(g.hitTest(5, 5));
    EXPECT_FALSE(g.hitTest(50, 50));  // inside the hole
    EXPECT_FALSE(g.hitTest(150, 5));
    EXPECT_EQ(g.paintBounds(), Rectangle(0, 0, 100, 100));
    g.clear();
    EXPECT_FALSE(g.hitTest(5, 5));
    // A stroke without a fill hits on the line only.
    g.lineStyle(4, 0xFF0000);
    g.moveTo(0, 10);
    g.lineTo(100, 10);
    EXPECT_TRUE(g.hitTest(50, 11));
    EXPECT_FALSE(g.hitTest(50, 20));
}

TEST(Graphics, FillsStrokesAndStyleChangesMidPath) {
    Shape s;
    auto& g = s.get_graphics();
    g.beginFill(0x0000FF);
    g.lineStyle(2, 0xFF0000, 1, false, "normal", "none");
    g.moveTo(2, 2);
    g.lineTo(18, 2);
    g.lineStyle(2, 0x00FF00, 1, false, "normal", "none");  // new colour from the current pen position
    g.lineTo(18, 18);
    g.lineTo(2, 18);
    g.endFill();
    auto b = rasterise(s, 20, 20);
    EXPECT_EQ(b->getPixel32(10, 10), 0xFF0000FFu);  // the path closes for the fill
    EXPECT_EQ(b->getPixel32(10, 2), 0xFFFF0000u);   // first segment red, over the fill
    EXPECT_EQ(b->getPixel32(18, 10), 0xFF00FF00u);  // later segments green
    EXPECT_EQ(b->getPixel32(10, 18), 0xFF00FF00u);
    EXPECT_EQ(b->getPixel32(2, 10), 0xFF0000FFu);   // the closing edge is not stroked
    // Non-finite coordinates are ignored rather than breaking the drawing.
    g.lineTo(NAN, 4);
    g.drawRect(0, 0, INFINITY, 3);
    auto again = rasterise(s, 20, 20);
    EXPECT_EQ(again->getPixel32(10, 10), 0xFF0000FFu);
}

TEST(Graphics, RepeatedBitmapFillWithMatrixAndTexturedTriangles) {
    auto tex = std::make_shared<BitmapData>(2, 2, true, 0xFFFF0000);
    tex->setPixel32(1, 0, 0xFF00FF00);
    tex->setPixel32(0, 1, 0xFF0000FF);
    tex->setPixel32(1, 1, 0xFFFFFFFF);
    Shape s;
    auto& g = s.get_graphics();
    Matrix m;
    m.scale(2, 2);
    m.translate(1, 0);
    g.beginBitmapFill(tex, m);
    g.drawRect(0, 0, 8, 4);
    g.endFill();
    auto b = rasterise(s, 8, 4);
    // Texel (0,0) covers x 1..2 and repeats every 4 pixels; x 0 shows texel 1 from the left copy.
    EXPECT_EQ(b->getPixel32(1, 0), 0xFFFF0000u);
    EXPECT_EQ(b->getPixel32(2, 1), 0xFFFF0000u);
    EXPECT_EQ(b->getPixel32(3, 0), 0xFF00FF00u);
    EXPECT_EQ(b->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(b->getPixel32(5, 3), 0xFF0000FFu);

    // Two triangles map the texture (u, v in 0..1) onto a 4x4 square at (2, 2); degenerate ones are skipped.
    Shape t;
    auto& tg = t.get_graphics();
    tg.beginBitmapFill(tex);
    tg.drawTriangles({2, 2, 6, 2, 6, 6, 2, 6, 9, 9}, {0, 1, 2, 0, 2, 3, 4, 4, 4}, {0, 0, 1, 0, 1, 1, 0, 1, 0, 0});
    tg.endFill();
    auto tb = rasterise(t, 8, 8);
    EXPECT_EQ(tb->getPixel32(2, 2), 0xFFFF0000u);
    EXPECT_EQ(tb->getPixel32(5, 2), 0xFF00FF00u);
    EXPECT_EQ(tb->getPixel32(2, 5), 0xFF0000FFu);
    EXPECT_EQ(tb->getPixel32(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(tb->getPixel32(6, 6), 0u);
    EXPECT_TRUE(tg.hitTest(3, 3));
}

TEST(Graphics, LinearGradientRunsAcrossItsBox) {
    Shape s;
    auto& g = s.get_graphics();
    Matrix box;
    box.createGradientBox(100, 10);
    g.beginGradientFill("linear", {0xFFFFFF, 0xFFFFFF}, {1, 0}, {0, 255}, box);
    g.drawRect(0, 0, 100, 10);
    auto b = rasterise(s, 100, 10);
    EXPECT_GT(b->getPixel32(1, 5) >> 24, 0xF0u);
    EXPECT_NEAR(double(b->getPixel32(50, 5) >> 24), 127.5, 3);
    EXPECT_LT(b->getPixel32(98, 5) >> 24, 0x08u);
}

namespace {
// Paints a one-pixel frame around the object's pixels (uses its margins).
struct Outline : BitmapFilter {
    std::shared_ptr<BitmapFilter> clone() const override { return std::make_shared<Outline>(*this); }
    FilterMargins margins() const override { return {1, 1, 1, 1}; }
    void apply(FilterImage& img) override {
        std::vector<uint32_t> src(img.pixels, img.pixels + size_t(img.stride) * img.height);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                if (src[size_t(y) * img.stride + x]) continue;
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < img.width && ny < img.height && src[size_t(ny) * img.stride + nx])
                            near = true;
                    }
                if (near) img.at(x, y) = 0xFF00FF00;
            }
    }
};
}  // namespace

TEST(Graphics, FiltersRunOverTheRenderedObjectWithTheirMargins) {
    HeadlessStage hs(10, 10, 0xFFFFFF);
    auto s = std::make_shared<Sprite>();
    s->get_graphics().beginFill(0xFF0000);
    s->get_graphics().drawRect(3, 3, 2, 2);
    s->set_filters({std::make_shared<Outline>()});
    hs.stage().addChild(s);
    hs.step();
    EXPECT_EQ(hs.pixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(hs.pixel(2, 2), 0xFF00FF00u);
    EXPECT_EQ(hs.pixel(5, 5), 0xFF00FF00u);
    EXPECT_EQ(hs.pixel(6, 6), 0xFFFFFFFFu);
    s->set_filters({});
    hs.step();
    EXPECT_EQ(hs.pixel(2, 2), 0xFFFFFFFFu);
}

namespace {
// Writes each pixel's texture position in the sheet as its colour (red = x, green = y).
struct Coordinates : Shader {
    void apply(const FilterImage& source, int fx, int fy, FilterImage& out) override {
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                uint32_t seen = source.at(fx + x, fy + y) & 0xFF;
                out.at(x, y) = 0xFF000000u | (uint32_t(fx + x) << 16) | (uint32_t(fy + y) << 8) | seen;
            }
    }
};
}  // namespace

TEST(Graphics, TileShaderSeesItsFrameInsideTheWholeSheet) {
    HeadlessStage hs(4, 2, 0);
    auto sheet = std::make_shared<BitmapData>(8, 4, true, 0xFF000007);
    auto ts = std::make_shared<Tileset>(sheet);
    ts->addRect(Rectangle(0, 0, 2, 2));
    int id = ts->addRect(Rectangle(5, 2, 2, 2));
    auto map = std::make_shared<Tilemap>(4, 2, ts);
    auto tile = std::make_shared<Tile>(id, 1, 0);
    tile->shader = std::make_shared<Coordinates>();
    map->addTile(tile);
    hs.stage().addChild(map);
    hs.step();
    EXPECT_EQ(hs.pixel(1, 0), 0xFF050207u);
    EXPECT_EQ(hs.pixel(2, 1), 0xFF060307u);
    EXPECT_EQ(hs.pixel(0, 0), 0xFF000000u);

    // The same effect as a filter on a display object: coordinates start at the image's corner.
    auto bmp = std::make_shared<Bitmap>(std::make_shared<BitmapData>(2, 2, true, 0xFF000001));
    bmp->set_x(2);
    bmp->set_filters({std::make_shared<ShaderFilter>(std::make_shared<Coordinates>())});
    hs.stage().addChild(bmp);
    hs.step();
    EXPECT_EQ(hs.pixel(3, 1), 0xFF010101u);
}
