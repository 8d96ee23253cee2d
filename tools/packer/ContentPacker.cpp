#include "packer/ContentPacker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/RestUrl.h"
#include "util/Json.h"
#include "util/Log.h"

namespace packer {

namespace fs = std::filesystem;

namespace {

std::optional<ContentPacker::Json> readJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LOG("ERROR - content file missing: ", path.string());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto json = ContentPacker::Json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) {
        LOG("ERROR - content file is not JSON: ", path.string());
        return std::nullopt;
    }
    return json;
}

// The JSON files of a folder in name order, so the package is the same on every machine.
std::vector<fs::path> jsonFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool writeFile(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        LOG("ERROR - cannot write ", path.string());
        return false;
    }
    return true;
}

}  // namespace

ContentPacker::ContentPacker(std::optional<std::string> servicesURL, std::optional<std::string> token)
    : _servicesURL(std::move(servicesURL)), _token(std::move(token)) {}

bool ContentPacker::addReply(const std::string& controller, int32_t id, const std::string& method, Json body) {
    auto url = server::restUrl(_servicesURL, controller, id, method, Json(), _token);
    if (!url) {
        LOG("ERROR - no URL for ", controller, "/", id, "/", method);
        return false;
    }
    _replies.push_back({*url, server::packagedReplyId(*url), std::move(body)});
    return true;
}

bool ContentPacker::read(const std::string& contentDir) {
    _replies.clear();
    fs::path root(contentDir);
    auto game = readJson(root / "game.json");
    if (!game || !game->is_object() || !game->value("id", Json()).is_number_integer()) {
        if (game) LOG("ERROR - game record needs an integer id: ", (root / "game.json").string());
        return false;
    }
    int32_t gameId = (*game)["id"].get<int32_t>();

    Json classes = Json::array();
    for (const auto& file : jsonFiles(root / "classes")) {
        auto record = readJson(file);
        if (!record) return false;
        classes.push_back(std::move(*record));
    }

    Json levels = Json::array();
    for (const auto& file : jsonFiles(root / "levels")) {
        auto source = readJson(file);
        if (!source) return false;
        Json level = source->is_object() ? source->value("level", Json()) : Json();
        if (!level.is_object() || !level.value("id", Json()).is_number_integer() || level["id"].get<int32_t>() < 1) {
            LOG("ERROR - level needs a record with an id above 0: ", file.string());
            return false;
        }
        Json objects = Json::array();
        if (source->is_object() && source->contains("objects") && (*source)["objects"].is_array())
            for (const auto& object : (*source)["objects"]) objects.push_back(Json{{"entity", object}});
        if (!addReply("entity", level["id"].get<int32_t>(), "for_level", std::move(objects))) return false;
        levels.push_back(level);
    }

    Json record = *game;
    record["entity_classes"] = std::move(classes);
    record["levels"] = std::move(levels);
    Json gameRecord = {{"game", record}};
    if (!addReply("game", gameId, "fetch", gameRecord)) return false;
    // The properties reload answers the same record without the arrays.
    return addReply("game", gameId, "properties", Json{{"game", *game}});
}

bool ContentPacker::write(const std::string& outDir) const {
    fs::path root(outDir);
    Json assets = Json::array();
    for (const auto& reply : _replies) {
        if (!writeFile(root / reply.assetId, util::writeJson(reply.body))) return false;
        assets.push_back(Json{{"id", reply.assetId}, {"path", reply.assetId}, {"type", "TEXT"}});
    }
    return writeFile(root / "manifest" / "default.json", util::writeJson(Json{{"assets", assets}}, 1));
}

}  // namespace packer
