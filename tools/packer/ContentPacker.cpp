/*
 * Turns a content folder into two in-memory lists, back-end replies and packaged files, and then
 * writes them to disk with a manifest. read() fills both lists and stops at the first bad source;
 * write() only copies them out, so it belongs after a read() that returned true. The order inside
 * read() matters: the configuration gives the asset address that the bitmap fonts need, and the
 * class records must be complete before the sprites are checked against them. Packaged names are
 * derived from the URLs the runtime would request, so configuration, services URL and token all
 * influence them.
 */
#include "packer/ContentPacker.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "appstate/Config.h"
#include "appstate/Grid.h"
#include "assets/SoundLibrary.h"
#include "assets/SoundType.h"
#include "bmfont/BitmapFontGenerator.h"
#include "display/BitmapData.h"
#include "model/User.h"
#include "packer/PixelArt.h"
#include "packer/ToneSynth.h"
#include "server/RestUrl.h"
#include "util/Codec.h"
#include "util/Json.h"
#include "util/Log.h"

namespace packer {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes unchanged, which matters because font files are read through here as
// well as text.
std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LOG("ERROR - content file missing: ", path.string());
        return std::nullopt;
    }
    std::stringstream text;
    // An empty file comes back as an empty string, not as nullopt; only a file that cannot be
    // opened counts as missing.
    text << in.rdbuf();
    return text.str();
}

// A missing file has already been logged by readFile, so callers need no message of their own when
// this returns nullopt, only when the JSON has the wrong shape.
std::optional<ContentPacker::Json> readJson(const fs::path& path) {
    auto text = readFile(path);
    if (!text) return std::nullopt;
    // The last argument turns parse exceptions off; malformed text then yields a discarded value,
    // which has to be tested before the result is used.
    auto json = ContentPacker::Json::parse(*text, nullptr, false);
    if (json.is_discarded()) {
        LOG("ERROR - content file is not JSON: ", path.string());
        return std::nullopt;
    }
    return json;
}

// The files of a folder with one extension in name order, so the package is
// the same on every machine.
std::vector<fs::path> filesOf(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code passed in, a folder that does not exist gives an empty list instead of
    // an exception, so content without classes or levels still packs.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
    // Directory order is unspecified, hence the sort. It compares text, not numbers:
    // "level10.json" comes before "level2.json", and the records enter the package in that order.
    std::sort(files.begin(), files.end());
    return files;
}

// Creates the parent folders first, since asset ids such as "assets/config/config.txt" contain
// folders. A folder that could not be made is not reported separately; it shows up as a failed
// stream below.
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

std::string pngBytes(const display::BitmapData& bitmap) {
    auto png = bitmap.encodePNG(bitmap.get_rect());
    return std::string(png.begin(), png.end());
}

// The name the shared image loader looks a packaged picture up under.
std::string packagedImageId(const std::string& url) { return "assets/" + util::md5Hex(url) + ".png"; }

std::string lower(std::string s) {
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, so each byte goes through unsigned char.
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Returns a pointer into `classes`, valid only while that array is left unchanged, or null for an
// unknown id. With duplicate ids the first record wins.
const ContentPacker::Json* findClass(const ContentPacker::Json& classes, int32_t id) {
    for (const auto& record : classes)
        if (record.is_object() && record.value("id", ContentPacker::Json()).is_number_integer() && record["id"].get<int32_t>() == id)
            return &record;
    return nullptr;
}

int32_t intOr(const ContentPacker::Json& record, const char* key, int32_t def) {
    auto it = record.find(key);
    return (it != record.end() && it->is_number()) ? int32_t(it->get<double>()) : def;
}

// Applies the configuration the runtime will read, runs `use`, and forgets
// it again so that nothing of the packing leaks into the caller's state.
template <class F>
auto withConfig(const std::optional<std::string>& text, F&& use) {
    // Resetting before loading keeps earlier settings from mixing with `text`. It also means that
    // a configuration loaded before this call is gone afterwards; without `text`, `use` runs on an
    // empty one.
    util::Config::reset();
    if (text) util::Config::loadText(*text);
    // The result is stored by value before the second reset, so `use` should return copies and not
    // pointers into the configuration.
    auto result = use();
    util::Config::reset();
    return result;
}

}  // namespace

