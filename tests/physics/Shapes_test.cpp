/*
 * Covers shapes from creation to behaviour in a space: which geometry and mass are refused, how
 * polygons are cut up, how materials mix and how filters decide contacts. Refusals are checked
 * through captured log lines as well as results. The simulations use simple drops whose end
 * positions can be worked out by hand; y grows downwards.
 */
#include <gtest/gtest.h>

#include "physics/Body.h"
#include "physics/Circle.h"
#include "physics/Polygon.h"
#include "physics/Space.h"
#include "util/Log.h"

using namespace physics;

TEST(Shapes, DegeneratePolygonsAreRefusedWithALogLine) {
    double nan = std::nan("");
    std::vector<std::vector<Vec2>> bad = {
        {},
        {{0, 0}, {1, 1}},
        {{0, 0}, {10, 0}, {20, 0}},                        // collinear
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}},                  // one point
        {{0, 0}, {10, 0}, {nan, 5}},                       // not a number
        {{0, 0}, {10, 10}, {10, 0}, {0, 10}},              // bow tie
        {{0, 0}, {1e-4, 0}, {0, 1e-4}},                    // no area
        {{0, 0}, {1e9, 0}, {0, 1e9}},                      // beyond the world
    };
    for (auto& verts : bad) {
        // A new capture for each polygon makes every refusal log its own line; a shared one would
        // pass on the first.
        util::log::Capture cap;
        EXPECT_EQ(Polygon::create(verts), nullptr) << verts.size();
        EXPECT_TRUE(cap.contains("degenerate polygon refused"));
    }
    util::log::Capture cap;
    EXPECT_EQ(Circle::create(0), nullptr);
    EXPECT_EQ(Circle::create(nan), nullptr);
    EXPECT_EQ(cap.count("circle radius refused"), 2u);
}

TEST(Shapes, LargeAndConcavePolygonsAreCutIntoPiecesOfAtMostEight) {
    std::vector<Vec2> ring;
    // The ring is convex but has 10 corners, so it is cut for size alone, while the comb is cut
    // for its notches as well.
    for (int i = 0; i < 10; ++i) ring.push_back({50 * std::cos(i * 2 * M_PI / 10), 50 * std::sin(i * 2 * M_PI / 10)});
    std::vector<Vec2> comb = {{0, 0}, {60, 0}, {60, 40}, {50, 40}, {50, 10}, {40, 10}, {40, 40},
                              {30, 40}, {30, 10}, {20, 10}, {20, 40}, {10, 40}, {10, 10}, {0, 10}};
    for (auto* verts : {&ring, &comb}) {
        auto poly = Polygon::create(*verts);
        ASSERT_NE(poly, nullptr);
        EXPECT_GE(poly->pieces().size(), 2u);
        double area = 0;
        for (auto& p : poly->pieces()) {
            EXPECT_LE(p.size(), 8u);
            EXPECT_TRUE(p.isConvex());
            area += p.area();
        }
        // The pieces must add up to the whole area: less means a gap, more an overlap. For the
        // comb that is a 60 x 10 base plus three 10 x 30 teeth, 600 + 900 = 1500.
        EXPECT_NEAR(area, GeomPoly(*verts).area(), 1e-6);
    }
    // The teeth hang below the base; with gravity pulling up, a ball in a gap
    // rises to the base and stays between two teeth.
    auto space = Space::create({0, -300});
    auto comb_body = Body::create(BodyType::STATIC, {0, 0});
    comb_body->addShape(Polygon::create(comb));
    comb_body->set_space(space);
    auto ball = Body::create(BodyType::DYNAMIC, {25, 30});
    ball->addShape(Circle::create(3));
    ball->set_space(space);
    for (int i = 0; i < 60; ++i) space->step(1.0 / 60);
    // The base ends at y = 10 and the ball's radius is 3, so it rests at 13. A solid filled across
    // the gaps would not let it get there.
    EXPECT_NEAR(ball->get_position().y, 13, 1.0);
    EXPECT_NEAR(ball->get_position().x, 25, 2.0);
}

