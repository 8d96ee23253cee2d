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

// A bullet of radius 3 moving 4.75 px a slice at a free 4-px plank: less
// than its own half-width plus the plank's, so it is a plain body for those
// slices and the plain collision step must push it back, whichever point
// between two slices it first touches the plank at.
TEST(Bullets, ABulletJustSlowerThanBothHalfWidthsStillStopsAtAFreePlank) {
    for (int offset = 0; offset < 19; ++offset) {
        auto space = Space::create({0, 0});
        auto plank = Body::create(BodyType::DYNAMIC, {100, 0});
        plank->addShape(Polygon::create(Polygon::box(4, 200)));
        plank->set_space(space);
        auto shot = Body::create(BodyType::DYNAMIC, {-40 + offset * 0.25, 0});
        shot->addShape(Circle::create(3));
        shot->set_isBullet(true);
        shot->set_space(space);
        shot->set_velocity({4.75 * 30, 0});
        for (int i = 0; i < 40; ++i) space->step(1.0 / 30);
        EXPECT_LT(shot->get_position().x, plank->get_position().x) << "offset " << offset;
    }
}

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

struct WallCase {
    const char* name;
    bool bullet;
    BodyType wall;
};

class ShotAtAWallBesideAHeap : public ::testing::TestWithParam<WallCase> {};

// A heap settles on a thin floor while a small body is flung at 1,800 px/s
// at a 4-pixel wall beside it: the heap's slow contacts sit out the
// continuous pass, the fast body keeps it and is stopped; nothing in the heap
// passes through the floor.
TEST_P(ShotAtAWallBesideAHeap, TheShotIsStoppedAndTheHeapStaysOnTheFloor) {
    const auto& c = GetParam();
    auto space = Space::create({0, 600});
    auto floor = Body::create(BodyType::STATIC, {0, 200});
    floor->addShape(Polygon::create(Polygon::box(400, 4)));
    floor->set_space(space);
    std::vector<std::shared_ptr<Body>> heap;
    for (int i = 0; i < 60; ++i) {
        auto b = Body::create(BodyType::DYNAMIC, {-150.0 + (i % 10) * 10, 100.0 - (i / 10) * 10});
        if (i % 2) b->addShape(Circle::create(4));
        else b->addShape(Polygon::create(Polygon::box(8, 8)));
        b->set_space(space);
        heap.push_back(b);
    }
    auto wall = Body::create(c.wall, {100, 100});
    wall->addShape(Polygon::create(Polygon::box(4, 200)));
    wall->set_gravityScale(0);
    wall->set_space(space);
    auto shot = Body::create(BodyType::DYNAMIC, {-40, 100});
    shot->addShape(Circle::create(3));
    shot->set_gravityScale(0);
    shot->set_isBullet(c.bullet);
    shot->set_space(space);
    for (int i = 0; i < 90; ++i) space->step(1.0 / 30);
    shot->set_velocity({1800, 0});
    for (int i = 0; i < 3; ++i) space->step(1.0 / 30);
    EXPECT_LT(shot->get_position().x, wall->get_position().x);
    for (int i = 0; i < 60; ++i) space->step(1.0 / 30);
    for (const auto& b : heap) EXPECT_LT(b->get_position().y, 198 - 3);
}

INSTANTIATE_TEST_SUITE_P(Table, ShotAtAWallBesideAHeap,
                         ::testing::Values(WallCase{"PlainBodyAtAStaticWall", false, BodyType::STATIC},
                                           WallCase{"BulletAtAStaticWall", true, BodyType::STATIC},
                                           WallCase{"BulletAtAMovingPlank", true, BodyType::DYNAMIC}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two boxes asleep side by side on their floor, one pushed into the other:
// the other wakes within the step, after its own floor contact (left out of
// an earlier continuous pass) was passed over, and must still stand on it.
TEST(Bullets, ABoxWokenByANeighbourStillStandsOnItsFloor) {
    auto space = Space::create({0, 600});
    auto floor = Body::create(BodyType::STATIC, {0, 200});
    floor->addShape(Polygon::create(Polygon::box(400, 20)));
    floor->set_space(space);
    // Side by side from the start and falling together, so the contact
    // between them is older than their floor contacts.
    auto pushed = Body::create(BodyType::DYNAMIC, {-11, 160});
    auto woken = Body::create(BodyType::DYNAMIC, {11, 160});
    for (auto& b : {pushed, woken}) {
        b->addShape(Polygon::create(Polygon::box(20, 20)));
        b->set_space(space);
    }
    for (int i = 0; i < 120 && !woken->get_isSleeping(); ++i) space->step(1.0 / 30);
    ASSERT_TRUE(woken->get_isSleeping());
    double rest = woken->get_position().y;
    pushed->set_velocity({300, 0});
    double lowest = rest;
    for (int i = 0; i < 10; ++i) {
        space->step(1.0 / 30);
        lowest = std::max(lowest, woken->get_position().y);
    }
    EXPECT_LT(lowest, rest + 0.15);
}

}  // namespace
