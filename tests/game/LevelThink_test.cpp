// The level's per-frame update: dead objects, the delayed level switch, the
// loading regime, physics stepping, object updates, view bounds and rendering
// by mode.

#include <gtest/gtest.h>

#include <cmath>

#include "LevelFixture.h"
#include "core/Particle.h"
#include "display/Clock.h"
#include "display/MouseEvent.h"
#include "logic/LiveMode.h"
#include "util/Log.h"

namespace leveltest {
namespace {

// The class, its behaviour and the packaged record have to be in place before the level is
// entered, because entering reads them. The fakes are picked up afterwards, when the level has
// made its own.
struct LevelThink : LevelFixture {
    // A loaded level holding one object of a class with a behaviour.
    void SetUp() override {
        LevelFixture::SetUp();
        actor = addClass(5, "Actor");
        trigger = giveBehaviour(actor);
        packageObjects(3, Json::array({record(1, 5, 0, 0, "a")}));
        level = makeLevel(3, "Field");
        enter(level);
        ASSERT_TRUE(level->get_loaded());
        sim = sims.back();
        surface = surfaces.back();
        // Forgets whatever fired while the level was being entered, so each test counts from zero.
        trigger->fired.clear();
    }
    std::shared_ptr<EntityClass> actor;
    std::shared_ptr<CountingTrigger> trigger;
    std::shared_ptr<Level> level;
    std::shared_ptr<FakeSim> sim;
    std::shared_ptr<FakeSurface> surface;
};

TEST_F(LevelThink, RegimesByModePauseAndStartUp) {
    struct Case {
        const char* what;
        int32_t mode;
        bool live, paused, started;
        int updates, fired, renders;
    };
    // A paused game still renders but neither steps the physics nor fires behaviours. Edit mode
    // steps the physics once without firing or rendering, and live editing adds the firing. Before
    // start-up is complete a frame does none of the three.
    for (const Case& c : {Case{"play", BuilderState::PLAY_MODE, false, false, true, 1, 1, 1},
                          Case{"paused play", BuilderState::PLAY_MODE, false, true, true, 0, 0, 1},
                          Case{"edit", BuilderState::BUILD_MODE, false, false, true, 1, 0, 0},
                          Case{"live edit", BuilderState::BUILD_MODE, true, false, true, 1, 1, 0},
                          Case{"before start-up", BuilderState::PLAY_MODE, false, false, false, 0, 0, 0}}) {
        SCOPED_TRACE(c.what);
        BuilderState::mode = c.mode;
        BuilderState::live = c.live;
        BuilderState::startupComplete = c.started;
        world()->paused = c.paused;
        // One level serves all the cases, so the counters start again for each.
        sim->updates = 0;
        surface->renders = 0;
        trigger->fired.clear();
        level->newMouse = display::Point(1, 2);
        level->think(1);
        EXPECT_EQ(sim->updates, c.updates);
        EXPECT_EQ(static_cast<int>(trigger->fired.size()), c.fired);
        EXPECT_EQ(surface->renders, c.renders);
        // Any frame after start-up uses up the pending move, even a paused one.
        if (c.started) {
            EXPECT_FALSE(level->newMouse);
        }
    }
}

TEST_F(LevelThink, ObjectsRemovedInAFrameAreCleanedUpAtTheStartOfTheNext) {
    // The only object so far is the packaged one from the set-up, which has a saved id.
    auto saved = level->entities.begin()->second;
    auto spawned = Entity::create(actor, 10, 10, actor->get_image()->clone(), 3);
    spawned->set_id(-3);
    level->insert(spawned);
    ASSERT_EQ(level->smartObjects.size(), 2u);
    // Removal puts the object on the dead list and leaves `smartObjects` as it is, so both objects
    // are still counted until the next frame.
    level->removeEntity(spawned);
    level->removeEntity(saved);
    EXPECT_TRUE(spawned->entityClass) << "removal only queues";
    EXPECT_EQ(level->smartObjects.size(), 2u);

    util::log::Capture cap;
    level->think(1);
    EXPECT_TRUE(cap.contains("entity was transient..."));
    EXPECT_FALSE(spawned->entityClass);
    EXPECT_TRUE(saved->entityClass) << "saved objects are left to whoever removed them";
    EXPECT_TRUE(level->smartObjects.empty());
    EXPECT_TRUE(level->deadList.empty());
    // The dead list is handled before any object is updated, so a removed object does not fire
    // once more.
    EXPECT_TRUE(trigger->fired.empty());
    // The frame cleaned up only the transient object; the saved one still has its class and is the
    // test's to finish.
    saved->cleanup();
}

TEST_F(LevelThink, NextLevelWaitsSixteenFramesThenSwitchesAndLaterSwitchesAtOnce) {
    packageObjects(4, Json::array());
    auto other = makeLevel(4, "Cave");
    level->nextLevel = other;
    util::log::Capture cap;
    // These sixteen frames use up `switchDelay`, which starts at 16. The switch comes with the
    // seventeenth call.
    for (int i = 0; i < 16; ++i) level->think(1 + i);
    EXPECT_EQ(world()->currentLevel, level);
    EXPECT_TRUE(trigger->fired.empty()) << "nothing moves while the switch waits";
    level->think(20);
    EXPECT_TRUE(cap.contains("nextLevel found, and delay hit:[Level 'Cave' id:4]"));
    EXPECT_EQ(world()->currentLevel, other);
    EXPECT_FALSE(level->get_loaded());
    // `other` still owns the level, so the expired pointer shows that `nextLevel` was cleared by
    // the switch and not that its target died.
    EXPECT_TRUE(level->nextLevel.expired());

    // The delay belongs to the level and is not refilled on entering it again, so one frame is now
    // enough.
    enter(level);
    level->nextLevel = other;
    level->think(30);
    EXPECT_EQ(world()->currentLevel, other) << "the delay is used up once";
}

TEST_F(LevelThink, ViewBoundsFollowScrollAndZoom) {
    struct Case {
        double zoom, scrollX, scrollY;
        double left, top, right, bottom;
    };
    surface->viewRect = display::Rectangle(0, 0, 400, 300);
    // The view shrinks or grows about its centre and then moves against the scroll. Zoom 2 shows
    // 400 / 2 = 200 across, centred on 200, hence 100 to 300; zoom 0.5 shows 800, from -200 to
    // 600. A scroll of -50 moves the left edge to 50.
    for (const Case& c : {Case{1, 0, 0, 0, 0, 400, 300}, Case{2, 0, 0, 100, 75, 300, 225},
                          Case{1, -50, 20, 50, -20, 450, 280}, Case{0.5, 0, 0, -200, -150, 600, 450}}) {
        surface->_zoom = c.zoom;
        surface->scroll = math::Vector2D{c.scrollX, c.scrollY};
        level->think(1);
        EXPECT_DOUBLE_EQ(level->viewBounds.get_left(), c.left) << c.zoom;
        EXPECT_DOUBLE_EQ(level->viewBounds.get_top(), c.top) << c.zoom;
        EXPECT_DOUBLE_EQ(level->viewBounds.get_right(), c.right) << c.zoom;
        EXPECT_DOUBLE_EQ(level->viewBounds.get_bottom(), c.bottom) << c.zoom;
    }
}

TEST_F(LevelThink, ObjectsSpawnedByABehaviourUpdateInTheSameFrame) {
    auto child = addClass(6, "Child");
    auto childTrigger = giveBehaviour(child);
    bool spawned = false;
    // Records the call as its base does and then runs an action, which lets the test insert an
    // object from inside the level's update.
    struct Spawner : CountingTrigger {
        std::function<void()> action;
        void trigger(const std::shared_ptr<Entity>& e, double t) override {
            CountingTrigger::trigger(e, t);
            if (action) action();
        }
    };
    auto node = std::make_shared<Spawner>();
    node->action = [&] {
        // Without this guard each further firing would insert another object with the same id.
        if (spawned) return;
        spawned = true;
        auto e = Entity::create(child, 0, 0, child->get_image()->clone(), 3);
        e->set_id(-2);
        e->name = "kid";
        // The insert happens while the level is going through its objects, so that pass has to
        // cope with a list that grows under it.
        level->insert(e);
    };
    actor->triggers = {node};
    level->think(1);
    // Exactly one entry: the new object is reached in the frame that made it, and only once.
    EXPECT_EQ(childTrigger->fired, (std::vector<std::string>{"kid"}));
}

TEST_F(LevelThink, ATransientParticleObjectLeavesItsParticleDead) {
    auto spawned = Entity::create(actor, 10, 10, actor->get_image()->clone(), 3);
    // The id below zero makes the object transient, so the next frame cleans it up. That cleanup
    // has to carry the particle from DEATHROW to DEAD.
    spawned->set_id(-4);
    auto particle = std::make_shared<core::Particle>();
    particle->state = core::Particle::STATE_DEATHROW;
    spawned->particle = particle;
    level->insert(spawned);
    level->removeEntity(spawned);
    level->think(1);
    EXPECT_FALSE(spawned->entityClass);
    EXPECT_EQ(particle->state, core::Particle::STATE_DEAD);
}

TEST_F(LevelThink, LiveHighlightsFadeOnTheLevelFrameOnlyInLivePlay) {
    // The clock counts milliseconds and `think` takes seconds, so the node is lit at 1 s and the
    // two frames come 0.5 s and 0.7 s later. In live play the highlight must be gone by the second
    // one.
    display::Clock::useManual(1000);
    for (bool live : {false, true}) {
        SCOPED_TRACE(live ? "live" : "not live");
        BuilderState::live = live;
        logic::LiveMode::enableNode(trigger);
        ASSERT_EQ(logic::LiveMode::liveNodes.size(), 1u);
        level->think(1.5);
        EXPECT_EQ(logic::LiveMode::liveNodes.size(), 1u) << "0.5 s: still lit";
        level->think(1.7);
        EXPECT_EQ(logic::LiveMode::liveNodes.size(), live ? 0u : 1u);
        // When not live the node stays listed, and it would spoil the count of the next round.
        logic::LiveMode::reset();
    }
    BuilderState::live = false;
    // The clock is shared by the whole program, so later tests need the system time back.
    display::Clock::useSystem();
}

TEST_F(LevelThink, PointerMovesReachTheNetworkRegistryWhenItReplicatesThem) {
    auto registry = util::NetworkRegistry::get_instance();
    for (bool replicate : {false, true}) {
        SCOPED_TRACE(replicate ? "replicated" : "local only");
        registry->replicateMouseMove = replicate;
        // The registry is a shared instance, so the last round's position and flag are cleared
        // first. Zeros afterwards then mean that nothing was written.
        registry->netMouseOut = math::Vector2D();
        registry->netMouseOutDirty = false;
        display::MouseEvent move(display::MouseEvent::MOUSE_MOVE);
        // Fractions in the input let the check tell a position cut to whole pixels from one passed
        // on unchanged.
        move.stageX = 37.9;
        move.stageY = 12.2;
        level->onMouseMove(move);
        // The registry gets the world position the level saw, cut to whole pixels.
        ASSERT_TRUE(level->newMouse);
        EXPECT_EQ(registry->netMouseOutDirty, replicate);
        EXPECT_EQ(registry->netMouseOut.x, replicate ? std::trunc(level->newMouse->x) : 0);
        EXPECT_EQ(registry->netMouseOut.y, replicate ? std::trunc(level->newMouse->y) : 0);
    }
    registry->replicateMouseMove = false;
}

}  // namespace
}  // namespace leveltest
