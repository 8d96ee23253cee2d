// An object inserted into a level it is already in: refused with one log line,
// so the renderer and the physics world each hold it once and it keeps its
// body. Taken out first (as a dragged object is), it may come back.

#include <gtest/gtest.h>

#include <algorithm>

#include "LevelFixture.h"
#include "util/Log.h"

namespace leveltest {
namespace {

struct LevelInsertOnce : LevelFixture {
    void SetUp() override {
        LevelFixture::SetUp();
        level = enterEmptyField();
        ASSERT_TRUE(level->get_loaded());
        surface = surfaces.back();
        sim = sims.back();
    }
    // Inserts into the renderer less removals from it.
    long heldByRenderer(const std::shared_ptr<Entity>& e) const {
        long n = std::count(surface->inserted.begin(), surface->inserted.end(), e);
        for (const auto& [removed, tileOnly] : surface->removed) n -= removed == e;
        return n;
    }
    std::shared_ptr<Level> level;
    std::shared_ptr<FakeSurface> surface;
    std::shared_ptr<FakeSim> sim;
};

TEST_F(LevelInsertOnce, ASecondInsertReachesNeitherTheRendererNorThePhysicsWorld) {
    struct Case {
        int32_t layer;
        Level::EntityMap Level::*map;
    };
    int32_t id = 20;
    for (const Case& c : {Case{0, &Level::bgEntities}, Case{1, &Level::entities}, Case{2, &Level::uiEntities}}) {
        SCOPED_TRACE("layer " + std::to_string(c.layer));
        auto cls = addClass(id, "C" + std::to_string(id), c.layer);
        cls->set_moves(true);  // so that the object gets a body
        auto e = Entity::create(cls, 64, 32, cls->get_image()->clone(), level->id);
        e->set_id(id++);
        const int bodies = sim->bodies, destroyed = sim->destroyed;
        const size_t before = ((*level).*c.map).size();
        EXPECT_TRUE(level->insert(e));
        ASSERT_TRUE(e->physics);
        auto body = e->physics;
        EXPECT_EQ(heldByRenderer(e), 1);
        EXPECT_EQ(sim->bodies - bodies, 1);

        util::log::Capture cap;
        EXPECT_FALSE(level->insert(e));
        EXPECT_EQ(cap.count("ERROR - entity already in the level:"), 1u);
        EXPECT_EQ(heldByRenderer(e), 1);
        EXPECT_EQ(sim->bodies - bodies, 1);
        EXPECT_EQ(sim->destroyed, destroyed);
        EXPECT_EQ(e->physics, body) << "the body was built again";
        // Its layer holds it under one key, and no other layer holds it.
        for (auto map : {&Level::bgEntities, &Level::entities, &Level::uiEntities}) {
            const auto& held = (*level).*map;
            auto n = std::count_if(held.begin(), held.end(), [&](const auto& entry) { return entry.second == e; });
            EXPECT_EQ(n, map == c.map ? 1 : 0);
        }
        EXPECT_EQ(((*level).*c.map).size(), before + 1);

        // Taken out, it comes back once, with a new body.
        level->removeEntity(e);
        EXPECT_EQ(heldByRenderer(e), 0);
        cap.clear();
        EXPECT_TRUE(level->insert(e));
        EXPECT_FALSE(cap.contains("already in the level"));
        EXPECT_EQ(heldByRenderer(e), 1);
        EXPECT_TRUE(e->physics);
        EXPECT_NE(e->physics, body);
    }
}

}  // namespace
}  // namespace leveltest