ContentPacker::ContentPacker(std::optional<std::string> servicesURL, std::optional<std::string> token)
    : _servicesURL(std::move(servicesURL)), _token(std::move(token)) {}

std::optional<std::string> ContentPacker::configValue(const std::string& contentDir, const std::string& key) {
    fs::path file = fs::path(contentDir) / "config.txt";
    if (!fs::exists(file)) return std::nullopt;
    auto text = readFile(file);
    return withConfig(text, [&] { return util::Config::getKey(key); });
}

// Searches only the files, not the replies. The pointer goes stale as soon as read() runs again,
// because that clears and refills the list.
const ContentPacker::File* ContentPacker::findFile(const std::string& assetId) const {
    for (const auto& file : _files)
        if (file.assetId == assetId) return &file;
    return nullptr;
}

// The asset id is derived from the full request URL, so the constructor's services URL and token
// have to equal those of the runtime, or it will look for a different name. Nothing is stored when
// no URL can be built.
bool ContentPacker::addReply(const std::string& controller, int32_t id, const std::string& method, Json body) {
    auto url = server::restUrl(_servicesURL, controller, id, method, Json(), _token);
    if (!url) {
        LOG("ERROR - no URL for ", controller, "/", id, "/", method);
        return false;
    }
    _replies.push_back({*url, server::packagedReplyId(*url), std::move(body)});
    return true;
}

// Can be called again on the same object, since old results are cleared first. After a false
// return the lists hold whatever was collected up to the failure.
bool ContentPacker::read(const std::string& contentDir) {
    _replies.clear();
    _files.clear();
    _assetURL.reset();
    fs::path root(contentDir);
    auto game = readJson(root / "game.json");
    // The object test comes before value(), which throws on any other JSON type. A missing id
    // becomes null, fails the integer test and is rejected like a wrong one.
    if (!game || !game->is_object() || !game->value("id", Json()).is_number_integer()) {
        if (game) LOG("ERROR - game record needs an integer id: ", (root / "game.json").string());
        return false;
    }
    int32_t gameId = (*game)["id"].get<int32_t>();

    if (fs::exists(root / "config.txt")) {
        auto text = readFile(root / "config.txt");
        if (!text) return false;
        // The text is loaded once just to see whether a configuration results, so broken XML stops
        // the build here and not in the running game.
        if (!withConfig(text, [] { return util::Config::config != nullptr; })) {
            LOG("ERROR - configuration is not well-formed XML: ", (root / "config.txt").string());
            return false;
        }
        // Has to be set before readFonts runs, which builds the address of each bitmap font
        // description from it.
        _assetURL = configValue(contentDir, util::Config::ASSETS);
        _files.push_back({util::Config::FILE, "TEXT", *text, "config.txt"});
    }

    Json classes = Json::array();
    for (const auto& file : filesOf(root / "classes", ".json")) {
        auto record = readJson(file);
        if (!record) return false;
        if (!record->is_object() || !record->value("id", Json()).is_number_integer()) {
            LOG("ERROR - class record needs an integer id: ", file.string());
            return false;
        }
        int32_t classId = (*record)["id"].get<int32_t>();
        // Only a class that announces behaviours needs a behaviour file, and then a missing one
        // fails the whole read. With a count of 0 or none, an existing file is not looked at.
        if (intOr(*record, "behaviors_count", 0) > 0) {
            auto behavior = readJson(root / "behaviors" / (std::to_string(classId) + ".json"));
            if (!behavior) return false;
            if (!addReply("behavior", classId, "for_entity_class", std::move(*behavior))) return false;
        }
        classes.push_back(std::move(*record));
    }

    Json levels = Json::array();
    for (const auto& file : filesOf(root / "levels", ".json")) {
        auto source = readJson(file);
        if (!source) return false;
        Json level = source->is_object() ? source->value("level", Json()) : Json();
        if (!level.is_object() || !level.value("id", Json()).is_number_integer() || level["id"].get<int32_t>() < 1) {
            LOG("ERROR - level needs a record with an id above 0: ", file.string());
            return false;
        }
        // Each object is wrapped under "entity", so objects a and b become [{"entity": a},
        // {"entity": b}]. A level without an "objects" array still gets a reply, with an empty
        // list.
        Json objects = Json::array();
        if (source->is_object() && source->contains("objects") && (*source)["objects"].is_array())
            for (const auto& object : (*source)["objects"]) objects.push_back(Json{{"entity", object}});
        if (!addReply("entity", level["id"].get<int32_t>(), "for_level", std::move(objects))) return false;
        // Only the level record goes into the game record; its objects are reachable solely
        // through the reply added above.
        levels.push_back(level);
    }

    // The sprite check needs the full class list, so this must stay after the class loop and
    // before the list is moved into the game record. Without a sprites folder, the rule that each
    // class needs a picture is not applied.
    if (fs::exists(root / "sprites") && !readSprites((root / "sprites").string(), *game, classes)) return false;
    if (fs::exists(root / "icons") && !readIcons((root / "icons").string())) return false;
    // Ready-made sprite packs: one folder of pictures per pack, read like icons.
    if (fs::exists(root / "spritepacks")) {
        std::vector<fs::path> packs;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(root / "spritepacks", ec))
            if (entry.is_directory()) packs.push_back(entry.path());
        // Packs are sorted for the same reason as files: the package must not depend on directory
        // order.
        std::sort(packs.begin(), packs.end());
        for (const auto& pack : packs)
            if (!readIcons(pack.string())) return false;
    }
    if (fs::exists(root / "audio.json") && !readAudio((root / "audio.json").string())) return false;
    if (fs::exists(root / "fonts.json") && !readFonts((root / "fonts.json").string())) return false;

    // Works on a copy, because the untouched record is still needed for the "properties" reply.
    Json record = *game;
    record["entity_classes"] = std::move(classes);
    record["levels"] = std::move(levels);
    Json gameRecord = {{"game", record}};
    if (!addReply("game", gameId, "fetch", gameRecord)) return false;
    // The properties reload answers the same record without the arrays.
    return addReply("game", gameId, "properties", Json{{"game", *game}});
}

