// Scripted sessions with play-only off: from the home position the user
// browses other people's games page by page (served by the loopback back end),
// drags the strip, double-clicks a new game to load it once, and the new,
// empty game opens in the editor with the tutorial, whose first steps follow
// real clicks on the tool bar, its windows and the grid.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "app/Builder.h"
#include "appstate/MainState.h"
#include "display/BitmapData.h"
#include "display/Event.h"
#include "display/Rectangle.h"
#include "display/Timer.h"
#include "ui/editor/EntityWindow.h"
#include "ui/editor/LevelsWindow.h"
#include "ui/editor/SettingsWindow.h"
#include "ui/playgames/GameButton.h"
#include "ui/playgames/PlayGamesPage.h"
#include "ui/playgames/PlayGamesScreen.h"
#include "ui/tutorial/Tutorial.h"
#include "widgets/PushButton.h"

namespace {

using editortest::Editor;
using Json = nlohmann::json;

class Session : public Editor {
protected:
    static constexpr int NEW_GAME = 4242;
    util::log::Capture captured;

    void SetUp() override {
        Editor::SetUp();
        // Three pages of games by others; the first one holds the new game.
        auto page = [](int first, int n) {
            Json list = Json::array();
            for (int i = 0; i < n; ++i) {
                int id = i == 0 && first == 0 ? NEW_GAME : first + i;
                list.push_back({{"game",
                                 {{"id", id},
                                  {"has_screenshot", id == 1},
                                  {"user_id", 4321},
                                  {"name", id == NEW_GAME ? "Fresh" : "Game " + std::to_string(id)},
                                  {"username", "ana"}}}});
            }
            return list.dump();
        };
        http.replyWhen("/api/game/play_games", "page]=18", {200, page(18, 3), "application/json"});
        http.replyWhen("/api/game/play_games", "page]=9", {200, page(9, 9), "application/json"});
        http.replyWhen("/api/game/play_games", "page]=0", {200, page(0, 9), "application/json"});
        // Game 1's screenshot on the web site: a green picture with a yellow band.
        auto shot = std::make_shared<display::BitmapData>(300, 300, false, 0xFF3A9A5Au);
        shot->fillRect(display::Rectangle(0, 120, 300, 60), 0xFFEBCB8Bu);
        auto png = shot->encodePNG(shot->get_rect());
        http.reply("/assets/users/43/user_4321/game_1/screenshot.png", 200, std::string(png.begin(), png.end()),
                   "image/png");
        // The new game: one empty level and no object classes.
        Json game = {{"game",
                      {{"id", NEW_GAME},
                       {"name", "Fresh"},
                       {"user_id", 4321},
                       {"width", 30},
                       {"height", 20},
                       {"gridSize", 32},
                       {"gravityX", 0},
                       {"gravityY", 20},
                       {"entity_classes", Json::array()},
                       {"levels", Json::array({{{"id", 901}, {"name", "Level 1"}, {"bg_color", 10079487}, {"ordinal", 1}}})}}}};
        for (const std::string& path : {"/api/game/fetch/" + std::to_string(NEW_GAME),
                                        "/api/game/" + std::to_string(NEW_GAME) + "/fetch"})
            http.reply(path, 200, game.dump(), "application/json");
        for (const std::string& path : {std::string("/api/entity/for_level/901"), std::string("/api/entity/901/for_level")})
            http.reply(path, 200, "[]", "application/json");
    }

    std::shared_ptr<Builder> builder() { return Builder::instance.lock(); }
    std::shared_ptr<ui::Tutorial> tutorial() { return ui::Tutorial::get_instance(); }

    void screenshot(const std::string& name) {
        auto dir = std::filesystem::path(std::getenv("PEBBLE_BINARY_DIR") ? std::getenv("PEBBLE_BINARY_DIR") : "/tmp") /
                   "editor-shots";
        std::filesystem::create_directories(dir);
        app->writeScreenshot((dir / (name + ".png")).string());
    }

    void clickAt(const std::shared_ptr<display::DisplayObject>& object, double lx, double ly) {
        auto p = object->localToGlobal(display::Point(lx, ly));
        move(p.x, p.y);
        click(p.x, p.y);
    }
    void clickOn(const std::shared_ptr<display::DisplayObject>& object) {
        auto b = object->getBounds(nullptr);
        move(b.x + b.width / 2, b.y + b.height / 2);
        click(b.x + b.width / 2, b.y + b.height / 2);
    }


    // From the game to the browser of games by others, filled by the back end.
    std::shared_ptr<ui::playgames::PlayGamesScreen> browse() {
        display::Event click("click");
        builder()->goHome(click);
        builder()->showPlayScreen(click);
        auto screen = builder()->playScreen;
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        EXPECT_TRUE(pumpUntil([&] {
            int n = 0;
            for (const auto& p : screen->pages) n += p->get_count();
            return n == 21;
        }));
        steps(2);
        return screen;
    }

