// The controller's side of the game browser and the tutorial: opening the
// browser on the home menu's "mine" and "play", loading the game chosen in
// it, and showing the tutorial over the editor when the loaded game is new.

#include "app/Builder.h"
#include "app/Metrics.h"
#include "appstate/Grid.h"
#include "display/Event.h"
#include "game/World.h"
#include "ui/playgames/LoadGameEvent.h"
#include "ui/playgames/PlayGamesScreen.h"
#include "ui/tutorial/Tutorial.h"
#include "util/Log.h"

void Builder::installBrowseHooks() {
    ui::Tutorial::installHooks();
    logEvent = [](const std::string& name) { util::Metrics::logEvent(name); };
}

void Builder::showMyGames(display::Event&) { setupGameScreen(true); }

void Builder::showPlayScreen(display::Event&) { setupGameScreen(false); }

void Builder::setupGameScreen(bool mine) {
    cleanupMenu();
    // A browser already shown gives way to the new one.
    closePlayScreen();
    playScreen = ui::playgames::PlayGamesScreen::create(mine);
    playScreen->addEventListener(ui::playgames::LoadGameEvent::LOAD_GAME, selfBuilder(), &Builder::gameSelected);
    addChild(playScreen);
    // The home button stays above the browser.
    addChild(homeButton);
    playScreen->setup();
}

void Builder::gameSelected(ui::playgames::LoadGameEvent& event) {
    LOG("load game (builder)");
    // The browser stays (faded) until the loaded game is shown.
    loadGame(event.gameId);
}

void Builder::closePlayScreen() {
    if (!playScreen) return;
    auto screen = playScreen;
    playScreen.reset();
    screen->removeEventListener(ui::playgames::LoadGameEvent::LOAD_GAME, selfBuilder(), &Builder::gameSelected);
    screen->cleanup();
    if (contains(screen.get())) removeChild(screen);
}

void Builder::showTutorialIfNew() {
    if (world && world->empty && !playOnly && grid) grid->showTutorial();
}

void Builder::layoutTutorial() {
    if (auto tutorial = ui::Tutorial::existing()) tutorial->updateLayout();
}