// Builds one picture per class: the plain drawing, or an atlas when there are animations. Each
// sprite must match a known class, be the only one for it and have exactly the size that class
// takes up on the grid.
bool ContentPacker::readSprites(const std::string& dir, const Json& game, const Json& classes) {
    int32_t gameId = game["id"].get<int32_t>();
    int32_t authorId = intOr(game, "user_id", 0);
    int32_t cell = intOr(game, "gridSize", 32);
    // The program refuses cell sizes outside these bounds and keeps 32, so
    // the pictures are drawn for 32 too.
    if (cell < 1 || cell > Grid::MAX_SIZE) cell = 32;
    // Class ids that already have a picture. It catches a second sprite in the loop and, after it,
    // classes that were left without one.
    std::vector<int32_t> drawn;
    for (const auto& file : filesOf(dir, ".txt")) {
        auto text = readFile(file);
        if (!text) return false;
        auto art = PixelArt::parse(*text, file.string());
        if (!art) return false;
        if (art->classId < 1) {
            LOG("ERROR - sprite without a class: ", file.string());
            return false;
        }
        const Json* record = findClass(classes, art->classId);
        if (!record) {
            LOG("ERROR - sprite for unknown class ", art->classId, ": ", file.string());
            return false;
        }
        if (std::find(drawn.begin(), drawn.end(), art->classId) != drawn.end()) {
            LOG("ERROR - second sprite for class ", art->classId, ": ", file.string());
            return false;
        }
        drawn.push_back(art->classId);
        // Size is counted in grid cells, with missing, zero or negative counts taken as 1. For
        // cell 32, cols 2 and no rows, the picture must be 64x32.
        int32_t w = std::max(1, intOr(*record, "cols", 1)) * cell;
        int32_t h = std::max(1, intOr(*record, "rows", 1)) * cell;
        if (art->width != w || art->height != h) {
            LOG("ERROR - sprite of class ", art->classId, " is ", art->width, "x", art->height, ", the class needs ", w,
                "x", h, ": ", file.string());
            return false;
        }
        // A positive count means the animation reply is packed, even if the sprite has none and
        // the list is empty. The opposite case, animations without a count, is an error.
        bool requestsAnimations = intOr(*record, "assets_count", 0) > 0;
        if (!art->animations.empty() && !requestsAnimations) {
            LOG("ERROR - class ", art->classId, " has animations but no \"assets_count\", so they would never load: ",
                file.string());
            return false;
        }

        // The atlas: cell 0 is the default picture, then the animations in
        // case-insensitive name order, each one's frames in order.
        auto order = art->animations;
        // The stable sort keeps the source order of names that differ only in case, so the atlas
        // layout stays reproducible.
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return lower(a.name) < lower(b.name); });
        // Starts at 1 for the default picture, which occupies a cell of its own.
        size_t frames = 1;
        for (const auto& a : order) frames += a.frames.size();
        // A near-square grid that always has room: columns round the root up, rows round it to
        // nearest. 5 frames (root 2.24) give 3x2, and 7 frames (root 2.65) give 3x3.
        int32_t cols = int32_t(std::ceil(std::sqrt(double(frames))));
        int32_t rows = int32_t(std::floor(std::sqrt(double(frames)) + 0.5));
        auto atlas = std::make_shared<display::BitmapData>(cols * w, rows * h, true, 0x00FFFFFF);
        Json animations = Json::array();
        size_t k = 0;
        // Fills the atlas row by row and returns the position in cells, not pixels. With 3
        // columns, the picture at k = 4 lands at x 1, y 1. The calls must follow the atlas order,
        // as `k` advances with each one.
        auto place = [&](const display::BitmapData& picture) {
            int32_t x = int32_t(k % size_t(cols)), y = int32_t(k / size_t(cols));
            atlas->copyPixels(picture, picture.get_rect(), display::Point(x * w, y * h));
            ++k;
            return Json{{"x", x}, {"y", y}};
        };
        // Must be the first call, so that the default picture gets cell 0. Its position is not
        // recorded in any animation.
        place(*art->picture);
        for (const auto& a : order) {
            Json offsets = Json::array();
            for (const auto& f : a.frames) offsets.push_back(place(*f));
            Json entry = Json::object();
            if (a.delay) entry["delay"] = *a.delay;
            entry["offsets"] = std::move(offsets);
            entry["name"] = a.name;
            animations.push_back(std::move(entry));
        }
        const auto& picture = art->animations.empty() ? *art->picture : *atlas;
        // The address depends on author, game and class id; a game without "user_id" uses author
        // 0. Changing any of them changes the packaged name.
        std::string url = model::User::assetPath(authorId, gameId) + "img_asset_" + std::to_string(art->classId) + ".png";
        _files.push_back({packagedImageId(url), "IMAGE", pngBytes(picture), file.filename().string()});
        if (requestsAnimations &&
            !addReply("asset_image", art->classId, "animations_for_entity_class", Json{{"animations", animations}}))
            return false;
    }
    // A class without a packaged picture would be fetched from the network.
    for (const auto& record : classes) {
        int32_t id = record["id"].get<int32_t>();
        if (std::find(drawn.begin(), drawn.end(), id) == drawn.end()) {
            LOG("ERROR - class ", id, " has no sprite under ", dir);
            return false;
        }
    }
    return true;
}

