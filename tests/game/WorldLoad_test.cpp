// Loading a game into the world: the game record, its object classes and
// levels, the first level, the completion rule and unloading.

#include "WorldFixture.h"
#include "logic/NodeGroupLibrary.h"
#include "logic/components/View.h"

#include "ui/hud/HUDWindow.h"
#include "util/Codec.h"
#include "widgets/ProgressBar.h"

namespace worldtest {
namespace {

// Runs World::loadById on packaged or HTTP replies and checks the world that results. A typical
// test packages a game record before loading; the load counts the record's classes, waits for
// their images, then enters the level with the lowest ordinal. A failed fetch or a record without
// levels leads to a stand-alone level instead. The fixture counts the world's COMPLETE events, and
// finishCurrentLevel stands in for a level reporting that its objects exist. Grid, BuilderState,
// currentLevelId and restClient live outside the world object, so a test that depends on one sets
// it up before loading.
struct WorldLoad : WorldFixture {
    int completes = 0;

    void SetUp() override {
        // The base set-up runs first because the listener below is attached to its world. The
        // listener captures this, so completes starts at 0 for each test: gtest builds a new
        // fixture object every time.
        WorldFixture::SetUp();
        world->addEventListener(game::World::COMPLETE, display::Listener([this](display::Event&) { ++completes; }));
    }

