/*
 * Runs the content packer over the project's own content directory and over small trees written to
 * a temporary directory, then checks what it holds and what it writes. Replies are found by
 * building a request, turning it into a URL and hashing or naming that URL with the client's own
 * function, so packer and client are held to the same ids. Tests on the real content need the
 * source directory to be found; the others bring their own files. Failure cases are judged by the
 * false return together with the logged reason.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "packer/ContentPacker.h"
#include "server/Requests.h"
#include "server/RestUrl.h"
#include "util/Log.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Reply = packer::ContentPacker::Reply;

// Without the variable the path is relative, so the tests on real content then work only when run
// from the source directory.
std::string sourceDir() {
    const char* dir = std::getenv("PEBBLE_SOURCE_DIR");
    return dir ? dir : ".";
}

// The name the back-end client looks a request's packaged reply up under.
std::string runtimeName(const server::Request& request, const std::optional<std::string>& services) {
    // No URL gives an empty name, which a lookup then reports as a missing reply instead of
    // crashing here.
    auto url = server::restUrl(services, request.resource, request.id, request.method, request.params, std::nullopt);
    return url ? server::packagedReplyId(*url) : "";
}

// The result points into the caller's vector, so it is usable only while that vector lives
// unchanged. Null means no reply has that id.
const Reply* findReply(const std::vector<Reply>& replies, const std::string& assetId) {
    for (const auto& reply : replies)
        if (reply.assetId == assetId) return &reply;
    return nullptr;
}

void writeText(const fs::path& path, const std::string& text) {
    // An ofstream does not create directories, so the parents have to exist first.
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the packer reads complete
    // text.
    std::ofstream(path) << text;
}

class PackerDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, which keeps the tests of this fixture out of each
        // other's files.
        dir = fs::temp_directory_path() /
              ("pebble-pack-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left behind; stale sources would
        // otherwise be packed too.
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST(ContentPacker, PacksTheGameUnderTheNamesTheClientLooksUp) {
    packer::ContentPacker packer(std::nullopt, std::nullopt);
    ASSERT_TRUE(packer.read(sourceDir() + "/content"));
    const auto& replies = packer.get_replies();

    const Reply* fetch = findReply(replies, runtimeName(server::requests::gameFetch(1881875), std::nullopt));
    ASSERT_NE(fetch, nullptr);
    const Json& game = fetch->body["game"];
    EXPECT_EQ(game["id"], 1881875);
    EXPECT_EQ(game["name"], "Pebblestorm");
    // Lower bounds only, so the game can gain levels and classes without a change here.
    ASSERT_GE(game["levels"].size(), 2u);
    EXPECT_GE(game["entity_classes"].size(), 3u);
    EXPECT_NE(findReply(replies, runtimeName(server::requests::gameProperties(1881875), std::nullopt)), nullptr);

    for (const auto& level : game["levels"]) {
        const Reply* objects =
            findReply(replies, runtimeName(server::requests::entityForLevel(level["id"].get<int32_t>()), std::nullopt));
        ASSERT_NE(objects, nullptr) << level.dump();
        ASSERT_TRUE(objects->body.is_array());
        // Must hold before the first element is read below.
        ASSERT_FALSE(objects->body.empty());
        EXPECT_TRUE(objects->body[0].contains("entity"));
    }
}

TEST(ContentPacker, NamesFollowTheServicesUrl) {
    packer::ContentPacker plain(std::nullopt, std::nullopt);
    packer::ContentPacker hosted(std::string("https://example.test/api"), std::nullopt);
    ASSERT_TRUE(plain.read(sourceDir() + "/content"));
    ASSERT_TRUE(hosted.read(sourceDir() + "/content"));
    // The services URL is part of the name, so only the packer given the same URL may hold a reply
    // under it.
    std::string name = runtimeName(server::requests::gameFetch(1881875), std::string("https://example.test/api"));
    EXPECT_NE(findReply(hosted.get_replies(), name), nullptr);
    EXPECT_EQ(findReply(plain.get_replies(), name), nullptr);
}

TEST_F(PackerDir, WritesRepliesAndAManifestListingThem) {
    writeText(dir / "content/game.json", R"({"id": 5, "name": "Tiny"})");
    writeText(dir / "content/classes/a.json", R"({"id": 9, "name": "Rock"})");
    writeText(dir / "content/levels/a.json", R"({"level": {"id": 3, "name": "One"}, "objects": [{"id": 1}]})");
    packer::ContentPacker packer(std::nullopt, std::nullopt);
    ASSERT_TRUE(packer.read((dir / "content").string()));
    ASSERT_TRUE(packer.write((dir / "out").string()));

    std::ifstream in(dir / "out/manifest/default.json");
    std::stringstream text;
    text << in.rdbuf();
    Json manifest = Json::parse(text.str());
    // Ties the manifest to memory: one asset per reply, none dropped or doubled.
    ASSERT_EQ(manifest["assets"].size(), packer.get_replies().size());
    for (const auto& asset : manifest["assets"]) {
        EXPECT_EQ(asset["type"], "TEXT");
        std::ifstream reply(dir / "out" / asset["path"].get<std::string>());
        std::stringstream body;
        body << reply.rdbuf();
        // With exceptions turned off, bad JSON gives a discarded value. A path that leads to no
        // file reads as empty text and fails the same way, with the asset printed.
        EXPECT_FALSE(Json::parse(body.str(), nullptr, false).is_discarded()) << asset.dump();
    }
    std::string objectsName = runtimeName(server::requests::entityForLevel(3), std::nullopt);
    const Reply* objects = findReply(packer.get_replies(), objectsName);
    ASSERT_NE(objects, nullptr);
    // The source lists the bare object {"id": 1}; the packed reply wraps it under "entity", the
    // shape the level loader reads.
    EXPECT_EQ(objects->body, Json::parse(R"([{"entity": {"id": 1}}])"));
}

TEST_F(PackerDir, BrokenSourcesStopThePacking) {
    struct Case {
        const char* file;
        const char* text;
        const char* log;
    };
    // One case for unparsable text, one for valid JSON without an id, and one where game.json is
    // good and the level file alone must stop the read.
    for (const Case& c : {Case{"game.json", "{not json", "not JSON"}, Case{"game.json", R"({"name":"x"})", "integer id"},
                          Case{"levels/a.json", R"({"level": {"name": "no id"}})", "id above 0"}}) {
        // Starts the case from a valid game.json and nothing else, so the failure can only come
        // from the file under test.
        fs::remove_all(dir);
        writeText(dir / "content/game.json", R"({"id": 5})");
        writeText(dir / "content" / c.file, c.text);
        util::log::Capture cap;
        packer::ContentPacker packer(std::nullopt, std::nullopt);
        EXPECT_FALSE(packer.read((dir / "content").string())) << c.text;
        EXPECT_TRUE(cap.contains(c.log)) << c.text;
    }
    // Now there is no content directory at all, which must be reported as a missing file and not
    // taken for an empty game.
    fs::remove_all(dir);
    util::log::Capture cap;
    packer::ContentPacker packer(std::nullopt, std::nullopt);
    EXPECT_FALSE(packer.read((dir / "content").string()));
    EXPECT_TRUE(cap.contains("content file missing"));
}

}  // namespace
