/*
 * Checks how a level is built from its record and how its save is put together and answered, with
 * no network involved. The save tests call `saveRequest` and `handleSaveReply` directly, so each
 * reply is just a piece of JSON. The id decides the path: zero means a new level that takes its id
 * from the reply, while any other id has to come back unchanged. The game's id comes from the
 * shared `World`, which is set before and dropped after each save test.
 */
#include <gtest/gtest.h>

#include "events/LevelSaveEvent.h"
#include "game/Level.h"
#include "game/World.h"
#include "util/Log.h"

namespace {

using Json = nlohmann::ordered_json;

TEST(LevelRecord, ReadsIdNameColourAndOrdinal) {
    struct Case {
        const char* record;
        int32_t id;
        uint32_t color;
        int32_t ordinal;
    };
    // Numbers are cut to whole ones, so 12.7 gives id 12. A colour may be a number or text
    // starting with 0x, but the plain text "255" gives 0, as does text for an id or ordinal.
    // 16744448 is 0xFF8000.
    for (const Case& c : {Case{R"({"id":12,"bg_color":"0xFFFFFF","ordinal":2})", 12, 0xFFFFFF, 2},
                          Case{R"({"id":12.7,"bg_color":255,"ordinal":"3"})", 12, 0x0000FF, 0},
                          Case{R"({"bg_color":"255"})", 0, 0, 0}, Case{R"({"id":"9"})", 0, 0, 0},
                          Case{R"({"bg_color":16744448})", 0, 0xFF8000, 0}}) {
        game::Level level(Json::parse(c.record));
        EXPECT_EQ(level.id, c.id) << c.record;
        EXPECT_EQ(level.bgColor, c.color) << c.record;
        EXPECT_EQ(level.ordinal, c.ordinal) << c.record;
    }
}

TEST(LevelRecord, WithoutRecordIsWhiteAndUnsaved) {
    game::Level level;
    EXPECT_EQ(level.id, 0);
    EXPECT_EQ(level.ordinal, 0);
    // No record at all gives white, whereas a record that lacks a colour gives black.
    EXPECT_EQ(level.bgColor, 0xFFFFFFu);
    EXPECT_FALSE(level.get_loaded());
    EXPECT_EQ(level.switchDelay, 16);
}

TEST(LevelRecord, LogsItsTextFormWhenCreated) {
    // The line is logged by the constructor, so the capture has to be open first.
    util::log::Capture cap;
    game::Level level(Json::parse(R"({"id":12,"name":"Cave"})"));
    EXPECT_EQ(level.toString(), "[Level 'Cave' id:12]");
    EXPECT_TRUE(cap.contains("new level created:[Level 'Cave' id:12]"));
}

class LevelSave : public ::testing::Test {
protected:
    void SetUp() override { game::World::get_instance()->id = 1881875; }
    void TearDown() override { game::World::resetInstance(); }

    // Collects the level of each saved event and hands the same level back, so it can wrap the
    // construction. The listener keeps a pointer to the fixture.
    std::shared_ptr<game::Level> listen(std::shared_ptr<game::Level> level) {
        level->addEventListener(events::LevelSaveEvent::LEVEL_SAVED, [this](display::Event& e) {
            auto* saved = dynamic_cast<events::LevelSaveEvent*>(&e);
            ASSERT_NE(saved, nullptr);
            savedLevels.push_back(saved->level);
        });
        return level;
    }
    std::vector<std::shared_ptr<game::Level>> savedLevels;
};

TEST_F(LevelSave, RequestCarriesTheLevelProperties) {
    auto level = std::make_shared<game::Level>(Json::parse(R"({"name":"Cave","bg_color":16744448,"ordinal":2})"));
    auto fresh = level->saveRequest();
    EXPECT_EQ(fresh.resource, "level");
    EXPECT_EQ(fresh.id, 0);
    EXPECT_EQ(fresh.method, "new");
    // The colour is read as a number but sent as decimal text, while the ordinal stays a number.
    EXPECT_EQ(fresh.params, Json::parse(R"({"game_id":1881875,"bg_color":"16744448","name":"Cave","ordinal":2})"));
    // Giving the same level an id is all it takes to turn "new" into "update".
    level->id = 12;
    auto update = level->saveRequest();
    EXPECT_EQ(update.id, 12);
    EXPECT_EQ(update.method, "update");
}

TEST_F(LevelSave, NewLevelTakesTheRepliedIdAndAnnouncesIt) {
    auto level = listen(std::make_shared<game::Level>());
    util::log::Capture cap;
    Json reply = {{"id", 57}};
    level->handleSaveReply(&reply);
    EXPECT_EQ(level->id, 57);
    EXPECT_TRUE(cap.contains("got a new level id assigned:57"));
    ASSERT_EQ(savedLevels.size(), 1u);
    EXPECT_EQ(savedLevels[0], level);
}

TEST_F(LevelSave, BadRepliesLeaveTheLevelAsItWas) {
    struct Case {
        int32_t id;
        const char* reply;  // nullptr: no data
        const char* log;
        int32_t idAfter;
    };
    // For level 12 only a reply with 12 passes silently; 13 or no id is a bad id, and 0 is bogus.
    // A new level refuses a missing or negative id, and a list of errors is logged as it came.
    for (const Case& c : {Case{12, R"({"id":12})", nullptr, 12}, Case{12, R"({"id":13})", "got a bad id from server save", 12},
                          Case{12, R"({"ok":1})", "got a bad id from server save", 12},
                          Case{12, R"({"id":0})", "bogus response from level save", 12},
                          Case{0, nullptr, "bogus response from level save", 0},
                          Case{0, R"({"id":-3})", "bogus response from level save", 0},
                          Case{0, R"({"errors":["name taken"]})", R"(Error response from server:["name taken"])", 0},
                          Case{0, R"({})", "bogus response from level save", 0}}) {
        auto level = listen(std::make_shared<game::Level>(c.id));
        // Opened after the level is made, because the constructor logs a line that would break the
        // check for an empty log.
        util::log::Capture cap;
        Json reply = c.reply ? Json::parse(c.reply) : Json();
        level->handleSaveReply(c.reply ? &reply : nullptr);
        EXPECT_EQ(level->id, c.idAfter) << c.reply;
        if (c.log)
            EXPECT_TRUE(cap.contains(c.log)) << c.reply;
        else
            EXPECT_TRUE(cap.lines().empty()) << c.reply;
    }
    // This covers the good reply too: an existing level that gets its own id back announces
    // nothing.
    EXPECT_TRUE(savedLevels.empty());
}

}  // namespace
