#pragma once
// The world singleton: the loaded game's properties, read from its game
// record, the signed-in user, the pause state and the level being played.
// The game loading and frame loop build on these fields.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace model {
class User;
}
namespace server {
class MultiplayerController;
}

namespace game {

class Level;

class World {
public:
    using Json = nlohmann::ordered_json;

    // The world singleton, created on first use; never null.
    static std::shared_ptr<World> get_instance();
    // Drops the singleton (between tests).
    static void resetInstance();

    // The signed-in user; set by the start-up before any request is made.
    std::shared_ptr<model::User> user;
    // The game's title, shown in logs; none before a game loads.
    std::optional<std::string> name;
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
    bool paused = false;
    // Processed frames since program start; never reset.
    static int32_t frame;
    // The clock of the frame being processed, in seconds since program start.
    double curTimeSecs = 0;
    // The game's levels in the world's order.
    std::vector<std::shared_ptr<Level>> levels;
    // The multiplayer controller; none when the game has no multiplayer.
    std::shared_ptr<server::MultiplayerController> multiplayer;
    // The level being played; none before the first level loads.
    std::shared_ptr<Level> currentLevel;
    // Flashes the notification window (alert sound and a short flash); unset
    // while no window is shown.
    std::function<void()> flashGrowl;

    const std::shared_ptr<Level>& get_currentLevel() const { return currentLevel; }
    const std::shared_ptr<Level>& get_level() const { return currentLevel; }
    // Pauses or resumes the world (the sound library's calls have no effect).
    void pause() { paused = true; }
    void play() { paused = false; }
    bool get_teamEnabled() const { return _devTeamId > 0; }

    // Copies a game record into the world's fields. Missing or mistyped keys
    // read as 0, false or no text; nothing fails.
    void unmarshallProperties(const Json& record);
    // {"viewWidth":…,"viewHeight":…,"gridSize":…}
    std::string toJSON() const;

    // The grid offsets that legacy-layout games store object positions with,
    // from the game's width and height in grid cells: (x, y).
    static std::pair<int32_t, int32_t> legacyOffsets(double width, double height);

    virtual ~World() = default;
};

}  // namespace game
