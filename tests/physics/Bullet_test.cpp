#include <gtest/gtest.h>

#include "physics/Body.h"
#include "physics/Circle.h"
#include "physics/Polygon.h"
#include "physics/Space.h"

using namespace physics;

namespace {

struct BulletCase {
    const char* name;
    bool bullet;
    int restFirst;  // steps at rest before being flung
    bool stopped;   // ends in front of the plank
};

class FastBody : public ::testing::TestWithParam<BulletCase> {};

// A small body flung at 1,800 px/s (the fastest a body may go) at a 4-pixel
// plank that is itself free to move: from -40 its positions step by 60 px
// (20, 80, 140), none of them touching the plank at 100, so only continuous
// collision can stop it there.
TEST_P(FastBody, OnlyABulletIsStoppedByAThinMovingPlank) {
    const auto& c = GetParam();
    auto space = Space::create({0, 0});
    auto plank = Body::create(BodyType::DYNAMIC, {100, 0});
    plank->addShape(Polygon::create(Polygon::box(4, 200)));
    plank->set_space(space);
    auto shot = Body::create(BodyType::DYNAMIC, {-40, 0});
    shot->addShape(Circle::create(3));
    shot->set_isBullet(c.bullet);
    shot->set_space(space);
    for (int i = 0; i < c.restFirst; ++i) space->step(1.0 / 30);
    shot->set_velocity({1800, 0});
    for (int i = 0; i < 3; ++i) space->step(1.0 / 30);
    EXPECT_EQ(shot->get_isBullet(), c.bullet);
    if (c.stopped)
        EXPECT_LT(shot->get_position().x, plank->get_position().x);
    else
        EXPECT_GT(shot->get_position().x, plank->get_position().x + 30);
}

INSTANTIATE_TEST_SUITE_P(Table, FastBody,
                         ::testing::Values(BulletCase{"Bullet", true, 0, true},
                                           BulletCase{"BulletThatRestedFirst", true, 20, true},
                                           BulletCase{"PlainBody", false, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Bullets resting on each other in a heap settle as plain bodies do and keep
// their flag; the heap stays above the floor.
TEST(Bullets, AHeapOfRestingBulletsSettlesOnTheFloor) {
    auto space = Space::create({0, 600});
    auto floor = Body::create(BodyType::STATIC, {0, 200});
    floor->addShape(Polygon::create(Polygon::box(400, 20)));
    floor->set_space(space);
    std::vector<std::shared_ptr<Body>> heap;
    for (int i = 0; i < 60; ++i) {
        auto b = Body::create(BodyType::DYNAMIC, {-50.0 + (i % 10) * 10, 100.0 - (i / 10) * 10});
        b->addShape(Circle::create(4));
        b->set_isBullet(true);
        b->set_space(space);
        heap.push_back(b);
    }
    for (int i = 0; i < 240; ++i) space->step(1.0 / 30);
    for (const auto& b : heap) {
        EXPECT_TRUE(b->get_isBullet());
        EXPECT_LT(b->get_position().y, 190 - 3);
        EXPECT_LT(b->get_velocity().length(), 30);
    }
}

}  // namespace
