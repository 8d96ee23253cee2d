// The tutorial: its welcome window, the registry of targets with late
// drawing, the pointer's geometry and pixels, the click filter, and the chain
// of steps walked through the editor's hooks.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "appstate/BuilderState.h"
#include "appstate/Grid.h"
#include "appstate/MainState.h"
#include "display/Graphics.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "game/World.h"
#include "ui/Circle.h"
#include "ui/PointerShape.h"
#include "ui/PopUp.h"
#include "ui/editor/EditorHooks.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/tutorial/TutorialSteps.h"
#include "util/Log.h"
#include "widgets/Label.h"
#include "widgets/RadioButton.h"

namespace {

using ui::Tutorial;
using ui::TutorialHooks;

class TutorialTest : public uitest::UITest {
protected:
    std::shared_ptr<Grid> grid;
    std::shared_ptr<Tutorial> tut;
    std::vector<std::string> events;
    // Stand-ins for the editor's elements, placed on the stage.
    std::map<std::string, std::shared_ptr<display::Sprite>> elements;

    void SetUp() override {
        UITest::SetUp();
        BuilderState::WIDTH = 960;
        BuilderState::HEIGHT = 640;
        // A white backdrop, so that dimming shows.
        auto backdrop = std::make_shared<display::Sprite>();
        backdrop->get_graphics().beginFill(0xFFFFFF, 1);
        backdrop->get_graphics().drawRect(0, 0, 960, 640);
        backdrop->get_graphics().endFill();
        root->addChild(backdrop);
        grid = std::make_shared<Grid>(32);
        BuilderState::grid = grid;
        root->addChild(grid);
        BuilderState::logEvent = [this](const std::string& name) { events.push_back(name); };
        Tutorial::installHooks();
        tut = std::static_pointer_cast<Tutorial>(TutorialHooks::show());
        grid->addChild(tut);
        frame();
    }
    void TearDown() override {
        tut.reset();
        elements.clear();
        Tutorial::resetInstance();
        TutorialHooks::reset();
        Grid::set_modalLock(false);
        grid.reset();
        UITest::TearDown();
    }

    // Registers a stand-in element at a stage position under the name.
    void element(const std::string& name, double x, double y) {
        auto e = std::make_shared<display::Sprite>();
        e->set_x(x);
        e->set_y(y);
        root->addChild(e);
        elements[name] = e;
        TutorialHooks::target(name, e);
    }

