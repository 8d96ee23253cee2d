// Screen imitations and blurs. Expectations follow the formulas in double
// precision, except the hash noise, which is computed in single precision as the
// programs compute it (its last digits decide the whole value).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EffectTestImage.h"
#include "shaders/Blur.h"
#include "shaders/FilmShader.h"
#include "shaders/Glitch.h"
#include "shaders/Hq2x.h"
#include "shaders/Scanline.h"

namespace shaders::test {
namespace {

// A picture with transparent and half-transparent texels.
Image mixed(int w, int h) {
    // Needs a width of at least 3 and a height of at least 2 for the fixed texels to exist. The
    // values are premultiplied, so no colour channel exceeds its alpha: 100 under 128, 60 under
    // 64.
    Image img = ramp(w, h);
    img.at(1, 1) = 0;
    img.at(2, 1) = argb(128, 100, 20, 60);
    img.at(w - 1, h - 1) = argb(64, 10, 60, 0);
    return img;
}

// Pixel centre as a texture coordinate, like Image::u and Image::v but rounded in float at each
// step, because the noise formulas need the same last bits as the effect.
float uvF(int i, int n) { return (static_cast<float>(i) + 0.5f) / static_cast<float>(n); }

TEST(FilmShader, GrainAndLinesBlendByNoiseIntensity) {
    const Image src = mixed(7, 6);
    // Without noise intensity the picture is unchanged, whatever the lines.
    FilmShader plain(0, 0.9, 400, false);
    plain.uTime.value = {3.7};
    EXPECT_EQ(applyTo(plain, src).px, src.px);

    for (bool grey : {false, true}) {
        FilmShader film(0.8, 0.3, 40, grey);
        const float t = 0.7f;
        film.uTime.value = {t};
        const Image out = applyTo(film, src);
        EXPECT_EQ(out.at(1, 1), 0u) << "transparent stays transparent";
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                const Colour c = toColour(src.at(x, y));
                if (c.a == 0) continue;
                // Float literals and arguments select the float overload of std::sin. With the
                // factor of 43758, an error of 1e-7 in the sine already moves the noise by about
                // 0.004, and near a whole number it flips the fraction from almost 1 to 0.
                const float nf = std::sin((uvF(x, 7) + t) * 12.9898f + (uvF(y, 6) + t) * 78.233f) * 43758.5453f;
                const double n = nf - std::floor(nf);
                const double v = src.v(y), grain = clamp01(0.1 + n);
                const double a = std::sin(v * 40), b = std::cos(v * 40);
                // Red and blue share the sine lines while green takes the cosine, so the line
                // pattern is tinted rather than grey.
                const double line[3] = {a, b, a}, in[3] = {c.r, c.g, c.b};
                double r[3];
                for (int i = 0; i < 3; ++i) {
                    const double full = in[i] + in[i] * grain + in[i] * line[i] * 0.3;
                    // Blends from the source towards the full effect. A source of 0.4 whose full
                    // value is 0.7 gives 0.4 + 0.8 * 0.3 = 0.64.
                    r[i] = in[i] + 0.8 * (full - in[i]);
                }
                // The right side is evaluated before the assignments, so all three channels get
                // the grey of the blended colour. The weights add up to 1.
                if (grey) r[0] = r[1] = r[2] = 0.3 * r[0] + 0.59 * r[1] + 0.11 * r[2];
                EXPECT_TRUE(near(out.at(x, y), {r[0], r[1], r[2], c.a})) << x << "," << y;
            }
    }
}

// The grain multiplies a sine by tens of thousands, so its last bit shows: the
// grain is the C library's single-precision sine, bit for bit, at any time.
TEST(FilmShader, GrainIsTheLibrarySineBitForBit) {
    const Image src = mixed(97, 61);
    for (float t : {0.7f, 37.25f, 4321.125f}) {
        SCOPED_TRACE(t);
        FilmShader film(1, 0.3, 40, false);
        film.uTime.value = {t};
        const Image out = applyTo(film, src);
        // Mismatches are counted, so a wrong sine gives one failure with a total instead of up to
        // 5917 messages.
        int wrong = 0;
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                const Rgba c = unpack(src.at(x, y));
                const float v = uvF(y, src.height);
                const float h = std::sin((uvF(x, src.width) + t) * 12.9898f + (v + t) * 78.233f) * 43758.5453f;
                const float g = std::min(std::max(0.1f + (h - std::floor(h)), 0.0f), 1.0f);
                const float la = std::sin(v * 40.0f) * 0.3f, lb = std::cos(v * 40.0f) * 0.3f;
                const float ni = 1.0f;  // blended in full, as the effect computes it
                const float r = c.r + c.r * g + c.r * la, gr = c.g + c.g * g + c.g * lb, b = c.b + c.b * g + c.b * la;
                // The blend stays in the formula even at 1, because c.r + (r - c.r) in float can
                // differ from r in the last bit.
                const Rgba want{c.r + ni * (r - c.r), c.g + ni * (gr - c.g), c.b + ni * (b - c.b), c.a};
                // Compares whole packed pixels with no tolerance. A texel with zero alpha must
                // come out as 0, whatever its grain.
                wrong += out.at(x, y) != (c.a == 0.0f ? 0u : pack(want));
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Scanline, CurvedTubeWithSineLines) {
    const Image src = mixed(15, 11);
    for (double curve : {0.5, 2.0, 6.0, 1e6}) {  // 1e6: not bent
        SCOPED_TRACE(curve);
        Scanline scan(3, curve);
        const Image out = applyTo(scan, src);
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                double qx = (src.u(x) - 0.5) * 2, qy = (src.v(y) - 0.5) * 2;
                qx *= 1 + std::pow(std::fabs(qy) / curve, 2);
                // The vertical bend uses the already bent qx, so these two steps can't be swapped.
                // With curve 2 and both at 0.8, qx becomes 0.8 * 1.16 = 0.928, then qy becomes 0.8
                // * (1 + 0.464^2), about 0.972.
                qy *= 1 + std::pow(std::fabs(qx) / curve, 2);
                const double fu = qx / 2 + 0.5, fv = qy / 2 + 0.5;
                // Transparency is decided by the texel the bent coordinate lands on, not by the
                // one at (x, y). Coordinates pushed past the border read the edge texel.
                Colour c = src.read(fu, fv);
                if (c.a == 0) {
                    EXPECT_EQ(out.at(x, y), 0u);
                    continue;
                }
                double s = std::sin(fv * 3 * 3.14159 * 2);
                // Maps the sine from -1..1 to 0.1..1. After the fourth root the brightness lies
                // between about 0.56 and 1, so dark lines never reach black.
                s = (s * 0.5 + 0.5) * 0.9 + 0.1;
                const double k = std::pow(s, 0.25);
                EXPECT_TRUE(near(out.at(x, y), {c.r * k, c.g * k, c.b * k, c.a})) << x << "," << y;
            }
    }
    // However strong the bend, the centre reads the centre texel.
    Scanline strong(3, 0.5);
    // Both sizes are odd, so pixel (7, 5) has its centre at exactly (0.5, 0.5). There qx and qy
    // are 0, and no curve value can move the read.
    const Image bent = applyTo(strong, src);
    const Colour centre = toColour(src.at(7, 5));
    const double k = std::pow((std::sin(0.5 * 3 * 3.14159 * 2) * 0.5 + 0.5) * 0.9 + 0.1, 0.25);
    EXPECT_TRUE(near(bent.at(7, 5), {centre.r * k, centre.g * k, centre.b * k, centre.a}));
}

// Repeatable noise: the fractional part of a large scaled sine, kept in float because its low
// digits decide the result. A seed of 0 gives 0.
float glitchRandom(float s) {
    const float x = 543.2543f * std::sin(s * 3525.46f + s * -54.3415f);
    return x - std::floor(x);
}

TEST(Glitch, BandsShiftWithARedBlueSplitWhenThePeriodShakes) {
    const Image src = ramp(32, 12);
    // Never shakes at rate 0.
    Glitch calm(0.5, 0, 5, 4, 0.1);
    for (double t : {0.0, 0.3, 1.9}) {
        calm.uTime.value = {t};
        EXPECT_EQ(applyTo(calm, src).px, src.px);
    }
    for (double split : {0.0, 0.1}) {
        SCOPED_TRACE(split);
        Glitch glitch(0.5, 1.5, 5, 4, split);  // a rate above 1 shakes in every period
        const float t = 0.45f;
        glitch.uTime.value = {t};
        const Image out = applyTo(glitch, src);
        EXPECT_NE(out.px, src.px);
        for (int y = 0; y < src.height; ++y) {
            // Splits the height into 4 bands of three rows: rows 0 to 2 give 0, rows 3 to 5 give
            // 0.25. Rows of one band share a seed and so move together.
            const float band = std::floor(uvF(y, 12) * 4.0f) / 4.0f;
            // Centres the noise on zero and scales it by the shake power of 0.5, so a band moves
            // by at most a quarter of the width, 8 of the 32 texels.
            const double fu0 = (glitchRandom(band + t) - 0.5) * 0.5;
            for (int x = 0; x < src.width; ++x) {
                const double fu = src.u(x) + fu0, v = src.v(y);
                Colour want = src.read(fu, v);
                if (split > 0) {
                    // Red is read to the right of the shifted position and blue to the left, while
                    // green and alpha stay. A split of 0.1 is 3.2 texels here.
                    want.r = src.read(fu + split, v).r;
                    want.b = src.read(fu - split, v).b;
                }
                // A shifted read can land almost on a texel border, where float and double may
                // floor to different columns. The reads 1e-5 to either side cover that case, and
                // only without a split. The match itself has to be exact.
                const Colour alt = src.read(fu + 1e-5, v), alt2 = src.read(fu - 1e-5, v);
                EXPECT_TRUE(near(out.at(x, y), want, 0) || (split == 0 && (near(out.at(x, y), alt, 0) ||
                                                                            near(out.at(x, y), alt2, 0))))
                    << x << "," << y;
            }
        }
    }
}

TEST(Hq2x, BoxMeanWithEdgesRepeated) {
    const Image src = mixed(5, 4);
    Hq2x box;
    const Image out = applyTo(box, src);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            Colour sum;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) {
                    // Steps of 1/5 and 1/4 are one texel of the 5 x 4 picture. Starting from texel
                    // centres, each read lands on a centre or is clamped to the edge.
                    const Colour c = src.read(src.u(x) + i / 5.0, src.v(y) + j / 4.0);
                    sum = {sum.r + c.r / 9, sum.g + c.g / 9, sum.b + c.b / 9, sum.a + c.a / 9};
                }
            EXPECT_TRUE(near(out.at(x, y), sum)) << x << "," << y;
        }
    // A corner averages four copies of itself, two of each edge neighbour and the diagonal.
    const Image corner(2, 2, {argb(255, 90, 0, 0), argb(255, 0, 90, 0), argb(255, 0, 0, 90), argb(0, 0, 0, 0)});
    // The diagonal texel is transparent, so eight of the nine samples carry alpha and the result
    // is 8/9.
    EXPECT_TRUE(near(applyTo(box, corner).at(0, 0), {4 * 90 / 255.0 / 9, 2 * 90 / 255.0 / 9, 2 * 90 / 255.0 / 9, 8 / 9.0}));
}

