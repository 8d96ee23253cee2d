/*
 * Keeps one replaceable service object behind a static accessor; the base methods only write log
 * lines.
 */
#include "logic/components/GameCenterPlatform.h"

#include "util/Log.h"

namespace logic::components {

namespace {
// The function-local static is built on first use, so get works even during static initialisation.
std::shared_ptr<GameCenterPlatform>& gameCenterSlot() {
    static std::shared_ptr<GameCenterPlatform> s = std::make_shared<GameCenterPlatform>();
    return s;
}
}  // namespace

GameCenterPlatform& GameCenterPlatform::get() { return *gameCenterSlot(); }

void GameCenterPlatform::install(std::shared_ptr<GameCenterPlatform> service) {
    // Null becomes a fresh base object, so the slot is never empty and get can dereference it
    // untested.
    gameCenterSlot() = service ? std::move(service) : std::make_shared<GameCenterPlatform>();
}

void GameCenterPlatform::initialize() { LOG("game centre not available on this platform"); }

void GameCenterPlatform::reportScore(const std::string& leaderboardId, int32_t score) {
    LOG("game centre not available: score ", score, " for '", leaderboardId, "' not reported");
}

void GameCenterPlatform::showLeaderboard(const std::string& leaderboardId) {
    LOG("game centre not available: leaderboard '", leaderboardId, "' not shown");
}

}  // namespace logic::components
