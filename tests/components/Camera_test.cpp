// The camera node over a level's render surface.

#include "Fixture.h"
#include "logic/components/View.h"

namespace comptest {
namespace {

using logic::components::View;

class Camera : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        Grid grid(50);  // 50-pixel cells
        game::World::get_instance()->set_viewWidth(300);
        game::World::get_instance()->_viewHeight = 200;
        hero = makeClass(1, "Hero");
    }
    std::shared_ptr<View> camera(Json settings = Json::object()) {
        return node<View>(hero, View::PATH, record(View::PATH, std::move(settings)));
    }
    std::shared_ptr<EntityClass> hero;
};

TEST_F(Camera, TheViewFollowsWithinItsBoundsAndTheRightBoundWins) {
    // Bounds: columns 0..19 (1000 px), rows 0..9 (500 px); objects' origins
    // are 8 px from their corner.
    auto cam = camera({{"minLeft", 0}, {"maxRight", 19}, {"top", 0}, {"bottom", 9}, {"parallax", 50}});
    struct Row {
        int32_t x, y;
        double left, top;
    } rows[] = {{492, 292, 350, 200}, {42, 42, 0, 0}, {1192, 692, 700, 300}};
    for (const auto& r : rows) {
        auto e = place(hero, r.x, r.y, 1, "h");
        step();
        EXPECT_EQ(surface->scroll.x, -r.left) << r.x;
        EXPECT_EQ(surface->scroll.y, -r.top) << r.y;
        EXPECT_EQ(surface->bgScroll.x, -r.left);
        EXPECT_EQ(surface->parallax, 50);
        level->despawn(e);
        step();
    }
    // Bounds narrower than the view: the left edge is (maxRight + 1) x cell - W.
    auto narrow = camera({{"minLeft", 2}, {"maxRight", 3}, {"top", 0}, {"bottom", 9}, {"scrollY", false}});
    cam->cleanup();
    place(hero, 492, 292, 2, "h2");
    step();
    EXPECT_EQ(surface->scroll.x, -(4 * 50 - 300));
    (void)narrow;
}

// Bounds are columns and rows from the behaviour's record: far out, their
// pixel values wrap as whole numbers do instead of overflowing.
TEST_F(Camera, BoundsFarOutWrapInsteadOfOverflowing) {
    camera({{"minLeft", 50000000}, {"maxRight", 60000000}, {"top", 50000000}, {"bottom", 60000000}});
    place(hero, 492, 292, 1, "h");
    step();
    // The far bounds win: 60000001 x 50 - 300 (the view's width) and - 200
    // (its height), taken to 32 bits.
    EXPECT_EQ(surface->scroll.x, 1294967546);
    EXPECT_EQ(surface->scroll.y, 1294967446);
}

TEST_F(Camera, FollowFiresOnlyOnChangeXBeforeY) {
    auto cam = camera({{"maxRight", 19}, {"bottom", 9}});
    auto e = place(hero, 492, 292, 1, "h");
    step();
    ASSERT_EQ(sent(cam).size(), 2u);
    EXPECT_EQ(sent(cam)[0].output, 0);
    EXPECT_EQ(sent(cam)[0].value, v(350));
    EXPECT_EQ(sent(cam)[1].output, 1);
    step();
    EXPECT_EQ(sent(cam).size(), 2u);  // nothing moved
    (void)e;
}

TEST_F(Camera, SetMoveAndZoomInputs) {
    auto cam = camera({{"scrollX", false}, {"scrollY", false}});
    auto e = place(hero, 0, 0, 1, "h");
    Node::resetAll(false);
    send(cam, e, 2, 10.0);  // the shake offset itself becomes the left edge
    EXPECT_EQ(surface->scroll.x, -10);
    EXPECT_EQ(sent(cam).back().output, 2);
    send(cam, e, 0, 100.0);
    EXPECT_EQ(surface->scroll.x, -110);
    EXPECT_EQ(sent(cam).back().value, v(110));
    size_t n = sent(cam).size();
    send(cam, e, 0, 100.0);  // the same position again fires nothing
    EXPECT_EQ(sent(cam).size(), n);
    struct Row {
        double in, zoom, out;
    } rows[] = {{0, 0.01, 1}, {50000, 100, 10000}, {200, 2, 200}, {100, 1, 100}};
    for (const auto& r : rows) {
        send(cam, e, 4, r.in);
        EXPECT_DOUBLE_EQ(surface->z, r.zoom) << r.in;
        EXPECT_DOUBLE_EQ(*sent(cam).back().value, r.out) << r.in;
    }
    send(cam, e, 4, 300.0);
    Node::resetAll(false);
    EXPECT_EQ(surface->z, 1);
    EXPECT_EQ(surface->scroll.x, 0);
    EXPECT_EQ(View::shakeX, 0);
}

TEST_F(Camera, OtherPlayersObjectsAndObjectsWithoutSpriteDoNotMoveTheView) {
    camera({{"maxRight", 19}, {"bottom", 9}});
    hero->set_replicationPolicy(2);
    auto theirs = place(hero, 492, 292, 1, "theirs");
    theirs->peerId = std::string("p2");
    step();
    EXPECT_EQ(surface->scroll.x, 0);
    theirs->peerId.reset();
    theirs->isMine = true;
    step();
    EXPECT_EQ(surface->scroll.x, -350);
}

TEST_F(Camera, WithNoLevelASignalDoesNothing) {
    auto cam = camera();
    auto e = place(hero, 0, 0, 1, "h");
    game::World::get_instance()->currentLevel = nullptr;
    send(cam, e, 0, 100.0);
    send(cam, e, 4, 200.0);
    cam->trigger(e, 1);
    Node::resetAll(false);
    EXPECT_TRUE(sent(cam).empty());
    game::World::get_instance()->currentLevel = level;
}

}  // namespace
}  // namespace comptest
