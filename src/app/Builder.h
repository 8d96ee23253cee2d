#pragma once
// The application controller: one sprite under the document object that owns
// the world, the background and the global buttons. It runs the start-up
// (display set-up, runtime configuration, start parameters, the request for
// the game), fits the world to the stage by the scale mode, switches between
// play and edit modes and full screen, and shows a loaded game.
//
// The process-wide flags the whole program reads (mode, play-only, packaged
// replies, logical stage size, scale mode...) are its base, BuilderState, in
// the program-wide fields below every layer; code under the shell reads them
// there and never includes this header.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "appstate/BuilderState.h"
#include "display/Sprite.h"

namespace display {
class Event;
}
namespace game {
class World;
}
namespace model {
class User;
}
namespace ui {
class KeyHandler;
class ReleaseNotes;
}
class HomeScreen;
namespace ui::playgames {
class LoadGameEvent;
class PlayGamesScreen;
}  // namespace ui::playgames
namespace server {
class RESTClient;
class RESTClientEvent;
}  // namespace server
namespace util {
class AssetLoader;
class Config;
}  // namespace util
namespace widgets {
class Label;
}

class Builder : public display::Sprite, public BuilderState {
public:
    static std::weak_ptr<Builder> instance;

    // Puts every static back to its value at process start (between tests).
    static void resetStatics();

    // --- the controller ---

    // Builds the controller and registers its own listeners (it needs to be
    // shared-owned for that). Adding it under the stage starts everything.
    static std::shared_ptr<Builder> create();
    Builder();
    ~Builder() override;

    std::shared_ptr<model::User> user;
    std::shared_ptr<game::World> world;
    std::shared_ptr<display::Sprite> background;
    std::shared_ptr<util::AssetLoader> loader;
    std::shared_ptr<util::Config> config;
    std::shared_ptr<display::Sprite> editButton;
    std::shared_ptr<display::Sprite> homeButton;
    std::shared_ptr<server::RESTClient> newGameClient;
    // The keyboard router, made once the game has loaded.
    std::shared_ptr<ui::KeyHandler> keyhandler;
    // The start parameters: filled only from the configuration key "mode".
    std::map<std::string, std::string> params;
    // The release-notes window last opened.
    std::shared_ptr<ui::ReleaseNotes> rn;
    // The home menu while shown.
    std::shared_ptr<HomeScreen> homeScreen;

    // Start-up.
    void displayInit(display::Event& event);
    void loadConfig();
    void init(display::Event& event);
    void addGlobalButtons(display::Event& event);
    void onRightClick(display::Event& event);
    static void resizeFlash(int32_t ignored = 0);

    // Display sizing.
    void resizeHandler(display::Event* event = nullptr);
    void resizeEvent(display::Event& event) { resizeHandler(&event); }
    void scaleWorld();
    void drawBg();

    // Modes and full screen.
    void toggleMode();
    void toggleModeFull(display::Event* event = nullptr);
    void toggleModeFullEvent(display::Event& event) { toggleModeFull(&event); }
    void toggleModeLive();
    void showEditor();
    void checkForEditorUpdate();
    void debugMode(display::Event* event = nullptr);
    // Switches full screen on (force true), off (force false) or over (none).
    // A scale mode given with "on" becomes the scale mode.
    static void toggleFullscreen(std::optional<ScaleMode> scaleMode = std::nullopt,
                                 std::optional<bool> force = std::nullopt);

    // Showing a game.
    void toggleMenu(bool show);
    void loadGame(int32_t id);
    void onGameLoaded(display::Event& event);
    void permissionLoadCallback();
    void teamsLoadedCallback();
    void takeScreenshot();
    void handlePaste(const std::string& text);
    void goHome(display::Event& event);
    void newGame(display::Event* event = nullptr);
    void newGameCreated(server::RESTClientEvent& event);
    void newGameFailed(server::RESTClientEvent& event);
    void cleanClient();
    void cleanupMenu();

    // The game browser and the tutorial (BuilderBrowse.cpp). The home menu's
    // "mine" and "play" events open the browser on the user's own games or on
    // games by others; its "loadGame" loads the chosen game.
    std::shared_ptr<ui::playgames::PlayGamesScreen> playScreen;
    void showMyGames(display::Event& event);
    void showPlayScreen(display::Event& event);
    void setupGameScreen(bool mine);
    void gameSelected(ui::playgames::LoadGameEvent& event);
    // Cleans up and takes away a shown browser (showing the menu or a game does).
    void closePlayScreen();
    // The editor grid shows the tutorial when the loaded game is new (empty)
    // and the program is not play-only.
    void showTutorialIfNew();
    // The tutorial follows the stage's new size.
    void layoutTutorial();
    // Points the editor's tutorial hooks and the usage events at their owners.
    static void installBrowseHooks();

    std::string className() const override { return "Builder"; }

private:
    std::shared_ptr<Builder> selfBuilder() { return std::static_pointer_cast<Builder>(shared_from_this()); }
    void applyStartParams();
    void listenForGame();
    // Logs the text and shows it on the stage, for a start that has no game to show.
    void showProblem(const std::string& text);
    std::shared_ptr<widgets::Label> problemLabel;

    // --- front screens (BuilderFront.cpp) ---
    // Offers the splash to the world as its loading screen.
    static void installFrontScreens();
    static void resetFrontStatics();
    // toggleMenu(true) outside play-only: the home menu, listened to and added.
    void showHomeScreen();
    // The home menu lays itself out for the new stage size.
    void layoutFrontScreens();
    void closeReleaseNotes();
    // A failed load shows its message on the plain window, not under the splash.
    void showLoadFailureOverSplash();
    void onHomeMake(display::Event& event) { newGame(&event); }
    void onHomeMine(display::Event& event);
    void onHomePlay(display::Event& event);

    bool _displayInitDone = false;
    // The scale mode full screen was left with, given back when it comes
    // back on without one (the game stays letterboxed).
    static std::optional<ScaleMode> _windowedScaleMode;
    friend struct BuilderTestAccess;
};
