#pragma once
// The world singleton: the loaded game. It owns the game's properties (read
// from its game record), the object-class library, the list of levels and the
// current level, the sound library and, when someone assigns one, the
// multiplayer controller. It loads a game by id, drives every processed frame
// of the current level, switches levels, places itself and its small windows
// on the stage, checks and reloads the game's data and takes the game's
// screenshot.
//
// The world is a display container; the current level is its only level child.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "display/Sprite.h"

namespace assets {
class SoundLibrary;
}
namespace core {
class EntityClass;
}
namespace display {
class Event;
}
namespace model {
class User;
}
namespace server {
class MultiplayerController;
class RESTClient;
class RESTClientEvent;
}  // namespace server
namespace ui {
class Growl;
class LoadingScreen;
}
namespace ui::hud {
class HUDWindow;
}
namespace widgets {
class Label;
class ProgressBar;
}  // namespace widgets

namespace game {

class Level;
class Library;

class World : public display::Sprite {
public:
    using Json = nlohmann::ordered_json;

    // The world singleton, created on first use; never null. A reference to
    // the one holder, so per-frame reads copy no shared pointer; copy it to
    // keep the world across a reset.
    static const std::shared_ptr<World>& get_instance();
    // Drops the singleton and the world's statics (between tests).
    static void resetInstance();

    World();
    ~World() override;

    // --- loading state ---
    // The classes created for the game being loaded, in record order; none
    // once the game is complete.
    std::optional<std::vector<std::shared_ptr<core::EntityClass>>> loading;
    // Classes whose loading has not completed yet.
    int32_t loadCount = 0;
    // A level has finished loading; never cleared, also not by unload.
    bool initialLevelLoaded = false;
    // The loaded game had no object class (or could not be fetched).
    bool empty = false;
    bool paused = false;

    // --- collections and services ---
    std::shared_ptr<Library> library;
    std::shared_ptr<assets::SoundLibrary> soundLib;
    // The game's levels by ascending ordinal.
    std::vector<std::shared_ptr<Level>> levels;
    // The level being played; none before the first level is switched to.
    std::shared_ptr<Level> currentLevel;
    // The signed-in user; set by the start-up before any request is made.
    std::shared_ptr<model::User> user;
    // Assigned from outside when a multiplayer session runs; never created here.
    std::shared_ptr<server::MultiplayerController> multiplayer;

    // --- game properties (from the game record) ---
    // The loaded game's author ("user_id" of the game record); 0 before a game loads.
    int32_t authorId = 0;
    // The loaded game's id.
    int32_t id = 0;
    int32_t gravityX = 0;
    int32_t gravityY = 0;
    // The view size in pixels; the record holds it in grid cells.
    int32_t _viewWidth = 0;
    int32_t _viewHeight = 0;
    // The linear drag the last game record gave the physics worlds (0 to 600);
    // none while no record carried one, so the physics side keeps its own.
    std::optional<double> drag;
    std::string device = "None";
    std::string orientation = "None";
    // The loaded game's data version ("version" of the game record).
    int32_t gameVersion = 0;
    // The layout version of the game's data: 1 stores legacy grid cells. It
    // starts at the current layout so objects made before any game loads save
    // without legacy offsets.
    int32_t vantrelVersion = 2;
    bool privateGame = false;
    bool pauseObjects = false;
    int32_t _devTeamId = 0;
    int32_t _maxPlayers = 0;
    int32_t clientVersion = 0;
    int32_t clientPlatform = 0;
    // The game's title (the display name), none before a game loads.
    std::optional<std::string> name;

    // --- windows ---
    std::shared_ptr<ui::hud::HUDWindow> loadingWindow;
    std::shared_ptr<widgets::ProgressBar> loadingBar;
    // The splash that covers loading instead of the plain window, when one
    // was made at start-up (outside play mode, where the program has one).
    std::shared_ptr<ui::LoadingScreen> splash;
    // What covers loading: the splash, else the plain window (or none).
    std::shared_ptr<display::DisplayObject> loadingView() const;
    std::shared_ptr<ui::hud::HUDWindow> returnWindow;
    std::shared_ptr<widgets::Label> returnLabel;
    int32_t returnWindowDelay = 0;
    std::shared_ptr<ui::Growl> growl;

    // --- frame clock ---
    double curTimeSecs = 0;
    double prevTimeSecs = 0;
    double deltaTimeMS = 0;
    // Milliseconds per game frame (1000 / BuilderState::FPS).
    double targetFrameDelta = 0;
    int32_t skipped = 0;

    std::shared_ptr<server::RESTClient> versionRestClient;

    // --- statics ---
    // The one client of the game fetch and the reloads; a new such request
    // replaces it.
    static std::shared_ptr<server::RESTClient> restClient;
    // The client of the last screenshot upload.
    static std::shared_ptr<server::RESTClient> pngClient;
    // The id of the level switched to last.
    static int32_t currentLevelId;
    // Processed frames since start; read elsewhere as the frame number.
    static int32_t frame;
    // The event the world dispatches when its game is ready.
    static constexpr const char* COMPLETE = "complete";

