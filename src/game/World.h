#pragma once
// The world singleton. This holds only what the back-end client, the sprite
// and the cloud-variables client read of it (the signed-in user, the loaded
// game's id, author and versions, the pause state and the current level); the world's game loading and frame loop build on it.

#include <cstdint>
#include <memory>

namespace model {
class User;
}

namespace game {

class Level;

class World {
public:
    // The world singleton, created on first use; never null.
    static std::shared_ptr<World> get_instance();
    // Drops the singleton (between tests).
    static void resetInstance();

    // The signed-in user; set by the start-up before any request is made.
    std::shared_ptr<model::User> user;
    // The loaded game's author ("user_id" of the game record); 0 before a game loads.
    int32_t authorId = 0;
    // The loaded game's id.
    int32_t id = 0;
    // The loaded game's version ("version" of the game record).
    int32_t gameVersion = 0;
    // The product version the game was made with; 1 or lower stores legacy grid cells.
    int32_t vantrelVersion = 2;
    bool paused = false;
    // The level being played; none before the first level loads.
    std::shared_ptr<Level> currentLevel;

    const std::shared_ptr<Level>& get_currentLevel() const { return currentLevel; }

    virtual ~World() = default;
};

}  // namespace game
