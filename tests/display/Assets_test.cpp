/*
 * Exercises Assets against a small library written to disk: registering a JSON manifest, finding
 * entries by id and type, and loading text, bitmaps and sounds. SetUp builds the folder and
 * registers it as "default"; some tests write further manifests beside it and register them under
 * other names. The registered libraries are static state, so TearDown resets them before it
 * removes the folder. Bad input is judged by return values and captured log lines, since Assets is
 * expected to report it without throwing.
 */
#include "display/Assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "display/BitmapData.h"
#include "display/Font.h"
#include "display/FrameServices.h"
#include "display/Sound.h"
#include "display/SoundMixer.h"
#include "util/Log.h"

namespace {

using namespace display;
namespace fs = std::filesystem;

// A packaged root folder with a manifest, a text, a PNG and an Ogg.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = fs::temp_directory_path() / ("pebble_assets_" + std::to_string(::getpid()));
        // A run that ended before TearDown may have left a folder with the same process id.
        fs::remove_all(root);
        fs::create_directories(root / "manifest");
        fs::create_directories(root / "assets" / "sfx");
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before anything reads it. The other files here are written the same way.
        std::ofstream(root / "assets" / "config.txt") << "<config><gameId>7</gameId></config>";
        // A half-transparent pixel beside an opaque one lets the load test see whether alpha and
        // colour survive exactly.
        BitmapData bmp(2, 1, true, 0x80FF0000);
        bmp.setPixel32(1, 0, 0xFF00FF00);
        auto png = bmp.encodePNG(bmp.get_rect());
        std::ofstream(root / "assets" / "a.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // The source path is relative, so the tests must run from the directory that holds tests/.
        // Otherwise copy_file throws and SetUp fails.
        fs::copy_file("tests/display/data/tone.ogg", root / "assets" / "sfx" / "tone.ogg");
        std::ofstream(root / "manifest" / "default.json") << R"({"name":"default","assets":[
            {"id":"assets/config/config.txt","path":"assets/config.txt","type":"TEXT"},
            {"id":"assets/a.png","path":"assets/a.png","type":"IMAGE"},
            {"id":"assets/abc.mp3.ogg","path":"assets/sfx/tone.ogg","type":"SOUND"},
            {"id":"assets/gone.png","path":"assets/gone.png","type":"IMAGE"},
            {"id":"evil","path":"../../etc/passwd","type":"TEXT"},
            {"id":"abs","path":"/etc/passwd","type":"TEXT"}]})";
        // The root has a trailing slash here and none in the later tests; both forms must
        // register.
        ASSERT_TRUE(Assets::registerLibrary("default", "manifest/default.json", root.string() + "/"));
    }
    void TearDown() override {
        Assets::reset();
        SoundMixer::instance().shutdown();
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_F(AssetsTest, PackagedTextImageAndSoundLoad) {
    EXPECT_TRUE(Assets::exists("assets/config/config.txt", AssetType::TEXT));
    EXPECT_TRUE(Assets::exists("/assets/config/config.txt", AssetType::TEXT));  // leading slash
    // The type takes part in the lookup, so an id that exists as TEXT is not found as IMAGE.
    EXPECT_FALSE(Assets::exists("assets/config/config.txt", AssetType::IMAGE));
    // The part before the colon names the library. The ids without a prefix find the same one
    // here.
    EXPECT_EQ(Assets::getText("default:assets/config/config.txt"), "<config><gameId>7</gameId></config>");

    auto bmp = Assets::getBitmapData("assets/a.png");
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->getPixel32(0, 0), 0x80FF0000u);  // exact unpremultiplied pixels
    EXPECT_EQ(bmp->getPixel32(1, 0), 0xFF00FF00u);
    EXPECT_EQ(Assets::getBitmapData("assets/a.png"), bmp);  // shared
    // Passing false asks for a separate bitmap, where the default hands out the shared one whose
    // pixel changes all its holders would see.
    EXPECT_NE(Assets::getBitmapData("assets/a.png", false), bmp);

    // The manifest lists this entry as SOUND, and it must answer to MUSIC as well.
    EXPECT_TRUE(Assets::exists("assets/abc.mp3.ogg", AssetType::MUSIC));
    auto sound = Assets::getSound("assets/abc.mp3.ogg");
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->get_length(), 150, 15);
}

TEST_F(AssetsTest, MissingAssetsAreReportedNotFatal) {
    // The capture has to exist before the calls whose log lines it should collect.
    util::log::Capture cap;
    EXPECT_FALSE(Assets::getText("assets/nothing.txt"));
    EXPECT_FALSE(Assets::getBitmapData("assets/gone.png"));  // listed, file missing
    EXPECT_FALSE(Assets::getSound("assets/none.ogg"));
    EXPECT_FALSE(Assets::exists("evil"));  // paths leaving the root are never listed
    EXPECT_FALSE(Assets::exists("abs"));
    // At least one line for each of the three failed loads; more are allowed.
    EXPECT_GE(cap.lines().size(), 3u);
    EXPECT_TRUE(cap.contains("assets/nothing.txt"));
    EXPECT_FALSE(Assets::registerLibrary("other", "manifest/none.json", root.string()));
}