    // --- game loading ---
    // Drops the game held and requests the game with this id; the rest runs in
    // event handlers.
    static void loadById(int32_t gameId);
    void dataLoadComplete(server::RESTClientEvent& event);
    void entityClassLoaded(display::Event& event);
    // Dispatches "complete" once a level has finished loading.
    void checkComplete();
    // The splash finished after the first level had loaded.
    void onSplashComplete(display::Event& event);
    void unload();
    // Multiplayer sessions are started elsewhere.
    void startMultiplayer() {}
    // Points object classes at the shared image loader for their sprites,
    // unless something else already did.
    static void installImageLoader();

    // --- game record ---
    // Copies a game record into the world's fields. Missing or mistyped keys
    // read as 0, false or no text; nothing fails.
    void unmarshallProperties(const Json& record);
    // {"viewWidth":…,"viewHeight":…,"gridSize":…}
    std::string toJSON() const;
    // The grid offsets that legacy-layout games store object positions with,
    // from the game's width and height in grid cells: (x, y).
    static std::pair<int32_t, int32_t> legacyOffsets(double width, double height);
    // The most cells a game record's view may span on either axis; past it the
    // size reads as absent (0), with a line that says so. Games are 4 to 32
    // cells; this keeps cell size times cells, and the legacy offsets times the
    // cell size, inside 2^24 pixels, far from the 32-bit limit.
    static constexpr double MAX_VIEW_CELLS = 65536;
    // The record's "width" or "height" in cells, 0 when absent or out of range.
    static double viewCells(const Json& game, const char* key, bool logRefusal);
    // A game record without a readable "max_players" (absent, or not a
    // number) has the most players the settings window offers, with a line:
    // read as 0, it would keep every other player out.
    static constexpr int32_t DEFAULT_MAX_PLAYERS = 1000;
    static int32_t maxPlayersOf(const Json& game);

    // --- frame loop, pause, levels ---
    // The frame handler: processes a frame once min(1000 / FPS, 20) ms have
    // passed since the last processed one.
    void think(display::Event& event);
    void pause();
    void play();
    const std::shared_ptr<Level>& get_level() const { return currentLevel; }
    const std::shared_ptr<Level>& get_currentLevel() const { return currentLevel; }
    // Switches to the level (or to none): the current one is unloaded, the new
    // one added and loaded.
    std::shared_ptr<Level> set_level(const std::shared_ptr<Level>& level);
    void onLevelLoad(display::Event& event);
    void unloadLevel();
    // Deletes the level on the back end; on success drops it from the list and
    // calls back.
    void deleteLevel(const std::shared_ptr<Level>& level, std::function<void()> callback);
    // Drops the level from the list and closes the gap in the ordinals.
    void deleteFromLevelsList(const std::shared_ptr<Level>& level);

    // --- view and windows ---
    int32_t get_viewWidth() const { return _viewWidth; }
    int32_t set_viewWidth(int32_t value);
    int32_t get_viewHeight() const { return _viewHeight; }
    int32_t set_viewHeight(int32_t value);
    int32_t get_devTeamId() const { return _devTeamId; }
    int32_t set_devTeamId(int32_t value) { return _devTeamId = value; }
    int32_t get_maxPlayers() const { return _maxPlayers; }
    int32_t set_maxPlayers(int32_t value) { return _maxPlayers = value; }
    bool get_teamEnabled() const { return _devTeamId > 0; }
    // Where the current level's background starts, in world coordinates.
    int32_t get_originX() const;
    int32_t get_originY() const;
    // Places the world, the level background and the windows on the stage.
    void align();
    void initWindows();
    // Forgets the loading window; a splash also lets go of what splashes share.
    void removeLoadingWindow();
    // A load that failed for good: while the loading window is up it takes the
    // message as its title and loses its bar, so the user sees the end instead of
    // "Loading..." for ever. A reply read from a packaged file names that file in
    // the log and opens the alert for damaged game data; otherwise `alert`
    // opens the connection alert.
    void showLoadFailure(const std::string& message, const Json& response, bool alert);
    // The message shown once a load failed; the loading window then stays up.
    std::optional<std::string> loadFailure;
    // Shows "Press ESCAPE to open editor." and fades it out after a while.
    void showReturnWindow();
    void updateReturnWindow(display::Event& event);

    // --- version check and reloads ---
    void checkVersion();
    void onVersionCheck(server::RESTClientEvent& event);
    void reloadProperties();
    void onReloadProperties(server::RESTClientEvent& event);
    void reloadLevelProperties();
    void onReloadLevelProperties(server::RESTClientEvent& event);

    // --- screenshot ---
    // Renders the current level into a 300 x 300 PNG and uploads it.
    void screenShot();
    void screenShotHandler(server::RESTClientEvent& event);

    std::string className() const override { return "World"; }

private:
    std::shared_ptr<World> selfWorld() { return std::static_pointer_cast<World>(self()); }
    // The level a game without usable levels plays: named "data missing".
    static std::shared_ptr<Level> dataMissingLevel();
    std::shared_ptr<Level> firstLevel() const;
    void dropRestClient();
    void releaseDeleteClient(const std::shared_ptr<server::RESTClient>& client);

    // The platform time of the last processed frame, in whole milliseconds, so
    // the skip rule compares exact differences.
    int64_t _prevTimeMs = 0;
    // Level deletions in flight.
    std::vector<std::shared_ptr<server::RESTClient>> _deleteClients;
};

}  // namespace game
