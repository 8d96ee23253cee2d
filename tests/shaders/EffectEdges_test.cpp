// What every effect shares at the edges: drawing a tile's frame out of a sheet,
// and parameter values whose formulas divide by zero or run off to infinity.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EffectTestImage.h"
#include "shaders/Blur.h"
#include "shaders/DotScreen.h"
#include "shaders/EffectTable.h"
#include "shaders/Glitch.h"
#include "shaders/Hq2x.h"
#include "shaders/Pixelated.h"
#include "shaders/Scanline.h"
#include "shaders/Shockwave.h"

namespace shaders::test {
namespace {

// Texture coordinates and reads belong to the whole sheet, so a frame's
// output is that part of the whole sheet's output (to the last rounding step).
TEST(TileFrame, EveryEffectDrawsItsPartOfTheWholeSheet) {
    const Image sheet = ramp(24, 16);
    for (std::string_view name : EffectTable::names()) {
        SCOPED_TRACE(std::string(name));
        auto effect = EffectTable::create(name);
        effect->setParameter("uTime", {0.35});
        if (name == "glitch") effect->setParameter("shake_rate", {2});
        if (name == "shockwave") effect->setParameter("center", {0.4, 0.5});
        if (name == "pixelize") effect->setParameter("pixelization", {150});
        Image whole(24, 16);
        ASSERT_TRUE(effect->apply(sheet.input(), whole.view()));
        ShaderInput in = sheet.input();
        in.frameX = 16;
        in.frameY = 4;
        in.frameWidth = 8;
        in.frameHeight = 9;
        Image frame(8, 9);
        ASSERT_TRUE(effect->apply(in, frame.view()));
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_TRUE(near(frame.at(x, y), toColour(whole.at(16 + x, 4 + y)))) << x << "," << y;
    }
}

TEST(TileFrame, NeighbourReadsSeeTheRestOfTheSheet) {
    // A 2 x 2 frame at (1, 1) of a 4 x 4 sheet whose border is white and inside black.
    Image sheet(4, 4, argb(255, 255, 255, 255));
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) sheet.at(x, y) = argb(255, 0, 0, 0);
    ShaderInput in = sheet.input();
    in.frameX = in.frameY = 1;
    in.frameWidth = in.frameHeight = 2;
    Hq2x box;
    Image out(2, 2);
    ASSERT_TRUE(box.apply(in, out.view()));
    // Five of the nine texels around each frame corner are the sheet's white border.
    for (uint32_t p : out.px) EXPECT_TRUE(near(p, {5 / 9.0, 5 / 9.0, 5 / 9.0, 1}));
}

TEST(UndefinedParameters, ZeroSizesGiveTheirLimits) {
    const Image src = ramp(12, 10);
    {
        Pixelated one(0);  // a single endless cell: its corner everywhere
        for (uint32_t p : applyTo(one, src).px) EXPECT_EQ(p, src.at(0, 0));
    }
    {
        Blur far(0);  // endlessly far neighbours: the centre and the edges
        const Image out = applyTo(far, src);
        const double g = std::exp(-1 / 50.0), total = 1 + 4 * g + 4 * g * g;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                auto c = [&](int cx, int cy) { return toColour(src.at(cx, cy)); };
                const Colour centre = c(x, y), l = c(0, y), r = c(11, y), t = c(x, 0), b = c(x, 9);
                const Colour k[4] = {c(0, 0), c(11, 0), c(0, 9), c(11, 9)};
                auto mix = [&](double Colour::*ch) {
                    return (centre.*ch + g * (l.*ch + r.*ch + t.*ch + b.*ch) +
                            g * g * (k[0].*ch + k[1].*ch + k[2].*ch + k[3].*ch)) / total;
                };
                EXPECT_TRUE(near(out.at(x, y), {mix(&Colour::r), mix(&Colour::g), mix(&Colour::b), 1}));
            }
    }
    {
        DotScreen noDots(0);  // no dot pattern: the plain grey contrast
        const Image out = applyTo(noDots, src);
        for (int i : {0, 37, 119}) {
            const Colour c = toColour(src.px[i]);
            const double g = (c.r + c.g + c.b) / 3 * 10 - 5;
            EXPECT_TRUE(near(out.px[i], {g, g, g, 1}));
        }
    }
    {
        Glitch oneBand(0.5, 2, 5, 0, 0);  // no bands: every row moves alike
        oneBand.uTime.value = {0.3};
        const Image out = applyTo(oneBand, src);
        EXPECT_NE(out.px, src.px);
        for (int y = 1; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                // Same shift on every row: each row's output texel comes from the same column.
                int from0 = -1, fromY = -1;
                for (int c = 0; c < 12; ++c) {
                    if (src.at(c, 0) == out.at(x, 0)) from0 = c;
                    if (src.at(c, y) == out.at(x, y)) fromY = c;
                }
                EXPECT_EQ(from0, fromY);
            }
    }
    {
        Scanline flat(100, 0);  // the strongest bend: the centre still reads itself
        const Image odd = ramp(11, 9);
        EXPECT_EQ(applyTo(flat, odd).at(5, 4) >> 24, 255u);
    }
}

TEST(UndefinedParameters, NoValueMakesAnEffectReadOutsideTheSheet) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Image sheet = ramp(9, 7);
    ShaderInput in = sheet.input();
    in.frameX = 2;
    in.frameY = 1;
    in.frameWidth = 5;
    in.frameHeight = 4;
    for (std::string_view name : EffectTable::names()) {
        auto effect = EffectTable::create(name);
        for (ShaderParameter* p : effect->parameters()) {
            if (p->isImageInput()) continue;
            for (double v : {0.0, -0.0, nan, inf, -inf, -1.0, 1e30, 1e-30}) {
                SCOPED_TRACE(std::string(name) + " " + p->name() + " " + std::to_string(v));
                const std::vector<double> before = p->value;
                p->value.assign(static_cast<size_t>(std::max(1, p->components())), v);
                Image out(5, 4, 0x12345678u);
                ASSERT_TRUE(effect->apply(in, out.view()));
                // Every output pixel was written (the filler never survives).
                for (uint32_t px : out.px) ASSERT_NE(px, 0x12345678u);
                p->value = before;
            }
        }
    }
}

}  // namespace
}  // namespace shaders::test
