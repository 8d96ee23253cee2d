/*
 * Checks how server requests turn into URLs and bodies by comparing them with tables of literal
 * expectations. The builders in server::requests fill a Request with resource, id, method, params
 * and body; restUrl then joins these with a base URL and a token, which are supplied at that point
 * and are not part of the Request. The RestUrl tests call restUrl directly to pin the joining
 * rules, and the Requests tests run the builders' results through urlOf or look at the body
 * fields. URLs are compared as whole strings, so the order of query parameters is part of what is
 * checked.
 */
#include "server/Requests.h"

#include <gtest/gtest.h>

#include "server/RestUrl.h"

namespace {

using server::Json;
using server::Request;
namespace rq = server::requests;

// Base for most cases. The tables list just what follows it, so their URLs start at the slash.
const std::optional<std::string> S = "https://api.invalid/v1";
const std::optional<std::string> T = "tok";

// A refused URL becomes a marker text that matches no expected URL, so a refusal shows up as an
// ordinary mismatch instead of reading an empty optional.
std::string urlOf(const Request& r, const std::optional<std::string>& token = T) {
    return server::restUrl(S, r.resource, r.id, r.method, r.params, token).value_or("<refused>");
}

// An id gets a path segment when it is positive; 0 and -3 both leave it out, and an empty method
// drops its segment too. A record turns into resource[key]=value pairs ahead of the token, while a
// plain string or number is appended to the path and the URL then carries no token. A missing
// token is written as null. In values, 2.0 prints as 2, the tilde is escaped, and é is escaped as
// its two UTF-8 bytes.
TEST(RestUrl, Shapes) {
    struct Case {
        const char* resource;
        int32_t id;
        const char* method;
        Json params;
        std::optional<std::string> token;
        const char* url;
    } cases[] = {
        {"game", 42, "fetch", nullptr, T, "/game/42/fetch?auth_token=tok"},
        {"level", 0, "swap_ords", rq::record({{"id1", 3}, {"id2", 5}}), T,
         "/level/swap_ords?level[id1]=3&level[id2]=5&auth_token=tok"},
        {"behavior_library", 0, "delete/", "17", T, "/behavior_library/delete/17"},
        {"behavior_library", 0, "delete/", 17, T, "/behavior_library/delete/17"},
        {"game", 0, "", nullptr, T, "/game?auth_token=tok"},
        {"game", -3, "fetch", nullptr, T, "/game/fetch?auth_token=tok"},
        {"game", 1, "fetch", Json::object(), std::nullopt, "/game/1/fetch?auth_token=null"},
        {"x", 0, "m", rq::record({{"f", 2.0}, {"h", 0.5}, {"b", true}, {"n", nullptr}}), T,
         "/x/m?x[f]=2&x[h]=0.5&x[b]=true&x[n]=null&auth_token=tok"},
        {"x", 0, "m", rq::record({{"s", "a b~é!'()*-._"}}), T, "/x/m?x[s]=a%20b%7E%C3%A9!'()*-._&auth_token=tok"},
    };
    for (const auto& c : cases) {
        auto url = server::restUrl(S, c.resource, c.id, c.method, c.params, c.token);
        // Must stop the test here, because the next line dereferences the optional.
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(*url, *S + c.url);
    }
}

// A plain key becomes part of the path, so a slash or question mark in it would change which
// address is meant. Such keys, and the empty key, yield no URL at all.
TEST(RestUrl, SlashOrQueryInAPathKeyIsRefused) {
    for (const char* key : {"1/../../users", "1?x=2", ""})
        EXPECT_FALSE(server::restUrl(S, "behavior_library", 0, "delete/", key, T)) << key;
    // Other special characters are escaped rather than refused: the space becomes %20 and the hash
    // %23, which unescaped would begin a fragment.
    EXPECT_EQ(*server::restUrl(S, "behavior_library", 0, "delete/", "a b#", T), *S + "/behavior_library/delete/a%20b%23");
}

TEST(RestUrl, MissingServicesUrlAndTrailingSlash) {
    // A missing base is written as the word null, just like a missing token, and the call still
    // returns a URL.
    EXPECT_EQ(*server::restUrl(std::nullopt, "game", 1881875, "fetch", nullptr, std::nullopt),
              "null/game/1881875/fetch?auth_token=null");
    // The base is joined as given: its own trailing slash stays, which gives two slashes in a row.
    EXPECT_EQ(*server::restUrl(std::string("http://h/"), "game", 1, "fetch", nullptr, T),
              "http://h//game/1/fetch?auth_token=tok");
    EXPECT_EQ(server::packagedReplyId("abc"), "assets/900150983cd24fb0d6963f7d28e17f72.json");
}

// One row or more per builder. Requests that carry a form or bytes still show their token in the
// URL, but the form fields do not appear there.
TEST(Requests, CatalogueUrls) {
    // Orientation, gridSize and device are left unset on purpose of the row below: it expects
    // their defaults None, 32 and None in the URL, so changing a default in GameSettings changes
    // that row.
    rq::GameSettings gs;
    gs.gravityX = 0;
    gs.gravityY = 9.5;
    gs.width = 480;
    gs.height = 320;
    gs.devTeamId = 4;
    gs.privateGame = true;
    gs.drag = 0.25;
    gs.name = "My Game";
    gs.maxPlayers = 2;
    // Filled by position, in the order class, game, grid x, grid y, level, name, scale x, scale y.
    // Neighbouring values differ, so two swapped fields would show in the URL.
    rq::EntityRecord er{7, 1, 3, 4, 9, "hero", 1.5, 1};
    // The save builders choose their method by id: levelSave with 8 gives /level/8/update, with 0
    // it gives /level/new, and entitySave with -4 also gives new. The page number of gamePlayGames
    // is multiplied by 9, so page 3 is sent as 27 and page 0 as 0, and mine is sent when true but
    // left out when false. gameDelete passes its id as a parameter, whereas levelDelete puts it in
    // the path.
    struct Case {
        Request r;
        const char* url;
    } cases[] = {
        {rq::gameFetch(42), "/game/42/fetch?auth_token=tok"},
        {rq::gameVersion(42), "/game/42/version?auth_token=tok"},
        {rq::gameProperties(42), "/game/42/properties?auth_token=tok"},
        {rq::gameUpdateScreenshot(42, {}), "/game/42/update_screenshot?auth_token=tok"},
        {rq::gameUpdate(42, gs),
         "/game/42/update?game[gravityX]=0&game[gravityY]=9.5&game[width]=480&game[orientation]=None"
         "&game[height]=320&game[dev_team_id]=4&game[private_game]=true&game[drag]=0.25&game[name]=My%20Game"
         "&game[gridSize]=32&game[max_players]=2&game[device]=None&auth_token=tok"},
        {rq::gameNew(2, 2, "mac"),
         "/game/new?game[vantrel_version]=2&game[client_version]=2&game[client_platform]=mac&auth_token=tok"},
        {rq::gamePlayGames(true, 3), "/game/play_games?game[mine]=true&game[page]=27&auth_token=tok"},
        {rq::gamePlayGames(false, 0), "/game/play_games?game[page]=0&auth_token=tok"},
        {rq::gameDelete(42), "/game/delete?game[id]=42&auth_token=tok"},
        {rq::levelReload(42), "/level/42/reload?auth_token=tok"},
        {rq::levelDelete(8), "/level/8/delete?auth_token=tok"},
        {rq::levelSave(8, 42, "0xFF0000", "One", 1),
         "/level/8/update?level[game_id]=42&level[bg_color]=0xFF0000&level[name]=One&level[ordinal]=1&auth_token=tok"},
        {rq::levelSave(0, 42, 255, "One", 1),
         "/level/new?level[game_id]=42&level[bg_color]=255&level[name]=One&level[ordinal]=1&auth_token=tok"},
        {rq::levelSwapOrds(3, 5), "/level/swap_ords?level[id1]=3&level[id2]=5&auth_token=tok"},
        {rq::entityForLevel(8), "/entity/8/for_level?auth_token=tok"},
        {rq::entitySave(-4, er),
         "/entity/new?entity[entity_class_id]=7&entity[game_id]=1&entity[grid_pos_x]=3&entity[grid_pos_y]=4"
         "&entity[level_id]=9&entity[name]=hero&entity[scale_x]=1.5&entity[scale_y]=1&auth_token=tok"},
        {rq::entityDestroy(5), "/entity/5/destroy?auth_token=tok"},
        {rq::entityClone(1, 2, 3, 4, "1,2"), "/entity/clone?auth_token=tok"},
        {rq::entityClassVersion(7), "/entity_class/7/version?auth_token=tok"},
        {rq::entityClassFetch(7), "/entity_class/7/fetch?auth_token=tok"},
        {rq::entityClassSave(0, {{"game_id", 1}, {"name", "Rock"}}),
         "/entity_class/new?entity_class[game_id]=1&entity_class[name]=Rock&auth_token=tok"},
        {rq::entityClassSave(7, {{"game_id", 1}}), "/entity_class/7/update?entity_class[game_id]=1&auth_token=tok"},
        {rq::entityClassDestroy(7), "/entity_class/7/destroy?auth_token=tok"},
        {rq::behaviorForEntityClass(7), "/behavior/7/for_entity_class?auth_token=tok"},
        {rq::behaviorVersion(11), "/behavior/11/version?auth_token=tok"},
        {rq::behaviorSave(11, 7, "{}"), "/behavior/11/update?auth_token=tok"},
        {rq::behaviorSave(0, 7, "{}"), "/behavior/new?auth_token=tok"},
        {rq::behaviorLibraryForUser(), "/behavior_library/for_user?auth_token=tok"},
        {rq::behaviorLibraryUpdate(3, "b", "[]", false, false), "/behavior_library/update?auth_token=tok"},
        {rq::behaviorLibraryDelete("17"), "/behavior_library/delete/17"},
        {rq::assetImageAnimations(7), "/asset_image/7/animations_for_entity_class?auth_token=tok"},
        {rq::assetImageVersion(7), "/asset_image/7/version?auth_token=tok"},
        {rq::assetImageUpdateData(7, "{}"), "/asset_image/7/update_data?auth_token=tok"},
        {rq::assetImageUpdatePng(7, 42, {}), "/asset_image/7/update_png?asset_image[game_id]=42&auth_token=tok"},
        {rq::assetSoundList(), "/asset_sound/list?auth_token=tok"},
        {rq::assetSoundListUploads(), "/asset_sound/list_uploads?auth_token=tok"},
        {rq::assetSoundUpload("boom.ogg", {}), "/asset_sound/upload?asset_sound[name]=boom.ogg&auth_token=tok"},
        {rq::assetSoundDelete("boom.ogg"), "/asset_sound/delete?asset_sound[obj]=boom.ogg&auth_token=tok"},
        {rq::usersGetId(), "/users/get_id?auth_token=tok"},
        {rq::usersRegister("u", "e", "p", "p"), "/users.json?auth_token=tok"},
        {rq::usersSignIn("e", "p"), "/users/sign_in.json?auth_token=tok"},
        {rq::usersUpdateLatestVersion(3144), "/users/3144/update_latest_version?auth_token=tok"},
        {rq::devTeamsMine(), "/dev_teams/mine?auth_token=tok"},
        {rq::releaseNotes("3144"), "/release_notes/3144.json?auth_token=tok"},
        {rq::rtcCombined(42), "/rtc/42/combined?auth_token=tok"},
    };
    // A mismatch does not end the loop, so one run reports every wrong row.
    for (const auto& c : cases) EXPECT_EQ(urlOf(c.r), *S + c.url);
}

// Checks which kind of body each builder picks and the names of its form fields. Form values are
// not compared.
TEST(Requests, Bodies) {
    using B = Request::Body;
    struct Case {
        Request r;
        B body;
        // Expected form names in sending order; empty for requests with no body or with raw bytes.
        std::vector<std::string> fields;
    } cases[] = {
        {rq::gameFetch(1), B::None, {}},
        {rq::gameUpdateScreenshot(1, {1, 2}), B::Bytes, {}},
        {rq::assetImageUpdatePng(7, 1, {1}), B::Bytes, {}},
        {rq::assetSoundUpload("a", {1}), B::Bytes, {}},
        {rq::entityClone(1, 2, 3, 4, "1,2"), B::Form,
         {"game_id", "level_id", "entity_class_id", "name_count", "positions"}},
        {rq::behaviorSave(1, 2, "d"), B::Form, {"entity_class_id", "data"}},
        {rq::behaviorLibraryUpdate(3, "b", "[]", 0, 0), B::Form,
         {"node_group_id", "name", "behaviors", "interface_layer", "bg_layer"}},
        {rq::assetImageUpdateData(7, "{}"), B::Form, {"asset_image"}},
        {rq::usersRegister("u", "e", "p", "q"), B::Form,
         {"user[username]", "user[email]", "user[password]", "user[password_confirm]"}},
        {rq::usersSignIn("e", "p"), B::Form, {"user[email]", "user[password]"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.r.body, c.body) << c.r.resource << "/" << c.r.method;
        std::vector<std::string> names;
        // Names are gathered in the form's own order. The expected game_id, level_id,
        // entity_class_id is not alphabetical, so a container that sorts its keys would fail here.
        for (const auto& [k, v] : c.r.form) names.push_back(k);
        EXPECT_EQ(names, c.fields) << c.r.resource << "/" << c.r.method;
    }
    // The bytes must arrive unchanged in the request, not just be flagged by the body kind.
    EXPECT_EQ(rq::gameUpdateScreenshot(1, {1, 2}).bytes, (std::vector<uint8_t>{1, 2}));
}

}  // namespace
