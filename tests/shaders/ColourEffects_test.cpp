// Effects that recolour each pixel from that pixel alone. Expectations follow
// the formulas on double-precision colours.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "EffectTestImage.h"
#include "shaders/Calibration.h"
#include "shaders/GrayScale.h"
#include "shaders/HueShift.h"
#include "shaders/Invert.h"
#include "shaders/Threshold.h"

namespace shaders::test {
namespace {

// Opaque white, transparent, half-transparent orange, opaque dark teal.
Image quad() {
    // Colours are stored premultiplied, so no channel may exceed its alpha: the orange's red of
    // 120 at alpha 128 stands for about 0.94 of full red. Pixels run row by row, which puts orange
    // at (0, 1) and teal at (1, 1).
    return Image(2, 2, {argb(255, 255, 255, 255), argb(0, 0, 0, 0), argb(128, 120, 60, 10), argb(255, 20, 90, 110)});
}

// The formula receives the premultiplied source colour in the range 0 to 1 and returns the
// expected premultiplied result for the same position.
void expectEach(const Image& src, const Image& out, const std::function<Colour(Colour)>& formula) {
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            EXPECT_TRUE(near(out.at(x, y), formula(toColour(src.at(x, y))))) << "pixel " << x << "," << y;
}

TEST(Invert, NegativeOfPremultipliedChannelsScaledByAlpha) {
    Invert invert;
    const Image src = quad();
    const Image out = applyTo(invert, src);
    EXPECT_EQ(out.at(0, 0), argb(255, 0, 0, 0)) << "opaque white becomes opaque black";
    EXPECT_EQ(out.at(1, 0), 0u) << "transparent stays transparent black";
    // The premultiplied channel is subtracted from 1, not from alpha. For the orange's red that is
    // (1 - 120/255) * 128/255, about 0.266; subtracting from alpha would give about 0.031.
    expectEach(src, out, [](Colour c) { return Colour{(1 - c.r) * c.a, (1 - c.g) * c.a, (1 - c.b) * c.a, c.a}; });
}

TEST(GrayScale, MeanOfChannelsWithAlphaAppliedTwice) {
    GrayScale grey;
    const Image src = quad();
    const Image asFilter = applyTo(grey, src);
    expectEach(src, asFilter, [](Colour c) {
        const double m = (c.r + c.g + c.b) / 3;
        return Colour{m, m, m, c.a};
    });
    // On a half-transparent tile the tile's alpha darkens it twice.
    ShaderInput in = src.input();
    // Half before greying and half after it make the factor 0.25 below, on alpha as well as on the
    // colours. The same input is reused further down, so that factor stays.
    in.alpha = 0.5f;
    Image out(2, 2);
    ASSERT_TRUE(grey.apply(in, out.view()));
    expectEach(src, out, [](Colour c) {
        const double m = (c.r + c.g + c.b) / 3 * 0.25;
        return Colour{m, m, m, c.a * 0.25};
    });
    // A colour transform works on the un-premultiplied colour, its alpha multiplier ignored.
    in.hasColorTransform = true;
    // Red is removed before the mean is taken, but the sum is still divided by 3.
    in.colorMultiplier[0] = 0;
    // Were this multiplier applied, the result would be ten times fainter than expected.
    in.colorMultiplier[3] = 0.1f;
    ASSERT_TRUE(grey.apply(in, out.view()));
    expectEach(src, out, [](Colour c) {
        // The next line divides by alpha, so a transparent pixel has to leave first.
        if (c.a == 0) return Colour{};
        const double m = (0 + c.g / c.a + c.b / c.a) / 3 * c.a * 0.25;
        return Colour{m, m, m, c.a * 0.25};
    });
}

// Thresholds 0.27 and 0.29 lie on either side of the orange's 0.2712, and 1.0 against 1.01 shows
// that equality counts as white. At 0.5 the orange must vanish: unpremultiplied, its luminance
// would be about 0.54 and it would pass.
TEST(Threshold, OpaqueWhiteAtOrAboveTransparentBelow) {
    struct Case {
        double thresh;
        std::vector<uint32_t> want;
    };
    const uint32_t W = 0xFFFFFFFFu;
    // Luminances: 1, 0, ~0.2712 (premultiplied), ~0.3002.
    const std::vector<Case> cases = {
        {0.5, {W, 0, 0, 0}},
        {0.29, {W, 0, 0, W}},
        {0.27, {W, 0, W, W}},
        {0.0, {W, W, W, W}},   // transparent pixels too
        {-1.0, {W, W, W, W}},
        {1.0, {W, 0, 0, 0}},
        {1.01, {0, 0, 0, 0}},
    };
    const Image src = quad();
    for (const Case& c : cases) {
        Threshold t(c.thresh);
        // Results are either full white or zero, so they are compared exactly, without a
        // tolerance.
        EXPECT_EQ(applyTo(t, src).px, c.want) << "thresh " << c.thresh;
    }
}

TEST(HueShift, RotatesAboutTheGreyAxis) {
    const Image red(1, 1, argb(255, 255, 0, 0));
    // The shift is a fraction of a full turn, so a third takes red to green.
    HueShift third(1.0 / 3);
    // About (-0.034, 0.949, -0.017) before the store clamps it.
    EXPECT_TRUE(near(applyTo(third, red).at(0, 0), {0, 0.949, 0, 1}));
    // The default shift is half a turn, which takes red to cyan.
    HueShift half;
    EXPECT_TRUE(near(applyTo(half, red).at(0, 0), {0, 0.62, 0.62, 1}, 1.5));

    const Image src = quad();
    for (double shift : {0.0, 0.2, 0.75}) {
        HueShift h(shift);
        expectEach(src, applyTo(h, src), [shift](Colour c) {
            const double k = 0.55735, th = shift * 6.2832;
            const double d = k * (c.r + c.g + c.b);
            const double p = k * d;
            // Here p is the part of the colour along the grey axis, u is what remains, and v is
            // the axis crossed with u. Turning mixes u and v and adds p back; with shift 0 the
            // source colour returns.
            const double u[3] = {c.r - p, c.g - p, c.b - p};
            const double v[3] = {k * (u[2] - u[1]), k * (u[0] - u[2]), k * (u[1] - u[0])};
            return Colour{u[0] * std::cos(th) + v[0] * std::sin(th) + p, u[1] * std::cos(th) + v[1] * std::sin(th) + p,
                          u[2] * std::cos(th) + v[2] * std::sin(th) + p, c.a};
        });
    }
}

TEST(Calibration, SaturationThenContrastThenBrightness) {
    const Image src = quad();
    // Arguments are brightness, contrast, saturation. These neutral values must return the exact
    // source pixels.
    Calibration identity(0, 1, 1);
    EXPECT_EQ(applyTo(identity, src).px, src.px);

    struct Case {
        double b, k, s;
    };
    for (const Case& p : {Case{0.15, 1.2, 1.5}, Case{0, 1, 0}, Case{-0.2, 0.5, 2}}) {
        Calibration cal(p.b, p.k, p.s);
        expectEach(src, applyTo(cal, src), [p](Colour c) {
            const double y = 0.3086 * c.r + 0.6094 * c.g + 0.0820 * c.b;
            auto channel = [&](double v) {
                // Traced for opaque white with brightness -0.2, contrast 0.5, saturation 2: the
                // weights sum to 1, so saturation leaves 1; contrast gives 0.5 + 0.25 = 0.75;
                // brightness gives 0.55. Adding brightness earlier would let contrast scale it.
                v = p.s * v + (1 - p.s) * y;
                // The pivot is half of alpha, which is mid-grey in premultiplied terms. Scaling
                // this offset and the brightness by alpha keeps transparent pixels at zero.
                v = p.k * v + (1 - p.k) / 2 * c.a;
                return v + p.b * c.a;
            };
            return Colour{channel(c.r), channel(c.g), channel(c.b), c.a};
        });
    }
    // Saturation 0 greys by the weights; transparent stays transparent black.
    Calibration grey(0, 1, 0);
    const Image out = applyTo(grey, src);
    EXPECT_EQ(out.at(1, 0), 0u);
    const Colour teal = toColour(src.at(1, 1));
    const double y = 0.3086 * teal.r + 0.6094 * teal.g + 0.0820 * teal.b;
    EXPECT_TRUE(near(out.at(1, 1), {y, y, y, 1}));
}

}  // namespace
}  // namespace shaders::test
