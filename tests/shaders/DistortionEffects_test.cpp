// Effects that move where each pixel reads from, or lay a pattern over it.
// Expectations follow the formulas in double precision with the reference read.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "EffectTestImage.h"
#include "shaders/DotScreen.h"
#include "shaders/Hexagonate.h"
#include "shaders/Pixelated.h"
#include "shaders/Shockwave.h"
#include "shaders/ViewContext.h"
#include "shaders/Wavy.h"

namespace shaders::test {
namespace {

// Every output pixel equals the texel that the formula reads for its texture
// coordinate. A coordinate within float rounding of a texel border may land on
// either side.
void expectReads(const Image& src, const Image& out, const std::function<std::pair<double, double>(double, double)>& at) {
    int wrong = 0;
    // Far smaller than a texel of these pictures (1/41 is about 0.024), so it forgives rounding at
    // a border but not a read from the wrong place.
    const double e = 1e-5;
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const auto [u, v] = at(src.u(x), src.v(y));
            bool ok = false;
            for (double du : {0.0, -e, e})
                for (double dv : {0.0, -e, e}) ok = ok || near(out.at(x, y), src.read(u + du, v + dv), 0.0);
            // The counter rises for each wrong pixel, but messages stop after five; the check at
            // the end still reports the full count.
            if (!ok && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " should read (" << u << ", " << v << ")";
        }
    EXPECT_EQ(wrong, 0);
}

TEST(Pixelated, CellsReadTheirLowCorner) {
    // 150 gives 10 columns and 15 rows: cells of 2.3 x 2.47 pixels here.
    Image src = ramp(23, 37);
    src.at(1, 1) = argb(255, 255, 255, 255);  // inside the first cell, off its corner
    Pixelated pix(150);
    const Image out = applyTo(pix, src);
    expectReads(src, out, [](double u, double v) {
        const double dx = 15.0 / 150, dy = 10.0 / 150;
        // Rounds down to the cell's low corner: with dx = 0.1, a u of 0.37 reads at 0.3.
        return std::pair{dx * std::floor(u / dx), dy * std::floor(v / dy)};
    });
    // Counting starts at 1 because n cells have n - 1 changes between them. This relies on
    // neighbouring cells of the ramp differing in colour.
    int columns = 1, rows = 1;
    for (int x = 1; x < 23; ++x) columns += out.at(x, 0) != out.at(x - 1, 0);
    for (int y = 1; y < 37; ++y) rows += out.at(0, y) != out.at(0, y - 1);
    EXPECT_EQ(columns, 10);
    EXPECT_EQ(rows, 15);
    for (uint32_t p : out.px) EXPECT_NE(p, argb(255, 255, 255, 255)) << "the one-pixel feature disappears";
}

TEST(Hexagonate, EveryPixelReadsItsHexagonCentre) {
    struct Case {
        double scale, cx, cy, tw, th;
    };
    const Image src = ramp(24, 18);
    // Scale and centre are measured in texSize units. The second case declares twice the real
    // size, so its scale of 2.5 spans 1.25 real pixels.
    for (const Case& c : {Case{3.1, 0.3, 0.2, 24, 18}, Case{2.5, 5, 3, 48, 36}, Case{7.3, 0, 0, 24, 18}}) {
        SCOPED_TRACE(c.scale);
        Hexagonate hex(c.scale);
        hex.center.value = {c.cx, c.cy};
        hex.texSize.value = {c.tw, c.th};
        const Image out = applyTo(hex, src);
        int wrong = 0;
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                // Half the square root of 3, the distance between rows of hexagon centres when
                // centres in a row are 1 apart.
                const double k = 0.866025404;
                // Moves into a skewed grid in which hexagon centres have whole-number coordinates.
                // The order matters: the shift of tx needs ty already divided by k.
                double tx = (src.u(x) * c.tw - c.cx) / c.scale, ty = (src.v(y) * c.th - c.cy) / c.scale;
                ty /= k;
                tx -= ty * 0.5;
                const double fx = std::floor(tx), fy = std::floor(ty), ex = std::ceil(tx), ey = std::ceil(ty);
                // The cell's diagonal splits it into two triangles that share the corners (ex, fy)
                // and (fx, ey); this picks the third. A point at (0.3, 0.4) in the cell sums to
                // 0.7 and takes the low corner, (0.8, 0.6) sums to 1.4 and takes the high one.
                const bool low = tx + ty - fx - fy < 1;
                const double cand[3][2] = {{low ? fx : ex, low ? fy : ey}, {ex, fy}, {fx, ey}};
                double dist[3];
                // With the third coordinate 1 - tx - ty included, this length is the true distance
                // times the square root of 2, so comparing candidates gives the right nearest
                // centre despite the skew.
                for (int i = 0; i < 3; ++i)
                    dist[i] = std::hypot(tx - cand[i][0], ty - cand[i][1],
                                         (1 - tx - ty) - (1 - cand[i][0] - cand[i][1]));
                const double best = std::min({dist[0], dist[1], dist[2]});
                // The nearest lattice point; a pixel on a hexagon's border may take either side.
                bool ok = false;
                for (int i = 0; i < 3; ++i) {
                    if (dist[i] > best + 1e-6) continue;
                    // Undoes the skew, then the scale and centre, to get back to a texture
                    // coordinate.
                    const double qx = cand[i][0] + cand[i][1] * 0.5, qy = cand[i][1] * k;
                    const double u = qx * c.scale / c.tw + c.cx / c.tw, v = qy * c.scale / c.th + c.cy / c.th;
                    for (double du : {0.0, -1e-5, 1e-5})
                        for (double dv : {0.0, -1e-5, 1e-5}) ok = ok || near(out.at(x, y), src.read(u + du, v + dv), 0);
                }
                if (!ok && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0);
    }
    // Hexagons of no size leave the picture unchanged.
    Hexagonate none(0);
    // The formula above divides by the scale, so size 0 is checked directly against the source.
    EXPECT_EQ(applyTo(none, src).px, src.px);
}

TEST(DotScreen, GreyAgainstARotatedDotGrid) {
    Image src = ramp(10, 8);
    src.at(3, 3) = 0;  // a transparent texel comes out black with alpha 0
    // Mid-grey gives 0.502 * 10 - 5, about 0.02, so the dot pattern alone decides this pixel.
    src.at(4, 3) = argb(255, 128, 128, 128);
    for (double angle : {4.5, 0.3}) {
        DotScreen dots(3, angle);
        const Image out = applyTo(dots, src);
        EXPECT_EQ(out.at(3, 3), 0u);
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                // The grid is laid over a fixed 400 units per picture side, so it does not depend
                // on the pixel size.
                const double tx = src.u(x) * 400, ty = src.v(y) * 400;
                const double sc = std::numbers::pi / 3, s = std::sin(angle), k = std::cos(angle);
                const double pattern = std::sin((k * tx - s * ty) * sc) * std::sin((s * tx + k * ty) * sc) * 4;
                const Colour c = toColour(src.at(x, y));
                // The pattern lies between -4 and 4. A mean of 0 therefore ends at -1 or less and
                // stays black, and a mean of 1 ends at 1 or more and stays white.
                const double g = (c.r + c.g + c.b) / 3 * 10 - 5 + pattern;
                EXPECT_TRUE(near(out.at(x, y), {g, g, g, c.a}, 1.5)) << x << "," << y;
            }
    }
}

TEST(Wavy, SwaysAlongTheDiagonalFromTheFirstFrame) {
    const Image src = ramp(40, 30);
    for (double t : {0.0, 1.3}) {
        SCOPED_TRACE(t);
        Wavy wavy(10, 10, 0.05);
        wavy.uTime.value = {t};
        const Image out = applyTo(wavy, src);
        expectReads(src, out, [t](double u, double v) {
            // One offset is added to both coordinates, hence the diagonal sway. At time 0 and
            // distance 0.5 from the origin it is 0.05 * sin(5), about -0.048, or nearly two texels
            // across this picture.
            const double o = 0.05 * std::sin(0.15 * 10 * t + std::hypot(u, v) * 10);
            return std::pair{u + o, v + o};
        });
        if (t == 0.0) {
            EXPECT_NE(out.px, src.px) << "displaced already at time 0";
        }
    }
}

TEST(Shockwave, RingBendsThePictureAndPassesOn) {
    const Image src = ramp(41, 41);
    ViewContext::State view{410, 410, 0, 0};
    // The provider refers to a local variable, so it must not stay installed after the test. The
    // wave works out its centre on construction, 205 / 410 = 0.5, which is why the reset can
    // follow at once, ahead of the assertion that may leave the test early.
    ViewContext::setProvider([&] { return view; });
    Shockwave wave(205, 205);  // the middle of the view
    ViewContext::reset();
    ASSERT_DOUBLE_EQ(wave.center.value[0], 0.5);
    // At 0.05 the ring still covers the centre itself, at 0.25 it has moved clear of it.
    for (double t : {0.05, 0.25}) {
        SCOPED_TRACE(t);
        wave.uTime.value = {t};
        const Image out = applyTo(wave, src);
        expectReads(src, out, [t](double u, double v) {
            const double d = std::hypot(u - 0.5, v - 0.5);
            // Outside the ring a pixel reads itself. Distance 0 is excluded because the direction
            // below divides by d.
            if (d < t - 0.1 || d > t + 0.1 || d == 0) return std::pair{u, v};
            // The weight is 1 in the middle of the ring and 0 at its edges, so the bend fades out
            // without a step. For t = 0.25 and d = 0.3, diff is 0.05, w about 0.43, and the read
            // moves outward by about 0.021, just under one texel.
            const double diff = d - t, w = 1 - std::pow(std::fabs(diff * 10), 0.8);
            return std::pair{u + (u - 0.5) / d * diff * w, v + (v - 0.5) / d * diff * w};
        });
        // The centre texel has no direction to move in and reads itself.
        EXPECT_EQ(out.at(20, 20), src.at(20, 20));
        if (t == 0.25) {
            int moved = 0;
            for (size_t i = 0; i < out.px.size(); ++i) moved += out.px[i] != src.px[i];
            // Makes sure the wave visibly acts, since an effect whose ring missed the picture
            // could otherwise go unnoticed.
            EXPECT_GT(moved, 50);
        }
    }
    // Beyond the farthest corner plus the ring's half-width nothing changes.
    wave.uTime.value = {std::hypot(0.5, 0.5) + 0.11};
    EXPECT_EQ(applyTo(wave, src).px, src.px);
}

}  // namespace
}  // namespace shaders::test