    // The level the world switched to tells it that its objects exist.
    void finishCurrentLevel() {
        // A failed ASSERT returns from this helper only, not from the test that called it, so the
        // dispatch is skipped but the test carries on.
        ASSERT_TRUE(world->currentLevel);
        display::Event loaded(game::Level::LOADED);
        world->currentLevel->dispatchEvent(loaded);
    }
};

TEST_F(WorldLoad, ClassesCountDownBeforeTheLowestOrdinalLevelIsEntered) {
    // With images deferred, each class image waits as a callback in pendingImages. That stops the
    // load halfway, so the countdown can be observed one step at a time.
    deferImages = true;
    // The levels are given out of order, as ordinals 3, 1, 2, so ids 501, 502, 503 in
    // world->levels prove sorting by ordinal and not by position in the record.
    packageGame(77, gameRecord(77, Json::array({classRecord(11, "Ground"), classRecord(12, "Player"),
                                                classRecord(13, "Pebble")}),
                               Json::array({levelRecord(503, "Third", 3), levelRecord(501, "First", 1),
                                            levelRecord(502, "Second", 2)})));
    util::log::Capture cap;
    game::World::loadById(77);

    EXPECT_EQ(world->loadCount, 3);
    EXPECT_EQ(world->loadingBar->get_maximum(), 3);
    EXPECT_TRUE(world->paused);
    ASSERT_EQ(world->levels.size(), 3u);
    EXPECT_EQ(world->levels[0]->id, 501);
    EXPECT_EQ(world->levels[1]->id, 502);
    EXPECT_EQ(world->levels[2]->id, 503);
    // The id of the level to enter is already chosen here, while currentLevel itself stays null
    // until the last image has arrived.
    EXPECT_EQ(game::World::currentLevelId, 501);
    EXPECT_EQ(world->library->get_allFG().size(), 3u);
    // The logged number counts up while classes are being found: the first of the three logs 1 and
    // the third logs 3. It only falls later, as images arrive.
    EXPECT_TRUE(cap.contains("*** found entity class: 'Ground', left to load:1"));
    EXPECT_TRUE(cap.contains("*** found entity class: 'Pebble', left to load:3"));

    ASSERT_EQ(pendingImages.size(), 3u);
    // Traced for three classes: after the first image loadCount is 2 and the bar shows 1, after
    // the third they are 0 and 3. The check on currentLevel comes before each callback, because
    // the last callback enters the level.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(world->currentLevel) << i;
        pendingImages[i]();
        EXPECT_EQ(world->loadCount, 2 - i);
        EXPECT_EQ(world->loadingBar->get_value(), i + 1);
    }
    ASSERT_TRUE(world->currentLevel);
    EXPECT_EQ(world->currentLevel->id, 501);
    EXPECT_TRUE(world->contains(world->currentLevel));
    EXPECT_FALSE(world->empty);
    EXPECT_TRUE(cap.contains("WORLD LOAD COMPLETE, load level..."));
    // This message belongs to the path for a game without classes. Seeing it here would mean the
    // level had been entered without waiting for images.
    EXPECT_FALSE(cap.contains("world was empty"));
    EXPECT_FALSE(cap.contains("REST CACHE MISS"));
    EXPECT_EQ(http.requestCount(), 0u);
}

TEST_F(WorldLoad, PackagedRepliesEnterTheFirstLevelOnceAndNotByTheEmptyPath) {
    packageGame(77, gameRecord(77, Json::array({classRecord(11, "Ground"), classRecord(12, "Player")}),
                               Json::array({levelRecord(501, "First", 1)})));
    util::log::Capture cap;
    // Nothing is deferred here, so the last class may finish while loadById is still running. The
    // level switch must still happen exactly once and by the normal path, which the count of log
    // lines and the single child of the world check.
    game::World::loadById(77);
    ASSERT_TRUE(world->currentLevel);
    EXPECT_EQ(world->currentLevel->id, 501);
    EXPECT_EQ(cap.count("switching to new level:"), 1u);
    EXPECT_FALSE(world->empty);
    EXPECT_FALSE(cap.contains("world was empty"));
    EXPECT_EQ(world->loadCount, 0);
    EXPECT_EQ(world->get_numChildren(), 1);
    EXPECT_FALSE(cap.contains("REST CACHE MISS"));
    EXPECT_EQ(http.requestCount(), 0u);
}

// A damaged packaged file ends the load where the user can see it, with an
// alert of its own, and the log names the file instead of blaming the connection.
TEST_F(WorldLoad, AnUnreadablePackagedRecordEndsOnItsMessageInTheLoadingWindow) {
    // The zero byte is added as a string of its own, since a plain C string appended to
    // std::string would end at it.
    const std::string junk = std::string("\x93\x07{\xff", 4) + std::string(1, '\0') + "garbage[";
    struct Case {
        bool gameBroken;
        const char* message;
    };
    for (const Case& c : {Case{false, "Level load failure"}, Case{true, "Unable to load game"}}) {
        SCOPED_TRACE(c.message);
        // The list of alerts is shared between the cases, so it is emptied first; the last check
        // in the loop compares the whole list with one message.
        ui::ConnectionAlert::shown().clear();
        packageGame(90, gameRecord(90, Json::array(), Json::array({levelRecord(601, "First", 1)})));
        // The broken text replaces one part of a game that was packaged whole just above, so this
        // must follow packageGame. Breaking the game record and breaking the level file lead to
        // different messages.
        if (c.gameBroken) packageText(server::packagedReplyId(url("/game/90/fetch")), junk);
        else packageLevel(601, junk);
        world->initWindows();
        util::log::Capture cap;
        game::World::loadById(90);
        // A few frames, 33 apart, run before the checks, so the failure has to be still in place
        // after the world has been ticking.
        for (int i = 0; i < 5; ++i) frameAt(i * 33);
        EXPECT_EQ(world->loadFailure, c.message);
        ASSERT_TRUE(world->loadingWindow);
        EXPECT_EQ(world->loadingWindow->get_title().value_or(""), c.message);
        EXPECT_FALSE(world->loadingBar->get_visible());
        EXPECT_TRUE(cap.contains(std::string(c.message) + ": the packaged file "));
        EXPECT_FALSE(cap.contains("Connection Error"));
        // The player sees it too: the loading window with its title stays hidden.
        EXPECT_EQ(ui::ConnectionAlert::shown(), std::vector<std::string>{c.message});
    }
    // Loading again starts over from "Loading...".
    packageGame(91, gameRecord(91, Json::array(), Json::array({levelRecord(602, "Next", 1)})));
    // The world still carries the second case's failure at this point. A new load has to clear
    // loadFailure and put the title back without initWindows being called again.
    game::World::loadById(91);
    EXPECT_FALSE(world->loadFailure);
    EXPECT_EQ(world->loadingWindow->get_title().value_or(""), "Loading...");
}

TEST_F(WorldLoad, AGameWithoutClassesEntersItsFirstLevelAtOnce) {
    // No classes means no image to wait for, so the level is entered within loadById and the test
    // needs no pumping. Level A is listed second but has ordinal 1, hence id 601.
    packageGame(78, gameRecord(78, Json::array(), Json::array({levelRecord(602, "B", 2), levelRecord(601, "A", 1)})));
    util::log::Capture cap;
    game::World::loadById(78);
    EXPECT_TRUE(cap.contains("world was empty, that was easy..."));
    EXPECT_TRUE(world->empty);
    ASSERT_TRUE(world->currentLevel);
    EXPECT_EQ(world->currentLevel->id, 601);
    // Paused while loading: the level resumes play once its objects exist.
    EXPECT_TRUE(world->paused);
}

TEST_F(WorldLoad, AFailedFetchPlaysTheStandAloneDataMissingLevel) {
    // No game 79 is packaged, so the load asks the server and gets status 500. The answer arrives
    // later, which is why the test pumps until a level appears.
    http.reply("/api/game/79/fetch", 500, "broken");
    util::log::Capture cap;
    game::World::loadById(79);
    pumpUntil([&] { return world->currentLevel != nullptr; });
    EXPECT_TRUE(cap.contains("Error: FAILED TO LOAD GAME DATA"));
    EXPECT_TRUE(world->empty);
    EXPECT_EQ(world->currentLevel->get_name(), "data missing");
    // The substitute level is current but is not added to levels, so code that walks levels
    // doesn't meet it.
    EXPECT_TRUE(world->levels.empty());
    EXPECT_FALSE(game::World::restClient);
}

TEST_F(WorldLoad, ClassesWithoutLevelsEndInTheDataMissingLevel) {
    packageGame(80, gameRecord(80, Json::array({classRecord(11, "Ground")}), Json::array()));
    util::log::Capture cap;
    game::World::loadById(80);
    ASSERT_TRUE(world->currentLevel);
    EXPECT_EQ(world->currentLevel->get_name(), "data missing");
    EXPECT_EQ(game::World::currentLevelId, 0);
    // empty tells whether the game had classes, not whether it had levels: one class was counted
    // here, so it stays false although the level list is empty.
    EXPECT_FALSE(world->empty);
}

TEST_F(WorldLoad, ClassRecordsGetPersistenceAndTheirParentsInTheLibrary) {
    // The third argument is the parent's id. Child names class 11, which is in the record; Orphan
    // names 99, which is not, and must load with no parent and a line in the log.
    Json child = classRecord(12, "Child", 11);
    Json orphan = classRecord(13, "Orphan", 99);
    Json local = classRecord(14, "Pickup");
    local["persistence"] = "local";
    packageGame(81, gameRecord(81, Json::array({classRecord(11, "Parent"), child, orphan, local}),
                               Json::array({levelRecord(1, "A", 1)})));
    util::log::Capture cap;
    game::World::loadById(81);
    auto& library = *world->library;
    // A class record that sets no persistence reads as "none"; only Pickup sets its own.
    EXPECT_EQ(library.byId(11)->persistence, "none");
    EXPECT_EQ(library.byId(14)->persistence, "local");
    // The parent is held weakly, so it has to be locked before it can be compared with the
    // library's own entry.
    EXPECT_EQ(library.byId(12)->parent.lock(), library.byId(11));
    EXPECT_FALSE(library.byId(13)->parent.lock());
    EXPECT_TRUE(cap.contains("Entity class not found in library - id:99"));
}

TEST_F(WorldLoad, CompleteFollowsEveryLevelLoadOnceTheFirstHasLoaded) {
    packageGame(82, gameRecord(82, Json::array({classRecord(11, "Ground")}),
                               Json::array({levelRecord(1, "A", 1), levelRecord(2, "B", 2)})));
    game::World::loadById(82);
    EXPECT_EQ(completes, 0);
    // Entering the level is not the end of the load: loading keeps a value until the level reports
    // its objects, and COMPLETE waits for that report too.
    EXPECT_TRUE(world->loading.has_value());
    finishCurrentLevel();
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(world->initialLevelLoaded);
    EXPECT_FALSE(world->loading.has_value());
    finishCurrentLevel();  // the listener went with the first report
    EXPECT_EQ(completes, 1);

    // Switching levels attaches a new listener, so the second level gives one more COMPLETE
    // although initialLevelLoaded was already true.
    world->set_level(world->levels[1]);
    finishCurrentLevel();
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(game::World::currentLevelId, 2);
}

TEST_F(WorldLoad, LoadingAnotherGameUnloadsTheFirst) {
    packageGame(83, gameRecord(83, Json::array({classRecord(11, "Ground")}), Json::array({levelRecord(1, "A", 1)})));
    packageGame(84, gameRecord(84, Json::array({classRecord(21, "Rock")}), Json::array({levelRecord(2, "B", 1)})));
    game::World::loadById(83);
    // The level and the class are kept here so that they can still be examined after the second
    // load has taken them out of the world and the library.
    auto firstLevel = world->currentLevel;
    auto oldClass = world->library->byId(11);
    // The capture starts after the first load, so the unload lines it finds come from the switch
    // to game 84.
    util::log::Capture cap;
    game::World::loadById(84);
    EXPECT_TRUE(cap.contains("Unloading world:83"));
    EXPECT_TRUE(cap.contains("unload level:[Level 'A' id:1]"));
    EXPECT_FALSE(world->contains(firstLevel));
    EXPECT_FALSE(oldClass->mailboxes);  // cleaned up with the library
    EXPECT_FALSE(world->library->byId(11));
    EXPECT_EQ(world->levels.size(), 1u);
    EXPECT_EQ(world->currentLevel->id, 2);
    EXPECT_TRUE(world->library->byId(21));
    EXPECT_EQ(world->id, 84);
}

TEST_F(WorldLoad, ASecondLoadReplacesAFetchStillInFlight) {
    // With bundled off, the fetch goes to the test server. The sound list is kept out so that a
    // request count of 1 can only mean that the fetch for game 87 has been sent.
    BuilderState::bundled = false;
    BuilderState::playOnly = true;  // no sound list request
    // The reply for 87 is held back, so its client is still waiting when the second load starts.
    // The world must then take its id and level from game 88.
    http.hold("/api/game/87/fetch");
    http.reply("/api/game/88/fetch", 200,
               Json{{"game", gameRecord(88, Json::array(), Json::array({levelRecord(5, "E", 1)}))}}.dump(),
               "application/json");
    game::World::loadById(87);
    pumpUntil([&] { return http.requestCount() == 1; });
    auto first = game::World::restClient;
    game::World::loadById(88);
    EXPECT_NE(game::World::restClient, first);
    pumpUntil([&] { return world->currentLevel != nullptr; });
    EXPECT_EQ(world->id, 88);
    EXPECT_EQ(world->currentLevel->id, 5);
}

TEST_F(WorldLoad, UnloadingAnIdleWorldOnlyLogs) {
    util::log::Capture cap;
    // No game has been loaded, so both unload calls must return after logging, without needing a
    // level or a library entry.
    world->unload();
    EXPECT_TRUE(cap.contains("No world loaded, nothing to unload."));
    world->unloadLevel();
    EXPECT_TRUE(cap.contains("no level yet, nothing to unload."));
}

TEST_F(WorldLoad, UnloadingAGameForgetsItsBundlesButKeepsTheBuiltIns) {
    packageGame(84, gameRecord(84, Json::array(), Json::array({levelRecord(1, "A", 1)})));
    game::World::loadById(84);
    // A loaded game is needed first: an idle world's unload only logs, as the test above shows,
    // and would leave the added bundle in place.
    ASSERT_FALSE(world->levels.empty());
    // The length is taken before the extra bundle goes in, so equality after unload means that
    // this bundle went and no built-in went with it.
    const auto builtIns = logic::NodeGroupLibrary::length();
    logic::NodeGroupLibrary::_groups["first-game-bundle"] = logic::NodeGroupLibrary::Json::object();
    world->unload();
    EXPECT_FALSE(logic::NodeGroupLibrary::contains("first-game-bundle"));
    EXPECT_EQ(logic::NodeGroupLibrary::length(), builtIns);
}

TEST_F(WorldLoad, GameRecordSetsLegacyOffsetsFromItsSizeInCells) {
    Json game = gameRecord(85, Json::array(), Json::array({levelRecord(1, "A", 1)}));
    // The offsets are half the difference from 30 by 20 cells, cut toward zero: (30 - 25) / 2 =
    // 2.5 gives 2, and (20 - 15) / 2 = 2.5 gives 2. The view is 25 cells of 32, which is 800.
    game["width"] = 25;
    game["height"] = 15;
    packageGame(85, game);
    game::World::loadById(85);
    EXPECT_EQ(core::Entity::legacyOffsetX, 2);
    EXPECT_EQ(core::Entity::legacyOffsetY, 2);
    EXPECT_EQ(world->get_name(), "Test Game");
    EXPECT_EQ(world->_viewWidth, 800);
}

// A cell size outside 1 to 256 keeps the one the grid had, with a line that says
// so, and the view is counted in those cells; within, the record's size holds.
TEST_F(WorldLoad, CellSizesOutOfBoundsKeepTheCellSizeAndSayWhy) {
    struct Case {
        Json gridSize;
        int32_t cell;
        const char* logged;  // empty: nothing refused
    };
    // 257 and 256 sit on either side of the upper bound, 0 and 1 on either side of the lower. For
    // 1e12 only the word before the number is checked, so the test does not depend on how so large
    // a value is printed.
    const Case cases[] = {{1073741824, 32, "grid size above 256 ignored:1073741824, cell size stays 32"},
                          {2147483647, 32, "grid size above 256 ignored:2147483647, cell size stays 32"},
                          {257, 32, "grid size above 256 ignored:257, cell size stays 32"},
                          {1e12, 32, "ignored:"},
                          {0, 32, "grid size below 1 ignored:0, cell size stays 32"},
                          {256, 256, ""},
                          {1, 1, ""}};
    int32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gridSize.dump());
        // A refused size keeps the one in force, so the grid goes back to its default of 32 before
        // each case; otherwise one case's result would depend on the case before it.
        Grid::resetSize();
        Json game = gameRecord(++id, Json::array({classRecord(11, "Ground")}), Json::array({levelRecord(1, "A", 1)}));
        game["gridSize"] = c.gridSize;
        packageGame(id, game);
        util::log::Capture cap;
        game::World::loadById(id);
        EXPECT_EQ(Grid::get_size(), c.cell);
        // The game measures 30 by 20 cells, so an accepted size of 256 gives a view 7680 wide,
        // while a refused 257 gives 30 * 32 = 960.
        EXPECT_EQ(world->_viewWidth, 30 * c.cell);
        EXPECT_EQ(world->_viewHeight, 20 * c.cell);
        if (*c.logged) EXPECT_EQ(cap.count(c.logged), 1u);
        else EXPECT_FALSE(cap.contains("ignored:"));
        ASSERT_TRUE(world->currentLevel);
        EXPECT_EQ(world->currentLevel->id, 1);
    }
}

