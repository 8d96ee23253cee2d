// A packaged game played through the world's frame loop with real levels:
// the first level fills over frames, the next-level switch waits its delay,
// and a carried (global) object keeps running through Level 1 → 2 → 1.

#include "WorldFixture.h"

#include "model/BehaviorComponent.h"

namespace worldtest {
namespace {

// A trigger that records the objects it fired for.
struct FiredTrigger : logic::Node {
    FiredTrigger() { isTrigger = true; }
    std::vector<std::string> fired;
    bool get_active() const override { return true; }
    void trigger(const std::shared_ptr<core::Entity>& entity, double) override { fired.push_back(entity->name); }
};

struct WorldLevels : WorldFixture {
    int64_t now = 0;
    int completes = 0;

    void SetUp() override {
        WorldFixture::SetUp();
        BuilderState::startupComplete = true;
        world->addEventListener(game::World::COMPLETE, display::Listener([this](display::Event&) { ++completes; }));
    }

    void TearDown() override {
        world->unload();
        WorldFixture::TearDown();
    }

    // Processed frames, 40 ms apart.
    void frames(int n) {
        for (int i = 0; i < n; ++i) frameAt(now += 40);
    }

    static size_t count(const std::vector<std::shared_ptr<core::Entity>>& list, const std::string& name) {
        return static_cast<size_t>(std::count_if(list.begin(), list.end(), [&](const auto& e) { return e->name == name; }));
    }
};

TEST_F(WorldLevels, ACarriedObjectKeepsUpdatingAfterLevelOneTwoOne) {
    Json player = classRecord(11, "Player");
    player["persistence"] = "global";
    packageGame(90, gameRecord(90, Json::array({player, classRecord(12, "Rock")}),
                               Json::array({levelRecord(1, "Meadow", 1), levelRecord(2, "Quarry", 2)})));
    packageLevel(1, R"([{"entity":{"id":101,"entity_class_id":11,"grid_pos_x":2,"grid_pos_y":3,"name":"hero"}},
                        {"entity":{"id":102,"entity_class_id":12,"grid_pos_x":5,"grid_pos_y":3,"name":"rock"}}])");
    util::log::Capture cap;
    game::World::loadById(90);
    auto cls = world->library->byId(11);
    ASSERT_TRUE(cls);
    cls->behaviorComponent = std::make_shared<model::BehaviorComponent>(cls);
    auto trigger = std::make_shared<FiredTrigger>();
    cls->triggers.push_back(trigger);

    auto meadow = world->levels[0];
    auto quarry = world->levels[1];
    frames(2);
    ASSERT_TRUE(meadow->get_loaded());
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(world->paused);
    EXPECT_EQ(count(meadow->smartObjects, "hero"), 1u);
    size_t fired = trigger->fired.size();
    EXPECT_GE(fired, 1u);

    // The next-level switch freezes the level for 16 frames first.
    meadow->nextLevel = quarry;
    frames(16);
    EXPECT_EQ(world->currentLevel, meadow);
    EXPECT_EQ(trigger->fired.size(), fired);
    frames(1);
    EXPECT_EQ(world->currentLevel, quarry);
    EXPECT_TRUE(cap.contains("nextLevel found, and delay hit:[Level 'Quarry' id:2]"));
    frames(3);
    EXPECT_TRUE(quarry->get_loaded());
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(count(quarry->smartObjects, "hero"), 1u);
    EXPECT_GT(trigger->fired.size(), fired);
    fired = trigger->fired.size();

    world->set_level(meadow);
    frames(3);
    ASSERT_TRUE(meadow->get_loaded());
    EXPECT_EQ(count(meadow->smartObjects, "hero"), 1u);
    EXPECT_EQ(meadow->entities.size(), 2u);
    EXPECT_TRUE(cap.contains("SKIP duplicate insert of global object:"));
    EXPECT_GT(trigger->fired.size(), fired);
    EXPECT_FALSE(cap.contains("double-clean"));
    EXPECT_FALSE(cap.contains("REST CACHE MISS"));
    EXPECT_EQ(http.requestCount(), 0u);
}

TEST_F(WorldLevels, TheDataMissingLevelCompletesEmpty) {
    http.reply("/api/game/91/fetch", 500, "broken");
    game::World::loadById(91);
    pumpUntil([&] { return world->currentLevel != nullptr; });
    // Its object request fails too: nothing is packaged or served for it.
    auto level = world->currentLevel;
    pumpUntil([&] { return level->entityDataList.has_value(); });
    frames(2);
    EXPECT_TRUE(level->get_loaded());
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(ui::ConnectionAlert::shown(), std::vector<std::string>{"Level load failure"});
}

}  // namespace
}  // namespace worldtest
