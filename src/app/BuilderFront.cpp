// The controller's side of the front screens: the splash it offers the world,
// the home menu, the game browser it opens from there, their layout on
// resize, and the release notes offered when the editor opens.

#include "app/Builder.h"
#include "app/VantrelBuildVersion.h"
#include "display/Event.h"
#include "display/Timer.h"
#include "game/World.h"
#include "model/User.h"
#include "ui/LoadingScreen.h"
#include "ui/front/FrontHooks.h"
#include "ui/front/HomeScreen.h"
#include "ui/front/ReleaseNotes.h"
#include "ui/front/SplashScreen.h"
#include "ui/hud/HUDWindow.h"
#include "util/Log.h"

namespace {
// The browser's event that carries the picked game.
constexpr const char* LOAD_GAME = "loadGame";
// Milliseconds between opening the editor and showing the release notes.
constexpr double RELEASE_NOTES_DELAY = 2000;
}  // namespace

void Builder::installFrontScreens() {
    ui::LoadingScreen::factory = [](int32_t width, int32_t height) -> std::shared_ptr<ui::LoadingScreen> {
        return ui::SplashScreen::create(width, height);
    };
    ui::LoadingScreen::release = [] { ui::SplashScreen::cleanup(); };
}

void Builder::resetFrontStatics() {
    ui::LoadingScreen::factory = nullptr;
    ui::LoadingScreen::release = nullptr;
    ui::SplashScreen::cleanup();
    ui::ReleaseNotes::resetStatics();
    ui::FrontHooks::reset();
}

void Builder::showHomeScreen() {
    auto self = selfBuilder();
    // Going home twice keeps one menu, not a second one over the first.
    cleanupMenu();
    homeScreen = HomeScreen::create();
    homeScreen->addEventListener(HomeScreen::MAKE, self, &Builder::onHomeMake, false, 0, true);
    homeScreen->addEventListener(HomeScreen::PLAY, self, &Builder::onHomePlay, false, 0, true);
    homeScreen->addEventListener(HomeScreen::MINE, self, &Builder::onHomeMine, false, 0, true);
    addChild(homeScreen);
}

void Builder::onHomeMine(display::Event& event) {
    if (ui::FrontHooks::showMyGames)
        ui::FrontHooks::showMyGames(event);
    else
        setupGameScreen(true);
}

void Builder::onHomePlay(display::Event& event) {
    if (ui::FrontHooks::showPlayScreen)
        ui::FrontHooks::showPlayScreen(event);
    else
        setupGameScreen(false);
}

void Builder::cleanupMenu() {
    if (!homeScreen) return;
    auto self = selfBuilder();
    auto menu = homeScreen;
    if (contains(menu.get())) removeChild(menu);
    menu->removeEventListener(HomeScreen::MAKE, self, &Builder::onHomeMake);
    menu->removeEventListener(HomeScreen::PLAY, self, &Builder::onHomePlay);
    menu->removeEventListener(HomeScreen::MINE, self, &Builder::onHomeMine);
    homeScreen.reset();
}

void Builder::setupGameScreen(bool mine) {
    auto browser = ui::FrontHooks::makeGameBrowser ? ui::FrontHooks::makeGameBrowser(mine) : nullptr;
    if (!browser) {
        // Without a browser the menu stays: the stage would be empty.
        LOG("ERROR - no game browser in this build, the home menu stays");
        return;
    }
    cleanupMenu();
    playScreen = browser;
    playScreen->addEventListener(LOAD_GAME, selfBuilder(), &Builder::onLoadGame, false, 0, true);
    addChild(playScreen);
    // The home button lies above the browser.
    addChild(homeButton);
    if (ui::FrontHooks::setupGameBrowser) ui::FrontHooks::setupGameBrowser(playScreen);
}

void Builder::onLoadGame(display::Event& event) {
    if (ui::FrontHooks::gameSelected) ui::FrontHooks::gameSelected(event);
}

void Builder::closeGameScreen() {
    if (!playScreen || !contains(playScreen.get())) return;
    auto browser = playScreen;
    browser->removeEventListener(LOAD_GAME, selfBuilder(), &Builder::onLoadGame);
    if (ui::FrontHooks::cleanupGameBrowser) ui::FrontHooks::cleanupGameBrowser(browser);
    removeChild(browser);
    playScreen.reset();
}

void Builder::layoutFrontScreens() {
    if (homeScreen) homeScreen->updateLayout();
    if (ui::FrontHooks::layoutTutorial) ui::FrontHooks::layoutTutorial();
}

void Builder::showLoadFailureOverSplash() {
    if (!world || !world->splash) return;
    if (contains(world->splash.get())) removeChild(world->splash);
    if (world->loadingWindow && !contains(world->loadingWindow.get())) addChild(world->loadingWindow);
}

void Builder::checkForEditorUpdate() {
    if (ui::ReleaseNotes::shown) return;
    if (model::User::id < 1) {
        LOG("Skip release notes for guest users");
        return;
    }
    if (ui::ReleaseNotes::open) {
        LOG("ReleaseNotes already open, skip");
        return;
    }
    LOG("check editor version: ", VantrelBuildVersion::version);
    LOG("check user version: ", model::User::last_client_version);
    if (model::User::last_client_version < VantrelBuildVersion::version) {
        LOG("check version out of date, display release notes");
        std::weak_ptr<Builder> weak = selfBuilder();
        display::Timer::delay(
            [weak] {
                auto self = weak.lock();
                if (!self) return;
                if (mode != PLAY_MODE)
                    self->rn = ui::ReleaseNotes::create();
                else
                    LOG("Don't open while playing");
            },
            RELEASE_NOTES_DELAY);
    } else {
        LOG("check version OK");
    }
}

void Builder::closeReleaseNotes() {
    if (ui::ReleaseNotes::open && rn) rn->close();
}
