#pragma once
// The platform's game-centre service as the Leader Board node reaches it:
// initialise once, report a score to a leaderboard, show a leaderboard. This
// desktop build has no such service: this base is the desktop form, which
// logs that the service is not available and does nothing else. Tests install
// a scripted service.

#include <cstdint>
#include <memory>
#include <string>

namespace logic::components {

class GameCenterPlatform {
public:
    virtual ~GameCenterPlatform() = default;

    // The installed service (the desktop form unless one was installed).
    static GameCenterPlatform& get();
    // Installs a service; none puts the desktop form back.
    static void install(std::shared_ptr<GameCenterPlatform> service);

    virtual bool available() const { return false; }
    virtual void initialize();
    virtual void reportScore(const std::string& leaderboardId, int32_t score);
    virtual void showLeaderboard(const std::string& leaderboardId);
};

}  // namespace logic::components
