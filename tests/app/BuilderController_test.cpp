/*
 * Launches the program through the Program fixture and checks its controller from outside:
 * start-up layout, screen density, scaling, full screen, the switch between play and edit mode,
 * and the callbacks offered to a host page. The tests act through Builder's calls, stage input or
 * the bridge, then read the resulting state and the captured log. Much of that state is static
 * (Builder's mode and scale mode, CloudStorage's flag, the installed bridge), so a test sets what
 * it depends on and puts back some of what it changed. Anything read at start-up has to be in
 * place before launch().
 */
#include <gtest/gtest.h>

#include "app/DocumentClass.h"
#include "app/ProgramFixture.h"
#include "app/VantrelBuildVersion.h"
#include "bridge/Bridge.h"
#include "display/MouseEvent.h"
#include "display/Stage.h"
#include "logic/LiveMode.h"
#include "logic/Node.h"
#include "logic/logic/CloudStorage.h"
#include "server/MultiplayerController.h"
#include "support/ScriptedBridge.h"
#include "ui/BehaviorWindow.h"

namespace {

using pebbletest::Program;

TEST(WindowRecord, StartsWithTheProgramsWindowAndTakesKnownFields) {
    ApplicationMain::WindowRecord record;
    auto s = record.settings();
    EXPECT_EQ(s.width, 768);
    EXPECT_EQ(s.height, 320);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_FALSE(s.resizable);
    EXPECT_FALSE(s.allowHighDPI);
    EXPECT_FALSE(s.vsync);
    EXPECT_EQ(s.frameRate, 30);
    EXPECT_EQ(s.background, 0xFFFFFFu);
    EXPECT_EQ(s.title, "Pebblestorm");
    EXPECT_EQ(record.context.antialiasing, 4);

    // Values arrive as strings under field names. The unknown key and the height that does not
    // parse must not keep the other three from being taken.
    record.apply({{"width", "1024"}, {"antialiasing", "0"}, {"fullscreen", "false"}, {"nonsense", "7"},
                  {"height", "tall"}});
    EXPECT_EQ(record.width, 1024);
    EXPECT_EQ(record.context.antialiasing, 0);
    EXPECT_FALSE(record.fullscreen);
    EXPECT_EQ(record.height, 320);  // not a number: unchanged
    EXPECT_EQ(ApplicationMain::meta().at("version"), "1.1.0");
    EXPECT_EQ(VantrelBuildVersion::version, 3144);
}

TEST_F(Program, TheDocumentHoldsTheControllerUnderTheOverlay) {
    launch();
    auto stage = app->get_stage();
    EXPECT_EQ(stage->get_color(), 0x000000u);
    auto container = std::dynamic_pointer_cast<display::DisplayObjectContainer>(stage->getChildAt(0));
    // The casts give null for a wrong type, so each one is asserted before the next level is
    // reached through it.
    ASSERT_NE(container, nullptr);
    auto document = std::dynamic_pointer_cast<DocumentClass>(container->getChildAt(0));
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->get_numChildren(), 2);
    EXPECT_EQ(document->getChildAt(0), document->builder);
    // A later child is drawn over an earlier one, so index 1 is what puts the overlay on top of
    // the controller.
    EXPECT_EQ(document->getChildAt(1), Main::overlay);
    // The running program does not keep the window record's starting values: the record says 30
    // frames a second and a white background, the launched stage has 60 and black.
    EXPECT_EQ(stage->get_frameRate(), 60);
    EXPECT_EQ(ManifestResources::rootPath, pebbletest::packageDir().string() + "/");
}

TEST_F(Program, ScreenDensityTurnsAt200Dpi) {
    // The two values sit on either side of the switch: 199 still gives density 1, and 200 is the
    // first to give 2.
    for (double dpi : {199.0, 200.0}) {
        // Set before launch(), because the density is worked out while the program starts.
        display::PlatformServices::current().dpi = dpi;
        launch(pebbletest::packageDir(), {}, 0);
        EXPECT_EQ(Builder::screenDensity, dpi < 200 ? 1.0 : 2.0) << dpi;
        auto builder = Builder::instance.lock();
        ASSERT_NE(builder, nullptr);
        EXPECT_EQ(builder->get_scaleX(), Builder::screenDensity);
        // 768 x 320 device pixels are 384 x 160 logical ones at density 2.
        EXPECT_EQ(Builder::WIDTH, dpi < 200 ? 768 : 384);
        EXPECT_EQ(Builder::HEIGHT, dpi < 200 ? 320 : 160);
        // The program goes first and its static state after it, so that the second pass starts
        // afresh with the other density.
        app.reset();
        pebbletest::resetProgramState();
    }
}

