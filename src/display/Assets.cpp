/*
 * Finds packaged assets by id, reads and decodes them, and keeps decoded pictures and sounds for
 * reuse. registerLibrary turns a manifest into a table of ids and file paths; a lookup then splits
 * the id into library and name, finds the entry, checks its kind and reads the file on demand. All
 * of this shares one static State without a lock, so calls must not overlap across threads.
 * loadSound only queues a request, which a later poll decodes and settles.
 */
#include "display/Assets.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>

#include "display/BitmapData.h"
#include "display/Sound.h"
#include "util/Json.h"
#include "util/Log.h"

namespace display {
namespace {

struct Entry {
    std::string path;  // full file path
    AssetType type = AssetType::BINARY;
};

struct Library {
    std::map<std::string, Entry> entries;
};

// A loadSound request waiting for poll; the caller holds the same future.
struct PendingSound {
    std::string id;
    bool useCache = true;
    std::shared_ptr<Future<std::shared_ptr<Sound>>> future;
};

struct State {
    std::map<std::string, Library> libraries;
    std::map<std::string, std::shared_ptr<BitmapData>> bitmaps;
    std::map<std::string, std::shared_ptr<Sound>> sounds;
    std::vector<PendingSound> pending;
};

State& state() {
    static State s;
    return s;
}

// "default:/assets/x.png" -> ("default", "assets/x.png")
std::pair<std::string, std::string> splitId(const std::string& raw) {
    std::string lib = "default";
    std::string id = raw;
    size_t colon = id.find(':');
    // The colon must come before the first slash, so "assets/a:b.png" stays whole while
    // "default:x.png" is split. An id starting with "http" is also kept whole, or its scheme would
    // be taken for a library name.
    if (colon != std::string::npos && id.find('/') > colon && id.compare(0, 4, "http") != 0) {
        lib = id.substr(0, colon);
        id = id.substr(colon + 1);
    }
    while (!id.empty() && id[0] == '/') id.erase(0, 1);
    return {lib, id};
}

// The pointer leads into the library's map and holds only until that library is registered again
// or reset() runs.
const Entry* find(const std::string& raw) {
    auto [lib, id] = splitId(raw);
    auto& libs = state().libraries;
    auto l = libs.find(lib);
    if (l == libs.end()) return nullptr;
    auto e = l->second.entries.find(id);
    return e == l->second.entries.end() ? nullptr : &e->second;
}

bool typeMatches(AssetType have, AssetType want) {
    // This does not work in reverse: an entry listed as BINARY is refused when TEXT or IMAGE is
    // wanted.
    if (want == AssetType::BINARY || have == want) return true;
    auto audio = [](AssetType t) { return t == AssetType::SOUND || t == AssetType::MUSIC; };
    return audio(have) && audio(want);
}

// A manifest path may not leave the root folder.
bool safeRelative(const std::string& p) {
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos) return false;
    // Whole parts are compared, so "a/../b.png" is refused but "a..b.png" passes.
    for (const auto& part : std::filesystem::path(p))
        if (part == "..") return false;
    return true;
}

// Read straight into a string of the file's size: no stream buffer in
// between, no copy at the end.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    std::error_code ec;
    if (auto size = std::filesystem::file_size(path, ec); !ec) text.reserve(size);
    // The last read usually comes up short and puts the stream in a failed state, so the loop goes
    // by gcount; testing the stream would lose the tail. The size above is only a reservation, and
    // reading works without it.
    char chunk[1 << 14];
    while (in.read(chunk, sizeof chunk), in.gcount() > 0) text.append(chunk, size_t(in.gcount()));
    return text;
}

const Entry* lookup(const std::string& id, AssetType type) {
    const Entry* e = find(id);
    if (!e || !typeMatches(e->type, type)) {
        LOG("WARN - there is no ", assetTypeName(type), " asset with id \"", id, "\"");
        return nullptr;
    }
    return e;
}

// Shared by getSound and poll. The reason for a failure goes into `error` instead of the log,
// because poll must pass it on to the future.
std::shared_ptr<Sound> decodeSound(const std::string& id, bool useCache, std::string& error) {
    auto& cache = state().sounds;
    std::string key = splitId(id).second;
    if (useCache) {
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
    }
    const Entry* e = find(id);
    if (!e || !typeMatches(e->type, AssetType::SOUND)) {
        error = "there is no SOUND asset with id \"" + id + "\"";
        return nullptr;
    }
    auto bytes = readFile(e->path);
    if (!bytes) {
        error = "cannot read " + e->path;
        return nullptr;
    }
    auto sound = Sound::fromBytes(*bytes, error);
    // Failures are not cached, so the next request tries the file again.
    if (sound && useCache) cache[key] = sound;
    return sound;
}

}  // namespace