// A view wider or taller than the record's cells allow, or negative, reads as
// no view at all, with a line; cell size times cells never wraps, nor do the
// legacy offsets or what a camera node counts from the view.
TEST_F(WorldLoad, ViewSizesOutOfBoundsReadAsNoViewAndSayWhy) {
    struct Case {
        Json width;
        int32_t gridSize;
        int32_t viewWidth;
        int32_t offsetX;
        const char* logged;  // empty: nothing refused
    };
    // 67108864 cells of 32 make 2^31, one more than int32_t can hold. The widest view taken is
    // 65536 cells, which at 256 makes 16777216 and fits; its offset is (30 - 65536) / 2 = -32753.
    // A refused width counts as 0 cells, so its offset is 30 / 2 = 15.
    const Case cases[] = {{67108864, 32, 0, 15, "view width out of range ignored:67108864, taken as 0 cells"},
                          {2147483648.0, 1, 0, 15, "view width out of range ignored:2147483648, taken as 0 cells"},
                          {-5, 32, 0, 15, "view width out of range ignored:-5, taken as 0 cells"},
                          {65537, 256, 0, 15, "view width out of range ignored:65537"},
                          {65536, 256, 65536 * 256, 10 - 32763, ""},
                          {25, 32, 800, 2, ""}};
    int32_t id = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width.dump());
        Grid::resetSize();
        Json game = gameRecord(++id, Json::array({classRecord(11, "Ground")}), Json::array({levelRecord(1, "A", 1)}));
        game["gridSize"] = c.gridSize;
        game["width"] = c.width;
        game["height"] = 10;
        packageGame(id, game);
        util::log::Capture cap;
        game::World::loadById(id);
        EXPECT_EQ(world->_viewWidth, c.viewWidth);
        // The height of 10 cells is valid in each case, so refusing the width must leave the other
        // side of the view untouched.
        EXPECT_EQ(world->_viewHeight, 10 * c.gridSize);
        EXPECT_EQ(core::Entity::legacyOffsetX, c.offsetX);
        if (*c.logged) EXPECT_EQ(cap.count(c.logged), 1u);
        else EXPECT_FALSE(cap.contains("out of range ignored:"));
        // A camera counts its scroll limits in cells of the view.
        auto cls = world->library->get_allFG().empty() ? nullptr : world->library->get_allFG().front();
        auto camera = logic::components::View::create(cls, nullptr);
        ASSERT_TRUE(camera);
        camera->cleanup();
        ASSERT_TRUE(world->currentLevel);
    }
}