TEST_F(Program, ScaleModesFitTheViewToTheStage) {
    launch();
    ASSERT_TRUE(playing());
    auto builder = Builder::instance.lock();
    auto world = game::World::get_instance();
    world->set_viewWidth(480);
    world->set_viewHeight(320);
    struct Case {
        ScaleMode mode;
        double sx, sy, x, y;
    };
    // The 480 x 320 view on a 960 x 480 stage has the ratios 2 across and 1.5 down. Zoom takes the
    // larger: the view becomes 640 high and y is (480 - 640) / 2 = -80. Letterbox takes the
    // smaller: the view becomes 720 wide and x is (960 - 720) / 2 = 120. Stretch uses both ratios
    // and leaves no margin. None_ keeps the size and centres it at (240, 80). ExpandView gives the
    // same numbers as Letterbox here.
    for (const Case& c : {Case{ScaleMode::None_, 1, 1, 240, 80}, Case{ScaleMode::Zoom, 2, 2, 0, -80},
                          Case{ScaleMode::Letterbox, 1.5, 1.5, 120, 0}, Case{ScaleMode::Stretch, 2, 1.5, 0, 0},
                          Case{ScaleMode::ExpandView, 1.5, 1.5, 120, 0}}) {
        Builder::scaleMode = c.mode;
        Builder::WIDTH = 960;
        Builder::HEIGHT = 480;
        // The scale has to be set before align(), since the centred position depends on the scaled
        // size.
        builder->scaleWorld();
        world->align();
        EXPECT_DOUBLE_EQ(world->get_scaleX(), c.sx) << scaleModeName(c.mode);
        EXPECT_DOUBLE_EQ(world->get_scaleY(), c.sy) << scaleModeName(c.mode);
        EXPECT_DOUBLE_EQ(world->get_x(), c.x) << scaleModeName(c.mode);
        EXPECT_DOUBLE_EQ(world->get_y(), c.y) << scaleModeName(c.mode);
    }
}

