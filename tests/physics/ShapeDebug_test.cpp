/*
 * Runs the debug drawer against a canvas that records calls instead of painting, then compares the
 * exact call sequence and a few world coordinates. Only shapes of bodies in the space may appear,
 * each placed by its body's position and rotation.
 */
#include <gtest/gtest.h>

#include "physics/Body.h"
#include "physics/Circle.h"
#include "physics/Polygon.h"
#include "physics/ShapeDebug.h"
#include "physics/Space.h"

using namespace physics;

namespace {

// Calls and coordinates are kept apart, so the sequence can be compared exactly and the positions
// with a tolerance. Thickness and radius are cut to whole numbers in the text, and alpha is
// dropped.
struct RecordingCanvas : DebugCanvas {
    std::vector<std::string> calls;
    std::vector<Vec2> points;
    void clear() override { calls.push_back("clear"); }
    void lineStyle(double t, uint32_t colour, double) override {
        calls.push_back("style " + std::to_string(static_cast<int>(t)) + " " + std::to_string(colour));
    }
    void moveTo(double x, double y) override {
        calls.push_back("move");
        points.push_back({x, y});
    }
    void lineTo(double x, double y) override {
        calls.push_back("line");
        points.push_back({x, y});
    }
    void drawCircle(double x, double y, double r) override {
        calls.push_back("circle " + std::to_string(static_cast<int>(r)));
        points.push_back({x, y});
    }
};

}  // namespace

TEST(ShapeDebug, OutlinesEveryShapeAtItsBodyPose) {
    auto space = Space::create();
    auto box = Body::create(BodyType::STATIC, {100, 50});
    box->addShape(Polygon::create(Polygon::box(20, 10)));
    box->set_rotation(M_PI / 2);
    box->set_space(space);
    auto ball = Body::create(BodyType::DYNAMIC, {10, 10});
    auto sensor = Circle::create(5, {3, 0});
    sensor->setSensorEnabled(true);
    ball->addShape(sensor);
    ball->set_space(space);
    // This body is never put in the space, so a "circle 7" call would be a failure.
    auto outside = Body::create(BodyType::DYNAMIC, {0, 0});
    outside->addShape(Circle::create(7));

    ShapeDebug debug;
    RecordingCanvas canvas;
    debug.draw(*space, canvas);
    std::vector<std::string> expected = {"clear",
                                         "style 1 " + std::to_string(debug.staticColour),
                                         "move", "line", "line", "line", "line",
                                         "style 1 " + std::to_string(debug.sensorColour),
                                         "circle 5", "move", "line"};
    // The box takes one move and four lines, the last closing the outline. That makes five points,
    // 0 to 4, so the circle's centre is point 5. The sensor's colour wins over that of its dynamic
    // body.
    EXPECT_EQ(canvas.calls, expected);
    // The box's first corner (-10, -5), turned a quarter: (5, -10) from its centre.
    EXPECT_NEAR(canvas.points[0].x, 105, 1e-6);
    EXPECT_NEAR(canvas.points[0].y, 40, 1e-6);
    EXPECT_NEAR(canvas.points[5].x, 13, 1e-6);  // circle centre offset by (3, 0)
    // With bodies switched off the canvas must still be cleared, or the last frame would stay
    // visible.
    debug.drawBodies = false;
    canvas.calls.clear();
    debug.draw(*space, canvas);
    EXPECT_EQ(canvas.calls, std::vector<std::string>{"clear"});
}
