// Effects drawn by the compositor: as a filter on one display object, and as
// the shader of one tile.

#include <gtest/gtest.h>

#include "EffectTestImage.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/Surface.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"
#include "shaders/GrayScale.h"
#include "shaders/Hq2x.h"
#include "shaders/Invert.h"
#include "shaders/ShaderFilter.h"
#include "shaders/Threshold.h"
#include "util/Log.h"

namespace shaders::test {
namespace {

using display::Bitmap;
using display::BitmapData;

constexpr uint32_t kStage = 0xFF000080u;  // opaque navy, premultiplied = unpremultiplied

std::shared_ptr<BitmapData> bitmapOf(int w, int h, const std::vector<uint32_t>& argbs) {
    auto bd = std::make_shared<BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bd->setPixel32(x, y, argbs[static_cast<size_t>(y) * w + x]);
    return bd;
}

uint32_t inverted(uint32_t opaque) { return (opaque & 0xFF000000u) | (~opaque & 0x00FFFFFFu); }

TEST(EffectAsFilter, ChangesOnlyTheFilteredLayer) {
    auto stage = display::Stage::create(8, 4, kStage & 0xFFFFFF);
    const std::vector<uint32_t> colours = {0xFFFF0000u, 0xFF00FF00u, 0xFF102030u, 0xFFFFFFFFu,
                                           0xFF808080u, 0xFF000000u, 0xFF0000FFu, 0xFF123456u};
    auto layer = std::make_shared<display::Sprite>();
    auto filtered = std::make_shared<Bitmap>(bitmapOf(4, 2, colours));
    layer->addChild(filtered);
    layer->set_x(1);
    layer->set_y(1);
    layer->set_filters({std::make_shared<ShaderFilter>(std::make_shared<Invert>())});
    auto other = std::make_shared<Bitmap>(bitmapOf(2, 1, {0xFFFF0000u, 0xFF00FF00u}));
    other->set_x(6);
    stage->addChild(layer);
    stage->addChild(other);

    display::Surface frame(8, 4);
    stage->render(frame);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            uint32_t want = kStage;
            if (x >= 1 && x < 5 && y >= 1 && y < 3) want = inverted(colours[(y - 1) * 4 + (x - 1)]);
            if (y == 0 && x >= 6) want = x == 6 ? 0xFFFF0000u : 0xFF00FF00u;
            EXPECT_EQ(frame.getPixel32(x, y), want) << x << "," << y;
        }
    // The effect's values are read on every draw.
    auto filter = std::static_pointer_cast<ShaderFilter>(layer->get_filters()[0]);
    auto threshold = std::make_shared<Threshold>(0.4);
    filter->shader = threshold;
    stage->render(frame);
    EXPECT_EQ(frame.getPixel32(1, 1), kStage) << "red is below 0.4: transparent, the stage shows";
    EXPECT_EQ(frame.getPixel32(2, 1), 0xFFFFFFFFu) << "green is above: opaque white";
    threshold->thresh.value = {0.1};
    stage->render(frame);
    EXPECT_EQ(frame.getPixel32(1, 1), 0xFFFFFFFFu);
}

TEST(EffectAsFilter, CoordinatesSpanTheRenderedObjectWithEdgesClamped) {
    // A 3 x 1 object: the box average reads the object's own edge pixels, not
    // the stage around it.
    auto stage = display::Stage::create(5, 3, kStage & 0xFFFFFF);
    auto bmp = std::make_shared<Bitmap>(bitmapOf(3, 1, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}));
    bmp->set_x(1);
    bmp->set_y(1);
    bmp->set_filters({std::make_shared<ShaderFilter>(std::make_shared<Hq2x>())});
    stage->addChild(bmp);
    display::Surface frame(5, 3);
    stage->render(frame);
    const double third = 1.0 / 3;
    EXPECT_TRUE(near(frame.pixel(1, 1), {2 * third, third, 0, 1}));
    EXPECT_TRUE(near(frame.pixel(2, 1), {third, third, third, 1}));
    EXPECT_TRUE(near(frame.pixel(3, 1), {0, third, 2 * third, 1}));
    EXPECT_EQ(frame.getPixel32(0, 1), kStage);
    EXPECT_EQ(frame.getPixel32(2, 0), kStage);
}

TEST(EffectAsFilter, TheObjectsCombinedAlphaIsTheEffectsInput) {
    // One opaque texel (0.8, 0.4, 0.2) per object, drawn over opaque black.
    const uint32_t texel = argb(255, 204, 102, 51);
    const double m = (0.8 + 0.4 + 0.2) / 3;
    auto stage = display::Stage::create(4, 1, 0x000000);
    auto place = [&](const std::shared_ptr<display::DisplayObject>& parent, int x, double alpha,
                     std::vector<std::shared_ptr<display::BitmapFilter>> filters) {
        auto bmp = std::make_shared<Bitmap>(bitmapOf(1, 1, {texel}));
        bmp->set_x(x);
        bmp->set_alpha(alpha);
        bmp->set_filters(std::move(filters));
        std::static_pointer_cast<display::Sprite>(parent)->addChild(bmp);
    };
    auto grey = [] { return std::make_shared<ShaderFilter>(std::make_shared<GrayScale>()); };
    auto negate = [] { return std::make_shared<ShaderFilter>(std::make_shared<Invert>()); };
    auto root = std::make_shared<display::Sprite>();
    auto half = std::make_shared<display::Sprite>();
    half->set_alpha(0.5);
    stage->addChild(root);
    stage->addChild(half);
    place(root, 0, 0.5, {grey()});     // the effect applies alpha twice, nothing after it
    place(root, 1, 0.25, {negate()});  // the effect ignores alpha; the draw applies it
    place(half, 2, 1, {grey()});       // the parent's alpha is part of the object's
    place(root, 3, 0.5, {negate(), grey()});  // the first effect that takes the alpha gets it
    display::Surface frame(4, 1);
    stage->render(frame);
    EXPECT_TRUE(near(frame.pixel(0, 0), {0.25 * m, 0.25 * m, 0.25 * m, 1}));
    EXPECT_TRUE(near(frame.pixel(1, 0), {0.25 * 0.2, 0.25 * 0.6, 0.25 * 0.8, 1}));
    EXPECT_TRUE(near(frame.pixel(2, 0), {0.25 * m, 0.25 * m, 0.25 * m, 1}));
    const double mi = (0.2 + 0.6 + 0.8) / 3;
    EXPECT_TRUE(near(frame.pixel(3, 0), {0.25 * mi, 0.25 * mi, 0.25 * mi, 1}));
}

