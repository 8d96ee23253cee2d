#pragma once
// Packs the game's readable sources under content/ into the files the program
// finds in its package. Every packaged name is computed with the runtime's own
// URL and digest code, so a renamed key or changed URL scheme can never leave
// the package stale. Layout of content/:
//   config.txt         the runtime configuration (packed as "assets/config/config.txt")
//   game.json          the game record (without its class and level arrays)
//   classes/*.json     one object-class record each
//   behaviors/<id>.json  the saved behaviour of class <id> (classes whose
//                      "behaviors_count" is above 0 need one)
//   levels/*.json      {"level": level record, "objects": [object records]}
//   sprites/*.txt      one picture per class, with its animations (PixelArt.h)
//   icons/*.txt        pictures fetched by address (PixelArt.h, "path"), or opened
//                      from the package by name when the path starts "assets/"
//   spritepacks/<pack>/*.txt  the sprite editor's ready-made pictures, one
//                      folder per pack, each picture with its "path" (as icons)
//   audio.json         {"sounds": [{"name", "type", "folder", wave settings (ToneSynth.h)}]}
//                      (also answers the sound-list requests: every name, no uploads)
//   fonts.json         {"fonts": [{"asset", "file"}], "bitmapFonts": [{"name", "file", "size", "mono"}]}
// Only game.json is required; every other part is packed when present.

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

    // A packaged file other than a back-end reply.
    struct File {
        std::string assetId;  // the name the runtime asks for
        std::string type;     // manifest type: TEXT, IMAGE, SOUND, FONT
        std::string bytes;
        std::string source;   // what it was made from, for log lines and tests
    };

    // The services URL and token the runtime will send with every request
    // (no sign-in: no token).
    ContentPacker(std::optional<std::string> servicesURL, std::optional<std::string> token);

    // A key of content/config.txt as the runtime reads it; none when the file
    // or the key is missing.
    static std::optional<std::string> configValue(const std::string& contentDir, const std::string& key);

    // Reads content/ into replies and files; false (with a log line) on a
    // missing or malformed source, so the build stops instead of packing half a game.
    bool read(const std::string& contentDir);
    // Writes every reply and file under outDir/assets/ and the manifest
    // outDir/manifest/default.json listing them.
    bool write(const std::string& outDir) const;

    const std::vector<Reply>& get_replies() const { return _replies; }
    const std::vector<File>& get_files() const { return _files; }
    // The packaged file of an asset id; null when there is none.
    const File* findFile(const std::string& assetId) const;

private:
    bool addReply(const std::string& controller, int32_t id, const std::string& method, Json body);
    bool readSprites(const std::string& dir, const Json& game, const Json& classes);
    bool readIcons(const std::string& dir);
    bool readAudio(const std::string& file);
    bool readFonts(const std::string& file);

    std::optional<std::string> _servicesURL;
    std::optional<std::string> _token;
    std::optional<std::string> _assetURL;  // from the configuration, as the runtime reads it
    std::vector<Reply> _replies;
    std::vector<File> _files;
};

}  // namespace packer