    // Pumps until the loaded new game shows in the editor with the tutorial's welcome.
    bool newGameShown() {
        return pumpUntil([&] {
            auto world = game::World::get_instance();
            return world->id == NEW_GAME && Builder::mode == Builder::BUILD_MODE && tutorial()->popUp &&
                   tutorial()->popUp->get_stage();
        });
    }
};

TEST_F(Session, BrowsingPageByPageDraggingAndADoubleClickLoadTheChosenGameOnce) {
    launchEditable({"--windowed", "--size", "960x640"});
    auto screen = browse();
    ASSERT_TRUE(screen);
    // Each page asked for its own slice.
    auto asked = requestsTo("/api/game/play_games");
    ASSERT_EQ(asked.size(), 3u);
    std::vector<std::string> pages;
    for (const auto& r : asked) pages.push_back(r.query.substr(0, r.query.find("&")));
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (std::vector<std::string>{"game[page]=0", "game[page]=18", "game[page]=9"}));
    EXPECT_EQ(screen->get_loadedWidth(), 128 + 21 * 512);
    // The home button stays above the browser.
    EXPECT_GT(builder()->getChildIndex(builder()->homeButton), builder()->getChildIndex(screen));
    // The second thumbnail is game 1's screenshot, fetched from the web site.
    ASSERT_TRUE(pumpUntil([&] { return (pixel(-60 + 640 + 50, 128 + 50) & 0xFFFFFF) == 0x3A9A5A; }));
    EXPECT_EQ(pixel(-60 + 640 + 50, 128 + 192) & 0xFFFFFF, 0xEBCB8Bu);
    screenshot("browser");

    // A drag to the left moves the strip; it coasts on and comes to rest.
    press(600, 300);
    move(450, 300);
    move(300, 300);
    release(300, 300);
    // A coast runs a hundred frames or so; a loaded machine needs a while for them.
    ASSERT_TRUE(pumpUntil([&] { return screen->velocity == 0 && !screen->dragging; }, 60));
    EXPECT_LT(screen->get_x(), -60 - 200);
    EXPECT_TRUE(screen->loadable);

    // Back to the first game, then a double click on it.
    screen->set_x(-60);
    steps(2);
    auto first = screen->pages[0]->buttons[0];
    ASSERT_EQ(first->gameId, NEW_GAME);
    clickAt(first, 150, 150);
    clickAt(first, 150, 150);
    ASSERT_TRUE(newGameShown());
    EXPECT_EQ(captured.count("load game (builder)"), 1u);
    size_t fetches = 0;
    for (const auto& r : http.requests()) fetches += r.path.find("fetch") != std::string::npos;
    EXPECT_EQ(fetches, 1u);
    // The loaded game replaced the browser.
    EXPECT_FALSE(builder()->playScreen);
    EXPECT_FALSE(builder()->contains(screen.get()));
    EXPECT_EQ(Builder::gameId, NEW_GAME);
}

TEST_F(Session, ANewGameOpensTheTutorialWhoseFirstStepsFollowTheEditor) {
    launchEditable({"--windowed", "--size", "960x640"});
    auto screen = browse();
    ASSERT_TRUE(screen);
    clickAt(screen->pages[0]->buttons[0], 150, 150);
    ASSERT_TRUE(newGameShown());
    steps(5);
    auto tut = tutorial();
    EXPECT_EQ(tut->get_parent(), Grid::instance);
    EXPECT_TRUE(Grid::get_modalLock());
    screenshot("tutorial-welcome");

    // "Vantrel Tutorial" is chosen; OK starts the tutorial at the Settings button.
    auto ok = buttonIn(tut->popUp, "OK");
    ASSERT_TRUE(ok);
    clickOn(ok);
    ASSERT_EQ(tut->currentStep, 1);
    EXPECT_FALSE(Grid::get_modalLock());
    steps(3);
    auto bar = Grid::toolbar;
    auto ring = bar->settingsBtn->localToGlobal(display::Point(50, 22));
    // The top of the ring around the button (its bottom lies below the stage).
    EXPECT_EQ(pixel(int(ring.x), int(ring.y) - 32) & 0xFFFFFF, ui::Tutorial::COLOR);
    screenshot("tutorial-step1");

    // The Settings button opens its window; about 100 ms later the pointer frames the gravity.
    clickOn(bar->settingsBtn);
    auto settings = std::dynamic_pointer_cast<ui::SettingsWindow>(bar->currentPop);
    ASSERT_TRUE(settings);
    pumpUntil([&] { return tut->currentStep == 2; });
    ASSERT_EQ(tut->currentStep, 2);
    EXPECT_EQ(tut->currentPointer.target, ui::Tutorial::SETTINGS_WINDOW);
    steps(3);
    screenshot("tutorial-step2");
    display::Event e("click");
    settings->onClose(e);
    ASSERT_TRUE(pumpUntil([&] { return tut->currentStep == 3; }));

    // Levels: open (step 4 after its timer), close (step 5).
    clickOn(bar->levelsBtn);
    auto levels = std::dynamic_pointer_cast<ui::LevelsWindow>(bar->currentPop);
    ASSERT_TRUE(levels);
    ASSERT_TRUE(pumpUntil([&] { return tut->currentStep == 4; }));
    levels->onClose(e);
    ASSERT_TRUE(pumpUntil([&] { return tut->currentStep == 5; }));
    steps(3);
    screenshot("tutorial-step5");

    // Step 5 points at a grid cell: a release outside its ring opens no menu,
    // one inside opens the create menu; "Create" leads to step 6.
    auto world = game::World::get_instance();
    display::Point spot(world->get_x() + 16, world->get_y() + 304);
    move(spot.x + 200, spot.y - 100);
    click(spot.x + 200, spot.y - 100);
    EXPECT_FALSE(Grid::instance->createMenu->get_visible());
    move(spot.x, spot.y);
    click(spot.x, spot.y);
    ASSERT_TRUE(Grid::instance->createMenu->get_visible());
    choose(Grid::instance->createMenu, 1);
    ASSERT_TRUE(std::dynamic_pointer_cast<ui::EntityWindow>(Grid::currentWindow.lock()));
    ASSERT_TRUE(pumpUntil([&] { return tut->currentStep == 6; }));
    EXPECT_EQ(tut->currentPointer.text, "Click to change sprite");
    steps(3);
    screenshot("tutorial-step6");
}

}  // namespace
