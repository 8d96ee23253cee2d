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
#include "ui/front/HomeScreen.h"
#include "ui/front/ReleaseNotes.h"
#include "ui/front/SplashScreen.h"
#include "ui/hud/HUDWindow.h"
#include "util/Log.h"

namespace {
// Milliseconds between opening the editor and showing the release notes.
constexpr double RELEASE_NOTES_DELAY = 2000;
}  // namespace

// Neither lambda captures anything, so the hooks hold no Builder and stay callable after one is
// gone.
void Builder::installFrontScreens() {
    ui::LoadingScreen::factory = [](int32_t width, int32_t height) -> std::shared_ptr<ui::LoadingScreen> {
        return ui::SplashScreen::create(width, height);
    };
    ui::LoadingScreen::release = [] { ui::SplashScreen::cleanup(); };
}

// Undoes installFrontScreens(). The hooks are emptied before the cleanup, so no new splash can
// come through the factory once the old one is released.
void Builder::resetFrontStatics() {
    ui::LoadingScreen::factory = nullptr;
    ui::LoadingScreen::release = nullptr;
    ui::SplashScreen::cleanup();
    ui::ReleaseNotes::resetStatics();
}

void Builder::showHomeScreen() {
    auto self = selfBuilder();
    // Going home twice keeps one menu, not a second one over the first.
    cleanupMenu();
    homeScreen = HomeScreen::create();
    // These three registrations must match the removals in cleanupMenu(); a listener added only
    // here would stay on the old menu.
    homeScreen->addEventListener(HomeScreen::MAKE, self, &Builder::onHomeMake, false, 0, true);
    homeScreen->addEventListener(HomeScreen::PLAY, self, &Builder::onHomePlay, false, 0, true);
    homeScreen->addEventListener(HomeScreen::MINE, self, &Builder::onHomeMine, false, 0, true);
    addChild(homeScreen);
}

void Builder::onHomeMine(display::Event& event) { showMyGames(event); }

void Builder::onHomePlay(display::Event& event) { showPlayScreen(event); }

// Does nothing without a menu, so showHomeScreen() can call it the first time too.
void Builder::cleanupMenu() {
    if (!homeScreen) return;
    auto self = selfBuilder();
    // This second reference keeps the menu alive until its listeners are off, even if the field is
    // cleared during removeChild().
    auto menu = homeScreen;
    // A menu already taken off the display still has to lose its listeners, so only the removal
    // depends on this test.
    if (contains(menu.get())) removeChild(menu);
    menu->removeEventListener(HomeScreen::MAKE, self, &Builder::onHomeMake);
    menu->removeEventListener(HomeScreen::PLAY, self, &Builder::onHomePlay);
    menu->removeEventListener(HomeScreen::MINE, self, &Builder::onHomeMine);
    homeScreen.reset();
}

void Builder::layoutFrontScreens() {
    if (homeScreen) homeScreen->updateLayout();
}

void Builder::showLoadFailureOverSplash() {
    if (!world || !world->splash) return;
    if (contains(world->splash.get())) removeChild(world->splash);
    // The contains() test keeps a repeated call from adding the window twice.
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
    // Equal versions count as up to date.
    if (model::User::last_client_version < VantrelBuildVersion::version) {
        LOG("check version out of date, display release notes");
        // The timer may fire after the controller is gone; a weak pointer neither keeps it alive
        // nor dangles.
        std::weak_ptr<Builder> weak = selfBuilder();
        display::Timer::delay(
            [weak] {
                auto self = weak.lock();
                if (!self) return;
                // The mode is read when the delay ends, not when it starts, because play may have
                // begun in those two seconds. The notes are then dropped for this call, not
                // postponed.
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
    // rn is not reset here, so the open flag decides whether there is still something to close.
    if (ui::ReleaseNotes::open && rn) rn->close();
}
