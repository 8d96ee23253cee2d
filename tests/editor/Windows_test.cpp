// The tool bar and the windows it opens, in a running editor: marks and
// closing, the layer chooser, the game settings, the levels and the library,
// with what the back end receives; and a screenshot of each window.

#include <gtest/gtest.h>

#include <filesystem>

#include "EditorFixture.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "render/IRenderSurface.h"
#include "ui/IconButton.h"
#include "ui/editor/EntityWindow.h"
#include "ui/editor/LevelsWindow.h"
#include "ui/editor/LibraryWindow.h"
#include "ui/editor/SelectLayerWindow.h"
#include "ui/editor/SettingsWindow.h"
#include "widgets/CheckBox.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"
#include "widgets/UISlider.h"

namespace {

using editortest::Editor;

display::Event event(const char* type = "click") { return display::Event(type); }


class Windows : public Editor {
protected:
    // The editor's windows are made for a roomier stage than the game's own.
    void open() { Editor::open({"--windowed", "--size", "960x640"}); }
    void clickOn(const std::shared_ptr<display::DisplayObject>& object) {
        auto bounds = object->getBounds(nullptr);
        double x = bounds.x + bounds.width / 2, y = bounds.y + bounds.height / 2;
        move(x, y);
        click(x, y);
        steps(2);
    }
    // Writes the frame as a PNG under the build folder (to look at by hand).
    void screenshot(const std::string& name) {
        steps(20);
        auto dir = std::filesystem::path(std::getenv("PEBBLE_BINARY_DIR") ? std::getenv("PEBBLE_BINARY_DIR") : "/tmp") /
                   "editor-shots";
        std::filesystem::create_directories(dir);
        app->writeScreenshot((dir / (name + ".png")).string());
    }
    std::shared_ptr<ui::Toolbar> bar() { return Grid::toolbar; }
};

TEST_F(Windows, TheToolBarShowsInEditModeWithTheGameLayerHint) {
    open();
    ASSERT_TRUE(bar()->playBtn);
    EXPECT_TRUE(bar()->get_visible());
    EXPECT_TRUE(bar()->fgLayerHint->get_visible());
    EXPECT_FALSE(bar()->bgLayerHint->get_visible());
    EXPECT_EQ(bar()->version->get_text(), "v0.1.3144");
    EXPECT_EQ(bar()->get_y(), Builder::HEIGHT - 48);
    screenshot("toolbar");
    // Play leaves the editor: the bar and the hints go.
    clickOn(bar()->playBtn);
    EXPECT_EQ(Builder::mode, Builder::PLAY_MODE);
    EXPECT_FALSE(bar()->get_visible());
    EXPECT_FALSE(grid()->get_enabled());
}

TEST_F(Windows, OneButtonIsMarkedAtATimeAndItsSecondClickClosesItsWindow) {
    open();
    clickOn(bar()->settingsBtn);
    auto settings = std::dynamic_pointer_cast<ui::SettingsWindow>(bar()->currentPop);
    ASSERT_TRUE(settings);
    EXPECT_EQ(bar()->settingsBtn->get_tag(), 1);
    EXPECT_EQ(Grid::currentWindow.lock(), settings);
    EXPECT_TRUE(settings->northOnly);
    clickOn(bar()->layersBtn);  // another button closes the open window first
    EXPECT_FALSE(settings->get_parent());
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::SelectLayerWindow>(bar()->currentPop));
    EXPECT_EQ(bar()->settingsBtn->get_tag(), 0);
    EXPECT_EQ(bar()->layersBtn->get_tag(), 1);
    clickOn(bar()->layersBtn);
    EXPECT_FALSE(bar()->currentPop);
    EXPECT_EQ(bar()->layersBtn->get_tag(), 0);
    EXPECT_TRUE(bar()->activateButton(nullptr));
}