TEST_F(WorldLoad, ClassSpritesComeFromThePackagedImages) {
    // The loader is cleared first, so that the check after installImageLoader proves that this
    // call set one.
    core::EntityClass::imageLoader = nullptr;
    game::World::installImageLoader();
    ASSERT_TRUE(core::EntityClass::imageLoader);
    world->authorId = 5;
    world->id = 86;
    auto cls = core::EntityClass::create(std::make_shared<display::BitmapData>(32, 32), 1);
    cls->set_id(11);
    // The packaged file is named by the MD5 of the class's image address, so the author, world and
    // class ids are set before imageUrl is asked for.
    packageImage("assets/" + util::md5Hex(cls->imageUrl()) + ".png",
                 std::make_shared<display::BitmapData>(32, 32, true, 0xFF00FF00));
    int completes = 0;
    cls->addEventListener(display::Event::COMPLETE, display::Listener([&](display::Event&) { ++completes; }));
    cls->loadAssets();
    cls->loadBehaviors();
    EXPECT_EQ(completes, 1);
    // Opaque green is the colour of the packaged picture; the placeholder is red, so this pixel
    // shows which of the two was drawn.
    EXPECT_EQ(cls->get_image()->get_bitmapData()->getPixel32(5, 5), 0xFF00FF00u);
    EXPECT_EQ(http.requestCount(), 0u);

    // A packaged sprite that does not decode is said in the log, not only drawn as a placeholder.
    auto broken = core::EntityClass::create(std::make_shared<display::BitmapData>(32, 32), 1);
    broken->set_id(12);
    packageImageBytes("assets/" + util::md5Hex(broken->imageUrl()) + ".png", "not a picture");
    util::log::Capture cap;
    broken->loadAssets();
    EXPECT_EQ(cap.count("is missing or cannot be decoded: its objects show a placeholder"), 1u);
}