TEST(Shapes, MaterialMixingAndMass) {
    // The values fit a geometric mean for friction, sqrt(0.25 * 1) = 0.5, and an average clamped
    // to 0..1 for elasticity: 1.64 / 2 = 0.82, while 2.05 becomes 1 and -1.5 becomes 0.
    EXPECT_DOUBLE_EQ(Material::mixFriction(0.25, 1), 0.5);
    EXPECT_DOUBLE_EQ(Material::mixElasticity(1.64, 0), 0.82);
    EXPECT_DOUBLE_EQ(Material::mixElasticity(2.05, 2.05), 1.0);
    EXPECT_DOUBLE_EQ(Material::mixElasticity(-3, 0), 0.0);

    auto body = Body::create();
    EXPECT_EQ(body->get_mass(), 0);  // no shapes: no mass, the caller decides
    body->addShape(Polygon::create(Polygon::box(10, 20), Material(0, 1, 2, 0.5, 0)));
    body->addShape(Circle::create(10, {}, Material(0, 1, 2, 2, 0)));
    // Mass is area times density over 1000: the box gives 200 * 0.5 / 1000 = 0.1, the circle about
    // 314 * 2 / 1000 = 0.63.
    EXPECT_NEAR(body->get_mass(), 0.1 + M_PI * 100 * 2 / 1000, 1e-9);
    // A static body reports the mass of its shapes as well.
    body->set_type(BodyType::STATIC);
    EXPECT_GT(body->get_mass(), 0);
}

TEST(Shapes, ElasticityAboveOneStillBouncesOffADeadFloor) {
    auto space = Space::create({0, 300});
    auto floor = Body::create(BodyType::STATIC, {0, 100});
    floor->addShape(Polygon::create(Polygon::box(300, 20), Material(0, 1, 2, 1, 0)));
    auto ball = Body::create(BodyType::DYNAMIC, {0, 0});
    // Averaged with the floor's 0, 2.05 gives 1.025, just over the limit, so this pair reaches the
    // clamp.
    ball->addShape(Circle::create(5, {}, Material(2.05, 1, 2, 1, 0)));
    floor->set_space(space);
    ball->set_space(space);
    double lowest = 0, peakAfter = 1e9;
    bool bounced = false;
    for (int i = 0; i < 120; ++i) {
        space->step(1.0 / 60);
        double y = ball->get_position().y;
        // Upward speed is negative. The ball arrives at about 226 px/s, so -50 marks a real bounce
        // and not contact jitter; from then on the smallest y is the highest point reached.
        if (ball->get_velocity().y < -50) bounced = true;
        if (!bounced) lowest = std::max(lowest, y);
        else peakAfter = std::min(peakAfter, y);
    }
    EXPECT_TRUE(bounced);
    // Mixed restitution is clamped to 1: it rises close to, but not above, its start.
    EXPECT_GT(peakAfter, -5);
    EXPECT_LT(peakAfter, 40);
}

TEST(Shapes, AMassBeyondFloatRangeIsRefusedAndTheWorldStaysFinite) {
    auto space = Space::create({0, 300});
    auto floor = Body::create(BodyType::STATIC, {0, 100});
    floor->addShape(Polygon::create(Polygon::box(300, 20), Material(0, 1, 2, 1, 0)));
    floor->set_space(space);
    util::log::Capture cap;
    std::vector<std::shared_ptr<Body>> boxes;
    // A 20 x 20 box has area 400, so even the density of 1e60 gives a mass near 4e59, far past a
    // float's limit of about 3.4e38.
    for (double density : {1e308, 1e60}) {
        auto box = Body::create(BodyType::DYNAMIC, {0, 80});
        box->addShape(Polygon::create(Polygon::box(20, 20), Material(0, 1, 2, density, 0)));
        box->set_space(space);
        boxes.push_back(box);
    }
    // An ordinary ball is dropped onto the refused boxes, so that a bad mass would have a chance
    // to spread through contacts into a healthy body.
    auto ball = Body::create(BodyType::DYNAMIC, {5, 40});
    ball->addShape(Circle::create(5));
    ball->set_space(space);
    boxes.push_back(ball);
    EXPECT_TRUE(cap.contains("body mass refused"));
    for (int i = 0; i < 120; ++i) space->step(1.0 / 60);
    for (auto& b : boxes) {
        EXPECT_TRUE(std::isfinite(b->get_position().x) && std::isfinite(b->get_position().y));
        EXPECT_TRUE(std::isfinite(b->get_velocity().x) && std::isfinite(b->get_velocity().y));
    }
}

