#pragma once
// The world singleton. This holds only what the back-end client, the sprite
// and the cloud-variables client read of it (the signed-in user, the loaded
// game's id and author); the world's game loading and frame loop build on it.

#include <cstdint>
#include <memory>

namespace model {
class User;
}

namespace game {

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

    virtual ~World() = default;
};

}  // namespace game
