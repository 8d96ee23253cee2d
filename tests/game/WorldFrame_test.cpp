// The world's frame loop, pause, level switching and list of levels, and its
// place on the stage with its windows.

#include "WorldFixture.h"

#include "server/MultiplayerController.h"
#include "ui/Growl.h"
#include "ui/hud/HUDWindow.h"

namespace worldtest {
namespace {

// The base for tests that drive frames or switch levels; each starts with a CountingLevel as the
// current level, so a test can read off how often the world loaded, unloaded or stepped it.
struct WorldFrame : WorldFixture {
    std::shared_ptr<CountingLevel> level;

    void SetUp() override {
        WorldFixture::SetUp();
        level = countingLevel();
        // Assigned to the field rather than passed to set_level, so the level is neither loaded
        // nor a child of the world. Tests that need it as a child call addChild themselves.
        world->currentLevel = level;
    }
};

// Feeds event times to the world and compares them with the times the level was stepped at. The
// gap is measured from the last processed frame, not the last event: with events at 19, 20, 39 and
// 40, the one at 39 comes 19 ms after the frame at 20 and is dropped, while 40 is processed. At 60
// frames per second a frame takes about 16.7 ms, so 17 passes and 16 does not.
TEST_F(WorldFrame, FramesAreProcessedOnceTwentyMillisecondsHavePassed) {
    struct Case {
        double fps;
        std::vector<int64_t> events;  // ms
        std::vector<int64_t> processed;
    };
    for (const Case& c : {
             // 60 events per second: every second one is processed.
             Case{30, {17, 34, 51, 68, 85, 102}, {34, 68, 102}},
             Case{30, {19, 20, 39, 40}, {20, 40}},
             // At 60 frames per second the target frame time decides.
             Case{60, {16, 17, 33, 34}, {17, 34}},
             // No catch-up after a long frame; the next is measured from it.
             Case{30, {500, 510, 520}, {500, 520}},
         }) {
        BuilderState::FPS = c.fps;
        // Each case needs its own world, created after FPS is set; the static frame number is then
        // expected to match this case's count alone.
        game::World::resetInstance();
        world = game::World::get_instance();
        auto counted = countingLevel();
        world->currentLevel = counted;
        for (int64_t t : c.events) frameAt(t);
        std::vector<int64_t> seen;
        // The level receives seconds as a double, so half a millisecond is added before the cast
        // truncates; 0.034 s then gives 34 even if the product falls just below it.
        for (double secs : counted->frames) seen.push_back(static_cast<int64_t>(secs * 1000 + 0.5));
        EXPECT_EQ(seen, c.processed) << c.fps;
        EXPECT_EQ(game::World::frame, static_cast<int32_t>(c.processed.size()));
    }
}

TEST_F(WorldFrame, SkippedFramesAreCountedAndReset) {
    frameAt(17);
    EXPECT_EQ(world->skipped, 1);
    frameAt(34);
    EXPECT_EQ(world->skipped, 0);
    // The delta spans the skipped event: 34 ms since time 0, not the 17 ms since the event before.
    EXPECT_DOUBLE_EQ(world->deltaTimeMS, 34);
    EXPECT_DOUBLE_EQ(world->curTimeSecs, 0.034);
}

TEST_F(WorldFrame, WithoutALevelTheFrameNumberStands) {
    world->currentLevel = nullptr;
    // Both events lie far beyond the minimum gap, so only the missing level can keep the frame
    // number at 0.
    frameAt(100);
    frameAt(200);
    EXPECT_EQ(game::World::frame, 0);
}

TEST_F(WorldFrame, TheMultiplayerControllerStepsAfterTheLevel) {
    struct Counting : server::MultiplayerController {
        std::vector<std::string>* order;
        void think() override { order->push_back("multiplayer"); }
        void leaveLevel(int32_t id) override { order->push_back("leave " + std::to_string(id)); }
        void notifyInLevel(int32_t id) override { order->push_back("in " + std::to_string(id)); }
    };
    std::vector<std::string> order;
    auto mp = std::make_shared<Counting>();
    mp->order = &order;
    world->multiplayer = mp;
    // The level and the controller write to the same list, which makes their relative order
    // visible.
    level->onThink = [&] { order.push_back("level"); };
    frameAt(40);
    auto next = countingLevel(2, 2);
    world->set_level(next);
    // CountingLevel's load only counts, so the test has to announce the end of loading itself.
    next->finishLoading();
    EXPECT_EQ(order, (std::vector<std::string>{"level", "multiplayer", "leave 1", "in 2"}));
}

// Pauses do not add up: a single play undoes two of them.
TEST_F(WorldFrame, PauseAndPlayAreIdempotent) {
    world->pause();
    world->pause();
    EXPECT_TRUE(world->paused);
    world->play();
    EXPECT_FALSE(world->paused);
}

TEST_F(WorldFrame, SwitchingUnloadsTheOldLevelAndLoadsTheNewOne) {
    // Makes the starting level a real child, so the switch has something to remove from the
    // display list.
    world->addChild(level);
    level->_loaded = true;
    auto next = countingLevel(2, 2);
    util::log::Capture cap;
    EXPECT_EQ(world->set_level(next), next);
    EXPECT_EQ(level->unloads, 1);
    EXPECT_FALSE(world->contains(level));
    EXPECT_TRUE(world->contains(next));
    EXPECT_EQ(next->loads, 1);
    EXPECT_EQ(next->rebuilds, 1);
    // The new level was not marked loaded, so there was nothing to unload before its first load.
    EXPECT_EQ(next->unloads, 0);
    EXPECT_EQ(game::World::currentLevelId, 2);
    EXPECT_TRUE(cap.contains(std::string(30, '=')));
    EXPECT_TRUE(cap.contains("switching to new level:[Level 'L2' id:2]"));

    // Again to the same level: still marked loaded, so it is unloaded twice
    // (as the current level, then before loading afresh) and loaded again.
    next->_loaded = true;
    world->set_level(next);
    // The count rises by one only: CountingLevel's unload clears _loaded, so after the first
    // unload the level no longer passes as loaded.
    EXPECT_EQ(next->unloads, 1);
    EXPECT_EQ(next->loads, 2);
    EXPECT_TRUE(world->contains(next));
}

TEST_F(WorldFrame, ALevelThatIsNotAChildIsReported) {
    util::log::Capture cap;
    // The fixture's level was never added as a child, so the switch cannot remove it and logs that
    // instead of failing.
    world->set_level(countingLevel(2, 2));
    EXPECT_TRUE(cap.contains("Error: unable to remove level"));
}

// The world gives up its references to the level while that level's think is still running, so
// something must keep the level alive until the call returns. The expired weak pointer afterwards
// shows that this hold ends with the frame. The callback captures by reference and so does not
// keep the level alive itself.
TEST_F(WorldFrame, ALevelMaySwitchAwayFromInsideItsOwnFrame) {
    auto next = countingLevel(2, 2);
    world->addChild(level);
    level->onThink = [&] { world->set_level(next); };
    std::weak_ptr<CountingLevel> weak = level;
    level.reset();
    frameAt(40);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(world->currentLevel, next);
    EXPECT_EQ(next->loads, 1);
}

TEST_F(WorldFrame, SwitchingToNoLevelLeavesNone) {
    world->addChild(level);
    // Null is a valid argument: the old level is still unloaded, even though it was never marked
    // loaded, and the current id falls back to 0.
    world->set_level(nullptr);
    EXPECT_FALSE(world->currentLevel);
    EXPECT_EQ(game::World::currentLevelId, 0);
    EXPECT_EQ(level->unloads, 1);
}

TEST_F(WorldFrame, ALoadedLevelInEditModeEditsTheGameLayer) {
    BuilderState::mode = BuilderState::BUILD_MODE;
    // The fixture starts on layer 1, so the layer is moved away first; otherwise the check below
    // would pass without any change.
    Grid::set_editingLayer(0);
    auto next = countingLevel(2, 2);
    world->set_level(next);
    next->finishLoading();
    EXPECT_EQ(Grid::get_editingLayer(), 1);
    EXPECT_TRUE(world->initialLevelLoaded);
}

TEST_F(WorldFrame, DeletingFromTheListClosesTheGapInTheOrdinals) {
    for (int i = 1; i <= 4; ++i) world->levels.push_back(countingLevel(10 + i, i));
    // A copy of the pointer keeps the level alive after it leaves the list, so that it can be
    // passed in a second time.
    auto second = world->levels[1];
    util::log::Capture cap;
    // Levels 11 to 14 have ordinals 1 to 4. Removing the one at index 1 turns ordinals 3 and 4
    // into 2 and 3.
    world->deleteFromLevelsList(second);
    ASSERT_EQ(world->levels.size(), 3u);
    std::vector<int32_t> ordinals;
    for (const auto& l : world->levels) ordinals.push_back(l->ordinal);
    EXPECT_EQ(ordinals, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(cap.contains("Found level index:1"));

    world->deleteFromLevelsList(second);
    EXPECT_TRUE(cap.contains("Can't find level to delete:-1"));
    EXPECT_EQ(world->levels.size(), 3u);
}

// Level 12 is answered with success, so it leaves the list and the callback runs. Level 13 is
// answered with a 500, so it stays and the callback is not called.
TEST_F(WorldFrame, DeletingALevelOnTheBackEndDropsItOnlyOnSuccess) {
    BuilderState::bundled = false;
    for (int i = 1; i <= 3; ++i) world->levels.push_back(countingLevel(10 + i, i));
    http.reply("/api/level/12/delete", 200, "{}", "application/json");
    http.reply("/api/level/13/delete", 500, "no");
    int called = 0;
    world->deleteLevel(world->levels[1], [&] { ++called; });
    pumpUntil([&] { return called == 1; });
    EXPECT_EQ(world->levels.size(), 2u);

    // With level 12 gone, index 1 now holds level 13.
    auto last = world->levels[1];
    world->deleteLevel(last, [&] { ++called; });
    pumpUntil([&] { return http.requestCount() == 2; });
    // A request that has been counted may not have had its reply handled yet, so the test settles
    // before asserting that nothing changed.
    settle();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(world->levels.size(), 2u);
    auto requests = http.requests();
    EXPECT_EQ(requests[0].path, "/api/level/12/delete");
}

struct WorldView : WorldFixture {};

// The world is centred by half the spare space: (1200 - 960) / 2 = 120 and (800 - 640) / 2 = 80.
// ExpandView shifts the background back by the same amount, so that it starts at the stage corner;
// Letterbox leaves it at the world's own origin.
TEST_F(WorldView, AlignPlacesTheWorldAndTheBackgroundByScaleMode) {
    struct Case {
        int32_t stageW, stageH;
        ScaleMode mode;
        double worldX, worldY, bgX, bgY;
    };
    for (const Case& c : {Case{960, 640, ScaleMode::ExpandView, 0, 0, 0, 0},
                          Case{960, 640, ScaleMode::Letterbox, 0, 0, 0, 0},
                          Case{1200, 800, ScaleMode::ExpandView, 120, 80, -120, -80},
                          Case{1200, 800, ScaleMode::Letterbox, 120, 80, 0, 0}}) {
        BuilderState::WIDTH = c.stageW;
        BuilderState::HEIGHT = c.stageH;
        BuilderState::scaleMode = c.mode;
        auto level = countingLevel();
        level->bgLayer = std::make_shared<display::Sprite>();
        // An arbitrary start position, so that an expected 0 proves align placed the layer.
        level->bgLayer->set_x(33);
        world->currentLevel = level;
        // Written to the fields because the setters rebuild the background too, which would spoil
        // the count of one expected from align.
        world->_viewWidth = 960;
        world->_viewHeight = 640;
        world->align();
        EXPECT_EQ(world->get_x(), c.worldX);
        EXPECT_EQ(world->get_y(), c.worldY);
        EXPECT_EQ(level->bgLayer->get_x(), c.bgX);
        EXPECT_EQ(level->bgLayer->get_y(), c.bgY);
        EXPECT_EQ(world->get_originX(), static_cast<int32_t>(c.bgX));
        EXPECT_EQ(world->get_originY(), static_cast<int32_t>(c.bgY));
        EXPECT_EQ(level->rebuilds, 1);
    }
}

TEST_F(WorldView, WindowsAreCentredAndTheNotificationSitsInTheCorner) {
    BuilderState::WIDTH = 1000;
    BuilderState::HEIGHT = 600;
    world->align();
    EXPECT_EQ(world->get_originX(), 0);
    EXPECT_EQ(world->loadingWindow->get_x(), 400);
    EXPECT_EQ(world->loadingWindow->get_y(), 250);
    EXPECT_EQ(world->loadingWindow->get_title(), "Loading...");
    EXPECT_EQ(world->growl->get_x(), 1000 - world->growl->get_width() - 10);
    EXPECT_EQ(world->growl->get_y(), 600 - world->growl->get_height() - 10);
    EXPECT_FALSE(world->returnWindow->get_visible());
    world->removeLoadingWindow();
    EXPECT_FALSE(world->loadingWindow);
    // Aligning must also work once the loading window is gone.
    world->align();
}

TEST_F(WorldView, SettingTheViewSizeRebuildsTheLevelBackground) {
    // No level is set yet, so this call must get by without one and adds nothing to the count of
    // two below.
    world->set_viewWidth(640);
    auto level = countingLevel();
    world->currentLevel = level;
    world->set_viewHeight(480);
    world->set_viewWidth(800);
    EXPECT_EQ(level->rebuilds, 2);
    EXPECT_EQ(world->get_viewWidth(), 800);
    EXPECT_EQ(world->get_viewHeight(), 480);
}

// The hint is timed in events, not milliseconds: the clock stays put here. After 16 events at 0.9,
// each further one takes 0.02 off the alpha.
TEST_F(WorldView, TheReturnHintStaysThenFadesAndStops) {
    auto event = [this] {
        display::Event e(display::Event::ENTER_FRAME);
        world->dispatchEvent(e);
    };
    world->showReturnWindow();
    auto& window = *world->returnWindow;
    for (int i = 0; i < 16; ++i) event();
    EXPECT_TRUE(window.get_visible());
    EXPECT_DOUBLE_EQ(window.get_alpha(), 0.9);
    event();
    EXPECT_NEAR(window.get_alpha(), 0.88, 1e-9);
    // Leaves the fade partway, at about 0.78, so the restart has something to reset.
    for (int i = 0; i < 5; ++i) event();
    world->showReturnWindow();  // showing again starts over
    EXPECT_DOUBLE_EQ(window.get_alpha(), 0.9);
    EXPECT_EQ(world->returnWindowDelay, 16);
    int events = 0;
    // The bound ends the loop if the window never hides.
    while (window.get_visible() && events < 100) {
        event();
        ++events;
    }
    EXPECT_FALSE(window.get_visible());
    // After 41 steps the alpha is 0.9 - 41 * 0.02 = 0.08, so the window is hidden near 0.1 rather
    // than at zero. One event either way allows for floating-point rounding.
    EXPECT_NEAR(events, 16 + 41, 1);
}

}  // namespace
}  // namespace worldtest