TEST(Blur, GaussianWeightsAtOneOverTextureSize) {
    const Image src = mixed(8, 6);
    // Size 8 steps one texel across and 0.75 down, which still reaches the next row. Size 256
    // stays within the pixel, and size 3 skips about 2.7 columns and two rows.
    for (double size : {8.0, 256.0, 3.0}) {
        SCOPED_TRACE(size);
        Blur blur(size);
        const Image out = applyTo(blur, src);
        const double d = 1 / size;
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                Colour sum;
                double total = 0;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i) {
                        // The centre weighs 1, an edge neighbour about 0.980 and a corner about
                        // 0.961. Dividing by their sum, about 8.764, keeps an even area unchanged.
                        const double w = std::exp(-(i * i) / 50.0) * std::exp(-(j * j) / 50.0);
                        const Colour c = src.read(src.u(x) + i * d, src.v(y) + j * d);
                        sum = {sum.r + w * c.r, sum.g + w * c.g, sum.b + w * c.b, sum.a + w * c.a};
                        total += w;
                    }
                EXPECT_TRUE(near(out.at(x, y), {sum.r / total, sum.g / total, sum.b / total, sum.a / total}))
                    << x << "," << y;
            }
    }
    // At 256 on an 8-pixel picture the neighbours are the pixel itself.
    Blur fine;
    // Exact equality also requires that the weighted mean of nine equal values rounds back to the
    // same 8-bit channel.
    EXPECT_EQ(applyTo(fine, src).px, src.px);
}

}  // namespace
}  // namespace shaders::test