// Class sprites share the loader's tag "png_asset": the first sprite of the
// run that fails is tried once more, and a later one that fails is not.
TEST_F(WorldLoad, OnlyTheFirstFailedClassSpriteOfTheRunIsTriedAgain) {
    core::EntityClass::imageLoader = nullptr;
    game::World::installImageLoader();
    // The asset address points at the test server, which has no reply set for these sprites, so
    // each request for one fails.
    util::Config::loadText("<config><servicesURL>" + services() + "</servicesURL><assetURL>" + http.url("") +
                           "</assetURL></config>");
    BuilderState::playOnly = true;  // no alert
    world->authorId = 5;
    world->id = 86;
    // The capture spans both passes, so one retry line in total means that the first class was
    // retried and the second was not.
    util::log::Capture cap;
    int32_t id = 11;
    // The first class sends its request twice, the original and one retry; the second class sends
    // it once.
    for (int expectedRequests : {2, 1}) {
        SCOPED_TRACE(id);
        auto cls = core::EntityClass::create(std::make_shared<display::BitmapData>(32, 32), 1);
        cls->set_id(id++);
        int completes = 0;
        cls->addEventListener(display::Event::COMPLETE, display::Listener([&](display::Event&) { ++completes; }));
        cls->loadAssets();
        cls->loadBehaviors();
        // COMPLETE is reported for a sprite that failed as well, so a game with a broken picture
        // still finishes loading, with the placeholder in its place.
        pumpUntil([&] { return completes == 1; });
        EXPECT_EQ(cap.count("retry:png_asset"), 1u);
        size_t sent = 0;
        // Requests are matched by the class's own image path, so those of the first pass do not
        // count toward the second.
        for (const auto& r : http.requests()) sent += r.path == cls->imageUrl();
        EXPECT_EQ(sent, static_cast<size_t>(expectedRequests));
        EXPECT_EQ(cls->get_image()->get_bitmapData()->getPixel32(5, 5), 0xFFFF0000u);  // the placeholder
    }
}

}  // namespace
}  // namespace worldtest