// Serves both the icons folder and each sprite pack folder. A picture is identified by its own
// "path", so the folder and file name have no effect on the packaged id.
bool ContentPacker::readIcons(const std::string& dir) {
    for (const auto& file : filesOf(dir, ".txt")) {
        auto text = readFile(file);
        if (!text) return false;
        auto art = PixelArt::parse(*text, file.string());
        if (!art) return false;
        if (art->path.empty() || !art->animations.empty()) {
            LOG("ERROR - an icon needs a path and no animations: ", file.string());
            return false;
        }
        // "assets/..." names a file the program opens from its package by that name;
        // any other path is an address, packaged under its digest.
        std::string id = art->path.rfind("assets/", 0) == 0 ? art->path : packagedImageId(art->path);
        _files.push_back({id, "IMAGE", pngBytes(*art->picture), file.filename().string()});
    }
    return true;
}

// Makes a WAV for each sound, plus the library's folder tree and the replies to the two sound-list
// requests. It works by temporarily setting the sound library's static paths to the configured
// ones.
bool ContentPacker::readAudio(const std::string& path) {
    auto audio = readJson(path);
    if (!audio) return false;
    auto list = audio->is_object() ? audio->value("sounds", Json()) : Json();
    if (!list.is_array()) {
        LOG("ERROR - audio needs a \"sounds\" array: ", path);
        return false;
    }
    // The sound library's own location rules decide the packaged names.
    auto configText = [](const char* key) { return util::Config::getKey(key).value_or("null"); };
    // The configuration is expected beside audio.json; without it the lookups below fall back to
    // the text "null".
    fs::path configFile = fs::path(path).parent_path() / "config.txt";
    std::optional<std::string> config = fs::exists(configFile) ? readFile(configFile) : std::nullopt;
    // The three addresses are copied out as strings because the configuration is dropped when
    // withConfig returns. A missing asset key gives "null/assets/sound/".
    std::vector<std::pair<std::string, std::string>> bases = withConfig(config, [&] {
        return std::vector<std::pair<std::string, std::string>>{
            {"assetPath", configText(util::Config::ASSETS) + "/assets/sound/"},
            {"audioAssetPath", configText(util::Config::ASSETS_AUDIO)},
            {"audioUploadAssetPath", configText(util::Config::ASSETS_AUDIO_UPLOAD)}};
    });
    // These are statics shared with the rest of the process, so the old values are saved here and
    // each return below has to be preceded by restore().
    auto keep = std::make_tuple(assets::SoundLibrary::assetPath, assets::SoundLibrary::audioAssetPath,
                                assets::SoundLibrary::audioUploadAssetPath);
    assets::SoundLibrary::assetPath = bases[0].second;
    assets::SoundLibrary::audioAssetPath = bases[1].second;
    assets::SoundLibrary::audioUploadAssetPath = bases[2].second;
    auto restore = [&] {
        std::tie(assets::SoundLibrary::assetPath, assets::SoundLibrary::audioAssetPath,
                 assets::SoundLibrary::audioUploadAssetPath) = keep;
    };

    Json tree = Json::array();
    // Finds or creates the named folder in the tree, skipping the plain strings of sounds without
    // a folder. The returned reference is good only until `tree` grows again, so use it at once.
    auto folderOf = [&](const std::string& name) -> Json& {
        for (auto& entry : tree)
            if (entry.is_object() && entry.contains(name)) return entry[name];
        tree.push_back(Json{{name, Json::array()}});
        return tree.back()[name];
    };
    for (const auto& sound : list) {
        std::string name = sound.is_object() ? sound.value("name", std::string()) : std::string();
        // An entry that is not an object gets an empty type here and is refused by the check
        // below. That protects the later value() calls, which would throw on it. An object without
        // "type" counts as S3.
        std::string typeName = sound.is_object() ? sound.value("type", std::string("S3")) : std::string();
        assets::SoundType type;
        if (typeName == "S3") type = assets::SoundType::S3;
        else if (typeName == "Legacy") type = assets::SoundType::Legacy;
        else if (typeName == "URL") type = assets::SoundType::URL;
        else {
            LOG("ERROR - sound type must be S3, Legacy or URL: ", sound.dump());
            restore();
            return false;
        }
        if (name.empty() || name.find('/') != std::string::npos) {
            LOG("ERROR - sound needs a name without '/': ", sound.dump());
            restore();
            return false;
        }
        ToneSynth synth;
        synth.wave = sound.value("wave", synth.wave);
        synth.from = sound.value("from", synth.from);
        // Falls back to the `from` just read, so it must come after it: a sound with only "from"
        // 440 gets "to" 440 as well.
        synth.to = sound.value("to", synth.from);
        if (sound.contains("notes") && sound["notes"].is_array())
            for (const auto& n : sound["notes"])
                if (n.is_number()) synth.notes.push_back(n.get<double>());
        synth.ms = sound.value("ms", synth.ms);
        synth.volume = sound.value("volume", synth.volume);
        std::string error;
        std::string wav = synth.wav(error);
        // An empty result is the failure signal, with the reason in `error`.
        if (wav.empty()) {
            LOG("ERROR - sound ", name, ": ", error);
            restore();
            return false;
        }
        _files.push_back({assets::SoundLibrary::packagedId(name, type), "SOUND", std::move(wav), name});
        // Sounds keep their listed order. For a without folder, then b and c in "ui", the tree is
        // ["a", {"ui": ["b", "c"]}].
        std::string folder = sound.value("folder", std::string());
        if (folder.empty())
            tree.push_back(name);
        else
            folderOf(folder).push_back(name);
    }
    restore();
    _files.push_back({"assets/sounds.json", "TEXT", util::writeJson(tree), "audio.json"});
    // The editor's sound list asks the back end for the library's names and
    // the user's uploads; a packaged game answers both itself.
    Json names = Json::array();
    for (const auto& sound : list)
        if (sound.is_object()) names.push_back(sound.value("name", std::string()));
    // Upload requests are answered with an empty list.
    return addReply("asset_sound", 0, "list", std::move(names)) &&
           addReply("asset_sound", 0, "list_uploads", Json{{"objects", Json::array()}});
}

