// A packaged game played through the world's frame loop with real levels:
// the first level fills over frames, the next-level switch waits its delay,
// and a carried (global) object keeps running through Level 1 → 2 → 1.

#include "WorldFixture.h"

#include "logic/Link.h"
#include "logic/Port.h"
#include "logic/components/Attachment.h"
#include "logic/components/Kinds.h"
#include "logic/triggers/Kinds.h"
#include "model/BehaviorComponent.h"

namespace worldtest {
namespace {

// A trigger that records the objects it fired for.
struct FiredTrigger : logic::Node {
    FiredTrigger() { isTrigger = true; }
    std::vector<std::string> fired;
    // Active at all times, so the number of recorded names tells whether objects of the class are
    // still being stepped.
    bool get_active() const override { return true; }
    void trigger(const std::shared_ptr<core::Entity>& entity, double) override { fired.push_back(entity->name); }
};

// A trigger that fires its output once for each press.
struct PressTrigger : logic::Node {
    using logic::Node::Node;
    // Set by a test to ask for presses; each one waits here until a frame runs the trigger.
    int presses = 0;
    bool get_active() const override { return presses > 0; }
    void trigger(const std::shared_ptr<core::Entity>& entity, double) override {
        if (presses <= 0) return;
        // Spent before the outputs run, so a press counts once whatever the connected node sets
        // off, a level switch included.
        --presses;
        evaluateOutputs(entity, 0, 1.0, std::nullopt, nullptr);
    }
};

// Runs real levels on packaged data. The time carries over from one call of frames to the next,
// and completes counts the world's COMPLETE events, one for each level that finishes filling in
// these tests.
struct WorldLevels : WorldFixture {
    int64_t now = 0;
    int completes = 0;

    void SetUp() override {
        WorldFixture::SetUp();
        BuilderState::startupComplete = true;
        world->addEventListener(game::World::COMPLETE, display::Listener([this](display::Event&) { ++completes; }));
    }

    void TearDown() override {
        // Must come first, because the base TearDown lets go of the world pointer.
        world->unload();
        WorldFixture::TearDown();
    }

    // Processed frames, 40 ms apart.
    void frames(int n) {
        // The step of 40 ms is above the world's minimum gap, so no event is skipped and n calls
        // mean n processed frames.
        for (int i = 0; i < n; ++i) frameAt(now += 40);
    }

    // Counts by name instead of just searching, so that an object listed twice is noticed.
    static size_t count(const std::vector<std::shared_ptr<core::Entity>>& list, const std::string& name) {
        return static_cast<size_t>(std::count_if(list.begin(), list.end(), [&](const auto& e) { return e->name == name; }));
    }
};

TEST_F(WorldLevels, ACarriedObjectKeepsUpdatingAfterLevelOneTwoOne) {
    Json player = classRecord(11, "Player");
    // Makes the class's objects travel with the player from level to level; the rock's class lacks
    // this and stays behind.
    player["persistence"] = "global";
    packageGame(90, gameRecord(90, Json::array({player, classRecord(12, "Rock")}),
                               Json::array({levelRecord(1, "Meadow", 1), levelRecord(2, "Quarry", 2)})));
    // Comes after packageGame, which packages an empty list for every level. Level 2 keeps its
    // empty list, so a hero found there can only have been carried over.
    packageLevel(1, R"([{"entity":{"id":101,"entity_class_id":11,"grid_pos_x":2,"grid_pos_y":3,"name":"hero"}},
                        {"entity":{"id":102,"entity_class_id":12,"grid_pos_x":5,"grid_pos_y":3,"name":"rock"}}])");
    // Opened before the game loads, so the checks at the end that certain messages are absent
    // cover the whole run.
    util::log::Capture cap;
    game::World::loadById(90);
    auto cls = world->library->byId(11);
    ASSERT_TRUE(cls);
    // The packaged class record has no behaviour, so the test attaches it by hand, before the
    // first frames create the objects.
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
    // A snapshot to compare with: an unchanged size means the level stood still, a larger one that
    // the hero is being stepped again.
    size_t fired = trigger->fired.size();
    EXPECT_GE(fired, 1u);

