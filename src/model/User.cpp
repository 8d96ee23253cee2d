/*
 * Keeps the class-wide values of the signed-in user and builds asset paths from numeric ids;
 * settings are not kept, so reads give none and writes give false.
 */
#include "model/User.h"

#include "util/Log.h"

namespace model {

int32_t User::id = 0;
std::string User::username;
int32_t User::last_client_version = -1;
nlohmann::ordered_json User::teams = nlohmann::ordered_json::array();
std::function<void()> User::teamCallback;

// Id 4271 gives "42" and 7 gives "17"; 17 also gives "17", and only the user_ part of the path
// tells those two apart.
std::string User::assetKey(int32_t userId) {
    std::string s = std::to_string(userId);
    if (s.size() > 1) return s.substr(0, 2);
    return "1" + s;
}

std::string User::assetPath(int32_t userId, int32_t gameId) {
    return "/assets/users/" + assetKey(userId) + "/user_" + std::to_string(userId) + "/game_" +
           std::to_string(gameId) + "/";
}

std::optional<std::string> User::readSetting(const std::string& key) {
    LOG("read setting:", key);
    return std::nullopt;
}

bool User::writeSetting(const std::string& key, const std::string&) {
    LOG("write setting:", key);
    return false;
}

void User::resetStatics() {
    id = 0;
    username.clear();
    last_client_version = -1;
    teams = nlohmann::ordered_json::array();
    teamCallback = nullptr;
}

}  // namespace model
