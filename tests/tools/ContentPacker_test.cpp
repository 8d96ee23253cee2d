/*
 * Packs the repository's content directory and checks the result from the consumer's side:
 * pictures, sounds, fonts and request replies are looked up under ids computed with the runtime's
 * own URL and hash helpers. The first tests share one packer result, made on first use, and assert
 * that its read succeeded before anything else. One of them also writes the package to disk and
 * opens it through the asset registry. The later tests use a fixture that builds a tiny content
 * tree in a temporary directory, packs it afresh on each call, and compares the produced files or
 * the captured log with what the input should give.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "appstate/BuilderState.h"
#include "appstate/Config.h"
#include "assets/SoundLibrary.h"
#include "display/Assets.h"
#include "display/BitmapData.h"
#include "display/BitmapFontData.h"
#include "widgets/BitmapLabel.h"
#include "model/User.h"
#include "packer/ContentPacker.h"
#include "server/RestUrl.h"
#include "util/Codec.h"
#include "util/Log.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using packer::ContentPacker;

// Without the environment variable the content is sought under the working directory, so the tests
// then have to be started from the source root.
std::string contentDir() {
    const char* dir = std::getenv("PEBBLE_SOURCE_DIR");
    return std::string(dir ? dir : ".") + "/content";
}

// PNG data travels as a std::string here, hence the cast to bytes. Tests check the result for null
// before they read sizes or pixels.
std::shared_ptr<display::BitmapData> decode(const std::string& png) {
    return display::BitmapData::fromPNG(reinterpret_cast<const uint8_t*>(png.data()), png.size());
}

// The packed game, named as the program will name its requests.
struct Packed {
    // The services address comes from the content's own configuration. reply() reads the same key,
    // so both sides hash the same request addresses; with a different base no reply would match.
    Packed() : packer(ContentPacker::configValue(contentDir(), "servicesURL"), std::nullopt) {
        ok = packer.read(contentDir());
    }
    // Finds a reply the way a request would: it builds the address for controller, id and method,
    // hashes it and compares the hash with the id stored on each reply. Null means that the
    // address could not be built or that the package holds no such reply.
    const ContentPacker::Reply* reply(const std::string& controller, int32_t id, const std::string& method) const {
        auto url = server::restUrl(ContentPacker::configValue(contentDir(), "servicesURL"), controller, id, method,
                                   Json(), std::nullopt);
        for (const auto& r : packer.get_replies())
            if (url && r.assetId == server::packagedReplyId(*url)) return &r;
        return nullptr;
    }
    ContentPacker packer;
    bool ok = false;
};

// Packing the whole game is done once, when the first test asks for it, and the const result is
// shared. A failed read does not stop here; it shows as ok == false, which is why each user
// asserts ok first.
const Packed& packed() {
    static Packed p;
    return p;
}

// The hash covers author, game and class together, so class 102 of game 1881875 has a different id
// under another author. The extension appears twice: inside the hashed address and again, in
// clear, after the hash.
std::string spriteId(int32_t authorId, int32_t gameId, int32_t classId) {
    std::string url = model::User::assetPath(authorId, gameId) + "img_asset_" + std::to_string(classId) + ".png";
    return "assets/" + util::md5Hex(url) + ".png";
}

TEST(ContentPacker, EveryClassHasItsPictureUnderTheLoadersName) {
    ASSERT_TRUE(packed().ok);
    const auto* fetch = packed().reply("game", 1881875, "fetch");
    ASSERT_NE(fetch, nullptr);
    const Json& game = fetch->body["game"];
    // The author must not be the guest user, or loading would ask for the author's teams.
    ASSERT_NE(game["user_id"], 0);
    for (const auto& cls : game["entity_classes"]) {
        // The author id is taken from the packed reply, not from a constant, because it is part of
        // the hashed address.
        const auto* file = packed().packer.findFile(spriteId(game["user_id"], 1881875, cls["id"]));
        ASSERT_NE(file, nullptr) << cls["name"];
        auto bitmap = decode(file->bytes);
        ASSERT_NE(bitmap, nullptr);
        // One grid cell is 32 pixels here, so a class of 3 columns and 1 row needs a picture of 96
        // x 32.
        int w = cls["cols"].get<int>() * 32, h = cls["rows"].get<int>() * 32;
        // A class without animations has exactly one picture of its own size. With animations the
        // file is an atlas, whose sides must be whole multiples of that size, and a reply
        // describing the frames must exist as well.
        if (cls["assets_count"].get<int>() == 0) {
            EXPECT_EQ(bitmap->get_width(), w);
            EXPECT_EQ(bitmap->get_height(), h);
        } else {
            EXPECT_EQ(bitmap->get_width() % w, 0);
            EXPECT_EQ(bitmap->get_height() % h, 0);
            EXPECT_NE(packed().reply("asset_image", cls["id"], "animations_for_entity_class"), nullptr);
        }
    }
}

TEST(ContentPacker, PlayerAtlasFollowsTheSheetLayout) {
    ASSERT_TRUE(packed().ok);
    // Offsets count cells, not pixels. Cell (0,0) is the default picture and is named by no
    // animation; "jump" sits at (0,1), which starts at pixel row 32.
    const auto* anims = packed().reply("asset_image", 102, "animations_for_entity_class");
    ASSERT_NE(anims, nullptr);
    // Case-insensitive name order, compact numbers, default delay kept when set.
    EXPECT_EQ(anims->body.dump(),
              R"({"animations":[{"delay":10,"offsets":[{"x":1,"y":0},{"x":2,"y":0}],"name":"Idle"},)"
              R"({"delay":5,"offsets":[{"x":0,"y":1}],"name":"jump"},)"
              R"({"delay":5,"offsets":[{"x":1,"y":1},{"x":2,"y":1}],"name":"walk"}]})");
    auto atlas = decode(packed().packer.findFile(spriteId(1, 1881875, 102))->bytes);
    ASSERT_NE(atlas, nullptr);
    // Six cells (default + 5 frames): 3 columns, 2 rows of 32 x 32.
    EXPECT_EQ(atlas->get_width(), 96);
    EXPECT_EQ(atlas->get_height(), 64);
    // Every cell holds a picture: some opaque pixel in each.
    for (int cy = 0; cy < 2; ++cy)
        for (int cx = 0; cx < 3; ++cx) {
            // The top byte of a pixel is its alpha. Both loops test the flag, so the scan of a
            // cell ends at its first fully opaque pixel.
            bool any = false;
            for (int y = 0; y < 32 && !any; ++y)
                for (int x = 0; x < 32 && !any; ++x) any = (atlas->getPixel32(cx * 32 + x, cy * 32 + y) >> 24) == 0xFF;
            EXPECT_TRUE(any) << cx << "," << cy;
        }
    // The jump frame differs from the default picture (the feet are tucked).
    bool differs = false;
    // Compares cell (0,0) with cell (0,1) directly below it, hence the 32 added to y.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) differs |= atlas->getPixel32(x, y) != atlas->getPixel32(x, 32 + y);
    EXPECT_TRUE(differs);
}

TEST(ContentPacker, SoundsFontsAndIconsGoByTheRuntimesNames) {
    ASSERT_TRUE(packed().ok);
    const auto& p = packed().packer;
    auto config = p.findFile(util::Config::FILE);
    ASSERT_NE(config, nullptr);
    // The addresses come from the packed configuration, not from the source tree, so this also
    // proves that the packaged text can be loaded. The sound library needs its two base paths set
    // before it can compute any id below.
    ASSERT_TRUE(util::Config::loadText(config->bytes));
    std::string assetURL = *util::Config::getKey(util::Config::ASSETS);
    assets::SoundLibrary::audioAssetPath = *util::Config::getKey(util::Config::ASSETS_AUDIO);
    assets::SoundLibrary::assetPath = assetURL + "/assets/sound/";
    // The asset address was copied into a local string first, because the font ids further down
    // still need it after this reset.
    util::Config::reset();

    for (auto [name, type] : {std::pair{"pebble_hit.ogg", assets::SoundType::S3},
                              std::pair{"meadow_theme.ogg", assets::SoundType::S3},
                              std::pair{"coin.ogg", assets::SoundType::Legacy}}) {
        const auto* sound = p.findFile(assets::SoundLibrary::packagedId(name, type));
        ASSERT_NE(sound, nullptr) << name;
        EXPECT_EQ(sound->type, "SOUND");
        // The names end in .ogg, yet the packed bytes start with the RIFF tag of a WAVE file.
        EXPECT_EQ(sound->bytes.substr(0, 4), "RIFF");
        // A location already holding the base hashes the same: the library may pass either.
        EXPECT_EQ(assets::SoundLibrary::packagedId(assets::SoundLibrary::pathTo(name, type), type),
                  sound->assetId);
    }
    // The base paths are static, so they are cleared here to keep them from reaching later tests.
    assets::SoundLibrary::resetStatics();
    auto tree = Json::parse(p.findFile("assets/sounds.json")->bytes);
    ASSERT_TRUE(tree.is_array());
    // Entries may be plain names, as in ["a.ogg"], or objects that group further sounds. At least
    // one object must carry the "legacy" key.
    bool legacy = false;
    for (const auto& entry : tree) legacy |= entry.is_object() && entry.contains("legacy");
    EXPECT_TRUE(legacy);
    // The sound-list requests are answered from the package too.
    const auto* names = packed().reply("asset_sound", 0, "list");
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->body.size(), 4u);
    EXPECT_EQ(names->body[0], "pebble_hit.ogg");
    const auto* uploads = packed().reply("asset_sound", 0, "list_uploads");
    ASSERT_NE(uploads, nullptr);
    EXPECT_TRUE(uploads->body["objects"].is_array());

    // The caption font and every font the interface offers.
    std::vector<std::string> fonts{"din_ui"};
    for (const auto* list : {&ui::BitmapLabel::fontNames(), &ui::BitmapLabel::moreFontNames()})
        fonts.insert(fonts.end(), list->begin(), list->end());
    // Pins the list lengths, 90 fonts in all. Without it a list that lost entries would simply
    // make the loop below check less.
    EXPECT_EQ(fonts.size(), 1u + 38u + 51u);
    for (const auto& font : fonts) {
        std::string path = "/fonts/" + font + "/" + font;
        // The two files of a font are hashed from different forms of the address: the sheet from
        // the bare path, the XML from the path with the asset base in front. Swapping the forms
        // gives another hash, and the lookup finds nothing.
        const auto* sheet = p.findFile("assets/" + util::md5Hex(path + ".png") + ".png");
        const auto* xml = p.findFile("assets/" + util::md5Hex(assetURL + path + ".xml") + ".xml");
        ASSERT_NE(sheet, nullptr) << font;
        ASSERT_NE(xml, nullptr) << font;
        std::string error;
        auto data = display::BitmapFontData::parse(xml->bytes, error);
        ASSERT_TRUE(data.has_value()) << error;
        EXPECT_NE(decode(sheet->bytes), nullptr);
    }
    // Font files are stored under their plain names, with no hash.
    for (const char* id : {"assets/D-DIN.otf", "assets/D-DIN.ttf", "assets/pf_ronda_seven.ttf"})
        EXPECT_NE(p.findFile(id), nullptr) << id;
    for (const char* icon : {"gear", "home"}) {
        std::string url = std::string("/assets/icons/toolbar/buddha_white_24/") + icon + ".png";
        const auto* file = p.findFile("assets/" + util::md5Hex(url) + ".png");
        ASSERT_NE(file, nullptr) << icon;
        auto bitmap = decode(file->bytes);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->get_width(), 24);
    }
    // The sprite editor's icons and ready-made pictures go by the addresses it asks for.
    struct Picture {
        const char* url;
        int side;
    };
    // The second value is the expected width in pixels; the height is not compared.
    for (const Picture& pic : {Picture{"/assets/icons/drawing/pencil.png", 16}, Picture{"/images/ps_neutral_med.png", 16},
                               Picture{"/images/tutorial/player.png", 40}, Picture{"/images/tutorial/block.png", 56},
                               Picture{"/assets/sprites/pixel-town/wood-v2.png", 32}}) {
        const auto* file = p.findFile("assets/" + util::md5Hex(pic.url) + ".png");
        ASSERT_NE(file, nullptr) << pic.url;
        auto bitmap = decode(file->bytes);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->get_width(), pic.side) << pic.url;
    }
    for (const char* name : {"assets/icons/anim_play.png", "assets/icons/trash.png"})
        EXPECT_NE(p.findFile(name), nullptr) << name;
    // The bread crumbs' check mark is opened by its package name, not fetched.
    const auto* ok = p.findFile("assets/icons/toolbar/ok.png");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->type, "IMAGE");
    ASSERT_NE(decode(ok->bytes), nullptr);
}

// Takes the package through the disk: every file the packer lists must be found by the registry
// under the same id and with the matching type.
TEST(ContentPacker, TheWrittenPackageIsWhatTheRuntimeFinds) {
    ASSERT_TRUE(packed().ok);
    fs::path out = fs::temp_directory_path() / "pebble-pack-runtime";
    // A failed ASSERT leaves the test before its last lines, so an earlier run may have left this
    // directory behind.
    fs::remove_all(out);
    ASSERT_TRUE(packed().packer.write(out.string()));
    display::Assets::reset();
    // The root is passed with its trailing slash, and the manifest path is given relative to it.
    ASSERT_TRUE(display::Assets::registerLibrary("default", "manifest/default.json", out.string() + "/"));
    for (const auto& file : packed().packer.get_files()) {
        // Any type other than the three named here is looked up as text.
        display::AssetType type = file.type == "IMAGE"   ? display::AssetType::IMAGE
                                  : file.type == "SOUND" ? display::AssetType::SOUND
                                  : file.type == "FONT"  ? display::AssetType::FONT
                                                         : display::AssetType::TEXT;
        EXPECT_TRUE(display::Assets::exists(file.assetId, type)) << file.source;
    }
    EXPECT_EQ(display::Assets::getText(util::Config::FILE), packed().packer.findFile(util::Config::FILE)->bytes);
    auto sprite = display::Assets::getBitmapData(spriteId(1, 1881875, 101));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->get_width(), 32);
    // The registry is global, so it drops the library before the files beneath it are deleted.
    display::Assets::reset();
    fs::remove_all(out);
}

// Each test works in a directory named after itself, so different tests do not overwrite one
// another. The starting tree is game 5 of author 7 with a single class, 9, one cell in size and
// without animations; tests add sprites or sounds, or replace these files.
class PackerDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("pebble-pack-tools-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        write("game.json", R"({"id": 5, "user_id": 7, "gridSize": 32})");
        write("classes/a.json", R"({"id": 9, "name": "Rock", "cols": 1, "rows": 1, "assets_count": 0})");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Replaces the whole file and creates missing folders. The stream is a temporary that closes
    // at the end of the statement, so a pack() that follows reads complete text.
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
    }
    // Uses a new packer each time and no configuration. The file list is copied out because the
    // packer ends with this call, and it is replaced on failure too.
    bool pack() {
        ContentPacker p(std::nullopt, std::nullopt);
        bool ok = p.read(dir.string());
        files = p.get_files();
        return ok;
    }
    fs::path dir;
    std::vector<ContentPacker::File> files;
};

// Builds a sprite of 2 x 2 pixels at scale 16, which gives the 32 x 32 that a one-cell class
// needs. The rows must end in a newline if a caller appends more lines.
std::string art(const std::string& head, const std::string& rows) {
    return head + "\nsize 2 2\nscale 16\ncolors\n  r #ff0000\nframe\n" + rows;
}

TEST_F(PackerDir, ASpriteBecomesTheClassPictureScaledToTheGrid) {
    write("sprites/rock.txt", art("class 9", "r.\n.r\n"));
    ASSERT_TRUE(pack());
    ASSERT_EQ(files.size(), 1u);
    auto bitmap = decode(files[0].bytes);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(files[0].assetId, spriteId(7, 5, 9));
    // Each source pixel becomes a 16 x 16 block. (15,15) is the last pixel of the red top-left
    // block, (16,15) the first column of the transparent one beside it, and (31,31) the corner of
    // the red bottom-right block.
    EXPECT_EQ(bitmap->getPixel32(15, 15), 0xFFFF0000u);
    EXPECT_EQ(bitmap->getPixel32(16, 15) >> 24, 0u);
    EXPECT_EQ(bitmap->getPixel32(31, 31), 0xFFFF0000u);
}

// A size or scale line after the first frame that repeats the value in force
// changes nothing; only a change is refused (BadSpritesStopThePacking).
TEST_F(PackerDir, ASizeOrScaleRepeatedAfterTheFirstFrameIsKept) {
    for (const char* after : {"size 2 2\n", "scale 16\n", "size 2 2\nscale 16\nsize 2 2\n"}) {
        write("sprites/rock.txt", art("class 9", "r.\n.r\n") + after);
        // The log is captured as well as the result, so an error that is reported without failing
        // the pack would still be noticed.
        util::log::Capture cap;
        ASSERT_TRUE(pack()) << after;
        ASSERT_EQ(files.size(), 1u) << after;
        auto bitmap = decode(files[0].bytes);
        ASSERT_NE(bitmap, nullptr) << after;
        EXPECT_EQ(bitmap->get_width(), 32) << after;
        EXPECT_EQ(bitmap->getPixel32(15, 15), 0xFFFF0000u) << after;
        EXPECT_EQ(bitmap->getPixel32(31, 31), 0xFFFF0000u) << after;
        EXPECT_FALSE(cap.contains("ERROR")) << after;
    }
}

// A cell size the program would refuse draws the pictures at the 32 pixels the
// program keeps, also for a class several cells wide.
TEST_F(PackerDir, ACellSizeOutOfBoundsPacksThePicturesAtThirtyTwo) {
    write("classes/a.json", R"({"id": 9, "name": "Rock", "cols": 3, "rows": 1, "assets_count": 0})");
    write("sprites/rock.txt", "class 9\nsize 6 2\nscale 16\ncolors\n  r #ff0000\nframe\nr....r\n......\n");
    // 257 lies just above the largest accepted size. The last two are so large that multiplying by
    // the 3 columns would overflow a 32-bit int: 3 x 1073741824 is 3221225472.
    for (const char* cell : {"0", "257", "1073741824", "2147483647"}) {
        write("game.json", std::string(R"({"id": 5, "user_id": 7, "gridSize": )") + cell + "}");
        util::log::Capture cap;
        ASSERT_TRUE(pack()) << cell;
        ASSERT_EQ(files.size(), 1u) << cell;
        auto bitmap = decode(files[0].bytes);
        ASSERT_NE(bitmap, nullptr) << cell;
        EXPECT_EQ(bitmap->get_width(), 96) << cell;
        EXPECT_EQ(bitmap->get_height(), 32) << cell;
    }
    // The largest accepted size is used as it is.
    write("game.json", R"({"id": 5, "user_id": 7, "gridSize": 256})");
    // The sprite is still 96 x 32, so the pack must now fail. The message shows the size in use: 3
    // x 256 by 1 x 256.
    util::log::Capture cap;
    EXPECT_FALSE(pack());
    EXPECT_TRUE(cap.contains("the class needs 768x256"));
}

TEST_F(PackerDir, BadSpritesStopThePacking) {
    struct Case {
        const char* sprite;  // empty: no sprite at all
        const char* log;
    };
    // Each entry pairs a faulty sprite with a part of the message it must log. With scale 8, for
    // instance, 2 x 2 pixels make 16 x 16 where 32 x 32 is needed. The entry with two size lines
    // after the frame shows that the repeated "2 2" passes and the change to "2 1" is refused.
    const Case cases[] = {
        {"", "has no sprite"},
        {"class 9\nsize 2 2\nscale 16\ncolors\n  r #ff0000\nframe\nr.\n", "cut short"},
        {"class 9\nsize 2 2\nscale 16\ncolors\n  r #ff0000\nframe\nrrr\nr.\n", "row of 3 pixels"},
        {"class 9\nsize 2 2\nscale 16\ncolors\n  r #ff0000\nframe\nx.\n..\n", "not in the palette"},
        {"class 9\nsize 2 2\nscale 8\ncolors\n  r #ff0000\nframe\nr.\n..\n", "the class needs 32x32"},
        {"class 9\npath /x.png\nsize 2 2\nscale 16\nframe\n..\n..\n", "exactly one of class or path"},
        {"class 9\nsize 2 2\nscale 16\ncolors\n  r #ff0000\nframe\nr.\n..\nanimation spin\nframe\n.r\n..\n",
         "no \"assets_count\""},
        {"class 9\nsize 2 2\ncolors\n  r #ff00\n", "not #rrggbb"},
        {"class 9\nsize 2 2\nscale 16\nframe\n..\n..\nanimation spin\nsize 1 1\nframe\n.\n", "size after the first frame"},
        {"class 9\nsize 2 2\nscale 16\nframe\n..\n..\nscale 8\n", "scale after the first frame"},
        {"class 9\nsize 2 2\nscale 16\nframe\n..\n..\nsize 2 2\nsize 2 1\n", "size after the first frame changes 2 2 to 2 1"},
        {"class 4\nsize 2 2\nscale 16\nframe\n..\n..\n", "unknown class 4"},
    };
    for (const Case& c : cases) {
        // Clears the previous case's sprite. The folder is made again even for the empty case: an
        // existing folder without a sprite for the class is an error, while the sound tests below
        // pack well with no sprites folder at all.
        fs::remove_all(dir / "sprites");
        fs::create_directories(dir / "sprites");
        if (*c.sprite) write("sprites/rock.txt", c.sprite);
        util::log::Capture cap;
        EXPECT_FALSE(pack()) << c.sprite;
        EXPECT_TRUE(cap.contains(c.log)) << c.sprite;
    }
}

TEST_F(PackerDir, BadSoundsStopThePacking) {
    for (const char* sound : {R"({"name": "a.ogg", "wave": "saw"})", R"({"name": "a.ogg", "ms": 0})",
                              R"({"name": "a.ogg", "from": 5})", R"({"name": "a/b.ogg"})",
                              R"({"name": "a.ogg", "type": "Upload"})"}) {
        write("audio.json", std::string(R"({"sounds": [)") + sound + "]}");
        util::log::Capture cap;
        EXPECT_FALSE(pack()) << sound;
        EXPECT_TRUE(cap.contains("ERROR - sound")) << sound;
    }
    write("audio.json", R"({"sounds": [{"name": "a.ogg", "wave": "sine", "from": 440, "ms": 100}]})");
    // The game has a class but no sprites folder, so no picture is asked for.
    ASSERT_TRUE(pack());
    ASSERT_EQ(files.size(), 2u);  // the sound and the library tree
    // 44-byte header, then 100 ms of 16-bit mono samples.
    EXPECT_EQ(files[0].bytes.size(), 44u + 2u * 2205u);
    EXPECT_EQ(files[1].bytes, R"(["a.ogg"])");
}

// An asset base that is not configured enters the hashed address as the word "null". The record
// names just the sound and its type, so wave, pitch and length fall back to defaults.
TEST_F(PackerDir, WithoutAConfigurationAbsentBasesReadAsNull) {
    write("audio.json", R"({"sounds": [{"name": "a.ogg", "type": "Legacy"}]})");
    ASSERT_TRUE(pack());
    EXPECT_EQ(files[0].assetId, "assets/" + util::md5Hex("null/assets/sound/a.ogg") + ".mp3.ogg");
}

}  // namespace