    void okWelcome() { tut->cancelWelcome(*std::make_shared<display::Event>("click")); }
};

// Start-up does not build the tutorial: the editor names its elements and asks
// whether it runs before anyone shows it, and the tutorial made later knows
// every element named before.
class TutorialOnDemandTest : public uitest::UITest {
protected:
    void TearDown() override {
        Tutorial::resetInstance();
        TutorialHooks::reset();
        UITest::TearDown();
    }
};

TEST_F(TutorialOnDemandTest, ElementsNamedBeforeTheTutorialExistsAreKept) {
    Tutorial::resetInstance();
    Tutorial::installHooks();
    auto button = std::make_shared<display::Sprite>();
    TutorialHooks::target(Tutorial::SETTINGS_BUTTON, button);
    EXPECT_FALSE(TutorialHooks::isRunning());
    EXPECT_FALSE(Tutorial::existing());
    auto tut = Tutorial::get_instance();
    EXPECT_EQ(Tutorial::existing(), tut);
    EXPECT_EQ(tut->targetOf(Tutorial::SETTINGS_BUTTON), button);
    // Once made, it takes new elements itself; a reset forgets the early ones too.
    auto window = std::make_shared<display::Sprite>();
    TutorialHooks::target(Tutorial::LEVELS_WINDOW, window);
    EXPECT_EQ(tut->targetOf(Tutorial::LEVELS_WINDOW), window);
    Tutorial::resetInstance();
    TutorialHooks::target(Tutorial::LEVELS_WINDOW, window);
    Tutorial::resetInstance();
    EXPECT_FALSE(Tutorial::get_instance()->targetOf(Tutorial::LEVELS_WINDOW));
}

TEST_F(TutorialTest, RunningMeansAStepBetweenOneAndThirty) {
    for (auto [step, running] : {std::pair{0, false}, {1, true}, {30, true}, {31, false}}) {
        tut->currentStep = step;
        EXPECT_EQ(tut->get_running(), running) << step;
        EXPECT_EQ(TutorialHooks::isRunning(), running) << step;
    }
}

TEST_F(TutorialTest, TheWelcomeWindowLocksTheGridAndIsCentred) {
    ASSERT_TRUE(tut->popUp);
    EXPECT_TRUE(Grid::get_modalLock());
    EXPECT_EQ(tut->popUp->get_x(), 302);
    EXPECT_EQ(tut->popUp->get_y(), 187);
    EXPECT_TRUE(tut->tutGame->get_selected());
    EXPECT_TRUE(tut->targetOf(Tutorial::WORLD));
    std::string path = savePNG("tutorial-welcome.png");
    EXPECT_FALSE(path.empty());
}

TEST_F(TutorialTest, EmptyProjectAndOkLeaveTheTutorialIdle) {
    // The thumbnail above "Empty Project" selects it, as its radio button would.
    auto p = tut->emptyGame->localToGlobal(display::Point(40, -50));
    hs->click(p.x, p.y);
    EXPECT_TRUE(tut->emptyGame->get_selected());
    EXPECT_FALSE(tut->tutGame->get_selected());
    okWelcome();
    EXPECT_EQ(tut->currentStep, 0);
    EXPECT_FALSE(Grid::get_modalLock());
    EXPECT_FALSE(tut->hint);
    EXPECT_TRUE(events.empty());
}

TEST_F(TutorialTest, ATargetRegisteredLateIsDrawnThenOnce) {
    okWelcome();
    EXPECT_EQ(tut->currentStep, 1);
    EXPECT_EQ(events, std::vector<std::string>{"beginTutorial"});
    EXPECT_TRUE(log->contains("WAIT on 'settingsBtn'"));
    EXPECT_TRUE(tut->pendingPointer);
    EXPECT_TRUE(tut->pointer->get_graphics().isEmpty());
    element(Tutorial::SETTINGS_BUTTON, 300, 10);
    EXPECT_EQ(log->count("Late tutorial element for:"), 1u);
    EXPECT_FALSE(tut->pendingPointer);
    EXPECT_FALSE(tut->pointer->get_graphics().isEmpty());
    element(Tutorial::SETTINGS_BUTTON, 300, 10);
    EXPECT_EQ(log->count("Late tutorial element for:"), 1u);
    // A registration under another name leaves a waiting pointer waiting.
    tut->currentStep = 2;
    tut->pleaseOpenLevels();
    element(Tutorial::LEVELS_WINDOW, 0, 0);
    EXPECT_TRUE(tut->pendingPointer);
}

TEST_F(TutorialTest, AWindowThatHasGoneIsNoLongerATarget) {
    element(Tutorial::SETTINGS_WINDOW, 100, 100);
    EXPECT_TRUE(tut->targetOf(Tutorial::SETTINGS_WINDOW));
    root->removeChild(elements[Tutorial::SETTINGS_WINDOW]);
    elements.erase(Tutorial::SETTINGS_WINDOW);
    EXPECT_FALSE(tut->targetOf(Tutorial::SETTINGS_WINDOW));
    tut->currentStep = 1;
    tut->clickedSettings();
    EXPECT_EQ(tut->currentStep, 2);
    EXPECT_TRUE(tut->pendingPointer);
}

TEST_F(TutorialTest, ARingPointerIsPlacedFromItsTargetOnTheLogicalStage) {
    BuilderState::screenDensity = 2;
    element(Tutorial::SETTINGS_BUTTON, 200, 100);
    tut->setPointer(std::make_shared<ui::PointerShape>(50, 22, 32), -55, 150, "Start here", std::nullopt, std::nullopt,
                    Tutorial::SETTINGS_BUTTON);
    tut->drawPointer();
    auto ring = std::dynamic_pointer_cast<ui::Circle>(tut->pointerShape);
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->x, 150);
    EXPECT_EQ(ring->y, 72);
    // Strictly inside only: a point at the radius is outside.
    EXPECT_TRUE(tut->isValidClick(150 + 31, 72));
    EXPECT_FALSE(tut->isValidClick(150 + 32, 72));
    EXPECT_TRUE(TutorialHooks::validClick(150, 72 - 31));
}