TEST(EffectAsTileShader, RunsOverTheFrameWithSheetCoordinates) {
    // A 4 x 2 sheet: frame 0 is the left half (white), frame 1 the right half (black).
    std::vector<uint32_t> sheetPx(8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) sheetPx[y * 4 + x] = x < 2 ? 0xFFFFFFFFu : 0xFF000000u;
    auto tileset = std::make_shared<display::Tileset>(
        bitmapOf(4, 2, sheetPx), std::vector<display::Rectangle>{{0, 0, 2, 2}, {2, 0, 2, 2}});
    auto map = std::make_shared<display::Tilemap>(6, 2, tileset, false);
    auto boxed = std::make_shared<display::Tile>(1, 0, 0);
    boxed->shader = std::make_shared<Hq2x>();
    auto negated = std::make_shared<display::Tile>(1, 2, 0);
    negated->shader = std::make_shared<Invert>();
    auto plain = std::make_shared<display::Tile>(1, 4, 0);
    map->addTile(boxed);
    map->addTile(negated);
    map->addTile(plain);
    auto stage = display::Stage::create(6, 2, kStage & 0xFFFFFF);
    stage->addChild(map);
    display::Surface frame(6, 2);
    stage->render(frame);
    // The frame's left column reads the white column beside it in the sheet:
    // 3 of 9 texels white. The right column is at the sheet's edge: all black.
    for (int y = 0; y < 2; ++y) {
        EXPECT_TRUE(near(frame.pixel(0, y), {1.0 / 3, 1.0 / 3, 1.0 / 3, 1})) << y;
        EXPECT_EQ(frame.getPixel32(1, y), 0xFF000000u);
        EXPECT_EQ(frame.getPixel32(2, y), 0xFFFFFFFFu);
        EXPECT_EQ(frame.getPixel32(3, y), 0xFFFFFFFFu);
        EXPECT_EQ(frame.getPixel32(4, y), 0xFF000000u) << "a tile without a shader is untouched";
    }
}

TEST(EffectAsTileShader, TheTilesAlphaAndColourTransformAreTheEffectsInputs) {
    // One opaque texel (0.8, 0.4, 0.2) drawn by three tiles over opaque black.
    auto tileset = std::make_shared<display::Tileset>(bitmapOf(1, 1, {argb(255, 204, 102, 51)}),
                                                      std::vector<display::Rectangle>{{0, 0, 1, 1}});
    auto map = std::make_shared<display::Tilemap>(3, 1, tileset, false);
    auto grey = std::make_shared<display::Tile>(0, 0, 0);
    grey->shader = std::make_shared<GrayScale>();
    grey->alpha = 0.5;
    auto negated = std::make_shared<display::Tile>(0, 1, 0);
    negated->shader = std::make_shared<Invert>();
    negated->alpha = 0.25;
    auto tinted = std::make_shared<display::Tile>(0, 2, 0);
    tinted->shader = std::make_shared<GrayScale>();
    tinted->colorTransform = display::ColorTransform(0, 0, 0, 1, 255, 0, 0, 0);  // flat red
    for (auto& t : {grey, negated, tinted}) map->addTile(t);
    auto stage = display::Stage::create(3, 1, 0x000000);
    stage->addChild(map);
    display::Surface frame(3, 1);
    stage->render(frame);
    // Grey: the alpha darkens once inside the plain rule and once more after
    // greying: 0.25 x mean(0.8, 0.4, 0.2) over black.
    const double m = (0.8 + 0.4 + 0.2) / 3;
    EXPECT_TRUE(near(frame.pixel(0, 0), {0.25 * m, 0.25 * m, 0.25 * m, 1}));
    // Invert does not read the alpha: the tile shows at full strength.
    EXPECT_TRUE(near(frame.pixel(1, 0), {0.2, 0.6, 0.8, 1}));
    // The colour transform is applied inside the effect, before greying.
    EXPECT_TRUE(near(frame.pixel(2, 0), {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}));
}

TEST(EffectAsDisplayShader, ValuesWrittenThroughTheDisplayLayerTakeEffectOnDraw) {
    auto threshold = std::make_shared<Threshold>();
    display::Shader& base = *threshold;
    base.setParameter("thresh", {0.9f});
    base.setParameter("center", {1, 2});
    const Image src(1, 1, argb(255, 204, 204, 204));  // luminance 0.8
    Image out(1, 1, 7);
    display::FilterImage whole{const_cast<uint32_t*>(src.px.data()), 1, 1, 1};
    display::FilterImage target{out.px.data(), 1, 1, 1};
    util::log::Capture cap;
    base.apply(whole, 0, 0, target);
    EXPECT_EQ(out.at(0, 0), 0u) << "below 0.9";
    EXPECT_FLOAT_EQ(threshold->thresh.at(0), 0.9f);
    EXPECT_TRUE(cap.contains("Threshold has no parameter center"));
}

}  // namespace
}  // namespace shaders::test
