// Keys in the running program: the router the controller installs once the game
// has loaded hands them to Keyboard triggers and handles Escape.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProgramFixture.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Stage.h"
#include "game/Level.h"
#include "game/Library.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/Port.h"
#include "model/BehaviorComponent.h"
#include "logic/triggers/KeyHandler.h"
#include "util/Numbers.h"

namespace {

using pebbletest::Program;

// Records the signals it receives: "<input>=<value>@<object's class>".
struct Recorder : logic::Node {
    using Node::Node;
    std::vector<std::string> seen;
    void evaluate(const EntityPtr& e, int32_t index, logic::Value value, const logic::Text&,
                  const logic::List&) override {
        std::string cls = e && e->entityClass ? e->entityClass->get_name().value_or("") : "none";
        seen.push_back(std::to_string(index) + "=" + (value ? util::numberToText(*value) : "null") + "@" + cls);
    }
};

TEST_F(Program, EscapeSwitchesFullScreenOffAndOnAgain) {
    launch();
    ASSERT_TRUE(playing());
    auto builder = Builder::instance.lock();
    ASSERT_NE(builder, nullptr);
    ASSERT_NE(builder->keyhandler, nullptr);
    auto stage = app->get_stage();
    ASSERT_EQ(stage->get_displayState(), display::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    util::log::Capture cap;
    stage->handleKeyDown(27, 27);
    stage->handleKeyUp(27, 27);
    EXPECT_EQ(stage->get_displayState(), display::StageDisplayState::NORMAL);
    EXPECT_TRUE(cap.contains("escape key pressed"));
    EXPECT_EQ(Builder::mode, Builder::PLAY_MODE);  // a program that only plays never opens the editor
    steps(2);
    stage->handleKeyDown(27, 27);
    stage->handleKeyUp(27, 27);
    EXPECT_EQ(stage->get_displayState(), display::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    EXPECT_EQ(Builder::scaleMode, ScaleMode::Letterbox);
}

// Gives the packaged player a Keyboard node for `key` (as a saved behaviour
// record would make it) whose outputs go to a recorder.
std::shared_ptr<Recorder> recordKey(int32_t key) {
    auto world = game::World::get_instance();
    auto player = world->library->byName(std::string("Player"));
    if (!player) return nullptr;
    // The packaged player has no behaviour yet; give it an empty set to hold the nodes.
    if (!player->behaviorComponent) player->behaviorComponent = std::make_shared<model::BehaviorComponent>(player);
    auto level = world->get_level();
    for (const auto& [id, entity] : level->entities)
        if (entity->entityClass == player) level->makeSmartObject(entity);
    logic::Node::Json record = {{"inputCount", 0}, {"outputCount", 2}, {"name", "Keyboard"}, {"keyCode", key},
                                {"repeats", false}, {"delay", 0}};
    auto keyboard = logic::Node::create("logic.triggers.Keyboard", player, &record);
    if (!keyboard) return nullptr;
    auto recorder = std::make_shared<Recorder>(player);
    recorder->setup(nullptr, 2, 0, nullptr, nullptr);
    player->behaviorComponent->nodes[keyboard] = true;
    player->behaviorComponent->nodes[recorder] = true;
    player->triggers.push_back(keyboard);
    player->sortTriggers();
    for (int i = 0; i < 2; ++i) {
        auto link = std::make_shared<logic::Link>();
        link->connect(recorder->inputs.at(i), keyboard->outputs.at(i));
    }
    return recorder;
}

void pushKey(SDL_Keycode sym, SDL_Scancode scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

TEST_F(Program, AKeyboardTriggerOfALoadedClassFiresOnTheStagesKeys) {
    launch();
    ASSERT_TRUE(playing());
    auto recorder = recordKey(32);
    ASSERT_NE(recorder, nullptr);

    auto stage = app->get_stage();
    steps(2);
    EXPECT_TRUE(recorder->seen.empty());
    stage->handleKeyDown(32, 32);
    steps(3);
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"0=1@Player"}));
    stage->handleKeyUp(32, 32);
    steps(3);
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"0=1@Player", "1=1@Player"}));
    // Other keys are not its business.
    stage->handleKeyDown(65, 97);
    stage->handleKeyUp(65, 97);
    steps(3);
    EXPECT_EQ(recorder->seen.size(), 2u);
}

// The windowed program: Escape pressed through SDL's event queue reaches the
// router the controller installed.
TEST_F(Program, EscapeFromSDLsEventQueueSwitchesTheWindowedProgram) {
    std::map<std::string, std::string> config{{"rootPath", pebbletest::packageDir().string() + "/"}};
    app = ApplicationMain::launch(&config, {}, platform::Application::Mode::Windowed);
    if (!app) GTEST_SKIP() << "no video driver";
    for (int i = 0; i < 600 && !playing(); ++i) app->step();
    ASSERT_TRUE(playing());
    auto stage = app->get_stage();
    bool wasFull = stage->get_displayState() != display::StageDisplayState::NORMAL;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    app->step();
    EXPECT_EQ(stage->get_displayState() != display::StageDisplayState::NORMAL, !wasFull);
}

// Ten quick taps of Space, each pressed and released between two frames, all
// arrive through SDL's event queue: ten jumps' worth of "down", each with its "up".
TEST_F(Program, QuickTapsFromSDLsEventQueueEachGiveDownThenUp) {
    std::map<std::string, std::string> config{{"rootPath", pebbletest::packageDir().string() + "/"}};
    app = ApplicationMain::launch(&config, {"--windowed"}, platform::Application::Mode::Windowed);
    if (!app) GTEST_SKIP() << "no video driver";
    for (int i = 0; i < 600 && !playing(); ++i) app->step();
    ASSERT_TRUE(playing());
    auto recorder = recordKey(32);
    ASSERT_NE(recorder, nullptr);
    std::vector<std::string> expected;
    for (int tap = 0; tap < 10; ++tap) {
        pushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
        pushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, false);
        // Real-time frames: the world processes one of them at its own rate.
        app->run(4, true);
        expected.insert(expected.end(), {"0=1@Player", "1=1@Player"});
        ASSERT_EQ(recorder->seen, expected) << "tap " << tap;
    }
}

}  // namespace