bool Assets::registerLibrary(const std::string& name, const std::string& manifestPath, const std::string& rootPath) {
    std::string root = rootPath.empty() ? "./" : rootPath;
    if (root.back() != '/') root += '/';
    auto text = readFile(root + manifestPath);
    if (!text) {
        LOG("ERROR - asset manifest not found: ", root + manifestPath);
        return false;
    }
    // Text that does not parse becomes a null value, which the check below rejects like any other
    // wrong manifest.
    auto parsed = util::parseJsonLimited<nlohmann::json>(*text);
    nlohmann::json json = parsed ? std::move(*parsed) : nlohmann::json();
    if (!json.is_object() || !json.contains("assets") || !json["assets"].is_array()) {
        LOG("ERROR - asset manifest is not valid: ", root + manifestPath);
        return false;
    }
    Library lib;
    for (const auto& a : json["assets"]) {
        // A wrong type anywhere in an entry skips that entry, never the whole package.
        auto field = [&](const char* key) {
            // On a value that is not an object, find returns end(), so this may run before the
            // is_object test below.
            auto it = a.find(key);
            return it == a.end() ? nullptr : &*it;
        };
        const nlohmann::json *id = field("id"), *path = field("path"), *type = field("type");
        if (!a.is_object() || !id || !id->is_string() || !path || !path->is_string() || (type && !type->is_string())) {
            // The replace handler matters here: by default dump throws on invalid UTF-8, and one
            // bad entry would then end the whole registration.
            LOG("ERROR - asset manifest entry skipped: ", a.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            continue;
        }
        std::string entryId = id->get<std::string>();
        const std::string& file = path->get_ref<const std::string&>();
        auto kind = assetTypeFromName(type ? type->get<std::string>() : std::string("BINARY"));
        if (!kind || !safeRelative(file)) {
            LOG("ERROR - asset manifest entry skipped: ", entryId);
            continue;
        }
        while (!entryId.empty() && entryId[0] == '/') entryId.erase(0, 1);
        // Leading slashes are gone here just as in splitId, otherwise lookups would miss the
        // entry. When an id occurs twice, the later entry wins.
        lib.entries[entryId] = Entry{root + file, *kind};
    }
    // Stored only once the manifest has been read, so a failed call leaves an earlier library of
    // this name in place; a successful one replaces it whole.
    state().libraries[name] = std::move(lib);
    return true;
}

bool Assets::hasLibrary(const std::string& name) { return state().libraries.count(name) > 0; }

bool Assets::exists(const std::string& id, AssetType type) {
    // Answers from the manifest alone; the file itself may still be missing.
    const Entry* e = find(id);
    return e && typeMatches(e->type, type);
}

std::string Assets::getPath(const std::string& id) {
    const Entry* e = find(id);
    return e ? e->path : std::string();
}

std::vector<std::string> Assets::list(AssetType type) {
    std::vector<std::string> out;
    // Ids come without their library name, sorted within each library, and an id present in two
    // libraries is listed twice.
    for (const auto& [name, lib] : state().libraries)
        for (const auto& [id, e] : lib.entries)
            if (typeMatches(e.type, type)) out.push_back(id);
    return out;
}

std::optional<std::string> Assets::getText(const std::string& id) {
    const Entry* e = lookup(id, AssetType::TEXT);
    if (!e) return std::nullopt;
    auto text = readFile(e->path);
    if (!text) LOG("ERROR - cannot read asset file ", e->path);
    return text;
}

std::optional<std::string> Assets::getBytes(const std::string& id) {
    const Entry* e = lookup(id, AssetType::BINARY);
    if (!e) return std::nullopt;
    auto bytes = readFile(e->path);
    if (!bytes) LOG("ERROR - cannot read asset file ", e->path);
    return bytes;
}

std::shared_ptr<BitmapData> Assets::getBitmapData(const std::string& id, bool useCache) {
    // "/assets/x.png" and "assets/x.png" give the same key and so share one decoded picture. With
    // useCache false the cache is neither read nor filled.
    std::string key = splitId(id).second;
    auto& cache = state().bitmaps;
    if (useCache) {
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
    }
    const Entry* e = lookup(id, AssetType::IMAGE);
    if (!e) return nullptr;
    auto bytes = readFile(e->path);
    std::shared_ptr<BitmapData> bmp =
        bytes ? BitmapData::fromPNG(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()) : nullptr;
    // Null here means either that the file could not be read or that its bytes did not decode.
    if (!bmp) {
        LOG("ERROR - cannot decode image asset ", id);
        return nullptr;
    }
    if (useCache) cache[key] = bmp;
    return bmp;
}

std::shared_ptr<Sound> Assets::getSound(const std::string& id, bool useCache) {
    std::string error;
    auto sound = decodeSound(id, useCache, error);
    if (!sound) LOG("WARN - ", error);
    return sound;
}

std::shared_ptr<Future<std::shared_ptr<Sound>>> Assets::loadSound(const std::string& id, bool useCache) {
    auto future = std::make_shared<Future<std::shared_ptr<Sound>>>();
    state().pending.push_back({id, useCache, future});
    return future;
}

void Assets::loadSound(const std::string& id, std::function<void(std::shared_ptr<Sound>)> onComplete,
                       std::function<void(const std::string&)> onError) {
    // Attaching the handlers after queueing loses nothing, since only poll settles the future.
    auto future = loadSound(id, true);
    if (onComplete) future->onComplete([fn = std::move(onComplete)](const std::shared_ptr<Sound>& s) { fn(s); });
    if (onError) future->onError(std::move(onError));
}

void Assets::poll() {
    // Only loads asked for before this poll: a handler that asks for another
    // sound gets it on the next frame.
    auto pending = std::move(state().pending);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    state().pending.clear();
    for (auto& p : pending) {
        std::string error;
        auto sound = decodeSound(p.id, p.useCache, error);
        if (sound) p.future->complete(sound);
        else p.future->fail(error);
    }
}

void Assets::reset() {
    auto& s = state();
    s.libraries.clear();
    s.bitmaps.clear();
    s.sounds.clear();
    // Futures still waiting are dropped without being completed or failed.
    s.pending.clear();
}

}  // namespace display
