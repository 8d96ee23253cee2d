// The performance overlay in the running program: the mode switch shows and
// hides it, each level load rebuilds it, and the level's frames feed it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Builder.h"
#include "app/HudProbe.h"
#include "app/ProgramFixture.h"
#include "display/Sprite.h"
#include "display/BitmapTextField.h"
#include "game/Level.h"
#include "game/World.h"
#include "render/Profiler.h"

namespace {

using util::Profiler;

// Each test calls launch itself, so a test can still change the profiler's switch between SetUp
// and the start of the program.
class OverlayInProgram : public pebbletest::Program {
protected:
    void SetUp() override {
        // The profiler keeps its figures in statics, so counts from an earlier test in the same
        // process would otherwise carry over.
        Profiler::resetForTests();
        Profiler::enabled = true;
    }
    void TearDown() override {
        Profiler::resetForTests();
        pebbletest::Program::TearDown();
    }
};

// The overlay hides none of the packaged game's HUD: its labels and its bar
// stay clear of it, on the stage as drawn.
TEST_F(OverlayInProgram, LeavesThePackagedGamesHudInView) {
    launch();
    ASSERT_TRUE(playing());
    steps(2);
    auto p = Profiler::get_instance();
    ASSERT_TRUE(p->display);
    auto stage = app->get_stage();
    // Both sets of bounds are taken in stage coordinates, because the overlay and the HUD parts
    // may sit under different parents.
    auto overlay = p->display->getBounds(stage.get());
    int checked = 0;
    auto clear = [&](const std::shared_ptr<display::DisplayObject>& comp, const std::string& what) {
        // Null and hidden parts are passed over before the count, so checked holds real
        // comparisons only.
        if (!comp || !comp->get_visible()) return;
        ++checked;
        EXPECT_FALSE(overlay.intersects(comp->getBounds(stage.get()))) << what;
    };
    for (auto& l : pebbletest::hudNodes<logic::hud::Label>()) clear(l->comp, l->get_text());
    for (auto& b : pebbletest::hudNodes<logic::hud::Bar>()) clear(b->comp, "health bar");
    // Without this floor the test would pass with no HUD on screen, as nothing would have been
    // compared.
    EXPECT_GE(checked, 5);
}

TEST_F(OverlayInProgram, ShownWhilePlayingAndFedByTheLevel) {
    launch();
    ASSERT_TRUE(playing());
    steps(2);  // the atlas arrives
    auto p = Profiler::get_instance();
    auto world = game::World::get_instance();
    ASSERT_TRUE(p->visible);
    ASSERT_TRUE(p->display);
    EXPECT_EQ(p->display->get_parent(), world) << "drawn on the world's display";

    // Level frames are counted, and every 60th gathers the figures, which the
    // overlay shows at once.
    int gathered = 0;
    // The frame counter falls only when a gathering sets it back to 0, so a smaller value after a
    // step marks one. Two gatherings need at most 120 counted frames; the limit of 400 ends the
    // loop if none come.
    for (int i = 0; i < 400 && gathered < 2; ++i) {
        const int32_t before = Profiler::frame;
        steps(1);
        if (Profiler::frame < before) ++gathered;
    }
    EXPECT_EQ(gathered, 2);
    EXPECT_FALSE(Profiler::resultsReady) << "taken by the overlay";
    EXPECT_TRUE(p->visible);
    auto level = world->get_level();
    EXPECT_EQ(Profiler::smart, static_cast<int32_t>(level->smartObjects.size()));
    EXPECT_EQ(p->viewLabel->get_text(), "Smart Objects: " + std::to_string(Profiler::smart));
    EXPECT_GT(Profiler::entities, 0);
    EXPECT_EQ(p->entitiesLabel->get_text(), "Total Objects: " + std::to_string(Profiler::entities))
        << "the first gathering has been shown";
    // Only the caption is compared, since the time after it depends on the run.
    EXPECT_NE(p->physicsLabel->get_text().find("Physics: "), std::string::npos);

    // Into the editor the overlay goes away and its counts stop; back into play it returns.
    auto builder = Builder::instance.lock();
    ASSERT_TRUE(builder);
    builder->toggleMode();
    EXPECT_FALSE(p->visible);
    // Hiding detaches the display but keeps the object, so its parent can still be asked for here.
    EXPECT_EQ(p->display->get_parent(), nullptr);
    builder->toggleMode();
    EXPECT_TRUE(p->visible);
    EXPECT_EQ(p->display->get_parent(), world);
}

TEST_F(OverlayInProgram, LabelsDrawInThePackagedCaptionFont) {
    launch();
    ASSERT_TRUE(playing());
    steps(2);
    auto p = Profiler::get_instance();
    ASSERT_TRUE(p->visible);
    ASSERT_TRUE(p->entitiesLabel->get_font()) << "the theme's font came from the package";
    EXPECT_EQ(p->entitiesLabel->get_font()->data().face, "din_ui");
    // The caption has 13 characters besides spaces before its number, so more than ten tiles shows
    // that its glyphs were laid out.
    EXPECT_GT(p->entitiesLabel->get_tileCount(), 10);
    EXPECT_GT(p->fpsLabel->get_textWidth(), 0);
    EXPECT_EQ(requestsSent(), 0u);
    if (const char* dir = std::getenv("PEBBLE_SCREENSHOT_DIR")) app->frame().writePNG(std::string(dir) + "/overlay-in-game.png");
}

TEST_F(OverlayInProgram, EachLevelLoadStartsFreshFigures) {
    launch();
    ASSERT_TRUE(playing());
    steps(2);
    auto p = Profiler::get_instance();
    auto world = game::World::get_instance();
    ASSERT_GE(world->levels.size(), 2u);
    ASSERT_TRUE(p->display);
    auto before = p->display;
    // A running total and a finished row are planted by hand, so that the reload has something to
    // zero in both places.
    Profiler::behaviorStats["Timer"] = 0.5;
    Profiler::behaviorResults = {{"Timer", 3}};

    // Picks whichever of the first two levels is not the current one, so that a real change of
    // level takes place.
    auto next = world->levels[0] == world->get_level() ? world->levels[1] : world->levels[0];
    world->set_level(next);
    EXPECT_EQ(p->display, before) << "not rebuilt before the level has loaded";
    // Loading spreads over several steps; the limit keeps a level that never loads from hanging
    // the test.
    for (int i = 0; i < 300 && !next->get_loaded(); ++i) steps(1);
    ASSERT_TRUE(next->get_loaded());
    EXPECT_TRUE(p->visible);
    EXPECT_NE(p->display, before) << "rebuilt for the new level";
    EXPECT_EQ(before->get_parent(), nullptr) << "only one overlay at a time";
    EXPECT_EQ(p->display->get_parent(), world);
    // at() throws on a missing name, so this also proves that the entry was kept.
    EXPECT_EQ(Profiler::behaviorStats.at("Timer"), 0) << "the name stays, its figure is zeroed";
    EXPECT_EQ(Profiler::behaviorResults[0].time, 0);
}

TEST_F(OverlayInProgram, SwitchedOffTheOverlayNeverShows) {
    // Must come before launch, as SetUp has switched the profiler on.
    Profiler::enabled = false;
    launch();
    ASSERT_TRUE(playing());
    // Ninety steps go past the 60th frame, where a gathering would fall if frames were being
    // counted.
    steps(90);
    EXPECT_FALSE(Profiler::get_instance()->visible);
    EXPECT_EQ(Profiler::frame, 0);
    EXPECT_TRUE(Profiler::behaviorStats.empty());
    EXPECT_GT(Profiler::entities, 0) << "objects count themselves all the same";
}

}  // namespace
