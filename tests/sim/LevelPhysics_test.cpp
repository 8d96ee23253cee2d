// A level in play: placed objects fall onto a floor of tiles that the merger
// joins, collide and come to rest on it, frame after frame of the level's own
// update.
#include "SimFixture.h"

#include "core/Particle.h"
#include "core/ParticleEmitter.h"
#include "game/Library.h"

using namespace simtest;

namespace {

// Runs whole levels instead of single physics calls. The startup flag and the particle pool are
// static and outlive a test, so TearDown puts both back.
class LevelPhysicsTest : public SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        BuilderState::startupComplete = true;
        // An empty library per test, so a class is found there only if the test inserted it.
        game::World::get_instance()->library = std::make_shared<game::Library>();
    }
    void TearDown() override {
        core::ParticleEmitter::releasePool();
        BuilderState::startupComplete = false;
        SimFixture::TearDown();
    }

    std::shared_ptr<Entity> put(const std::shared_ptr<EntityClass>& cls, int32_t x, int32_t y, int32_t id) {
        auto e = Entity::create(cls, x, y, cls->get_image()->clone(), level->id);
        e->set_id(id);
        made.push_back(e);
        // The object has its id before it joins the level. It is also kept in made, so a test can
        // go back to its objects later.
        level->insert(e);
        return e;
    }
};

}  // namespace

// Covers the path from placed tiles to merged floor to resting objects. Three movers land on the
// floor and one drops through the gap.
TEST_F(LevelPhysicsTest, PlacedObjectsFallAndRestOnTheMergedGround) {
    auto ground = makeClass(101, 32, 32, false, "rectangle");
    ground->friction = 0.8;
    auto pebble = makeClass(103, 16, 16, true, "circle");
    pebble->restitution = 0.3;
    pebble->friction = 0.4;
    auto crate = makeClass(104, 16, 16, true, "rectangle");
    // Two runs of floor with a gap between them, two tiles deep.
    int32_t id = 0;
    // Columns 0 to 9 cover x = 0 to 320 and columns 14 to 19 cover 448 to 640, both from y = 200
    // to 264. The tiles use ids 1 to 32, clear of the movers' 100 to 103.
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 10; ++col) put(ground, col * 32, 200 + row * 32, ++id);
        for (int col = 14; col < 20; ++col) put(ground, col * 32, 200 + row * 32, ++id);
    }
    auto a = put(pebble, 40, 0, 100);
    auto b = put(crate, 150, 60, 101);
    auto c = put(pebble, 500, 20, 102);
    auto lost = put(pebble, 380, 0, 103);  // above the gap
    level->_loaded = true;
    level->loading = false;
    util::log::Capture cap;
    world->collisionMerger->buildColliders();

    // One body per run of floor.
    ASSERT_TRUE(world->collisionMerger->rectTuples);
    ASSERT_EQ(world->collisionMerger->rectTuples->size(), 2u);
    EXPECT_EQ(*world->collisionMerger->rectTuples->at(0).rect, display::Rectangle(0, 200, 320, 64));
    EXPECT_EQ(*world->collisionMerger->rectTuples->at(1).rect, display::Rectangle(448, 200, 192, 64));
    // Two merged floors and four movers. The 32 tiles add no bodies of their own.
    EXPECT_EQ(world->space->bodies().size(), 2u + 4u);

    // The time passed in grows by 1/30 per call, so 150 frames make five seconds, enough to fall
    // and settle.
    for (int frame = 0; frame < 150; ++frame) level->think(frame / 30.0);
    for (const auto& e : {a, b, c}) {
        auto w = wrapperOf(e);
        // Resting on the floor's top (y = 200), the body centre 8 px above it.
        EXPECT_NEAR(w->get_fastPos().y, 192, 1) << e->get_id();
        math::Vector2D v;
        w->getLinearVelocity(v);
        EXPECT_NEAR(v.y, 0, 0.05) << e->get_id();
        EXPECT_NEAR(e->get_origin().y, 192, 1.5) << e->get_id();  // follows in whole pixels
    }
    // The floor ends at y = 264, so 400 is well below it.
    EXPECT_GT(wrapperOf(lost)->get_fastPos().y, 400);  // fell through the gap
    EXPECT_FALSE(cap.contains("ERROR - simulation exception occurred"));
}

// Follows particles from emission through a pause and expiry to the pool, which unloading the
// level must empty.
TEST_F(LevelPhysicsTest, TheLevelRunsItsEmittersAndReleasesThePoolOnUnload) {
    auto spark = makeClass(20, 8, 8, true, "circle");
    spark->gravityEnabled = false;
    // The emitter is created from the number 20 alone, so the class with that id is put in the
    // library first.
    game::World::get_instance()->library->insert(spark);
    auto source = put(makeClass(10, 16, 16, false, "circle"), 100, 100, 1);
    level->_loaded = true;
    level->loading = false;
    auto emitter = core::ParticleEmitter::create(20);
    emitter->maxAge = 3;
    // Nothing here adds the emitter to the level. Creating it is enough.
    ASSERT_EQ(level->emitters.size(), 1u);
    emitter->emit(source, {1, 0}, false, 0);
    game::World::get_instance()->paused = true;  // paused: emitters wait
    level->think(0);
    EXPECT_EQ(emitter->livelist.at(0)->age, 0);
    game::World::get_instance()->paused = false;
    // Four unpaused updates take the particle past its maxAge of 3, which removes it from the live
    // list.
    for (int i = 0; i < 4; ++i) level->think(i / 30.0);
    EXPECT_TRUE(emitter->livelist.empty());
    emitter->emit(source, {1, 0}, false, 0);
    emitter->cleanupOnExpire();
    util::log::Capture cap;
    level->unload();
    EXPECT_TRUE(level->emitters.empty());
    // Two particles were emitted one after the other, yet the pool reports only one.
    EXPECT_TRUE(cap.contains("OBJECT POOL Releasing 1 lists, containing a total of 1 particles..."));
    EXPECT_TRUE(core::ParticleEmitter::objectPool.empty());
}

TEST_F(LevelPhysicsTest, InstalledLevelsGetAPhysicsWorldOfTheirOwn) {
    // The install must come before the levels are made, because they get their simulator as they
    // are constructed.
    sim::NapeSim::install();
    auto a = std::make_shared<game::Level>(1);
    auto b = std::make_shared<game::Level>(2);
    // The factory is static. It is dropped before the assertion, so a failure there can't leave it
    // set for later tests.
    game::Level::simulatorFactory = nullptr;
    ASSERT_TRUE(std::dynamic_pointer_cast<sim::NapeSim>(a->simulator));
    EXPECT_NE(a->simulator, b->simulator);
}