    // The next-level switch freezes the level for 16 frames first.
    meadow->nextLevel = quarry;
    frames(16);
    EXPECT_EQ(world->currentLevel, meadow);
    EXPECT_EQ(trigger->fired.size(), fired);
    // The 17th frame after nextLevel was set makes the switch.
    frames(1);
    EXPECT_EQ(world->currentLevel, quarry);
    EXPECT_TRUE(cap.contains("nextLevel found, and delay hit:[Level 'Quarry' id:2]"));
    frames(3);
    EXPECT_TRUE(quarry->get_loaded());
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(count(quarry->smartObjects, "hero"), 1u);
    EXPECT_GT(trigger->fired.size(), fired);
    fired = trigger->fired.size();

    // Called directly, so no delay applies and three frames are enough to fill the level.
    world->set_level(meadow);
    frames(3);
    ASSERT_TRUE(meadow->get_loaded());
    EXPECT_EQ(count(meadow->smartObjects, "hero"), 1u);
    // The hero comes back with the player while the level's own data lists it again. The second
    // insert is skipped, leaving one hero and one rock.
    EXPECT_EQ(meadow->entities.size(), 2u);
    EXPECT_TRUE(cap.contains("SKIP duplicate insert of global object:"));
    EXPECT_GT(trigger->fired.size(), fired);
    EXPECT_FALSE(cap.contains("double-clean"));
    EXPECT_FALSE(cap.contains("REST CACHE MISS"));
    // Everything came from packaged replies, so the back end was never asked.
    EXPECT_EQ(http.requestCount(), 0u);
}

// A player object of a class that follows its player carries a crate (the
// Attacher node, on keys). The level's unload takes the crate out with the
// level, whether the player walks on to the next level or restarts this one;
// the player comes along empty-handed and picks up a new crate at its first
// press there.
struct CarrierLeaves {
    // The name becomes the test's suffix, levelChoice is handed to the level-switching node as its
    // levelName, and levelAfter is the id of the level expected afterwards.
    const char* name;
    const char* levelChoice;
    int32_t levelAfter;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
    // raw bytes of the struct.
    friend void PrintTo(const CarrierLeaves& row, std::ostream* os) { *os << row.name; }
};

struct PersistentCarrier : WorldLevels, ::testing::WithParamInterface<CarrierLeaves> {};

TEST_P(PersistentCarrier, PicksUpAtItsFirstPressInTheLevelItComesTo) {
    // Node::create below is given paths of these kinds, so they have to be registered first.
    logic::components::Kinds::registerAll();
    logic::triggers::Kinds::registerAll();
    Json player = classRecord(11, "Player");
    player["persistence"] = "global";
    packageGame(93, gameRecord(93, Json::array({player, classRecord(12, "Crate")}),
                               Json::array({levelRecord(1, "Meadow", 1), levelRecord(2, "Quarry", 2)})));
    packageLevel(1, R"([{"entity":{"id":101,"entity_class_id":11,"grid_pos_x":2,"grid_pos_y":3,"name":"hero"}}])");
    game::World::loadById(93);
    auto cls = world->library->byId(11);
    ASSERT_TRUE(cls);
    cls->behaviorComponent = std::make_shared<model::BehaviorComponent>(cls);
    // Wires a press trigger to a newly created node: output 0 of the trigger feeds the chosen
    // input. Both go into the class's component, but only the press joins the class's triggers, so
    // the target runs when a press reaches it.
    auto button = [&](const char* path, Json record, int32_t input) {
        auto press = std::make_shared<PressTrigger>(cls);
        // Gives the trigger no inputs and one output, which must exist before the link can connect
        // to it.
        press->setup(nullptr, 0, 1);
        press->isTrigger = true;
        auto target = logic::Node::create(path, cls, &record);
        std::make_shared<logic::Link>()->connect(target->inputs[static_cast<size_t>(input)], press->outputs[0]);
        cls->behaviorComponent->nodes[press] = true;
        cls->behaviorComponent->nodes[target] = true;
        cls->triggers.push_back(press);
        return press;
    };
    Json carry = {{"inputCount", 2}, {"outputCount", 2}, {"entityClassId", 12}};
    auto pickUp = button(logic::components::Attachment::PATH, carry, 0);
    auto leave = button("logic.gameflow.NextLevel",
                        {{"inputCount", 2}, {"outputCount", 2}, {"levelName", GetParam().levelChoice}}, 0);
    frames(2);
    ASSERT_TRUE(world->currentLevel && world->currentLevel->get_loaded());
    // Searches by name, and returns null if the level has no hero.
    auto heroIn = [&](const std::shared_ptr<game::Level>& level) -> std::shared_ptr<core::Entity> {
        for (const auto& [key, e] : level->entities)
            if (e->name == "hero") return e;
        return nullptr;
    };
    auto hero = heroIn(world->currentLevel);
    ASSERT_TRUE(hero);
    pickUp->presses = 1;
    frames(1);
    ASSERT_EQ(hero->attachments.size(), 1u);
    // Held until the end of the test, so that its state can be read after the level has dropped it
    // and no later crate can reuse its address, which the comparison below depends on.
    auto crate = hero->attachments[0];

    leave->presses = 1;
    // The switch uses up about 17 of these frames, as in the test above; the remainder is ample
    // for filling the level.
    frames(24);  // the switch delay, then the level's objects
    ASSERT_TRUE(world->currentLevel && world->currentLevel->get_loaded());
    EXPECT_EQ(world->currentLevel->id, GetParam().levelAfter);
    // Compares pointers, not names: on a restart the level's data lists a hero again, and only the
    // identity shows that the original object was kept.
    ASSERT_EQ(heroIn(world->currentLevel), hero) << "the player object did not come along";
    EXPECT_TRUE(hero->attachments.empty()) << "the crate came along";
    // An entity that has been cleaned up no longer has a class.
    EXPECT_FALSE(crate->entityClass) << "the crate of the level left is not cleaned up";

    // Started only now, so messages from the first pick-up and the switch do not count.
    util::log::Capture cap;
    pickUp->presses = 1;
    frames(1);
    EXPECT_EQ(pickUp->presses, 0);
    EXPECT_FALSE(cap.contains("trying to attach an entity that is already attached"));
    ASSERT_EQ(hero->attachments.size(), 1u) << "the first press picked up nothing";
    EXPECT_NE(hero->attachments[0], crate);
    EXPECT_TRUE(hero->attachments[0]->entityClass);
    // The nodes were built with this class and are stored in it, so they are taken down here,
    // while the world and its library still exist.
    cls->behaviorComponent->cleanup();
    cls->triggers.clear();
}

INSTANTIATE_TEST_SUITE_P(WorldLevels, PersistentCarrier,
                         ::testing::Values(CarrierLeaves{"ToTheNextLevel", "Next Level", 2},
                                           CarrierLeaves{"AsTheLevelRestarts", "Restart Current", 1}),
                         [](const ::testing::TestParamInfo<CarrierLeaves>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and requires them to be unique, so the rows' names must keep
                             // to that.
                             return std::string(info.param.name);
                         });

// Levels play in the order of their ordinals, which their ids do not follow:
// the game starts on ordinal 1, and Load Level's "Next Level" and "Previous
// Level", pressed in play, walk the ordinals up to the last level and back.
TEST_F(WorldLevels, LevelsPlayInOrdinalOrderWhateverTheirIds) {
    logic::triggers::Kinds::registerAll();
    // Neither the order in the record (705, 720, 710) nor that of the ids (705, 710, 720) matches
    // the play order 720, 710, 705, so a list sorted by anything but the ordinal fails.
    packageGame(92, gameRecord(92, Json::array({classRecord(11, "Player")}),
                               Json::array({levelRecord(705, "Ridge", 3), levelRecord(720, "Meadow", 1),
                                            levelRecord(710, "Quarry", 2)})));
    // The player is not global here, so each level needs its own to run the class's triggers. The
    // object ids derive from the level's, for example 7050 for level 705.
    for (int32_t id : {705, 710, 720})
        packageLevel(id, R"([{"entity":{"id":)" + std::to_string(id * 10) +
                             R"(,"entity_class_id":11,"grid_pos_x":2,"grid_pos_y":3,"name":"hero"}}])");
    game::World::loadById(92);
    auto cls = world->library->byId(11);
    ASSERT_TRUE(cls);
    cls->behaviorComponent = std::make_shared<model::BehaviorComponent>(cls);
    // One press trigger and one Load Level node per direction.
    auto button = [&](const char* choice) {
        auto press = std::make_shared<PressTrigger>(cls);
        press->setup(nullptr, 0, 1);
        press->isTrigger = true;
        Json record = {{"inputCount", 2}, {"outputCount", 2}, {"levelName", choice}};
        auto load = logic::Node::create("logic.gameflow.NextLevel", cls, &record);
        std::make_shared<logic::Link>()->connect(load->inputs[0], press->outputs[0]);
        cls->behaviorComponent->nodes[press] = true;
        cls->behaviorComponent->nodes[load] = true;
        cls->triggers.push_back(press);
        return press;
    };
    auto next = button("Next Level");
    auto previous = button("Previous Level");
    frames(2);
    ASSERT_TRUE(world->currentLevel);
    EXPECT_EQ(world->currentLevel->id, 720);
    ASSERT_EQ(world->levels.size(), 3u);
    // The list itself is sorted by ordinal.
    EXPECT_EQ(world->levels[0]->id, 720);
    EXPECT_EQ(world->levels[1]->id, 710);
    EXPECT_EQ(world->levels[2]->id, 705);
    // From 720, two presses of next lead to 710 and 705, and a third stays on 705 because there is
    // no later level. Two presses of previous lead back to 710 and 720, and a third stays on 720.
    struct Press {
        std::shared_ptr<PressTrigger> button;
        int32_t levelAfter;
    } presses[] = {{next, 710}, {next, 705}, {next, 705}, {previous, 710}, {previous, 720}, {previous, 720}};
    for (const auto& p : presses) {
        p.button->presses = 1;
        frames(24);  // the switch delay, then the new level's objects
        ASSERT_TRUE(world->currentLevel);
        EXPECT_EQ(world->currentLevel->id, p.levelAfter) << (p.button == next ? "next" : "previous");
        EXPECT_TRUE(world->currentLevel->get_loaded());
        // The press was used up, so a level that stayed the same did so after the node was asked,
        // not for want of a press.
        EXPECT_EQ(p.button->presses, 0);
    }
    cls->behaviorComponent->cleanup();
    cls->triggers.clear();
}

// A failed game fetch still ends in a playable, empty level. The failure is shown once, and
// COMPLETE is still sent, so whatever waits for the level is not left hanging.
TEST_F(WorldLevels, TheDataMissingLevelCompletesEmpty) {
    http.reply("/api/game/91/fetch", 500, "broken");
    game::World::loadById(91);
    // Nothing is packaged for this game, so its fetch goes to the back end and the reply arrives
    // only while the test pumps.
    pumpUntil([&] { return world->currentLevel != nullptr; });
    // Its object request fails too: nothing is packaged or served for it.
    auto level = world->currentLevel;
    // The list gets a value even though the request failed; the level has to have its answer
    // before the frames below can complete it.
    pumpUntil([&] { return level->entityDataList.has_value(); });
    frames(2);
    EXPECT_TRUE(level->get_loaded());
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(ui::ConnectionAlert::shown(), std::vector<std::string>{"Level load failure"});
}

}  // namespace
}  // namespace worldtest
