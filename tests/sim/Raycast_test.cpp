/*
 * Casts rays through a level's physics world and checks which object answers, by class, ignored
 * id, distance and merged colliders. Objects are built by the fixture with their bodies in place,
 * so a ray can be cast without stepping the world.
 */
#include "SimFixture.h"

using namespace simtest;

namespace {

// Objects on a horizontal line y = 16, cast along +x from inside the first one.
class RaycastTest : public SimFixture {
protected:
    std::shared_ptr<Entity> at(const std::shared_ptr<EntityClass>& cls, int32_t x, int32_t id) {
        return place(cls, x, 0, id);
    }
    std::shared_ptr<Entity> cast(int32_t target, int32_t ignore, bool stop, double dist = 1000) {
        return world->raycast2({16, 16}, {1, 0}, dist, target, ignore, stop);
    }
};

}  // namespace

TEST_F(RaycastTest, FindsTheNearestQualifyingObject) {
    auto parent = makeClass(10, 32, 32, false, "circle");
    auto other = makeClass(20, 32, 32, false, "circle");
    auto child = makeClass(30, 32, 32, false, "circle");
    child->updateParent(parent);
    auto hud = makeClass(40, 32, 32, false, "circle");
    hud->uiGlobalLayer = true;

    auto caster = at(other, 0, 1);  // contains the origin: never reported
    auto ui = at(hud, 50, 2);
    auto near = at(other, 100, 3);
    auto target = at(child, 200, 4);
    auto far = at(parent, 300, 5);

    struct Case {
        const char* name;
        int32_t target, ignore;
        bool stop;
        std::shared_ptr<Entity> want;
    };
    // Target 0 accepts any class; otherwise the class or a descendant of it qualifies. An ignored
    // object never counts as a stop: with 3 ignored, the ray passes it and reaches the object at
    // 200, whose class 30 descends from 10.
    const Case cases[] = {
        {"any class: nearest, skipping UI", 0, 1, false, near},
        {"ignored object goes on", 0, 3, true, target},
        {"target class behind a non-target", 30, 1, false, target},
        {"stop at first non-target", 30, 1, true, nullptr},
        {"descendant of the target class", 10, 3, true, target},
        {"no such class", 99, 1, false, nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(cast(c.target, c.ignore, c.stop), c.want) << c.name;
    // The ray ends at 16 + 60 = 76. Only the UI object at 50 begins within that, and it is
    // skipped; the next starts at 100.
    EXPECT_EQ(cast(0, 1, false, 60), nullptr);  // out of reach
    (void)caster;
    (void)ui;
    (void)far;
}

TEST_F(RaycastTest, MergedCollidersAnswerWithTheirRepresentative) {
    auto tile = makeClass(10, 32, 32, false, "rectangle");
    auto a = at(tile, 64, 11);
    auto b = at(tile, 96, 12);
    ASSERT_TRUE(world->collisionMerger->isMerged(a));
    // The touching tiles are already marked as merged, but their common collider has to be built
    // before a ray can hit it.
    world->collisionMerger->buildColliders();
    EXPECT_EQ(cast(0, 0, false), a);
    (void)b;
}

TEST_F(RaycastTest, BadRaysAreRefusedWithALogLine) {
    // Gives the rays something to hit, so a null answer comes from the refusal and not from an
    // empty world.
    at(makeClass(10, 32, 32, false, "circle"), 100, 3);
    util::log::Capture cap;
    EXPECT_EQ(world->raycast2({NAN, 16}, {1, 0}, 100, 0, 0, false), nullptr);
    EXPECT_TRUE(cap.contains("Error: Vec2 components cannot be NaN"));
    EXPECT_EQ(world->raycast2({0, 16}, {1, 0}, NAN, 0, 0, false), nullptr);
    EXPECT_TRUE(cap.contains("Error: maxDistance cannot be NaN"));
    EXPECT_EQ(world->raycast2({0, 16}, {0, 0}, 100, 0, 0, false), nullptr);
    EXPECT_EQ(world->raycast(math::Vector2D(), math::Vector2D(), 0), nullptr);
}
