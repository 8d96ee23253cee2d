/*
 * Feeds JSON game records straight to World::unmarshallProperties, without a load, and checks how
 * each key is converted, defaulted or refused. The cell size matters throughout, because the
 * record gives the view in cells and the world keeps it multiplied by Grid's size. Grid and the
 * World instance are shared by the whole process, so the fixture resets both around each test. The
 * legacy offsets are a static calculation and are tested without a world.
 */
#include <gtest/gtest.h>

#include "appstate/BuilderState.h"
#include "game/Level.h"
#include "game/World.h"
#include "appstate/Grid.h"
#include "util/Log.h"

namespace {

using Json = nlohmann::ordered_json;

class WorldRecord : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        game::World::resetInstance();
        Grid::resetSize();
    }
    // gtest constructs the fixture before it calls SetUp, so this pointer is taken before reset
    // runs. The tests work through the pointer, which keeps its world alive.
    std::shared_ptr<game::World> world = game::World::get_instance();
};

struct CountingLevel : game::Level {
    int rebuilds = 0;
    void buildBG() override { ++rebuilds; }
};

TEST_F(WorldRecord, ReadsEveryKeyOfAFullRecord) {
    auto level = std::make_shared<CountingLevel>();
    // The level must be in place before the record is read, since setting the view size rebuilds
    // the current level's background; this one record causes two rebuilds.
    world->currentLevel = level;
    world->unmarshallProperties(Json::parse(R"({
        "gridSize": 32, "id": 1881875, "name": "Pebblestorm", "gravityX": 1.9, "gravityY": -9.8,
        "height": 20, "width": 30.5, "drag": 120.5, "user_id": 77, "device": "iPhone",
        "orientation": "wide", "vantrel_version": 1, "private_game": true, "version": 14,
        "pause_objects": 1, "dev_team_id": 3, "max_players": 8, "client_version": 2,
        "client_platform": "mac"})"));
    EXPECT_EQ(world->id, 1881875);
    EXPECT_EQ(world->name, "Pebblestorm");
    // Gravity is cut toward zero, so 1.9 becomes 1 and -9.8 becomes -9, while the width keeps its
    // fraction until it is multiplied: 30.5 * 32 = 976.
    EXPECT_EQ(world->gravityX, 1);
    EXPECT_EQ(world->gravityY, -9);
    EXPECT_EQ(world->_viewHeight, 640);
    EXPECT_EQ(world->_viewWidth, 976);
    EXPECT_EQ(level->rebuilds, 2);
    EXPECT_EQ(world->drag, 120.5);
    EXPECT_EQ(world->authorId, 77);
    EXPECT_EQ(world->device, "iPhone");
    EXPECT_EQ(world->orientation, "wide");
    EXPECT_EQ(world->vantrelVersion, 1);
    EXPECT_TRUE(world->privateGame);
    EXPECT_EQ(world->gameVersion, 14);
    EXPECT_TRUE(world->pauseObjects);
    EXPECT_TRUE(world->get_teamEnabled());
    EXPECT_EQ(world->_maxPlayers, 8);
    EXPECT_EQ(world->clientVersion, 2);
    // The record holds text where a number is expected, and that reads as 0.
    EXPECT_EQ(world->clientPlatform, 0);
    EXPECT_EQ(world->toJSON(), R"({"viewWidth":976,"viewHeight":640,"gridSize":32})");
}

TEST_F(WorldRecord, MissingKeysReadAsDefaultsAndKeepTheDrag) {
    world->drag = 300;
    world->unmarshallProperties(Json::parse(R"({"gridSize": 16, "width": 10, "height": 5,
        "private_game": "yes", "vantrel_version": 0})"));
    // Drag is the exception among the missing keys: it keeps its earlier value, whereas id falls
    // back to 0 and name to no value.
    EXPECT_EQ(world->drag, 300);
    EXPECT_EQ(world->_viewWidth, 160);
    EXPECT_EQ(world->_viewHeight, 80);
    EXPECT_FALSE(world->privateGame);
    EXPECT_EQ(world->vantrelVersion, 2);
    EXPECT_EQ(world->id, 0);
    EXPECT_FALSE(world->name.has_value());
}

TEST_F(WorldRecord, VantrelVersionBelowOneBecomesCurrent) {
    struct Case {
        const char* record;
        int32_t expected;
    };
    // Only values below 1 are replaced, by 2; 3 is kept although it is higher. The cases share one
    // world, so the last one also shows that the 3 before it does not linger.
    for (const Case& c : {Case{"{}", 2}, Case{R"({"vantrel_version":0})", 2}, Case{R"({"vantrel_version":1})", 1},
                          Case{R"({"vantrel_version":3})", 3}, Case{R"({"vantrel_version":-4})", 2}}) {
        world->unmarshallProperties(Json::parse(c.record));
        EXPECT_EQ(world->vantrelVersion, c.expected) << c.record;
    }
}

TEST_F(WorldRecord, GridSizeBelowOneKeepsTheCellSize) {
    world->unmarshallProperties(Json::parse(R"({"gridSize": 24})"));
    ASSERT_EQ(Grid::get_size(), 24);
    util::log::Capture cap;
    // A missing gridSize is refused like one below 1, so the 24 set above stays and the width
    // becomes 10 * 24 = 240.
    world->unmarshallProperties(Json::parse(R"({"width": 10, "height": 10})"));
    EXPECT_EQ(Grid::get_size(), 24);
    EXPECT_EQ(world->_viewWidth, 240);
    EXPECT_TRUE(cap.contains("grid size below 1"));
}

TEST(WorldLegacyOffsets, FollowTheGameSizeInCells) {
    struct Case {
        double width, height;
        int32_t x, y;
    };
    // Half the difference from 30 by 20, cut toward zero: a width of 25 gives 2, and a game larger
    // than that gives negative offsets, such as (30 - 32) / 2 = -1.
    for (const Case& c : {Case{20, 10, 5, 5}, Case{30, 20, 0, 0}, Case{25, 15, 2, 2}, Case{4, 4, 13, 8},
                          Case{32, 24, -1, -2}}) {
        auto [x, y] = game::World::legacyOffsets(c.width, c.height);
        EXPECT_EQ(x, c.x) << c.width;
        EXPECT_EQ(y, c.y) << c.height;
    }
}

}  // namespace