TEST_F(TutorialTest, ThePointerDimsTheStageAroundItsSpotAndPointsInOrange) {
    okWelcome();
    element(Tutorial::SETTINGS_BUTTON, 300, 240);
    frame();
    savePNG("tutorial-step1.png");
    // Ring centre (350, 262), radius 32: inside undimmed, outside dimmed.
    EXPECT_EQ(rgb(350, 262), 0xFFFFFFu);
    uint32_t dim = rgb(700, 500);
    EXPECT_LT(dim & 0xFF, 0xC0u);
    EXPECT_GT(dim & 0xFF, 0xA0u);
    // On the ring (below the centre, clear of the arrow) the line is orange.
    EXPECT_EQ(rgb(350, 262 + 32), Tutorial::COLOR);
    // The hint text sits beyond the arrow's end, up and to the right.
    EXPECT_EQ(tut->hintText->get_text(), "Start here");
    double a = -55 * M_PI / 180;
    EXPECT_NEAR(tut->hintText->get_x(), 350 + std::cos(a) * 150 + 4, 0.5);
    EXPECT_NEAR(tut->hintText->get_y(), 262 + std::sin(a) * 150 - (64 + 12), 0.5);
}

// Step 2's arrow, from the settings window beside the tool bar's right end,
// ends near the stage's right edge: its hint is moved left onto the stage;
// one by the top edge is moved down onto it.
TEST_F(TutorialTest, AHintNearTheStagesEdgeStaysOnTheStage) {
    element(Tutorial::SETTINGS_WINDOW, 560, 190);
    tut->setPointer(std::make_shared<ui::PointerShape>(129, 164, 100, 32), -55, 150, "Set gravity to 48",
                    std::nullopt, std::nullopt, Tutorial::SETTINGS_WINDOW);
    tut->drawPointer();
    frame();
    savePNG("tutorial-step2-edge.png");
    // The text and its field's 2-pixel gutters, at twice the size.
    const double right = tut->hintText->get_x() + (tut->hintText->get_textField()->get_textWidth() + 4) * 2;
    EXPECT_GT(tut->hintText->get_textField()->get_textWidth(), 50);
    // Still beside the arrow's end: as far right as the stage allows.
    EXPECT_NEAR(right, 960, 0.5);
    // The last glyph's ink lies inside the stage.
    bool ink = false;
    for (int x = 930; x < 952; ++x)
        for (int y = int(tut->hintText->get_y()); y < int(tut->hintText->get_y()) + 40; ++y)
            ink |= rgb(x, y) == Tutorial::COLOR;
    EXPECT_TRUE(ink);
    double a = -55 * M_PI / 180;
    EXPECT_NEAR(tut->hintText->get_y(), 190 + 164 + std::sin(a) * 150 - (64 + 12), 0.5);

    element(Tutorial::SETTINGS_BUTTON, 100, 20);
    tut->setPointer(std::make_shared<ui::PointerShape>(50, 22, 32), -55, 150, "Start here", std::nullopt,
                    std::nullopt, Tutorial::SETTINGS_BUTTON);
    tut->drawPointer();
    frame();
    EXPECT_EQ(tut->hintText->get_y(), 0);
    EXPECT_NEAR(tut->hintText->get_x(), 150 + std::cos(a) * 150 + 4, 0.5);
}

TEST_F(TutorialTest, ARectanglePointerStartsItsArrowOnTheEdgeTheAngleLeaves) {
    struct Case {
        int angle;
        double startY;
    };
    // Frame at (200, 300), 100 x 40: up from the top edge, down from the bottom edge.
    for (const Case& c : {Case{-55, 300}, Case{60, 340}}) {
        tut->setPointer(std::make_shared<ui::PointerShape>(200, 300, 100, 40), c.angle, 120, "", std::nullopt,
                        std::nullopt, "");
        tut->drawPointer();
        frame();
        double a = c.angle * M_PI / 180;
        double endX = 250 + std::cos(a) * 120, endY = 300 + std::sin(a) * 120;
        double midX = (250 + endX) / 2, midY = (c.startY + endY) / 2;
        EXPECT_EQ(rgb(int(std::lround(midX)), int(std::lround(midY))), Tutorial::COLOR) << c.angle;
        EXPECT_TRUE(tut->isValidClick(0, 0));
        EXPECT_EQ(rgb(250, 320), 0xFFFFFFu) << "inside the frame";
    }
}

