/*
 * Follows a bitmap on its way to collision shapes. AlphaIso turns pixel alpha into a field that is
 * negative inside and positive outside, OutlineTracer::trace walks its zero line and returns
 * convex pieces plus any failure texts, and Polygon::create makes shapes of the pieces. Sprites
 * drawn as text supply the bitmaps, and the shared helpers measure how well the pieces cover them
 * and whether the physics can take them. The remaining tests feed simplification and convex
 * cutting directly, including input they must refuse with an error.
 */
#include <gtest/gtest.h>

#include "physics/AlphaIso.h"
#include "physics/Body.h"
#include "physics/OutlineTracer.h"
#include "physics/Polygon.h"
#include "physics/Space.h"

using namespace physics;

namespace {

// A bitmap drawn from rows of text: '#' opaque, '.' transparent, each character
// a block of `scale` x `scale` pixels.
struct Sprite {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    // Rows must be non-empty and of equal length, since the first one sets the width. Clear pixels
    // are white with zero alpha, so a tracer that looked at colour instead of alpha would find the
    // wrong outline.
    Sprite(const std::vector<std::string>& rows, int scale) {
        height = static_cast<int>(rows.size()) * scale;
        width = static_cast<int>(rows[0].size()) * scale;
        pixels.assign(static_cast<size_t>(width * height), 0x00FFFFFF);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (rows[y / scale][x / scale] == '#') pixels[y * width + x] = 0xFF102030;
    }
    PixelView view() const { return PixelView(width, height, pixels.data()); }
    // Alpha is the top byte, and any non-zero value counts as opaque. There is no range check, so
    // callers test x and y first.
    bool opaque(int x, int y) const { return pixels[y * width + x] >> 24; }
};

// 0 inside a piece, else the distance to the nearest piece edge.
double distanceToPieces(const std::vector<GeomPoly>& pieces, Vec2 p) {
    // Also the result when there are no pieces, which makes any limit on the distance fail.
    double best = 1e9;
    for (auto& piece : pieces) {
        if (piece.contains(p)) return 0;
        auto& v = piece.vertices();
        for (size_t i = 0; i < v.size(); ++i) {
            Vec2 a = v[i], ab = v[(i + 1) % v.size()] - a;
            // Projects p on the edge and clamps to its ends. For the edge (0,0)-(10,0) and p =
            // (13,4), t is 1.3, clamped to 1, so the distance is taken to (10,0) and comes to 5.
            double t = std::clamp(Vec2::dot(p - a, ab) / ab.lengthSquared(), 0.0, 1.0);
            best = std::min(best, (p - (a + ab * t)).length());
        }
    }
    return best;
}

void expectBox2dReady(const std::vector<GeomPoly>& pieces) {
    for (auto& p : pieces) {
        // Box2D's default limit is eight vertices per polygon, and it needs them convex.
        EXPECT_LE(p.size(), 8u);
        EXPECT_GE(p.size(), 3u);
        EXPECT_TRUE(p.isConvex());
        // Polygon::create answers null for outlines it will not take, so this puts the piece
        // through the real gate as well.
        EXPECT_NE(Polygon::create(p.vertices()), nullptr);
    }
}

}  // namespace

TEST(Tracing, AlphaIsoInterpolatesClampsAndExtrapolates) {
    std::vector<uint32_t> px(5 * 5, 0);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) px[y * 5 + x] = 0xFF000000;
    AlphaIso iso(PixelView(5, 5, px.data()));
    // The field is 128 - alpha: 255 gives -127 and 0 gives 128.
    EXPECT_DOUBLE_EQ(iso(2, 2), -127);
    // Halfway between four samples that are all opaque, so blending must not change the value.
    EXPECT_DOUBLE_EQ(iso(2.5, 2.5), -127);
    EXPECT_DOUBLE_EQ(iso(4, 0), 128);

    // Alphas 0, 255, 0, 128 and 129: one sharp edge for blending, then two values on either side
    // of the point where the sign changes.
    std::vector<uint32_t> row = {0, 0xFF000000, 0, 0x80000000, 0x81000000};
    AlphaIso line(PixelView(5, 1, row.data()));
    EXPECT_DOUBLE_EQ(line(1.5, 0), 0.5);   // half opaque, half clear; row 1 has no weight
    EXPECT_DOUBLE_EQ(line(3, 0), 0);       // alpha 128 lies on the outline
    EXPECT_DOUBLE_EQ(line(4, 0), -1);      // alpha 129 is inside
    // Left of the bitmap the cell stays at column 0 and x extrapolates: fx = -3.
    EXPECT_DOUBLE_EQ(line(-3, 0), 128 * 4 + -127 * -3);
    // A coordinate that is not a number, and a bitmap with no pixels, both read as fully clear.
    EXPECT_DOUBLE_EQ(line(std::nan(""), 0), 128);
    EXPECT_DOUBLE_EQ(AlphaIso(PixelView())(1, 1), 128);
    EXPECT_EQ(line.bounds.width, 5);
}

