/*
 * Feeds hand-placed tiles to the world's collision merger and checks the rectangles and static
 * bodies it makes of them. Each tile is an entity whose rebuildPhysics hands it to the merger, and
 * buildColliders then joins the tiles into runs and stacks of runs. The result is read from
 * rectTuples, where a tuple ties a rectangle to its body and to the entity that represents it. The
 * merger keeps its colliders until they are cleared or destroyed, so a second layout in the same
 * world needs a clear first.
 */
#include "SimFixture.h"

using namespace simtest;

namespace {

// classes[0] and classes[1] have the same size but are different classes, so a tile of one can
// interrupt a row of the other. classes[2] has 16 x 32 bounds.
class CollisionMergerTest : public SimFixture {
protected:
    // The scales default to 1, so a case that doesn't care about them can give three values only.
    struct Tile {
        int cls;  // index into classes
        double x, y;
        double sx = 1, sy = 1;
    };

    // Places plain tiles (32 x 32 unless the class says otherwise) and builds the colliders.
    std::vector<display::Rectangle> merge(const std::vector<Tile>& tiles) {
        // Ids count from 101. They are positive because objects with negative ids count as
        // run-time objects, which are not merged.
        int32_t id = 100;
        for (const auto& t : tiles) {
            auto e = Entity::create(classes[t.cls], int32_t(t.x), int32_t(t.y),
                                    classes[t.cls]->get_image()->clone(), level->id);
            // The create call above takes whole pixels, so 100.5 would arrive as 100. The exact
            // position and the scale are written here, before the colliders are built from them.
            e->displayPos.reset(t.x, t.y);
            e->initialScale.reset(t.sx, t.sy);
            e->set_id(++id);
            made.push_back(e);
            e->rebuildPhysics(world);
        }
        world->collisionMerger->buildColliders();
        std::vector<display::Rectangle> rects;
        // rectTuples is null when there was nothing to merge, and a tuple can lack a body. Both
        // cases simply add nothing to the returned list.
        if (world->collisionMerger->rectTuples)
            for (const auto& t : *world->collisionMerger->rectTuples)
                if (t.body) rects.push_back(*t.rect);
        return rects;
    }

    void SetUp() override {
        SimFixture::SetUp();
        for (int i = 0; i < 3; ++i) classes.push_back(makeClass(10 + i, 32, 32, false, "rectangle"));
        setBounds(*classes[2], 16, 32);  // a narrower tile
    }

    std::vector<std::shared_ptr<EntityClass>> classes;
};

using R = display::Rectangle;

}  // namespace

