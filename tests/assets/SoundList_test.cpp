/*
 * Checks how the sound tree is parsed, extended with the user's uploads and trimmed again.
 * Construction adds an object with an uploaded array as the last element of the tree; replies
 * append names to that array, deletions take them out, and COMPLETE is fired after a reply of
 * either kind. The fixture counts those events, which is also how the fetch test knows that the
 * reply has arrived.
 */
#include "assets/SoundList.h"

#include <gtest/gtest.h>

#include "server/BackendFixture.h"
#include "server/RESTClientEvent.h"
#include "util/Log.h"

namespace {

using assets::SoundList;
using server::Json;
using server::RESTClientEvent;

struct SoundListTest : backend::BackendFixture {
    int completes = 0;
    std::shared_ptr<SoundList> make(const std::optional<std::string>& tree) {
        auto list = std::make_shared<SoundList>(tree);
        list->addEventListener(display::Event::COMPLETE, display::Listener([this](display::Event&) { ++completes; }));
        return list;
    }
    // Relies on the uploaded folder staying the last element, and returns a copy, so call it again
    // after a change.
    static Json uploaded(const SoundList& l) { return l.soundsJson.back()["uploaded"]; }
};

TEST_F(SoundListTest, TreeGetsTheUploadedFolder) {
    auto list = make(R"(["boom", {"effects": ["a", {"deep": ["b"]}]}, {"legacy": ["old"]}])");
    // Three entries from the text plus the added uploaded folder.
    EXPECT_EQ(list->soundsJson.size(), 4u);
    EXPECT_EQ(list->soundsJson[1]["effects"][1]["deep"][0], "b");
    EXPECT_EQ(list->soundsJson.back(), (Json{{"uploaded", Json::array()}}));
    EXPECT_EQ(list->uploadedCount(), 0);
}

TEST_F(SoundListTest, MissingOrBrokenTreeIsEmpty) {
    // No text, valid JSON that is not an array, and text that does not parse all end as an empty
    // uploaded folder with one logged line.
    for (std::optional<std::string> tree : {std::optional<std::string>(), std::optional<std::string>("{\"a\":1}"),
                                            std::optional<std::string>("[broken")}) {
        util::log::Capture cap;
        auto list = make(tree);
        EXPECT_EQ(list->soundsJson, Json::parse(R"([{"uploaded":[]}])"));
        EXPECT_EQ(cap.lines().size(), 1u);
    }
}

TEST_F(SoundListTest, RepliesAppendAndDeletionsRemoveTheFirstMatch) {
    auto list = make("[]");
    RESTClientEvent reply(RESTClientEvent::SUCCESS, Json{{"uploaded", 2}, {"objects", {"A", "B"}}});
    list->onList(reply);
    // Replies are appended without looking for duplicates, so the same reply twice gives four
    // entries.
    list->onList(reply);
    EXPECT_EQ(uploaded(*list), Json::parse(R"(["A","B","A","B"])"));
    EXPECT_EQ(list->uploadedCount(), 4);
    EXPECT_EQ(completes, 2);
    util::log::Capture cap;
    list->deleteUploaded("A");
    // Names match by exact case: "A" removes the first of two, while "a" removes nothing.
    list->deleteUploaded("a");
    EXPECT_EQ(uploaded(*list), Json::parse(R"(["B","A","B"])"));
    EXPECT_TRUE(cap.contains("deleted 'a' from sound list"));

    RESTClientEvent failure(RESTClientEvent::FAILURE, Json{{"msg", "IO Error"}, {"json", nullptr}});
    list->onList(failure);
    RESTClientEvent none(RESTClientEvent::SUCCESS, nullptr);
    list->onList(none);
    EXPECT_TRUE(cap.contains("ERROR - no response from sound list"));
    EXPECT_EQ(list->uploadedCount(), 3);
    // The failure and the empty reply add no names but still fire COMPLETE, so a listener is not
    // left waiting.
    EXPECT_EQ(completes, 4);
}

TEST_F(SoundListTest, DumpListsEachEntry) {
    auto list = make("[]");
    util::log::Capture cap;
    list->dumpUploadedSounds();
    EXPECT_EQ(cap.lines().size(), 1u);
    EXPECT_TRUE(cap.contains("=== DUMP UPLOADS ==="));
    RESTClientEvent reply(RESTClientEvent::SUCCESS, Json{{"objects", {"x.ogg"}}});
    list->onList(reply);
    list->dumpUploadedSounds();
    EXPECT_TRUE(cap.contains(" -> x.ogg"));
}

TEST_F(SoundListTest, FetchUploadedAsksTheBackEnd) {
    http.reply("/api/asset_sound/list_uploads", 200, R"({"objects":["mine.ogg"]})");
    auto list = make("[]");
    list->fetchUploaded();
    pumpUntil([&] { return completes == 1; });
    EXPECT_EQ(http.requests().at(0).query, "auth_token=null");
    EXPECT_EQ(uploaded(*list), Json::parse(R"(["mine.ogg"])"));
}

}  // namespace