TEST_F(AssetsTest, EntriesWithWrongJsonTypesAreSkippedAndTheRestRegister) {
    std::ofstream(root / "manifest" / "typed.json") << R"({"assets":[
        {"id":"t1","path":"assets/config.txt","type":1},
        {"id":"t2","path":"assets/config.txt","type":null},
        {"id":3,"path":"assets/config.txt","type":"TEXT"},
        {"id":"t4","path":["assets/config.txt"],"type":"TEXT"},
        "t5", 6, null,
        {"id":"good","path":"assets/config.txt","type":"TEXT"}]})";
    util::log::Capture cap;
    ASSERT_TRUE(Assets::registerLibrary("typed", "manifest/typed.json", root.string()));
    EXPECT_TRUE(Assets::exists("typed:good", AssetType::TEXT));
    // The entry with the numeric id 3 has no text id to look up, but it is part of the seven
    // skipped ones: t1, t2, 3, t4, "t5", 6 and null.
    for (const char* id : {"typed:t1", "typed:t2", "typed:t4", "typed:t5"}) EXPECT_FALSE(Assets::exists(id)) << id;
    EXPECT_EQ(cap.count("asset manifest entry skipped"), 7u);
}

// What registers depends on the whole text (a broken end registers nothing and
// names no skipped entry; of two "assets" members the last counts, as it would
// in the parsed value).
TEST_F(AssetsTest, OnlyAWholeManifestWhoseLastAssetsMemberIsAListRegisters) {
    const std::string good = R"({"id":"good","path":"assets/config.txt","type":"TEXT"})";
    const std::string bad = R"({"id":"bad","path":"assets/config.txt","type":7})";
    struct Case {
        std::string text;
        bool registers;
        std::vector<std::string> present;
        // Expected number of "entry skipped" lines. It is 0 for a refused manifest, and also where
        // the bad entry stood in an earlier "assets" list that a later one replaces. In the last
        // case the inner array counts as one skipped entry, while "deep" registers without a type.
        size_t skipped;
    } cases[] = {
        {R"({"assets":[)" + good + "," + bad + "]}", true, {"good"}, 1},
        {R"({"assets":[)" + good + "," + bad + "]", false, {}, 0},  // cut short
        {R"({"assets":[)" + good + "]} x", false, {}, 0},             // text after the end
        {"[" + good + "]", false, {}, 0},
        {R"("assets")", false, {}, 0},
        {R"({"assets":{"a":)" + good + "}}", false, {}, 0},
        {R"({"assets":null})", false, {}, 0},
        {R"({"other":[)" + good + "]}", false, {}, 0},
        {R"({"assets":[)" + bad + R"(],"assets":[)" + good + "]}", true, {"good"}, 0},
        {R"({"assets":[)" + good + R"(],"assets":"none"})", false, {}, 0},
        {R"({"x":{"assets":[1]},"assets":[[1,{"id":"n"}],)" + good + R"(,{"id":"deep","path":"assets/config.txt","more":{"assets":[]}}],"y":[2]})",
         true, {"good", "deep"}, 1},
    };
    for (const auto& c : cases) {
        std::ofstream(root / "manifest" / "shape.json", std::ios::trunc) << c.text;
        // A new capture for each case starts the counts at zero.
        util::log::Capture cap;
        EXPECT_EQ(Assets::registerLibrary("shape", "manifest/shape.json", root.string()), c.registers) << c.text;
        EXPECT_EQ(Assets::hasLibrary("shape"), c.registers) << c.text;
        for (const auto& id : c.present) EXPECT_TRUE(Assets::exists("shape:" + id)) << c.text << " " << id;
        EXPECT_EQ(cap.count("asset manifest entry skipped"), c.skipped) << c.text;
        EXPECT_EQ(cap.contains("asset manifest is not valid"), !c.registers) << c.text;
        // Without this reset a library registered by one case could still be there when the next
        // case expects hasLibrary to be false.
        Assets::reset();
    }
}

TEST_F(AssetsTest, UnreadablePathsAndDeepManifestsAreRefusedWithoutThrowing) {
    // A link to itself fails every status call (as an unreadable folder does for a
    // user who is not root), which used to abort the start from the font set-up.
    fs::create_symlink("loop", root / "loop");
    std::ofstream(root / "manifest" / "fonts.json")
        << R"({"assets":[{"id":"assets/D-DIN.otf","path":"loop/D-DIN.otf","type":"BINARY"}]})";
    // Registration must succeed although the entry's path cannot be resolved; the font set-up
    // below then has to cope with that entry.
    ASSERT_TRUE(Assets::registerLibrary("fonts", "manifest/fonts.json", root.string()));
    EXPECT_NO_THROW(Font::registerDefaultFonts());

    // The brackets balance, so depth is what gets this manifest refused. A parser that calls
    // itself once per bracket could run out of stack here.
    std::ofstream(root / "manifest" / "deep.json") << R"({"assets":)" << std::string(200000, '[')
                                                   << std::string(200000, ']') << "}";
    util::log::Capture cap;
    EXPECT_FALSE(Assets::registerLibrary("deep", "manifest/deep.json", root.string()));
    EXPECT_TRUE(cap.contains("asset manifest is not valid"));
}

TEST_F(AssetsTest, LoadSoundSettlesOnALaterFrame) {
    bool done = false;
    std::string failure;
    auto future = Assets::loadSound("assets/abc.mp3.ogg");
    future->onComplete([&](const std::shared_ptr<Sound>& s) { done = s != nullptr; });
    auto missing = Assets::loadSound("assets/missing.ogg");
    missing->onError([&](const std::string& e) { failure = e; });
    // Neither loadSound nor adding a callback may settle a future in the same call; one
    // FrameServices::step settles both the success and the failure.
    EXPECT_FALSE(done);
    EXPECT_TRUE(failure.empty());
    FrameServices::step();
    EXPECT_TRUE(done);
    EXPECT_FALSE(failure.empty());
    bool late = false;
    future->onComplete([&](const std::shared_ptr<Sound>&) { late = true; });  // after settling: at once
    EXPECT_TRUE(late);
}

}  // namespace
