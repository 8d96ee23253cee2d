#pragma once
// The catalogue of every request the program sends to the back end: resource,
// record id, method, query parameters in their order, and the body. Callers and
// the content packer build requests here so that both agree on the exact URL.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "server/RestUrl.h"

namespace server {

struct Request {
    enum class Body { None, Form, Bytes };

    std::string resource;
    int32_t id = 0;
    std::string method;
    Json params;  // null, a record of fields in order, or a raw path text
    Body body = Body::None;
    // Form fields in order, sent under their names as they stand.
    std::vector<std::pair<std::string, Json>> form;
    std::vector<uint8_t> bytes;

    bool isPost() const { return body != Body::None; }
};

namespace requests {

// Fields in the order the caller lists them.
using Fields = std::vector<std::pair<std::string, Json>>;
Json record(const Fields& fields);

// game
Request gameFetch(int32_t gameId);
Request gameVersion(int32_t gameId);
Request gameProperties(int32_t gameId);
Request gameUpdateScreenshot(int32_t gameId, std::vector<uint8_t> png);
struct GameSettings {
    double gravityX = 0, gravityY = 0;
    int32_t width = 0, height = 0;
    int32_t devTeamId = 0;
    bool privateGame = false;
    double drag = 0;
    std::string name;
    int32_t maxPlayers = 0;
};
Request gameUpdate(int32_t gameId, const GameSettings& s);
Request gameNew(int32_t vantrelVersion, int32_t clientVersion, const std::string& clientPlatform);
Request gamePlayGames(bool mine, int32_t page);
Request gameDelete(int32_t gameId);

// level
Request levelReload(int32_t gameId);
Request levelDelete(int32_t levelId);
Request levelSave(int32_t levelId, int32_t gameId, const Json& bgColor, const std::string& name, int32_t ordinal);
Request levelSwapOrds(int32_t id1, int32_t id2);

// entity (placed objects)
Request entityForLevel(int32_t levelId);
struct EntityRecord {
    int32_t entityClassId = 0, gameId = 0;
    int32_t gridPosX = 0, gridPosY = 0;
    int32_t levelId = 0;
    std::string name;
    double scaleX = 1, scaleY = 1;
};
Request entitySave(int32_t entityId, const EntityRecord& e);
Request entityDestroy(int32_t entityId);
Request entityClone(int32_t gameId, int32_t levelId, int32_t entityClassId, int32_t nameCount,
                    const std::string& positions);

// entity_class (object classes); the caller gives the class's fields in order
Request entityClassVersion(int32_t classId);
Request entityClassFetch(int32_t classId);
Request entityClassSave(int32_t classId, const Fields& fields);
Request entityClassDestroy(int32_t classId);

// behavior
Request behaviorForEntityClass(int32_t classId);
Request behaviorVersion(int32_t behaviorId);
Request behaviorSave(int32_t behaviorId, int32_t entityClassId, const std::string& data);

// behavior_library (bundles of nodes)
Request behaviorLibraryForUser();
Request behaviorLibraryUpdate(const Json& nodeGroupId, const std::string& name, const std::string& behaviors,
                              const Json& interfaceLayer, const Json& bgLayer);
// The key becomes one path segment after "delete/"; the URL carries no token.
Request behaviorLibraryDelete(const std::string& key);

// asset_image (sprites)
Request assetImageAnimations(int32_t classId);
Request assetImageVersion(int32_t classId);
Request assetImageUpdateData(int32_t classId, const std::string& recordJson);
Request assetImageUpdatePng(int32_t classId, int32_t gameId, std::vector<uint8_t> png);

// asset_sound
Request assetSoundList();
Request assetSoundListUploads();
Request assetSoundUpload(const std::string& name, std::vector<uint8_t> bytes);
Request assetSoundDelete(const std::string& obj);

// users, teams, notes, multiplayer
Request usersGetId();
Request usersRegister(const std::string& username, const std::string& email, const std::string& password,
                      const std::string& passwordConfirm);
Request usersSignIn(const std::string& email, const std::string& password);
Request usersUpdateLatestVersion(int32_t build);
Request devTeamsMine();
Request releaseNotes(const std::string& version);
Request rtcCombined(int32_t gameId);

}  // namespace requests
}  // namespace server
