/*
 * Builds back-end requests as plain Request values; nothing is sent until one is given to
 * RESTClient, whose create takes the resource and id and whose invoke takes the method, params and
 * body. Three helpers set the shape: get carries params only, form carries ordered fields as a
 * body, and bytes carries raw data with optional params beside it. The choice decides more than
 * format, since a request with a body is posted and is not answered from a packaged reply.
 */
#include "server/Requests.h"

namespace server::requests {
namespace {

// The name tells the shape, not the effect: saves and deletes use it too, with their fields in
// params. body keeps its default.
Request get(std::string resource, int32_t id, std::string method, Json params = nullptr) {
    Request r;
    r.resource = std::move(resource);
    r.id = id;
    r.method = std::move(method);
    r.params = std::move(params);
    return r;
}

// params stays null; the fields travel in the body, in the order given.
Request form(std::string resource, int32_t id, std::string method, Fields fields) {
    Request r = get(std::move(resource), id, std::move(method));
    r.body = Request::Body::Form;
    r.form = std::move(fields);
    return r;
}

Request bytes(std::string resource, int32_t id, std::string method, Json params, std::vector<uint8_t> data) {
    Request r = get(std::move(resource), id, std::move(method), std::move(params));
    r.body = Request::Body::Bytes;
    r.bytes = std::move(data);
    return r;
}

// A record saved under "update" once it has an id, "new" before.
const char* saveMethod(int32_t id) { return id > 0 ? "update" : "new"; }

}  // namespace

// A repeated name keeps its last value, so "id" 1 followed by "id" 2 gives {"id": 2}. No fields
// gives an empty object rather than null.
Json record(const Fields& fields) {
    Json j = Json::object();
    for (const auto& [k, v] : fields) j[k] = v;
    return j;
}

Request gameFetch(int32_t gameId) { return get("game", gameId, "fetch"); }
Request gameVersion(int32_t gameId) { return get("game", gameId, "version"); }
Request gameProperties(int32_t gameId) { return get("game", gameId, "properties"); }
Request gameUpdateScreenshot(int32_t gameId, std::vector<uint8_t> png) {
    return bytes("game", gameId, "update_screenshot", nullptr, std::move(png));
}
// orientation, gridSize and device are fixed here and do not come from the settings.
Request gameUpdate(int32_t gameId, const GameSettings& s) {
    return get("game", gameId, "update",
               record({{"gravityX", s.gravityX},
                       {"gravityY", s.gravityY},
                       {"width", s.width},
                       {"orientation", "None"},
                       {"height", s.height},
                       {"dev_team_id", s.devTeamId},
                       {"private_game", s.privateGame},
                       {"drag", s.drag},
                       {"name", s.name},
                       {"gridSize", 32},
                       {"max_players", s.maxPlayers},
                       {"device", "None"}}));
}
Request gameNew(int32_t vantrelVersion, int32_t clientVersion, const std::string& clientPlatform) {
    return get("game", 0, "new",
               record({{"vantrel_version", vantrelVersion},
                       {"client_version", clientVersion},
                       {"client_platform", clientPlatform}}));
}
Request gamePlayGames(bool mine, int32_t page) {
    Fields f;
    // Left out altogether when false, rather than sent as "false".
    if (mine) f.emplace_back("mine", "true");
    // Callers pass a page number and the field carries nine times that: page 0 sends 0, page 2
    // sends 18.
    f.emplace_back("page", page * 9);
    return get("game", 0, "play_games", record(f));
}
// The game goes in params and the request id stays 0, unlike levelDelete and entityDestroy, which
// pass their target as the request id.
Request gameDelete(int32_t gameId) { return get("game", 0, "delete", record({{"id", gameId}})); }

Request levelReload(int32_t gameId) { return get("level", gameId, "reload"); }
Request levelDelete(int32_t levelId) { return get("level", levelId, "delete"); }
// A levelId of 0 selects "new" and 12 selects "update"; the request id is the level's, so the game
// has to travel in the record.
Request levelSave(int32_t levelId, int32_t gameId, const Json& bgColor, const std::string& name, int32_t ordinal) {
    return get("level", levelId, saveMethod(levelId),
               record({{"game_id", gameId}, {"bg_color", bgColor}, {"name", name}, {"ordinal", ordinal}}));
}
Request levelSwapOrds(int32_t id1, int32_t id2) {
    return get("level", 0, "swap_ords", record({{"id1", id1}, {"id2", id2}}));
}

Request entityForLevel(int32_t levelId) { return get("entity", levelId, "for_level"); }
Request entitySave(int32_t entityId, const EntityRecord& e) {
    return get("entity", entityId, saveMethod(entityId),
               record({{"entity_class_id", e.entityClassId},
                       {"game_id", e.gameId},
                       {"grid_pos_x", e.gridPosX},
                       {"grid_pos_y", e.gridPosY},
                       {"level_id", e.levelId},
                       {"name", e.name},
                       {"scale_x", e.scaleX},
                       {"scale_y", e.scaleY}}));
}
Request entityDestroy(int32_t entityId) { return get("entity", entityId, "destroy"); }
// positions is passed on as one string, without being split or checked.
Request entityClone(int32_t gameId, int32_t levelId, int32_t entityClassId, int32_t nameCount,
                    const std::string& positions) {
    return form("entity", 0, "clone",
                {{"game_id", gameId},
                 {"level_id", levelId},
                 {"entity_class_id", entityClassId},
                 {"name_count", nameCount},
                 {"positions", positions}});
}

Request entityClassVersion(int32_t classId) { return get("entity_class", classId, "version"); }
Request entityClassFetch(int32_t classId) { return get("entity_class", classId, "fetch"); }
// The caller chooses the fields; none are added here, and record collapses a repeated name to its
// last value.
Request entityClassSave(int32_t classId, const Fields& fields) {
    return get("entity_class", classId, saveMethod(classId), record(fields));
}
Request entityClassDestroy(int32_t classId) { return get("entity_class", classId, "destroy"); }

Request behaviorForEntityClass(int32_t classId) { return get("behavior", classId, "for_entity_class"); }
Request behaviorVersion(int32_t behaviorId) { return get("behavior", behaviorId, "version"); }
// Unlike the level and entity saves, this posts its fields, so data stays out of the URL.
Request behaviorSave(int32_t behaviorId, int32_t entityClassId, const std::string& data) {
    return form("behavior", behaviorId, saveMethod(behaviorId), {{"entity_class_id", entityClassId}, {"data", data}});
}

Request behaviorLibraryForUser() { return get("behavior_library", 0, "for_user"); }
// The Json arguments need not be text; RESTClient::invoke converts each value with valueText
// before sending.
Request behaviorLibraryUpdate(const Json& nodeGroupId, const std::string& name, const std::string& behaviors,
                              const Json& interfaceLayer, const Json& bgLayer) {
    return form("behavior_library", 0, "update",
                {{"node_group_id", nodeGroupId},
                 {"name", name},
                 {"behaviors", behaviors},
                 {"interface_layer", interfaceLayer},
                 {"bg_layer", bgLayer}});
}
// params is the bare key rather than a record, so it is treated as a path parameter: a key that
// cannot be one path segment makes URL return nullopt, and invoke dispatches a failure without
// sending.
Request behaviorLibraryDelete(const std::string& key) { return get("behavior_library", 0, "delete/", key); }

Request assetImageAnimations(int32_t classId) { return get("asset_image", classId, "animations_for_entity_class"); }
Request assetImageVersion(int32_t classId) { return get("asset_image", classId, "version"); }
Request assetImageUpdateData(int32_t classId, const std::string& recordJson) {
    return form("asset_image", classId, "update_data", {{"asset_image", recordJson}});
}
// The body is the image alone, so game_id has to go in params.
Request assetImageUpdatePng(int32_t classId, int32_t gameId, std::vector<uint8_t> png) {
    return bytes("asset_image", classId, "update_png", record({{"game_id", gameId}}), std::move(png));
}

Request assetSoundList() { return get("asset_sound", 0, "list"); }
Request assetSoundListUploads() { return get("asset_sound", 0, "list_uploads"); }
Request assetSoundUpload(const std::string& name, std::vector<uint8_t> data) {
    return bytes("asset_sound", 0, "upload", record({{"name", name}}), std::move(data));
}
Request assetSoundDelete(const std::string& obj) { return get("asset_sound", 0, "delete", record({{"obj", obj}})); }

Request usersGetId() { return get("users", 0, "get_id"); }
// The resource is "users.json" and the method is empty. The credentials are in the form body,
// which keeps them out of lastInvokedURL and the lines that log it.
Request usersRegister(const std::string& username, const std::string& email, const std::string& password,
                      const std::string& passwordConfirm) {
    return form("users.json", 0, "",
                {{"user[username]", username},
                 {"user[email]", email},
                 {"user[password]", password},
                 {"user[password_confirm]", passwordConfirm}});
}
Request usersSignIn(const std::string& email, const std::string& password) {
    return form("users", 0, "sign_in.json", {{"user[email]", email}, {"user[password]", password}});
}
// The request id carries the build number here, not a user's id.
Request usersUpdateLatestVersion(int32_t build) { return get("users", build, "update_latest_version"); }
Request devTeamsMine() { return get("dev_teams", 0, "mine"); }
// The version becomes the method: "1.4" asks for "1.4.json".
Request releaseNotes(const std::string& version) { return get("release_notes", 0, version + ".json"); }
Request rtcCombined(int32_t gameId) { return get("rtc", gameId, "combined"); }

}  // namespace server::requests
