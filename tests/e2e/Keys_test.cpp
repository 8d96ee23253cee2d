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
#include "ui/KeyHandler.h"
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

TEST_F(Program, AKeyboardTriggerOfALoadedClassFiresOnTheStagesKeys) {
    launch();
    ASSERT_TRUE(playing());
    auto world = game::World::get_instance();
    auto player = world->library->byName(std::string("Player"));
    ASSERT_NE(player, nullptr);
    // The packaged player has no behaviour yet; give it an empty set to hold the nodes.
    if (!player->behaviorComponent) player->behaviorComponent = std::make_shared<model::BehaviorComponent>(player);
    auto level = world->get_level();
    for (const auto& [key, entity] : level->entities)
        if (entity->entityClass == player) level->makeSmartObject(entity);

    // A saved Keyboard node for Space, as a behaviour record would make it.
    logic::Node::Json record = {{"inputCount", 0}, {"outputCount", 2}, {"name", "Keyboard"}, {"keyCode", 32},
                                {"repeats", false}, {"delay", 0}};
    auto keyboard = logic::Node::create("logic.triggers.Keyboard", player, &record);
    ASSERT_NE(keyboard, nullptr);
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

}  // namespace