TEST_F(TutorialTest, LayoutWhileIdleOnlyRecentresTheWelcome) {
    BuilderState::WIDTH = 1200;
    BuilderState::HEIGHT = 800;
    TutorialHooks::hook("updateLayout");
    EXPECT_EQ(tut->popUp->get_x(), 422);
    EXPECT_EQ(tut->popUp->get_y(), 267);
    EXPECT_TRUE(tut->pointer->get_graphics().isEmpty());
    EXPECT_TRUE(tut->screen->get_graphics().isEmpty());
}

TEST_F(TutorialTest, CompleteEndsOnlyAFinishedTutorial) {
    tut->currentStep = 12;
    TutorialHooks::hook("complete");
    EXPECT_EQ(tut->currentStep, 12);
    EXPECT_TRUE(tut->pointer->get_visible());
    tut->currentStep = 30;
    TutorialHooks::hook("complete");
    EXPECT_EQ(tut->currentStep, 31);
    EXPECT_FALSE(tut->pointer->get_visible());
    EXPECT_FALSE(tut->screen->get_visible());
    EXPECT_FALSE(tut->hintText->get_visible());
    // Stopping returns to idle from any state.
    TutorialHooks::stop();
    EXPECT_EQ(tut->currentStep, 0);
    EXPECT_EQ(tut->hintText->get_text(), "");
    // A new run after a finished one shows its layers again.
    TutorialHooks::show();
    okWelcome();
    element(Tutorial::SETTINGS_BUTTON, 300, 40);
    EXPECT_EQ(tut->currentStep, 1);
    EXPECT_TRUE(tut->pointer->get_visible());
    EXPECT_TRUE(tut->screen->get_visible());
    EXPECT_TRUE(tut->hintText->get_visible());
}

// The whole chain, driven by the hooks the editor calls, in order.
TEST_F(TutorialTest, TheChainAdvancesOnlyThroughItsHooksInOrder) {
    for (const char* name : {Tutorial::SETTINGS_BUTTON, Tutorial::LEVELS_BUTTON, Tutorial::CLONE_BUTTON,
                             Tutorial::PLAY_BUTTON})
        element(name, 100, 10);
    okWelcome();
    ASSERT_EQ(tut->currentStep, 1);
    struct Row {
        const char* hook;
        int step;
        const char* registers = nullptr;  // the window that opens with it
        int64_t wait = 0;                 // ms of timers to run after the hook
    };
    const Row rows[] = {
        {"clickedSettings", 2, Tutorial::SETTINGS_WINDOW},
        {"pleaseOpenLevels", 3},
        {"adjustBgColor", 4, Tutorial::LEVELS_WINDOW},
        {"createNewObject", 5},
        {"editSprite", 6, Tutorial::ENTITY_WINDOW, 220},
        {"browseSprites", 7},
        {"selectTutorialSprites", 8},
        {"selectSprite", 9},
        {"closeDrawWindow", 10},
        {"drawWindowClosed", 11},
        {"cloneGround", 12},
        {"doneCloning", 13},
        {"createNewObject", 14},
        {"editSprite", 15, nullptr, 220},
        {"editPhysics", 16},
        {"editPhysics", 17},
        {"editPhysics", 18},
        {"browseSprites", 19},
        {"selectTutorialSprites", 20},
        {"selectSprite", 21},
        {"closeDrawWindow", 22},
        {"drawWindowClosed", 23},
        {"openPrefabs", 24},
        {"addControls", 25},
        {"clickToRun", 26},
        {"clickToStop", 27},
        {"closeBehaviors", 28},
        {"closeEntityWin", 29},
        {"testGame", 30},
        {"complete", 31},
    };
    for (const auto& row : rows) {
        if (row.registers) element(row.registers, 200, 100);
        // Calls of the methods that do not follow the current step change nothing.
        for (const char* other : {"clickedSettings", "adjustBgColor", "testGame", "complete"})
            if (std::string(other) != row.hook) TutorialHooks::hook(other);
        ASSERT_EQ(tut->currentStep, row.step - 1) << row.hook;
        TutorialHooks::hook(row.hook);
        if (row.wait) {
            EXPECT_EQ(tut->currentStep, row.step - 1) << "waits for its timer: " << row.hook;
            frame(100);
            EXPECT_EQ(tut->currentStep, row.step - 1) << row.hook;
            frame(row.wait - 100);
        }
        ASSERT_EQ(tut->currentStep, row.step) << row.hook;
        if (row.step > 30) break;
        const auto& want = ui::tutorialSteps()[size_t(row.step - 1)];
        EXPECT_EQ(tut->currentPointer.text, want.text) << row.step;
        EXPECT_EQ(tut->currentPointer.target, want.target) << row.step;
        EXPECT_EQ(tut->currentPointer.angle, want.angle) << row.step;
        EXPECT_EQ(tut->currentPointer.shape->x, want.x) << row.step;
        EXPECT_EQ(tut->currentPointer.shape->y, want.fromBottom ? 640 - want.y : want.y) << row.step;
        EXPECT_EQ(tut->currentPointer.shape->h, want.h) << row.step;
        // Where the tutorial lies: over the sprite and behaviour editors, or over the grid.
        bool onOverlay = (row.step >= 7 && row.step <= 10) || (row.step >= 19 && row.step <= 22) || row.step >= 24;
        EXPECT_EQ(tut->get_parent(), onOverlay ? std::static_pointer_cast<display::DisplayObjectContainer>(
                                                     MainState::overlay)
                                               : std::static_pointer_cast<display::DisplayObjectContainer>(grid))
            << row.step;
    }
    EXPECT_EQ(events, (std::vector<std::string>{"beginTutorial", "completeTutorial"}));
}

