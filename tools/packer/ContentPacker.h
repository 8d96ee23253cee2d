#pragma once
// Packs the game's readable sources under content/ into the replies the
// program finds in its package: each reply is named with the runtime's own URL
// and digest code, so a renamed key or changed URL scheme can never leave the
// package stale. Layout of content/:
//   game.json          the game record (without its class and level arrays)
//   classes/*.json     one object-class record each
//   levels/*.json      {"level": level record, "objects": [object records]}

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace packer {

class ContentPacker {
public:
    using Json = nlohmann::ordered_json;

    struct Reply {
        std::string url;      // the request URL the runtime builds
        std::string assetId;  // "assets/<md5 of url>.json"
        Json body;
    };

    // The services URL and token the runtime will send with every request
    // (no sign-in: no token).
    ContentPacker(std::optional<std::string> servicesURL, std::optional<std::string> token);

    // Reads content/ into replies; false (with a log line) on a missing or
    // malformed source, so the build stops instead of packing half a game.
    bool read(const std::string& contentDir);
    // Writes every reply under outDir/assets/ and outDir/manifest/default.json.
    bool write(const std::string& outDir) const;

    const std::vector<Reply>& get_replies() const { return _replies; }

private:
    bool addReply(const std::string& controller, int32_t id, const std::string& method, Json body);

    std::optional<std::string> _servicesURL;
    std::optional<std::string> _token;
    std::vector<Reply> _replies;
};

}  // namespace packer
