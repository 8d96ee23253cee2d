#pragma once
// The signed-in user: the record (held by the world) carries the authentication
// token; who the user is and their teams are class-wide.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace server {
class RESTClient;
class RESTClientEvent;
}  // namespace server

namespace model {

class User {
public:
    // The back end's token for this user; a credential, never logged.
    std::optional<std::string> authToken;

    static int32_t id;
    static std::string username;
    static int32_t last_client_version;
    // The user's developer teams as the back end lists them; null after a
    // failed request.
    static nlohmann::ordered_json teams;
    static std::function<void()> teamCallback;

    // "/assets/users/" + assetKey + "/user_" + uid + "/game_" + gid + "/"
    static std::string assetPath(int32_t userId, int32_t gameId);
    // First two characters of the decimal id, or "1" + the digit for one-digit ids.
    static std::string assetKey(int32_t userId);

    // Asks the back end for the user's teams; the callback runs when the
    // request has ended, successfully or not.
    static void loadTeams(std::function<void()> callback);
    static void onTeamResponse(const server::RESTClientEvent& event);

    // Nothing is stored in this build.
    static std::optional<std::string> readSetting(const std::string& key);
    static bool writeSetting(const std::string& key, const std::string& value);

    // Class-wide values back to their start (between tests).
    static void resetStatics();
};

}  // namespace model