TEST_F(Windows, TheLayerChooserDisablesTheEditedLayerAndFadesTheOthers) {
    open();
    clickOn(bar()->layersBtn);
    auto chooser = std::dynamic_pointer_cast<ui::SelectLayerWindow>(bar()->currentPop);
    ASSERT_TRUE(chooser);
    EXPECT_FALSE(chooser->fg->get_enabled());
    EXPECT_TRUE(chooser->bg->get_enabled());
    EXPECT_TRUE(chooser->uiBtn->get_enabled());
    screenshot("layer-chooser");
    clickOn(chooser->bg);
    EXPECT_EQ(Grid::get_editingLayer(), 0);
    EXPECT_FALSE(chooser->get_parent());
    EXPECT_FALSE(bar()->currentPop);
    EXPECT_EQ(bar()->layersBtn->get_tag(), 0);
    steps(30);  // past the 0.2 s fades
    auto level = game::World::get_instance()->get_level();
    auto& layers = level->renderSurface->spriteLayers;
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_DOUBLE_EQ(layers[0]->get_alpha(), 1);
    EXPECT_NEAR(layers[1]->get_alpha(), 0.2, 1e-9);
    EXPECT_NEAR(layers[2]->get_alpha(), 0.2, 1e-9);
    EXPECT_NEAR(level->uiLayer->get_alpha(), 0.1, 1e-9);
    EXPECT_TRUE(bar()->bgLayerHint->get_visible());
    EXPECT_FALSE(bar()->fgLayerHint->get_visible());
    clickOn(bar()->layersBtn);
    chooser = std::dynamic_pointer_cast<ui::SelectLayerWindow>(bar()->currentPop);
    ASSERT_TRUE(chooser);
    EXPECT_FALSE(chooser->bg->get_enabled());
}

TEST_F(Windows, SettingsApplyAtOnceAndOkSendsTheGameRecordOnce) {
    open();
    auto world = game::World::get_instance();
    http.reply("/api/game/" + std::to_string(world->id) + "/update", 200, "{}", "application/json");
    clickOn(bar()->settingsBtn);
    auto settings = std::dynamic_pointer_cast<ui::SettingsWindow>(bar()->currentPop);
    ASSERT_TRUE(settings);
    ASSERT_TRUE(settings->populated);
    EXPECT_EQ(settings->gameWidth->get_value(), std::floor(world->get_viewWidth() / Grid::get_size() + 0.5));
    screenshot("settings");
    settings->gravityY->set_value(48);
    auto e = event("change");
    settings->updateGravity(e);
    EXPECT_EQ(world->gravityY, 48);
    EXPECT_TRUE(settings->dirty);
    settings->toggleSettings(e);
    EXPECT_EQ(settings->toggleBtn->get_label(), "< Basic");
    screenshot("settings-advanced");
    settings->onClose(e);
    settings->onClose(e);  // once only
    std::string path = "/api/game/" + std::to_string(world->id) + "/update";
    ASSERT_TRUE(pumpUntil([&] { return !settings->get_parent(); }));
    auto sent = requestsTo(path);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].query.find("game[gravityY]=48&"), std::string::npos) << sent[0].query;
    EXPECT_NE(sent[0].query.find("game[gridSize]=32&"), std::string::npos);
    EXPECT_NE(sent[0].query.find("game[orientation]=None&"), std::string::npos);
    EXPECT_FALSE(bar()->currentPop);
}

TEST_F(Windows, AFailedSettingsSaveKeepsTheWindowUsableAndOkSendsAgain) {
    open();
    auto world = game::World::get_instance();
    std::string path = "/api/game/" + std::to_string(world->id) + "/update";
    http.reply(path, 500, "down");
    auto settings = ui::SettingsWindow::create(grid(), 0, 0);
    auto e = event("change");
    settings->gameName->set_text("Pebbles Two");
    settings->updateName(e);
    settings->onClose(e);
    ASSERT_TRUE(pumpUntil([&] { return !ui::ConnectionAlert::shown().empty(); }));
    EXPECT_EQ(ui::ConnectionAlert::shown().back(), "Unable to save settings update");
    EXPECT_TRUE(settings->get_parent());
    http.reply(path, 200, "{}", "application/json");
    settings->onClose(e);
    ASSERT_TRUE(pumpUntil([&] { return !settings->get_parent(); }));
    EXPECT_EQ(requestsTo(path).size(), 2u);
}

