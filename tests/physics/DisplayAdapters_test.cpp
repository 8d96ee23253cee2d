/*
 * Carries data both ways between display and physics code: a space's debug outlines go through a
 * canvas into a shape's graphics and then into a bitmap, and a bitmap's alpha goes through an iso
 * function into the outline tracer. Both tests judge the far end of the chain, by pixel colour or
 * traced area.
 */
#include <gtest/gtest.h>

#include "display/BitmapData.h"
#include "display/Shape.h"
#include "physics/AlphaIso.h"
#include "physics/display/BitmapPixels.h"
#include "physics/Body.h"
#include "physics/display/GraphicsCanvas.h"
#include "physics/OutlineTracer.h"
#include "physics/Polygon.h"
#include "physics/ShapeDebug.h"
#include "physics/Space.h"

using namespace physics;

TEST(DisplayAdapters, DebugOutlinesLandInAGraphics) {
    auto space = Space::create();
    auto box = Body::create(BodyType::STATIC, {20, 20});
    box->addShape(Polygon::create(Polygon::box(20, 20)));
    box->set_space(space);
    auto shape = std::make_shared<display::Shape>();
    GraphicsCanvas canvas(shape->get_graphics());
    ShapeDebug debug;
    debug.thickness = 2;
    debug.draw(*space, canvas);
    display::BitmapData out(40, 40, true, 0);
    out.draw(*shape, nullptr, nullptr, "", nullptr, false);
    // The top edge runs along y = 10 from x = 10 to 30; the middle stays clear.
    EXPECT_EQ(out.getPixel32(20, 10) & 0xFFFFFF, debug.staticColour);
    EXPECT_EQ(out.getPixel32(20, 20) >> 24, 0u);
    // Drawing an empty space onto the same canvas must wipe the earlier outline, so old frames do
    // not pile up.
    debug.draw(*Space::create(), canvas);
    EXPECT_TRUE(shape->get_graphics().isEmpty());
}

TEST(DisplayAdapters, BitmapPixelsFeedTheTracer) {
    auto bitmap = std::make_shared<display::BitmapData>(32, 32, true, 0);
    bitmap->fillRect({8, 8, 16, 16}, 0xFF00FF00);
    AlphaIso iso(BitmapPixels::view(*bitmap));
    // An opaque pixel has alpha 255, so the field is 128 - 255 = -127: negative means inside.
    EXPECT_DOUBLE_EQ(iso(12, 12), 128 - 255);
    auto result = OutlineTracer::trace(iso, iso.bounds);
    ASSERT_EQ(result.pieces.size(), 1u);
    EXPECT_NEAR(result.pieces[0].area(), 16 * 16, 16 * 16 * 0.1);
    bitmap->dispose();
    EXPECT_TRUE(BitmapPixels::view(*bitmap).empty());
}