TEST_F(TutorialTest, StepsOutOfTurnChangeNothing) {
    struct Case {
        int at;
        const char* hook;
    };
    for (const Case& c : {Case{2, "createNewObject"}, Case{13, "editSprite"}, Case{25, "closeBehaviors"},
                          Case{12, "complete"}, Case{28, "testGame"}, Case{0, "editPhysics"}}) {
        tut->currentStep = c.at;
        TutorialHooks::hook(c.hook);
        frame(250);
        EXPECT_EQ(tut->currentStep, c.at) << c.hook;
    }
    EXPECT_EQ(log->count("create new object"), 1u);
}

TEST_F(TutorialTest, CloningMarksTheGroundRowUntilTheNextStep) {
    auto world = game::World::get_instance();
    world->set_x(40);
    world->set_y(20);
    world->set_viewWidth(480);
    world->set_viewHeight(320);
    element(Tutorial::CLONE_BUTTON, 600, 10);
    tut->currentStep = 12;
    tut->doneCloning();
    ASSERT_EQ(tut->currentStep, 13);
    EXPECT_TRUE(tut->hintText2->get_visible());
    EXPECT_EQ(tut->hintText2->get_text(), "1. Fill in some ground tiles");
    EXPECT_EQ(tut->hintText2->get_x(), 40 + 480 + 50);
    EXPECT_EQ(tut->hintText2->get_y(), 20 + 320 - 36);
    EXPECT_FALSE(tut->screen->get_visible());
    frame();
    // The outline of the view's bottom row.
    EXPECT_EQ(rgb(40 + 200, 20 + 320 - 32), Tutorial::COLOR);
    tut->createNewObject();
    EXPECT_EQ(tut->currentStep, 14);
    EXPECT_FALSE(tut->hintText2->get_visible());
    EXPECT_TRUE(tut->screen->get_visible());
}

TEST_F(TutorialTest, SelectSpritePointsAtTheBlockThenAtThePlayer) {
    tut->currentStep = 8;
    tut->selectSprite();
    EXPECT_EQ(tut->currentPointer.shape->y, 124);
    EXPECT_EQ(tut->currentPointer.angle, -50);
    tut->currentStep = 20;
    tut->selectSprite();
    EXPECT_EQ(tut->currentPointer.shape->y, 81);
    EXPECT_EQ(tut->currentPointer.angle, 0);
    EXPECT_EQ(tut->currentPointer.text, "Choose player sprite");
}

}  // namespace