TEST(Shapes, ShapeChangesWhileInASpaceRebuildItsFixtures) {
    auto space = Space::create();
    auto body = Body::create(BodyType::STATIC, {0, 0});
    auto circle = Circle::create(5);
    body->addShape(circle);
    body->set_space(space);
    std::vector<std::shared_ptr<Body>> out;
    space->bodiesUnderPoint({12, 0}, out);
    EXPECT_TRUE(out.empty());
    // The circle now covers x from 5 to 15. The query follows without a step, so the change must
    // reach the space at once.
    circle->setLocalCOM({10, 0});
    space->bodiesUnderPoint({12, 0}, out);
    EXPECT_EQ(out.size(), 1u);
    // Half a turn about the body's origin takes the centre from (10, 0) to (-10, 0), so the
    // shape's offset turns and not just its angle.
    body->rotateShapes(M_PI);
    space->bodiesUnderPoint({-12, 0}, out);
    EXPECT_EQ(out.size(), 1u);
    // A shape moved to another body leaves the first.
    auto other = Body::create(BodyType::STATIC, {500, 0});
    other->addShape(circle);
    EXPECT_TRUE(body->shapes().empty());
    space->bodiesUnderPoint({-12, 0}, out);
    EXPECT_TRUE(out.empty());
    // Scaling to nothing is refused so that the shape can be scaled back.
    util::log::Capture cap;
    other->scaleShapes(0, 1);
    EXPECT_TRUE(cap.contains("scale refused"));
    // A refused scale must leave the radius untouched, not partly applied.
    EXPECT_DOUBLE_EQ(circle->radius(), 5);
}

TEST(Shapes, GroupsAndFiltersDecideWhoCollides) {
    struct Case {
        const char* name;
        bool sameIgnoringGroup;
        int32_t maskA;
        bool collide;
    } cases[] = {{"plain", false, -1, true}, {"ignoring group", true, -1, false}, {"mask excludes", false, 0, false}};
    for (auto& c : cases) {
        auto space = Space::create({0, 300});
        auto floor = Body::create(BodyType::STATIC, {0, 50});
        floor->addShape(Polygon::create(Polygon::box(200, 20)));
        auto box = Body::create(BodyType::DYNAMIC, {0, 0});
        InteractionFilter f;
        // A mask of -1 has all bits set and lets the box meet the floor; 0 has none and rules it
        // out.
        f.collisionMask = c.maskA;
        box->addShape(Polygon::create(Polygon::box(10, 10), {}, f));
        if (c.sameIgnoringGroup) {
            // The same group object goes to both bodies, since it is sharing an ignoring group
            // that keeps them apart.
            auto g = InteractionGroup::create(true);
            floor->setGroup(g);
            box->setGroup(g);
        }
        floor->set_space(space);
        box->set_space(space);
        for (int i = 0; i < 60; ++i) space->step(1.0 / 60);
        // The floor's top is at 40, so a box that collides rests near y = 35, while one that does
        // not falls about 150 px in the second simulated.
        EXPECT_EQ(box->get_position().y < 40, c.collide) << c.name;
    }
}
