/*
 * Checks how a sprite's alpha becomes a physics body. BitmapDataIso turns a bitmap into a field
 * that is negative inside the opaque area, IsoBody traces the zero line of that field and cuts the
 * result into convex polygons, and a class with the "polygon" collider goes through this path when
 * its object is placed. Results are compared with tolerances where the traced outline need not
 * match the pixel edges exactly.
 */
#include "SimFixture.h"

#include "physics/Polygon.h"
#include "sim/BitmapDataIso.h"
#include "sim/IsoBody.h"

using namespace simtest;

namespace {

class TracingTest : public SimFixture {};

// A transparent bitmap with opaque rectangles.
std::shared_ptr<display::BitmapData> bitmapWith(int w, int h, std::initializer_list<display::Rectangle> solid,
                                                uint32_t colour = 0xFF336699) {
    auto bmp = std::make_shared<display::BitmapData>(w, h, true, 0x00000000);
    for (const auto& r : solid) bmp->fillRect(r, colour);
    return bmp;
}

}  // namespace

TEST(BitmapDataIsoTest, ThresholdMinusInterpolatedAlpha) {
    auto bmp = std::make_shared<display::BitmapData>(4, 3, true, 0x00000000);
    bmp->fillRect(display::Rectangle(0, 0, 2, 3), 0xFF000000);  // columns 0-1 opaque
    bmp->setPixel32(3, 0, 0x80000000);
    bmp->setPixel32(3, 1, 0x81000000);
    sim::BitmapDataIso iso(bmp);
    EXPECT_EQ(iso.bounds.width, 4);
    EXPECT_EQ(iso.bounds.height, 3);
    struct Case {
        double x, y, want;
    };
    // Each value is 128 minus the blended alpha. At x = 1.5 the columns hold 255 and 0, which
    // blend to 127.5 and give 0.5. At x = -3 the first cell is extrapolated, but both its columns
    // are 255, so the result stays 128 - 255 = -127.
    const Case cases[] = {
        {0.5, 1, -127},  // inside the opaque area
        {2.5, 2, 128},   // transparent
        {1.5, 0, 0.5},   // half opaque, half transparent; the next row has weight 0
        {-3, 1, -127},   // the cell is clamped, the point is not
        {3, 0, 0},       // alpha 128 lies on the outline
        {3, 1, -1},      // alpha 129 is inside
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(iso.iso(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(TracingTest, ASolidSquareBecomesOnePieceCoveringIt) {
    sim::BitmapDataIso iso(bitmapWith(40, 40, {{4, 4, 32, 32}}));
    auto body = sim::IsoBody::run([&](double x, double y) { return iso.iso(x, y); }, iso.bounds);
    // A square is convex already, so no cut is needed.
    ASSERT_EQ(body->shapes().size(), 1u);
    auto b = body->bounds();
    EXPECT_NEAR(b.x, 4, 1.5);
    EXPECT_NEAR(b.y, 4, 1.5);
    EXPECT_NEAR(b.width, 32, 3);
    EXPECT_NEAR(b.height, 32, 3);
}

TEST_F(TracingTest, AnLShapeIsCutIntoConvexPieces) {
    sim::BitmapDataIso iso(bitmapWith(40, 40, {{0, 0, 12, 40}, {0, 28, 40, 12}}));
    auto body = sim::IsoBody::run([&](double x, double y) { return iso.iso(x, y); }, iso.bounds);
    // An L is concave, so a single convex polygon cannot cover it.
    ASSERT_GE(body->shapes().size(), 2u);
    double area = 0;
    for (const auto& s : body->shapes()) {
        auto poly = std::dynamic_pointer_cast<physics::Polygon>(s);
        ASSERT_TRUE(poly);
        EXPECT_LE(poly->localVerts().size(), 8u);
        area += s->area();
    }
    // The upright is 12 x 40 and the foot adds 28 x 12 beyond it, 816 in all. Overlapping pieces
    // would push the sum up and gaps would pull it down.
    EXPECT_NEAR(area, 12 * 40 + 28 * 12, 80);
}

TEST_F(TracingTest, PolygonColliderIsCentredOnTheSpriteAndMaySense) {
    struct Case {
        bool solid;
    };
    for (const auto& c : {Case{true}, Case{false}}) {
        auto cls = EntityClass::create(bitmapWith(40, 40, {{0, 0, 12, 40}, {0, 28, 40, 12}}), 1);
        cls->set_id(1);
        cls->set_moves(true);
        cls->collider = "polygon";
        cls->solid = c.solid;
        cls->friction = 0.25;
        // These classes bypass makeClass, which would fill the whole sprite, so their bounds are
        // set by hand.
        setBounds(*cls, 40, 40);
        auto e = place(cls, 100, 100, 3);
        auto body = wrapperOf(e)->body;
        ASSERT_GE(body->shapes().size(), 2u);
        EXPECT_EQ(body->get_type(), physics::BodyType::DYNAMIC);
        // The sprite is 40 wide and placed at 100, so the body sits at 100 + 20 = 120 on both
        // axes.
        EXPECT_EQ(body->get_position(), physics::Vec2(120, 120));
        auto b = body->bounds();
        EXPECT_NEAR(b.x, 100, 1e-6);  // the traced box starts where the sprite does
        EXPECT_NEAR(b.y, 100, 1e-6);
        for (const auto& s : body->shapes()) {
            EXPECT_EQ(s->sensorEnabled(), !c.solid);
            EXPECT_EQ(s->material().dynamicFriction, 0.25);
        }
        // Removes the body before the next round places another object with the same id on the
        // same spot.
        e->cleanup();
    }
}

TEST_F(TracingTest, ATransparentSpriteGetsACircleAndALogLine) {
    auto cls = EntityClass::create(bitmapWith(20, 20, {}), 1);
    cls->set_id(1);
    cls->set_moves(true);
    cls->collider = "polygon";
    setBounds(*cls, 20, 20);
    // Capture must start before place, because the body is built there.
    util::log::Capture cap;
    auto e = place(cls, 0, 0, 3);
    auto body = wrapperOf(e)->body;
    // With no opaque pixel there is no outline to trace; the failure is logged and the object
    // still gets a body, with one circle.
    ASSERT_EQ(body->shapes().size(), 1u);
    EXPECT_EQ(body->shapes()[0]->type(), physics::ShapeType::CIRCLE);
    EXPECT_TRUE(cap.contains("Exception - unable to create poly collider: "));
}