TEST_F(Windows, NoChangeOrNoRightSendsNothingAndClosesAtOnce) {
    open();
    auto settings = ui::SettingsWindow::create(grid(), 0, 0);
    auto e = event();
    settings->onClose(e);
    EXPECT_FALSE(settings->get_parent());
    core::Perms::setCanSave(false);
    settings = ui::SettingsWindow::create(grid(), 0, 0);
    settings->updateName(e);
    settings->onClose(e);
    EXPECT_FALSE(settings->get_parent());
    pumpFor(100);
    EXPECT_EQ(http.requestCount(), 0u);
}

TEST_F(Windows, LevelsWindowSavesEditedLevelsOnceOnCloseAndAddsANewLevel) {
    open();
    auto world = game::World::get_instance();
    ASSERT_GE(world->levels.size(), 2u);
    clickOn(bar()->levelsBtn);
    auto levels = std::dynamic_pointer_cast<ui::LevelsWindow>(bar()->currentPop);
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->levelRows, static_cast<int>(world->levels.size()));
    EXPECT_EQ(levels->get_totalPages(), 1);
    EXPECT_EQ(levels->set_page(-5), 0);
    EXPECT_EQ(levels->set_page(99), 0);
    screenshot("levels");
    // The stepper refuses values out of range without a request.
    auto stepper = levels->steppers[0];
    stepper->set_value(0);
    levels->setOrdinal(stepper, world->levels[0]);
    EXPECT_EQ(stepper->get_value(), 1);
    // New Level: created on the back end, then its row shows on the last page.
    http.reply("/api/level/new", 200, R"({"id":4242})", "application/json");
    auto e = event();
    levels->newLevel(e);
    EXPECT_FALSE(levels->newBtn->get_enabled());
    size_t before = world->levels.size();
    ASSERT_TRUE(pumpUntil([&] { return world->levels.size() == before + 1; }));
    EXPECT_TRUE(levels->newBtn->get_enabled());
    EXPECT_EQ(world->levels.back()->id, 4242);
    EXPECT_EQ(world->levels.back()->get_name(), "New Level");
    auto q = requestsTo("/api/level/new").at(0).query;
    EXPECT_NE(q.find("level[name]=New%20Level"), std::string::npos) << q;
    EXPECT_NE(q.find("level[ordinal]=" + std::to_string(before + 1)), std::string::npos) << q;
    // A rename through the tool bar's close still reaches the back end, once.
    auto renamed = world->levels.back();
    http.reply("/api/level/4242/update", 200, R"({"id":4242})", "application/json");
    renamed->set_name("Cave");
    levels->dirtyLevels.push_back(renamed);
    bar()->activateButton(nullptr);
    EXPECT_FALSE(levels->get_parent());
    ASSERT_TRUE(pumpUntil([&] { return !requestsTo("/api/level/4242/update").empty(); }));
    pumpFor(100);
    EXPECT_EQ(requestsTo("/api/level/4242/update").size(), 1u);
}

TEST_F(Windows, AFailedReorderPutsTheOrderBackAndFreesTheSteppers) {
    open();
    auto world = game::World::get_instance();
    ASSERT_GE(world->levels.size(), 2u);
    http.reply("/api/level/swap_ords", 500, "down");
    auto levels = ui::LevelsWindow::create(grid(), 0, 0);
    auto a = world->levels[0], b = world->levels[1];
    int ordA = a->ordinal, ordB = b->ordinal;
    auto stepper = levels->steppers[0];
    stepper->set_value(ordB);
    levels->setOrdinal(stepper, a);
    EXPECT_EQ(a->ordinal, ordB);
    EXPECT_FALSE(levels->steppers[1]->get_enabled());
    ASSERT_TRUE(pumpUntil([&] { return !ui::ConnectionAlert::shown().empty(); }));
    EXPECT_EQ(ui::ConnectionAlert::shown().back(), "Unable to save level changes!");
    EXPECT_EQ(a->ordinal, ordA);
    EXPECT_EQ(b->ordinal, ordB);
    EXPECT_FALSE(levels->levelRestClient);
    EXPECT_TRUE(levels->steppers[0]->get_enabled());
    auto q = requestsTo("/api/level/swap_ords").at(0).query;
    EXPECT_NE(q.find("level[id1]=" + std::to_string(a->id) + "&level[id2]=" + std::to_string(b->id)), std::string::npos)
        << q;
}