TEST(Tracing, SolidSquareGivesOneConvexPieceMatchingItsBounds) {
    Sprite s({"....", ".##.", ".##.", "...."}, 16);  // opaque 16..47 both ways
    AlphaIso iso(s.view());
    auto result = OutlineTracer::trace(iso, iso.bounds);
    EXPECT_TRUE(result.failures.empty());
    ASSERT_EQ(result.pieces.size(), 1u);
    AABB box;
    // Tells extend that the box holds nothing yet, so the first vertex starts it. If the origin
    // were merged in instead, minX would be 0 and miss 15.5.
    bool empty = true;
    for (auto& v : result.pieces[0].vertices()) box.extend(v, empty);
    // Pixel i sits at coordinate i, so the outline runs half a pixel outside the
    // last opaque sample on each side.
    EXPECT_NEAR(box.minX(), 15.5, 1.5);
    EXPECT_NEAR(box.minY(), 15.5, 1.5);
    EXPECT_NEAR(box.maxX(), 47.5, 1.5);
    EXPECT_NEAR(box.maxY(), 47.5, 1.5);
    expectBox2dReady(result.pieces);
}

TEST(Tracing, ConcaveAndHoledShapesAreCoveredByConvexPieces) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        // A lower bound only, because the cutter may use more pieces than the fewest possible. An
        // L needs two, and a ring needs three to go round its hole.
        size_t minPieces;
    } cases[] = {
        {"L", {"#...", "#...", "#...", "####"}, 2},
        {"ring", {".....", ".###.", ".#.#.", ".###.", "....."}, 3},
        {"two blobs", {"##...", "##...", "...##", "...##"}, 2},
        {"touches the bounds", {"####", "#..#", "####"}, 3},
    };
    for (auto& c : cases) {
        Sprite s(c.rows, 8);
        AlphaIso iso(s.view());
        auto result = OutlineTracer::trace(iso, iso.bounds);
        EXPECT_TRUE(result.failures.empty()) << c.name << ": " << (result.failures.empty() ? "" : result.failures[0]);
        EXPECT_GE(result.pieces.size(), c.minPieces) << c.name;
        expectBox2dReady(result.pieces);
        // Every opaque pixel lies inside the pieces or within the corner cut of
        // one 4 x 4 cell (2.5 px) of them; clear pixels two or more pixels from
        // any opaque one are outside; the areas agree within a tenth.
        double opaqueArea = 0, pieceArea = 0;
        for (auto& p : result.pieces) pieceArea += p.area();
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) {
                // A clear pixel with an opaque one in the 5 x 5 square around it is not checked
                // either way, since the outline may pass through there. The range test on u and v
                // keeps the search inside the bitmap.
                bool nearOpaque = false;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        int u = x + dx, v = y + dy;
                        if (u >= 0 && v >= 0 && u < s.width && v < s.height && s.opaque(u, v)) nearOpaque = true;
                    }
                Vec2 p(x, y);
                if (s.opaque(x, y)) {
                    opaqueArea += 1;
                    EXPECT_LE(distanceToPieces(result.pieces, p), 2.6) << c.name << " at " << x << "," << y;
                } else if (!nearOpaque) {
                    // Zero would mean a piece covers the pixel, for instance one that fills in the
                    // ring's hole.
                    EXPECT_GT(distanceToPieces(result.pieces, p), 0) << c.name << " at " << x << "," << y;
                }
            }
        }
        EXPECT_NEAR(pieceArea, opaqueArea, 0.1 * opaqueArea) << c.name;
    }
}

TEST(Tracing, NothingToTraceGivesNoPieces) {
    Sprite clear({"....", "...."}, 8);
    AlphaIso iso(clear.view());
    EXPECT_TRUE(OutlineTracer::trace(iso, iso.bounds).pieces.empty());
    // Opaque everywhere, so the empty results below come from the bad bounds or cell size and not
    // from a lack of pixels.
    Sprite solid({"##"}, 8);
    AlphaIso solidIso(solid.view());
    double nan = std::nan("");
    EXPECT_TRUE(OutlineTracer::trace(solidIso, AABB(0, 0, 0, 16)).pieces.empty());
    EXPECT_TRUE(OutlineTracer::trace(solidIso, AABB(nan, 0, 16, 8)).pieces.empty());
    EXPECT_TRUE(OutlineTracer::trace(solidIso, solidIso.bounds, {0, 4}).pieces.empty());
    // With cells 4 px wide this box would have 2.5e8 of them along each side, so it has to be
    // turned down before any sampling starts.
    EXPECT_TRUE(OutlineTracer::trace(solidIso, AABB(0, 0, 1e9, 1e9)).pieces.empty());
    EXPECT_TRUE(OutlineTracer::trace(AlphaIso(PixelView()), AABB(0, 0, 8, 8)).pieces.empty());
    // A function that is not a number anywhere traces nothing.
    EXPECT_TRUE(OutlineTracer::trace([&](double, double) { return nan; }, AABB(0, 0, 8, 8)).pieces.empty());
}