// Tiles of one class are joined along a row first, and equal runs are then stacked. The 3 x 3
// block becomes three runs of 96 x 32 and then one 96 x 96 rectangle. Runs of 64 and 32 px below
// each other stay apart, because one rectangle could not cover both exactly.
TEST_F(CollisionMergerTest, RowsThenColumnsJoinIntoFewRectangles) {
    struct Case {
        const char* name;
        std::vector<Tile> tiles;
        std::vector<R> want;
    };
    // In the scaled run, the tile at x = 32 is tripled about its centre at 48 and covers 0 to 96.
    // The plain tile covers 32 to 64, so the run must keep the larger end, 96, and not take the
    // end of the tile it saw last.
    const Case cases[] = {
        {"row of three", {{0, 0, 100}, {0, 32, 100}, {0, 64, 100}}, {R(0, 100, 96, 32)}},
        {"middle of another class",
         {{0, 0, 100}, {1, 32, 100}, {0, 64, 100}},
         {R(0, 100, 32, 32), R(32, 100, 32, 32), R(64, 100, 32, 32)}},
        {"overlapping", {{0, 0, 0}, {0, 16, 0}}, {R(0, 0, 48, 32)}},
        {"3 x 3 block",
         {{0, 0, 0}, {0, 32, 0}, {0, 64, 0}, {0, 0, 32}, {0, 32, 32}, {0, 64, 32}, {0, 0, 64}, {0, 32, 64},
          {0, 64, 64}},
         {R(0, 0, 96, 96)}},
        {"vertical gap", {{0, 0, 0}, {0, 0, 64}}, {R(0, 0, 32, 32), R(0, 64, 32, 32)}},
        {"different run widths", {{0, 0, 0}, {0, 32, 0}, {0, 0, 32}}, {R(0, 0, 64, 32), R(0, 32, 32, 32)}},
        {"fractional row joins only its column",
         {{0, 0, 100.5}, {0, 32, 100.5}, {0, 0, 132.5}},
         {R(0, 100.5, 32, 64), R(32, 100.5, 32, 32)}},
        {"narrow tiles of one class", {{2, 0, 0}, {2, 16, 0}, {2, 0, 32}, {2, 16, 32}}, {R(0, 0, 32, 64)}},
        // A wider scaled tile is not shortened by a smaller one starting inside it.
        {"scaled run keeps its far end", {{0, 32, 0, 3, 1}, {0, 32, 0}}, {R(0, 0, 96, 32)}},
        {"scaled column keeps its far end",
         {{0, 0, 32, 1, 3}, {0, 0, 32}},
         {R(0, 0, 32, 96)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rects = merge(c.tiles);
        // A non-fatal check, so the loop below stops at the shorter list and the clean-up at the
        // end of the case still runs.
        EXPECT_EQ(rects.size(), c.want.size());
        for (size_t i = 0; i < std::min(rects.size(), c.want.size()); ++i) EXPECT_EQ(rects[i], c.want[i]) << i;
        // One static body per rectangle, and no body of their own for the tiles.
        EXPECT_EQ(world->space->bodies().size(), c.want.size());
        for (const auto& e : made) EXPECT_FALSE(e->physics);
        // Without this the next case would find colliders already present, and buildColliders
        // would keep the old ones.
        world->collisionMerger->clear();
        for (auto& e : made) e->cleanup();
        made.clear();
    }
}

// The middle tile of a row of three is excluded, so its neighbours can't be joined across it.
TEST_F(CollisionMergerTest, ABlacklistedTileKeepsItsOwnBodyAndSplitsTheRow) {
    // Handed to the merger while not yet watched, as a level loads before its nodes reset.
    auto rects = [&] {
        int32_t id = 100;
        for (double x : {0.0, 32.0, 64.0}) {
            auto e = Entity::create(classes[0], int32_t(x), 0, classes[0]->get_image()->clone(), level->id);
            e->set_id(++id);
            made.push_back(e);
            e->rebuildPhysics(world);
        }
        // 102 is the id of the tile at x = 32. It is listed after the tile was handed over but
        // before the build, so the build itself has to honour the list.
        sim::CollisionMerger::blacklistedEntityIds[102] = true;
        world->collisionMerger->buildColliders();
        return *world->collisionMerger->rectTuples;
    }();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(*rects[0].rect, R(0, 0, 32, 32));
    EXPECT_EQ(*rects[1].rect, R(64, 0, 32, 32));
    EXPECT_TRUE(made[1]->physics);
    EXPECT_FALSE(world->collisionMerger->isMerged(made[1]));
    // Two bodies for the outer tiles plus the one the middle tile keeps.
    EXPECT_EQ(world->space->bodies().size(), 3u);
}

TEST_F(CollisionMergerTest, MergedBodiesCarryTheRepresentativesClassSettings) {
    classes[0]->friction = 0.5;
    classes[0]->restitution = 0.4;
    auto parent = makeClass(50);
    // Gives the class a parent, whose collision type must then follow the class's own type on the
    // merged body.
    classes[0]->updateParent(parent);
    merge({{0, 0, 0}, {0, 32, 0}});
    const auto& t = world->collisionMerger->rectTuples->at(0);
    // The first tile of the run stands for the whole body, so a lookup from the body leads to that
    // tile and not to its neighbour.
    EXPECT_EQ(t.entity, made[0]);
    EXPECT_EQ(sim::NapeSim::entityOf(*t.body), made[0]);
    EXPECT_EQ(t.body->get_type(), physics::BodyType::STATIC);
    EXPECT_EQ(t.body->cbTypes(), (std::vector<physics::CbType>{sim::NapeSim::collisionAny,
                                                               classes[0]->collisionType, parent->collisionType}));
    const auto& m = t.body->shapes()[0]->material();
    EXPECT_NEAR(m.elasticity, 0.82, 1e-12);
    EXPECT_EQ(m.staticFriction, 1.0);
    EXPECT_EQ(m.density, 1.0);
}

TEST_F(CollisionMergerTest, BuildAndDestroyHappenOnceAndLog) {
    util::log::Capture cap;
    // With no tiles the build leaves rectTuples null, so it does not count as done and the next
    // call is free to build.
    world->collisionMerger->buildColliders();
    EXPECT_TRUE(cap.contains("+++ BUILD MERGED COLLISIONS +++"));
    EXPECT_TRUE(cap.contains("nothing to merge, return."));
    EXPECT_FALSE(world->collisionMerger->rectTuples);

    merge({{0, 0, 0}});  // a later build tries again
    ASSERT_TRUE(world->collisionMerger->rectTuples);
    EXPECT_TRUE(cap.contains("merged collisions in "));
    // Drops the earlier messages, so the next check can only be met by the second build.
    cap.clear();
    world->collisionMerger->buildColliders();
    EXPECT_TRUE(cap.contains("do not rebuild colliders, we already have them"));

    BuilderState::mode = BuilderState::BUILD_MODE;  // a reset while editing destroys them
    world->collisionMerger->reset();
    EXPECT_TRUE(cap.contains("--- DESTROY MERGED COLLISIONS ---"));
    EXPECT_TRUE(world->space->bodies().empty());
    world->collisionMerger->destroyColliders();
    EXPECT_TRUE(cap.contains("do not re-destroy colliders, we already destroyed them"));

    BuilderState::mode = BuilderState::PLAY_MODE;  // and a reset in play builds the same again
    // No tile is handed over again here, so the merger must have kept its tile through the destroy
    // to build the one body.
    world->collisionMerger->reset();
    EXPECT_EQ(world->space->bodies().size(), 1u);
}

TEST_F(CollisionMergerTest, DegenerateRectanglesGetNoBody) {
    // Makes the tile half a pixel wide, which the merger rejects with a logged error instead of
    // giving it a body.
    setBounds(*classes[1], 0.5, 32);
    util::log::Capture cap;
    auto rects = merge({{1, 0, 0}});
    EXPECT_TRUE(rects.empty());
    EXPECT_TRUE(cap.contains("Error! degenerate rect found, ignoring w:0.5 h:32"));
    EXPECT_TRUE(world->space->bodies().empty());
}

TEST_F(CollisionMergerTest, ColliderRectangleIsScaledAboutTheSpriteCentre) {
    auto e = Entity::create(classes[0], 100, 50, classes[0]->get_image()->clone(), level->id);
    made.push_back(e);
    e->initialScale.reset(2, 0.5);
    display::Rectangle r;
    sim::CollisionMerger::entityColliderRect(*e, r);
    // The sprite covers 32 x 32 from (100, 50), so its centre is (116, 66). Scaled by 2 and 0.5 it
    // measures 64 x 16, which puts the corner at (116 - 32, 66 - 8) = (84, 58).
    EXPECT_EQ(r, R(84, 58, 64, 16));
}