// Handles two kinds: font files copied in unchanged, and bitmap fonts rendered here into a glyph
// sheet and an XML description. Either list may be absent.
bool ContentPacker::readFonts(const std::string& path) {
    auto fonts = readJson(path);
    if (!fonts || !fonts->is_object()) {
        if (fonts) LOG("ERROR - fonts must be an object: ", path);
        return false;
    }
    for (const auto& font : fonts->value("fonts", Json::array())) {
        std::string asset = font.value("asset", std::string()), file = font.value("file", std::string());
        // The path is opened as written, not joined to the content folder, so a relative one
        // counts from the working directory of the process. The same holds for the bitmap font
        // files below.
        auto bytes = readFile(file);
        if (asset.rfind("assets/", 0) != 0 || !bytes) {
            LOG("ERROR - font needs an \"assets/\" id and a readable file: ", font.dump());
            return false;
        }
        _files.push_back({asset, "FONT", std::move(*bytes), file});
    }
    for (const auto& font : fonts->value("bitmapFonts", Json::array())) {
        bmfont::Options options;
        options.face = font.value("name", std::string());
        options.fontFile = font.value("file", std::string());
        options.fallbackFile = font.value("fallback", std::string());
        // The default here is 16 pixels, not the 32 that Options starts with.
        options.pixelSize = font.value("size", 16);
        options.antialias = !font.value("mono", false);
        options.pageFile = options.face + ".png";
        // The name serves as both folder and file name, as in "/fonts/tiny/tiny.png", so
        // separators and dots are refused to keep that shape. A refused name also skips the
        // rendering.
        bool plain = !options.face.empty() && options.face.find_first_of("/.\\") == std::string::npos;
        bmfont::Result result;
        std::string error;
        if (!plain || !bmfont::generate(options, result, error)) {
            LOG("ERROR - bitmap font ", font.dump(), ": ", plain ? error : "the name must be a plain word");
            return false;
        }
        // The glyph sheet goes by its path, the description by its whole address.
        std::string dirPath = "/fonts/" + options.face + "/" + options.face;
        _files.push_back({packagedImageId(dirPath + ".png"), "IMAGE", result.png, options.face + ".png"});
        // Without a configured asset address the digest is taken over "null/fonts/tiny/tiny.xml".
        // The id is put together by hand because packagedImageId would append ".png".
        std::string xmlUrl = _assetURL.value_or("null") + dirPath + ".xml";
        _files.push_back({"assets/" + util::md5Hex(xmlUrl) + ".xml", "TEXT", result.xml, options.face + ".xml"});
    }
    return true;
}

// The manifest comes last, so an earlier failure returns without touching it, though files already
// written remain. Files left in `outDir` by a previous run are not removed, but the new manifest
// does not list them.
bool ContentPacker::write(const std::string& outDir) const {
    fs::path root(outDir);
    Json assets = Json::array();
    for (const auto& reply : _replies) {
        if (!writeFile(root / reply.assetId, util::writeJson(reply.body))) return false;
        // Id and path are the same text, so the name the runtime asks for is also the file's place
        // below `outDir`.
        assets.push_back(Json{{"id", reply.assetId}, {"path", reply.assetId}, {"type", "TEXT"}});
    }
    for (const auto& file : _files) {
        if (!writeFile(root / file.assetId, file.bytes)) return false;
        assets.push_back(Json{{"id", file.assetId}, {"path", file.assetId}, {"type", file.type}});
    }
    return writeFile(root / "manifest" / "default.json", util::writeJson(Json{{"assets", assets}}, 1));
}

}  // namespace packer