TEST_F(Windows, TheLibraryListsTheEditedLayersClassesSortedAndOpensOne) {
    open();
    clickOn(bar()->libraryBtn);
    auto library = std::dynamic_pointer_cast<ui::LibraryWindow>(bar()->currentPop);
    ASSERT_TRUE(library);
    auto fg = game::World::get_instance()->library->get_allFG();
    ASSERT_EQ(library->library.size(), fg.size());
    for (size_t i = 1; i < library->library.size(); ++i) {
        std::string a = library->library[i - 1]->get_name().value_or(""), b = library->library[i]->get_name().value_or("");
        std::transform(a.begin(), a.end(), a.begin(), ::tolower);
        std::transform(b.begin(), b.end(), b.begin(), ::tolower);
        EXPECT_LE(a, b);
    }
    EXPECT_FALSE(library->search);  // 25 or fewer classes: no search box
    screenshot("library");
    // A cell opens the class window through the tool bar; the library hides.
    auto page = std::dynamic_pointer_cast<display::DisplayObjectContainer>(library->pages->getChildAt(0));
    auto row = std::dynamic_pointer_cast<display::DisplayObjectContainer>(page->getChildAt(0));
    auto cell = std::dynamic_pointer_cast<ui::IconButton>(row->getChildAt(0));
    ASSERT_TRUE(cell);
    clickOn(cell);
    auto window = std::dynamic_pointer_cast<ui::EntityWindow>(bar()->currentPop);
    ASSERT_TRUE(window);
    EXPECT_FALSE(library->get_visible());
    ASSERT_TRUE(window->deleteButton);  // a class on its own
    EXPECT_TRUE(window->addButton);
    EXPECT_FALSE(window->entityName);
    screenshot("class-window");
    auto e = event();
    window->togglePhysics(e);
    EXPECT_EQ(window->physicsBtn->get_label(), "< Properties");
    screenshot("class-window-physics");
    window->onOK(e);
    EXPECT_FALSE(window->get_parent());
    EXPECT_TRUE(library->get_visible());
    EXPECT_EQ(bar()->currentPop, library);
    EXPECT_EQ(Grid::currentWindow.lock(), library);
}

TEST(LibrarySearch, AsterisksMatchAnyRunAndEverythingElseIsLiteral) {
    struct Case {
        const char* search;
        const char* name;
        bool match;
    } cases[] = {{"a*e", "apple", true},        {"a*e", "Grape Vine", true}, {"a*e", "Banana", false},
                 {"a.e", "a.e box", true},      {"a.e", "ape", false},       {"(", "left (paren)", true},
                 {"[x", "box", false},          {"APP", "apple", true},      {"\\", "back\\slash", true}};
    for (const auto& c : cases)
        EXPECT_EQ(ui::LibraryWindow::searchMatches(c.search, c.name), c.match) << c.search << " / " << c.name;
}

TEST_F(Windows, TheClassWindowsPhysicsRulesFollowTheCheckBoxes) {
    open();
    auto cls = game::World::get_instance()->library->get_allFG().at(0);
    auto window = ui::EntityWindow::buildEditWindow(grid(), cls);
    ASSERT_TRUE(window->moves);
    auto e = event();
    window->moves->set_selected(false);
    window->synchPhysicsState(e);
    EXPECT_EQ(cls->collider.value_or(""), "rectangle");
    EXPECT_TRUE(window->rectBtn->get_selected());
    window->moves->set_selected(true);
    window->synchPhysicsState(e);
    EXPECT_EQ(cls->collider.value_or(""), "circle");
    EXPECT_TRUE(window->gravity->get_selected());
    window->solid->set_selected(true);
    window->synchPhysicsState(e);
    EXPECT_TRUE(cls->collides);
    EXPECT_FALSE(window->collides->get_visible());
    EXPECT_TRUE(window->physicsRot->get_visible());
    window->solid->set_selected(false);
    window->synchPhysicsState(e);
    EXPECT_FALSE(cls->solid);
    EXPECT_TRUE(window->collides->get_visible());
    window->selectCapsule(e);
    EXPECT_EQ(cls->collider.value_or(""), "player");
    window->density->set_value(0.1);
    window->physicsUpdate(e);
    EXPECT_NEAR(cls->density, 0.002, 1e-9);
    EXPECT_TRUE(window->get_entityClassDirty());
    window->close();
}

}  // namespace