TEST(Tracing, SimplificationKeepsWithinToleranceAndReportsFailures) {
    std::vector<Vec2> circle;
    // A point every 1.8 degrees on a circle of radius 40. A chord may span about 31 degrees before
    // it strays 1.5 from the arc, so around a dozen vertices would do and the limit of 40 is
    // generous.
    for (int i = 0; i < 200; ++i) circle.push_back({40 * std::cos(i * M_PI / 100), 40 * std::sin(i * M_PI / 100)});
    auto simple = GeomPoly(circle).simplify(1.5);
    ASSERT_TRUE(simple);
    EXPECT_LT(simple->size(), 40u);
    EXPECT_TRUE(simple->isSimple());
    // Measures from the original points to the simplified outline, so a stretch of the circle that
    // was cut away shows up as a large distance.
    for (auto& v : circle) {
        double best = 1e9;
        auto& s = simple->vertices();
        for (size_t i = 0; i < s.size(); ++i) {
            Vec2 a = s[i], b = s[(i + 1) % s.size()], ab = b - a;
            double t = std::clamp(Vec2::dot(v - a, ab) / ab.lengthSquared(), 0.0, 1.0);
            best = std::min(best, (v - (a + ab * t)).length());
        }
        EXPECT_LE(best, 1.5 + 1e-9);
    }
    std::string error;
    // A bow tie: the edges (0,0)-(10,10) and (10,0)-(0,10) cross at (5,5), so it is not a simple
    // polygon.
    EXPECT_FALSE(GeomPoly({{0, 0}, {10, 10}, {10, 0}, {0, 10}}).simplify(1.5, &error));
    EXPECT_FALSE(error.empty());
    // Two points enclose no area, so there is nothing to cut.
    EXPECT_FALSE(GeomPoly::convexDecomposition(GeomPoly({{0, 0}, {1, 1}}), {}, 8, 0.01, &error));
}

TEST(Tracing, TracedPiecesMakeABodyThatRests) {
    Sprite s({"#..#", "####"}, 8);
    AlphaIso iso(s.view());
    auto result = OutlineTracer::trace(iso, iso.bounds);
    auto body = Body::create(BodyType::DYNAMIC, {0, 0});
    for (auto& p : result.pieces) body->addShape(Polygon::create(p.vertices()));
    // Six opaque blocks of 64 px^2 make 384 px^2, so the mass is 0.384 at density 1, within a
    // tenth. Overlapping pieces would count their shared area twice and make the body too heavy.
    EXPECT_NEAR(body->get_mass(), 8 * 8 * 6 / 1000.0, 0.1 * 8 * 8 * 6 / 1000.0);
    auto space = Space::create({0, 300});
    auto floor = Body::create(BodyType::STATIC, {0, 100});
    floor->addShape(Polygon::create(Polygon::box(400, 20)));
    floor->set_space(space);
    body->set_space(space);
    for (int i = 0; i < 120; ++i) space->step(1.0 / 60);
    // Compares the lowest edge of all the shapes with the floor's top, 100 - 10 = 90. The two
    // seconds of steps leave more than one for settling after the fall.
    EXPECT_NEAR(body->bounds().maxY(), 90, 1.5);
}

TEST(Tracing, OverlyDetailedOutlinesFailInsteadOfStalling) {
    // A saw-tooth outline with more vertices than the cutter takes, even after
    // simplification (each tooth is far larger than the tolerance).
    std::vector<Vec2> saw{{0, 0}};
    for (int i = 0; i < 800; ++i) {
        saw.push_back({i * 4.0 + 2, 20});
        saw.push_back({i * 4.0 + 4, 0});
    }
    // Closes the outline below the teeth, so it is a proper polygon that never crosses itself. Its
    // 1 + 1600 + 2 = 1603 vertices are then the only reason to refuse it.
    saw.push_back({3200, -50});
    saw.push_back({0, -50});
    std::string error;
    EXPECT_FALSE(GeomPoly(saw).simplify(1.5, &error));
    EXPECT_EQ(error, "polygon has too many vertices");
    // Cutting the raw outline must refuse it too, for callers that skip simplification.
    EXPECT_FALSE(GeomPoly::convexDecomposition(GeomPoly(saw), {}, 8, 0.01, &error));
    EXPECT_EQ(Polygon::create(saw), nullptr);
}
