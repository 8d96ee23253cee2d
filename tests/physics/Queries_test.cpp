/*
 * Places shapes at known spots and asks the space about them by ray, circle, box and point,
 * without taking a step, so expected hits follow from plain geometry. Results go into a caller's
 * vector that each query empties first; ray queries also return an optional error text, where
 * empty means the ray was accepted. Several tests compare whole vectors, which fixes the order of
 * the results too.
 */
#include <gtest/gtest.h>

#include "physics/Body.h"
#include "physics/Circle.h"
#include "physics/Polygon.h"
#include "physics/Space.h"

using namespace physics;

namespace {

std::shared_ptr<Body> put(const std::shared_ptr<Space>& space, Vec2 at, std::shared_ptr<Shape> shape) {
    auto b = Body::create(BodyType::STATIC, at);
    b->addShape(shape);
    b->set_space(space);
    return b;
}

}  // namespace

TEST(Queries, RayHitsNearestFirstAndSkipsShapeAroundOrigin) {
    auto space = Space::create();
    auto around = put(space, {0, 0}, Polygon::create(Polygon::box(20, 20)));
    // The far circle is added before the nearer shapes, so the expected order cannot come from the
    // order of adding.
    auto far = put(space, {300, 0}, Circle::create(10));
    auto near = put(space, {100, 0}, Polygon::create(Polygon::box(20, 20)));
    auto mid = put(space, {200, 0}, Polygon::create(Polygon::box(20, 40)));
    auto off = put(space, {200, 100}, Circle::create(10));
    std::vector<RayResult> hits;
    // The direction has length 2, yet the first distance must be 100 - 10 = 90: distances are in
    // world units, not multiples of the direction.
    EXPECT_FALSE(space->rayMultiCast({{0, 0}, {2, 0}, 1000}, hits));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].shape->body(), near);
    EXPECT_EQ(hits[1].shape->body(), mid);
    EXPECT_EQ(hits[2].shape->body(), far);
    EXPECT_NEAR(hits[0].distance, 90, 0.5);
    EXPECT_NEAR(hits[2].distance, 290, 0.5);
    EXPECT_NEAR(hits[0].normal.x, -1, 1e-3);

    // The far circle starts at 290, beyond the limit of 250, so two hits remain.
    EXPECT_FALSE(space->rayMultiCast({{0, 0}, {1, 0}, 250}, hits));
    EXPECT_EQ(hits.size(), 2u);
    auto first = space->rayCast({{400, 0}, {-1, 0}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->shape->body(), far);
}

TEST(Queries, BadRaysAreRefusedWithTheirTexts) {
    auto space = Space::create();
    put(space, {50, 0}, Circle::create(10));
    double nan = std::nan("");
    struct Case {
        Ray ray;
        std::optional<std::string> error;
    } cases[] = {
        {{{nan, 0}, {1, 0}, 100}, Space::NAN_VEC_ERROR},
        {{{0, 0}, {1, nan}, 100}, Space::NAN_VEC_ERROR},
        {{{0, 0}, {1, 0}, nan}, Space::NAN_DISTANCE_ERROR},
        {{{0, 0}, {0, 0}, 100}, Space::ZERO_RAY_ERROR},
        {{{0, 0}, {1, 0}, 0}, std::nullopt},
        {{{0, 0}, {1, 0}, -5}, std::nullopt},
        {{{0, 0}, {1e-300, 0}, 1e-300}, std::nullopt},
        {{{INFINITY, 0}, {1, 0}, 100}, std::nullopt},
    };
    for (auto& c : cases) {
        // The vector starts with a dummy hit, so a query that returned early without clearing it
        // would fail.
        std::vector<RayResult> hits{RayResult{}};
        EXPECT_EQ(space->rayMultiCast(c.ray, hits), c.error);
        EXPECT_TRUE(hits.empty());
    }
    std::vector<RayResult> hits;
    EXPECT_FALSE(space->rayMultiCast({{0, 0}, {1, 0}, INFINITY}, hits));
    EXPECT_EQ(hits.size(), 1u);
}

TEST(Queries, CircleAndBoxHonourContainment) {
    auto space = Space::create();
    auto inside = put(space, {0, 0}, Polygon::create(Polygon::box(10, 10)));
    // The circle spans x from 35 to 55, so it crosses both the radius of 40 and the right edge,
    // also 40, of the box used below.
    auto straddling = put(space, {45, 0}, Circle::create(10));
    auto outside = put(space, {100, 0}, Circle::create(5));
    auto dyn = Body::create(BodyType::DYNAMIC, {0, 30});
    dyn->addShape(Circle::create(4));
    dyn->set_space(space);
    std::vector<std::shared_ptr<Body>> out;

    space->bodiesInCircle({0, 0}, 40, false, out);
    EXPECT_EQ(out, (std::vector<std::shared_ptr<Body>>{inside, straddling, dyn}));
    space->bodiesInCircle({0, 0}, 40, true, out);
    EXPECT_EQ(out, (std::vector<std::shared_ptr<Body>>{inside, dyn}));

    space->bodiesInAABB({-20, -20, 60, 40}, false, true, out);
    EXPECT_EQ(out, (std::vector<std::shared_ptr<Body>>{inside, straddling}));
    space->bodiesInAABB({-20, -20, 60, 40}, true, true, out);
    EXPECT_EQ(out, (std::vector<std::shared_ptr<Body>>{inside}));
    // A box whose corner only meets the circle's bounding box: strict says no.
    space->bodiesInAABB({53, 7, 5, 5}, false, true, out);
    EXPECT_TRUE(out.empty());
    space->bodiesInAABB({53, 7, 5, 5}, false, false, out);
    EXPECT_EQ(out, (std::vector<std::shared_ptr<Body>>{straddling}));

    space->bodiesUnderPoint({100, 3}, out);
    EXPECT_EQ(out, (std::vector<std::shared_ptr<Body>>{outside}));
    // The vector still holds the previous match, so this also shows that a NaN radius clears it.
    space->bodiesInCircle({0, 0}, std::nan(""), false, out);
    EXPECT_TRUE(out.empty());
}