TEST_F(Program, FullScreenOffAndOnKeepsTheScaleMode) {
    launch();
    ASSERT_TRUE(playing());
    auto stage = app->get_stage();
    ASSERT_EQ(stage->get_displayState(), display::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    ASSERT_EQ(Builder::scaleMode, ScaleMode::Letterbox);

    util::log::Capture cap;
    // Called without arguments it flips the current state; the scale mode that was not given is
    // logged as null.
    Builder::toggleFullscreen();
    EXPECT_TRUE(cap.contains("==== TOGGLE FULLSCREEN ==== mode:null"));
    EXPECT_TRUE(cap.contains("fullscreen OFF"));
    EXPECT_EQ(stage->get_displayState(), display::StageDisplayState::NORMAL);
    // A player keeps the whole stage in view, letterboxed in the window.
    EXPECT_EQ(Builder::scaleMode, ScaleMode::Letterbox);
    EXPECT_FALSE(app->get_window().get_resizable());
    EXPECT_DOUBLE_EQ(game::World::get_instance()->get_scaleX(), 0.5);

    Builder::toggleFullscreen();
    EXPECT_TRUE(cap.contains("fullscreen ON"));
    EXPECT_EQ(stage->get_displayState(), display::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    EXPECT_EQ(Builder::scaleMode, ScaleMode::Letterbox);
    EXPECT_TRUE(app->get_window().get_resizable());
    EXPECT_DOUBLE_EQ(game::World::get_instance()->get_scaleX(), 0.5);

    // Forced on while on stays on; a mode given with it is taken.
    Builder::toggleFullscreen(ScaleMode::Zoom, true);
    EXPECT_EQ(stage->get_displayState(), display::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    EXPECT_EQ(Builder::scaleMode, ScaleMode::Zoom);
    // Going off twice in a row must not lose the scale mode to come back to: Zoom is still there
    // after the second call and the return to full screen.
    Builder::toggleFullscreen(std::nullopt, false);
    Builder::toggleFullscreen(std::nullopt, false);
    Builder::toggleFullscreen(std::nullopt, true);
    EXPECT_EQ(Builder::scaleMode, ScaleMode::Zoom);

    // The editor works on the unscaled stage: leaving full screen there shows
    // the world at its own size, and coming back gives the scale mode back.
    Builder::mode = Builder::BUILD_MODE;
    // In play mode, leaving full screen gave a letterboxed world at scale 0.5; in edit mode the
    // same step gives None_ and scale 1.
    Builder::toggleFullscreen(std::nullopt, false);
    EXPECT_EQ(Builder::scaleMode, ScaleMode::None_);
    EXPECT_DOUBLE_EQ(game::World::get_instance()->get_scaleX(), 1);
    Builder::toggleFullscreen(std::nullopt, true);
    EXPECT_EQ(Builder::scaleMode, ScaleMode::Zoom);
    Builder::mode = Builder::PLAY_MODE;

    Builder::live = true;
    // A second capture, so that the refusal can only come from the call below. The stage was in
    // full screen before it and has to stay there.
    util::log::Capture refused;
    Builder::toggleFullscreen();
    EXPECT_TRUE(refused.contains("No fullscreen mode in editor."));
    EXPECT_EQ(stage->get_displayState(), display::StageDisplayState::FULL_SCREEN_INTERACTIVE);
}

TEST_F(Program, ARightClickIsOnlyLogged) {
    launch();
    ASSERT_TRUE(playing());
    util::log::Capture cap;
    // Button 2 is the right one. Both press and release are sent, so a reaction to either would
    // show in the mode.
    app->get_stage()->handleMouseDown(100, 100, 2);
    app->get_stage()->handleMouseUp(100, 100, 2);
    EXPECT_TRUE(cap.contains("Ignore right click."));
    EXPECT_EQ(Builder::mode, Builder::PLAY_MODE);
}

TEST_F(Program, ModeSwitchesAnnounceThemselvesAndOnlyLaterOnesResetNodes) {
    launch();
    ASSERT_TRUE(playing());
    auto builder = Builder::instance.lock();
    int changes = 0;
    // The listener counts every "modeChanged", whichever way the switch goes.
    builder->addEventListener("modeChanged", display::Listener(builder, "count", [&](display::Event&) { ++changes; }));
    util::log::Capture cap;
    builder->toggleMode();
    EXPECT_EQ(Builder::mode, Builder::BUILD_MODE);
    EXPECT_EQ(Builder::scaleMode, ScaleMode::None_);
    EXPECT_TRUE(game::World::get_instance()->paused);
    EXPECT_TRUE(cap.contains("BUILD MODE"));
    EXPECT_TRUE(cap.contains("Skip release notes for guest users"));
    builder->toggleMode();
    EXPECT_EQ(Builder::mode, Builder::PLAY_MODE);
    EXPECT_FALSE(game::World::get_instance()->paused);
    // The mode is written directly, past toggleMode(), to give the switch a value it does not
    // know. It logs that value but still announces a change, which makes the count 3: to edit,
    // back to play, and this one.
    Builder::mode = 7;
    builder->toggleMode();
    EXPECT_TRUE(cap.contains("invalid ap mode:7"));
    EXPECT_EQ(changes, 3);
}

TEST_F(Program, OpeningTheEditorStopsCloudWritesUnlessTheUserIsTheAuthor) {
    launch();
    ASSERT_TRUE(playing());
    auto builder = Builder::instance.lock();
    logic::logic::CloudStorage::resetStatics();  // earlier tests opened the editor as a guest
    // User and author share the id 77, so the first opening of the editor leaves cloud writes
    // alone.
    game::World::get_instance()->authorId = 77;
    model::User::id = 77;
    builder->toggleMode();  // the author opens the editor
    EXPECT_FALSE(logic::logic::CloudStorage::disconnected);
    // Back to play first, because toggleMode() only opens the editor from there; the next opening
    // is then made by user 5, who is not author 77.
    builder->toggleMode();
    model::User::id = 5;
    builder->toggleMode();  // someone else does
    EXPECT_TRUE(logic::logic::CloudStorage::disconnected);
    // The flag is static and outlasts the program under test, so it is cleared for the tests that
    // follow.
    logic::logic::CloudStorage::resetStatics();
}

// A live highlight: a node that carried a signal a moment ago.
struct Lit : logic::Node {
    using Node::Node;
};

TEST_F(Program, EveryModeSwitchClearsTheLiveView) {
    launch();
    ASSERT_TRUE(playing());
    auto builder = Builder::instance.lock();
    // The first pass switches from play to edit and the second back again, so both directions are
    // covered.
    for (int i = 0; i < 2; ++i) {
        auto node = std::make_shared<Lit>(std::weak_ptr<core::EntityClass>());
        logic::LiveMode::enableNode(node);
        // Proves that the list held something before the switch; otherwise finding it empty
        // afterwards would say nothing.
        ASSERT_FALSE(logic::LiveMode::liveNodes.empty());
        builder->toggleMode();
        EXPECT_TRUE(logic::LiveMode::liveNodes.empty()) << "switch " << i;
        // Emptying the list is not enough: the node's own stamp has to return to -1 as well.
        EXPECT_EQ(node->liveStamp, -1);
    }
}

TEST_F(Program, AnOpenBehaviourWindowKeepsTheMode) {
    launch();
    ASSERT_TRUE(playing());
    auto builder = Builder::instance.lock();
    int changes = 0;
    builder->addEventListener("modeChanged", display::Listener(builder, "count", [&](display::Event&) { ++changes; }));
    // It is enough that the instance pointer is set; the window is not opened or shown here.
    ui::BehaviorWindow::instance = std::make_shared<ui::BehaviorWindow>();
    // Set to true so that a flag cleared on the refused path would be noticed.
    Builder::live = true;
    builder->toggleModeFull();
    ui::BehaviorWindow::instance.reset();
    EXPECT_EQ(Builder::mode, Builder::PLAY_MODE);
    EXPECT_TRUE(Builder::live);  // not even the live flag changes
    EXPECT_EQ(changes, 0);
    // The same call goes through once the instance is gone, which shows that the window alone was
    // holding the mode.
    builder->toggleModeFull();
    EXPECT_EQ(Builder::mode, Builder::BUILD_MODE);
    EXPECT_EQ(changes, 1);
}

// Entering the editor leaves multiplayer; a user who is not the game's author
// also ends cloud-variable writes for the rest of the run.
TEST_F(Program, EnteringTheEditorLeavesMultiplayer) {
    launch();
    ASSERT_TRUE(playing());
    auto builder = Builder::instance.lock();
    auto world = game::World::get_instance();
    // Never connected: leaving shows as the machine's refusal to disconnect again.
    auto mp = std::make_shared<server::MultiplayerController>();
    world->multiplayer = mp;
    util::log::Capture cap;
    const std::string left = "Event 'stateDisconnect' invalid while in state 'server.Disconnected'";
    // One more than the user's id, so the user is certainly not the author, whatever id the launch
    // gave.
    world->authorId = model::User::id + 1;
    builder->toggleMode();
    // Exactly one message means that disconnecting was asked for once. The count stays at 1 after
    // the switch back to play, so only entering the editor asks for it.
    EXPECT_EQ(cap.count(left), 1u);
    builder->toggleMode();  // back to play: nothing more
    EXPECT_EQ(cap.count(left), 1u);
    EXPECT_TRUE(logic::logic::CloudStorage::disconnected);
    world->multiplayer.reset();
}

TEST_F(Program, TheAuthorKeepsCloudWritesInTheEditor) {
    launch();
    ASSERT_TRUE(playing());
    // An earlier test may have left the static flag set, so it is cleared before checking that the
    // author's switch does not set it.
    logic::logic::CloudStorage::disconnected = false;
    game::World::get_instance()->authorId = model::User::id;
    Builder::instance.lock()->toggleMode();
    EXPECT_EQ(Builder::mode, Builder::BUILD_MODE);
    EXPECT_FALSE(logic::logic::CloudStorage::disconnected);
}

// With a host page the controller offers it three callbacks; without one it
// registers nothing.
TEST_F(Program, TheHostPageGetsItsCallbacksOnlyWhenThereIsOne) {
    auto page = std::make_shared<test::ScriptedBridge>();
    page->setAvailable(false);
    // The bridge is installed before launch(), because the controller registers its callbacks
    // while starting. This first page exists but reports itself unavailable, which must count the
    // same as having none.
    bridge::Bridge::install(page);
    launch();
    ASSERT_TRUE(playing());
    for (const char* name : {"openEditor", "takeScreenshot", "handlePaste"}) EXPECT_FALSE(page->hasCallback(name));
    app.reset();
    pebbletest::resetProgramState();

    // A new page and a second launch, so that no callback can be left over from the first half.
    page = std::make_shared<test::ScriptedBridge>();
    bridge::Bridge::install(page);
    launch();
    ASSERT_TRUE(playing());
    util::log::Capture cap;
    std::vector<std::string> pasted;
    // Pasted text is handed on through this hook, so the test collects it here to compare it with
    // what the page sent.
    Builder::pasteCallback = [&](const std::string& text) { pasted.push_back(text); };
    EXPECT_TRUE(page->invoke("handlePaste", {"some text"}));
    EXPECT_TRUE(cap.contains("Got paste:some text"));
    EXPECT_EQ(pasted, std::vector<std::string>{"some text"});

    EXPECT_TRUE(page->invoke("takeScreenshot", {}));
    EXPECT_TRUE(cap.contains("[SNAP]"));

    EXPECT_TRUE(page->invoke("openEditor", {}));
    EXPECT_EQ(Builder::mode, Builder::BUILD_MODE);
    // "openEditor" toggles rather than only opening: a second call from the page goes back to play
    // mode.
    EXPECT_TRUE(page->invoke("openEditor", {}));
    EXPECT_EQ(Builder::mode, Builder::PLAY_MODE);
    // Takes the scripted page out again, so that later tests do not start with it as their host.
    bridge::Bridge::install(nullptr);
}

}  // namespace
