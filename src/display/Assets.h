#pragma once
// Packaged assets: files shipped with the program and listed in a manifest.
// The program registers the library "default" from "manifest/default.json"
// under its root folder ("./"); lookups then go by asset id.
//
// Manifest format (JSON, written by the content packer):
//
//   {
//     "name": "default",
//     "assets": [
//       { "id": "assets/config/config.txt", "path": "assets/config/config.txt", "type": "TEXT" },
//       { "id": "assets/0123abcd....png",   "path": "assets/0123abcd....png",   "type": "IMAGE" },
//       { "id": "assets/0123abcd....mp3.ogg", "path": "assets/sounds/boom.ogg", "type": "SOUND" }
//     ]
//   }
//
// - "id" is the name code asks for; "path" is the file, relative to the root
//   folder (no absolute paths, no ".." parts: such entries are skipped with a log
//   line); "type" is one of BINARY, FONT, IMAGE, MUSIC, SOUND, TEXT.
// - An id may be asked for with or without a leading "/", and with a
//   "default:" library prefix.
// - A missing asset is logged and answered with nothing; it never stops the program.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/AssetType.h"
#include "display/Future.h"

namespace display {

class BitmapData;
class Sound;

class Assets {
public:
    // Reads the manifest `rootPath` + `manifestPath` as library `name`; false
    // (logged) when it is missing or not a manifest.
    static bool registerLibrary(const std::string& name, const std::string& manifestPath,
                                const std::string& rootPath = "./");
    static bool hasLibrary(const std::string& name);

    // Whether an asset of the id exists; BINARY accepts any type, and SOUND and
    // MUSIC accept each other.
    static bool exists(const std::string& id, AssetType type = AssetType::BINARY);
    // The file of an asset (empty when there is none).
    static std::string getPath(const std::string& id);
    static std::vector<std::string> list(AssetType type = AssetType::BINARY);

    static std::optional<std::string> getText(const std::string& id);
    static std::optional<std::string> getBytes(const std::string& id);
    // Decoded once and shared when useCache; callers must not dispose shared bitmaps.
    static std::shared_ptr<BitmapData> getBitmapData(const std::string& id, bool useCache = true);
    // Decoded now (synchronously).
    static std::shared_ptr<Sound> getSound(const std::string& id, bool useCache = true);
    // Decoded on a later frame: the future never settles inside this call.
    static std::shared_ptr<Future<std::shared_ptr<Sound>>> loadSound(const std::string& id, bool useCache = true);
    // The same, with the handlers given at once.
    static void loadSound(const std::string& id, std::function<void(std::shared_ptr<Sound>)> onComplete,
                          std::function<void(const std::string&)> onError);

    // Settles the futures of loads asked for before this frame (the frame loop calls it).
    static void poll();
    // Forgets every library, cache and pending load (between tests).
    static void reset();
};

}  // namespace display
