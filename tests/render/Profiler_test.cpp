/*
 * Checks the profiler's bookkeeping and its overlay without starting the program. Timed spans add
 * up in static totals, think counts level frames, and the 60th frame turns the totals into rounded
 * milliseconds per frame and raises resultsReady. The overlay's own frame event then takes those
 * results into its labels and lowers the flag. The clock is manual and moves only when a test
 * advances it, so the expected times are exact. Tests of the overlay must supply a parent and an
 * atlas before calling show.
 */
#include "render/Profiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "RenderFixture.h"
#include "display/Event.h"
#include "display/MouseEvent.h"
#include "display/Stage.h"
#include "display/Surface.h"
#include "display/BitmapData.h"
#include "display/BitmapFont.h"
#include "display/BitmapTextField.h"
#include "logic/Node.h"
#include "display/Tile.h"
#include "widgets/BitmapLabel.h"
#include "ui/Spinner.h"
#include "util/Log.h"
#include "widgets/Style.h"

namespace rendertest {
namespace {

using util::Profiler;

// Tests of the accounting alone; no overlay is built here.
class ProfilerTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // Has to follow the base SetUp, which resets the profiler.
        Profiler::enabled = true;
    }
    // `ms` of one node's work inside one open profile.
    static void work(const std::string& name, int64_t ms) {
        // The clock moves only between start and end, so the name is credited with exactly ms.
        // Zero is allowed and still leaves an entry, as the Idle case shows.
        Profiler::startBehavior(name);
        display::Clock::advance(ms);
        Profiler::endBehavior(name);
    }
    // One think stands for one level frame. While the profiler is enabled, the 60th call gathers
    // and puts the counter back to 0.
    static void gatherAfter(int frames) {
        for (int i = 0; i < frames; ++i) Profiler::think();
    }
};

TEST_F(ProfilerTest, GatheringAveragesPerLevelFrame) {
    // A row is the total divided by 60 and rounded to hundredths: 31 ms gives 0.5167, shown as
    // 0.52. Rows run from the largest time down, so A with 3 ms comes after B and C.
    struct Case {
        std::vector<std::pair<std::string, int64_t>> work;  // total ms over the 60 frames
        std::vector<std::pair<std::string, double>> rows;
        double total;
    } cases[] = {
        {{{"Timer", 1}}, {{"Timer", 0.02}}, 0.02},
        {{{"Idle", 0}}, {{"Idle", 0}}, 0},
        {{{"A", 3}, {"B", 300}, {"C", 31}}, {{"B", 5}, {"C", 0.52}, {"A", 0.05}}, 5.57},
        {{{"Half", 9}}, {{"Half", 0.15}}, 0.15},  // 0.15 exactly: rounded half up
    };
    for (const auto& c : cases) {
        // The cases share static totals, so each one starts from a reset, with the switch set
        // again after it.
        Profiler::resetForTests();
        Profiler::enabled = true;
        for (const auto& [name, ms] : c.work) work(name, ms);
        // One frame short of a gathering: nothing may be published yet.
        gatherAfter(59);
        EXPECT_FALSE(Profiler::resultsReady);
        EXPECT_TRUE(Profiler::behaviorResults.empty());
        Profiler::think();
        ASSERT_TRUE(Profiler::resultsReady);
        // An assertion that stops the test, because the loop below indexes the rows by the
        // expected count.
        ASSERT_EQ(Profiler::behaviorResults.size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(Profiler::behaviorResults[i].name, c.rows[i].first);
            EXPECT_DOUBLE_EQ(Profiler::behaviorResults[i].time, c.rows[i].second);
        }
        EXPECT_DOUBLE_EQ(Profiler::behaviorsTotal, c.total);
        EXPECT_EQ(Profiler::frame, 0);
        // Gathering zeroes the totals but keeps the names, so the next 60 frames start from
        // nothing.
        for (const auto& [name, seconds] : Profiler::behaviorStats) EXPECT_EQ(seconds, 0) << name;
    }
}

TEST_F(ProfilerTest, OnlyTheTenLargestAreListedButAllAreSummed) {
    for (int i = 1; i <= 12; ++i) work("N" + std::to_string(i), i * 6);  // 0.1 ms per frame each step
    // Called directly, with no frames counted: the divisor is a fixed 60, so N12 with 72 ms
    // becomes 1.2.
    Profiler::gatherResults();
    ASSERT_EQ(Profiler::behaviorResults.size(), 10u);
    EXPECT_EQ(Profiler::behaviorResults[0].name, "N12");
    // N3 is the tenth largest; N2 and N1 fall off the list but still count in the total.
    EXPECT_EQ(Profiler::behaviorResults[9].name, "N3");
    EXPECT_DOUBLE_EQ(Profiler::behaviorsTotal, 7.8);  // 0.1 x (1 + ... + 12)

    // A later gathering with fewer names overwrites the front; the list is not shortened.
    Profiler::behaviorStats.clear();
    work("Only", 60);
    Profiler::gatherResults();
    ASSERT_EQ(Profiler::behaviorResults.size(), 10u);
    EXPECT_EQ(Profiler::behaviorResults[0].name, "Only");
    // Left from the first gathering, where N11 was second. Only as many rows as there are names
    // get rewritten, so the length of the list does not tell how many rows are current.
    EXPECT_EQ(Profiler::behaviorResults[1].name, "N11");
}

TEST_F(ProfilerTest, PhysicsTime) {
    // Physics spans add up like behaviour times: 7 + 2 = 9 ms over 60 frames is 0.15.
    Profiler::startPhysics();
    display::Clock::advance(7);
    Profiler::endPhysics();
    Profiler::startPhysics();
    display::Clock::advance(2);
    Profiler::endPhysics();
    Profiler::gatherResults();
    EXPECT_DOUBLE_EQ(Profiler::physicsResults, 0.15);
    EXPECT_EQ(Profiler::physicsElapsed, 0);
}

TEST_F(ProfilerTest, ProfileProtocol) {
    util::log::Capture cap;
    // A second start of the open name keeps the first start time.
    Profiler::startBehavior("Timer");
    display::Clock::advance(3);
    Profiler::startBehavior("Timer");
    display::Clock::advance(2);
    Profiler::endBehavior("Timer");
    // 3 + 2 = 5 ms counted from the first start; a restarted clock would give 0.002. Totals are
    // held in seconds, while the gathered rows are in milliseconds.
    EXPECT_DOUBLE_EQ(Profiler::behaviorStats["Timer"], 0.005);
    EXPECT_TRUE(cap.lines().empty());

    // Ending with none open: silent.
    Profiler::endBehavior("Timer");
    EXPECT_TRUE(cap.lines().empty());

    // Ending under another name drops the open profile.
    Profiler::startBehavior("Gate");
    display::Clock::advance(4);
    Profiler::endBehavior("Value");
    EXPECT_TRUE(cap.contains("Error! ending the wrong profile: Value vs Gate"));
    // count is used because operator[] would create the very entry whose absence is being checked.
    EXPECT_FALSE(Profiler::behaviorStats.count("Gate"));
    // The mismatch also closes the open profile, so the next start finds nothing open and gives no
    // error.
    EXPECT_FALSE(Profiler::profiling());

    // Starting while another is open drops the earlier one.
    Profiler::startBehavior("Gate");
    display::Clock::advance(4);
    Profiler::startBehavior("Value");
    display::Clock::advance(1);
    Profiler::endBehavior("Value");
    EXPECT_TRUE(cap.contains("Error! started new profile 'Value' before completing previous: Gate"));
    // Only the 1 ms after the second start is credited; the 4 ms spent under Gate are lost with
    // it.
    EXPECT_DOUBLE_EQ(Profiler::behaviorStats["Value"], 0.001);
    EXPECT_FALSE(Profiler::behaviorStats.count("Gate"));
}

TEST_F(ProfilerTest, DisabledAccountingFreezesAllButTheObjectCount) {
    // Some time and one frame are recorded first, so that the frozen values differ from a fresh
    // start.
    work("Timer", 5);
    Profiler::think();
    Profiler::enabled = false;
    Profiler::startBehavior("Timer");
    display::Clock::advance(5);
    Profiler::endBehavior("Timer");
    Profiler::startPhysics();
    Profiler::endPhysics();
    // Enough calls to pass a gathering if frames still counted; the counter must stay at 1.
    gatherAfter(100);
    EXPECT_EQ(Profiler::frame, 1);
    EXPECT_DOUBLE_EQ(Profiler::behaviorStats["Timer"], 0.005);
    EXPECT_FALSE(Profiler::resultsReady);

    const int before = Profiler::entities;
    auto cls = makeClass(1);
    (void)place(cls);
    EXPECT_EQ(Profiler::entities, before + 1) << "placed objects count themselves";
}

TEST_F(ProfilerTest, NodeEvaluationIsTheOverlaysCount) {
    auto node = std::make_shared<logic::Node>();
    node->name = "Timer";
    // A node's timing is opened by evaluate and closed by endProfile; the clock is advanced in
    // between to stand for the node's work.
    auto run = [&](int64_t ms) {
        node->evaluate(nullptr, 0, 1.0, std::nullopt);  // the base evaluation opens the profile
        display::Clock::advance(ms);
        node->endProfile();
    };
    run(6);
    EXPECT_DOUBLE_EQ(logic::Node::behaviorStats.at("Timer"), 0.006);
    // One map under two names, not a copy: nodes add to it, and a gathering reads and zeroes it in
    // place.
    EXPECT_EQ(&Profiler::behaviorStats, &logic::Node::behaviorStats);
    gatherAfter(60);
    ASSERT_EQ(Profiler::behaviorResults.size(), 1u);
    EXPECT_DOUBLE_EQ(Profiler::behaviorResults[0].time, 0.1);
    EXPECT_EQ(logic::Node::behaviorStats.at("Timer"), 0) << "gathering zeroes the node's figure";

    // Switched off through the overlay's flag, nodes stop counting.
    Profiler::enabled = false;
    // Setting the profiler's switch is enough to stop the nodes; there is no second flag to keep
    // in step.
    EXPECT_FALSE(logic::Node::timingEnabled);
    run(6);
    EXPECT_EQ(logic::Node::behaviorStats.at("Timer"), 0);
    EXPECT_FALSE(Profiler::profiling());
}

TEST_F(ProfilerTest, MarkEndLogsMilliseconds) {
    util::log::Capture cap;
    // The caller holds the start time and hands it back to markEnd, so a mark needs no open
    // profile.
    double mark = Profiler::markStart();
    display::Clock::advance(12);
    Profiler::markEnd("merged collisions", mark);
    EXPECT_TRUE(cap.contains("merged collisions in 12ms"));
}

// An atlas with each region in its own colour.
std::shared_ptr<display::BitmapData> testAtlas() {
    // Starts fully transparent, and the filled rectangles do not overlap, so each region keeps one
    // plain colour.
    auto atlas = std::make_shared<display::BitmapData>(300, 150, true, 0);
    atlas->fillRect({0, 0, 286, 52}, 0xFF2050A0);
    atlas->fillRect({0, 52, 114, 48}, 0xFFA0A0A0);
    atlas->fillRect({0, 100, 212, 24}, 0xFF406040);
    atlas->fillRect({0, 124, 24, 24}, 0xFFFFFFFF);
    atlas->fillRect({24, 124, 24, 24}, 0xFFC0C0C0);
    atlas->fillRect({212, 52, 20, 22}, 0xFFFF0000);
    return atlas;
}

// Adds what the overlay needs in order to show itself: a plain sprite to hang on and an atlas made
// in memory.
class OverlayTest : public ProfilerTest {
protected:
    void SetUp() override {
        ProfilerTest::SetUp();
        parent = std::make_shared<display::Sprite>();
        // Set after the base SetUp so that its reset comes first. The lambda reads parent when
        // called, so it follows the fixture's member.
        Profiler::parentProvider = [this] { return parent; };
        Profiler::atlasProvider = [this] {
            // Counting the calls lets a test tell a second load from the reuse of an atlas already
            // held.
            ++atlasLoads;
            return testAtlas();
        };
    }
    // Sends the frame event straight to the overlay's display, as no stage is running here. This
    // is the step that takes gathered results and measures the frame rate. Call show first, since
    // the display is used unchecked.
    void frame() {
        display::Event ev(display::Event::ENTER_FRAME);
        Profiler::get_instance()->display->dispatchEvent(ev);
    }
    std::shared_ptr<display::Sprite> parent;
    int atlasLoads = 0;
};

TEST_F(OverlayTest, ShowBuildsOnceAndHideRemoves) {
    auto p = Profiler::get_instance();
    p->show();
    p->show();
    EXPECT_EQ(atlasLoads, 1);
    ASSERT_TRUE(p->visible);
    // The second show must add nothing: one child and one atlas load.
    EXPECT_EQ(parent->get_numChildren(), 1);
    // The label starts at 60, before any rate has been measured.
    EXPECT_EQ(p->fpsLabel->get_text(), "60");
    p->hide();
    p->hide();
    EXPECT_FALSE(p->visible);
    EXPECT_EQ(parent->get_numChildren(), 0);
    p->show();
    EXPECT_EQ(atlasLoads, 1) << "rebuilt from the atlas already loaded";
    EXPECT_EQ(parent->get_numChildren(), 1);
}

TEST_F(OverlayTest, RowsShowTheGatheredResults) {
    auto p = Profiler::get_instance();
    p->show();
    work("Slow", 360);       // 6 ms per frame: danger, icon
    work("Edge", 300);       // exactly 5: warning, no icon
    work("Mid", 150);        // exactly 2.5: OK
    work("Zero", 0);         // 0: empty row
    Profiler::smart = 4;
    Profiler::entities = 9;
    Profiler::startPhysics();
    display::Clock::advance(30);
    Profiler::endPhysics();
    // Sixty frames do the gathering, but the labels change only with the overlay's own frame event
    // after it.
    gatherAfter(60);
    frame();
    EXPECT_FALSE(Profiler::resultsReady);
    EXPECT_EQ(p->behaviorLabels[0]->get_text(), "Slow 6 ms");
    // Danger starts above 5 ms and warning above 2.5 ms; a time exactly on a limit takes the
    // milder colour. The icon goes with danger alone.
    EXPECT_EQ(p->behaviorLabels[0]->get_textColor(), Profiler::COLOR_DANGER);
    EXPECT_TRUE(p->bangs[0]->visible);
    EXPECT_EQ(p->behaviorLabels[1]->get_text(), "Edge 5 ms");
    EXPECT_EQ(p->behaviorLabels[1]->get_textColor(), Profiler::COLOR_WARN);
    EXPECT_FALSE(p->bangs[1]->visible);
    EXPECT_EQ(p->behaviorLabels[2]->get_textColor(), Profiler::COLOR_OK);
    EXPECT_EQ(p->behaviorLabels[3]->get_text(), "");
    EXPECT_TRUE(p->behaviorTile->visible);
    EXPECT_EQ(p->entitiesLabel->get_text(), "Total Objects: 9");
    EXPECT_EQ(p->physicsLabel->get_text(), "Physics: 0.5 ms");
    // 6 + 5 + 2.5 + 0 = 13.5.
    EXPECT_EQ(p->behaviorTotalLabel->get_text(), "Behaviors: 13.5 ms");
    EXPECT_EQ(p->viewLabel->get_text(), "Smart Objects: 4");

    auto stage = display::Stage::create(320, 320, 0x406080);
    stage->addChild(parent);
    display::Surface shot(320, 320);
    stage->render(shot);
    if (const char* dir = std::getenv("PEBBLE_SCREENSHOT_DIR")) shot.writePNG(std::string(dir) + "/profiler.png");
    EXPECT_NE(shot.getPixel32(20, 20), 0xFF406080u) << "the header covers the corner";
    // A point away from the overlay still has the stage's background, so the panel does not spread
    // over the whole stage.
    EXPECT_EQ(shot.getPixel32(300, 300), 0xFF406080u);
    // The first row's bar: 118 pixels long at y = topLine + 158.
    EXPECT_NE(shot.getPixel32(14 + 100, 64 + 158), shot.getPixel32(14 + 100, 64 + 168));
}

TEST_F(OverlayTest, MinimizeKeepsResultsForLater) {
    auto p = Profiler::get_instance();
    p->show();
    util::log::Capture cap;
    auto click = [&] {
        display::MouseEvent ev(display::MouseEvent::CLICK);
        p->toggle->dispatchEvent(ev);
    };
    click();
    EXPECT_TRUE(p->minimized);
    EXPECT_TRUE(p->plus->visible);
    EXPECT_FALSE(p->minus->visible);
    EXPECT_TRUE(cap.contains("Profiler Toggle - minimized: true"));
    work("Timer", 60);
    // Gathering goes on while the overlay is minimized; only the taking of the results waits.
    gatherAfter(60);
    frame();
    EXPECT_TRUE(Profiler::resultsReady) << "not taken while minimized";
    EXPECT_EQ(p->behaviorLabels[0]->get_text(), "");
    click();
    EXPECT_TRUE(cap.contains("Profiler Toggle - minimized: false"));
    // The results kept since the gathering are taken on the first frame after the overlay is
    // opened again.
    frame();
    EXPECT_EQ(p->behaviorLabels[0]->get_text(), "Timer 1 ms");

    // show() always starts maximized, with the row times zeroed.
    click();
    p->hide();
    p->show();
    EXPECT_FALSE(p->minimized);
    // The row itself stays in the list, so index 0 is still valid after show has zeroed its time.
    EXPECT_EQ(Profiler::behaviorResults[0].time, 0);
}

TEST_F(OverlayTest, FramesPerSecond) {
    auto p = Profiler::get_instance();
    p->show();
    // 30 x 33 = 990 ms, just under the second after which the rate is worked out.
    for (int i = 0; i < 30; ++i) {
        display::Clock::advance(33);
        frame();
    }
    EXPECT_EQ(p->fpsLabel->get_text(), "60") << "not a second yet";
    display::Clock::advance(20);  // 1010 ms since the overlay was made
    frame();
    // This was the 31st frame event, in 1010 ms: about 30.7 a second, shown as 31.
    EXPECT_EQ(p->fps, 31);
    EXPECT_EQ(p->fpsLabel->get_text(), "31");
}

// A font whose every printable character is a solid 8 x 10 block, advance 10.
std::shared_ptr<display::BitmapFont> overlayBlockFont() {
    // A font already registered under this face is reused, so repeated calls do not build a second
    // one.
    if (auto f = display::BitmapFont::find("overlayblocks")) return f;
    // Solid white, so a drawn glyph shows exactly the label's own colour and can be compared by
    // pixel.
    auto sheet = std::make_shared<display::BitmapData>(8, 10, true, 0xFFFFFFFF);
    std::string xml = R"(<font><info face="overlayblocks" size="10" bold="0" italic="0"/><common lineHeight="10"/><chars>)";
    // Codes 33 to 126, all cut from the same block of the sheet.
    for (int c = 33; c < 127; ++c)
        xml += "<char id=\"" + std::to_string(c) + R"(" x="0" y="0" width="8" height="10" xadvance="10"/>)";
    // The space draws nothing but still advances by 10, which keeps the glyphs after it in place.
    xml += R"(<char id="32" x="0" y="0" width="0" height="0" xadvance="10"/></chars></font>)";
    std::string error;
    return display::BitmapFont::create(sheet, xml, error);
}

TEST_F(OverlayTest, LabelsAreBitmapFontTextAndTheRingHasThreeArcs) {
    auto font = overlayBlockFont();
    ASSERT_TRUE(font);
    // Must be in the cache before show, because the labels are given their font as they are built.
    ui::BitmapLabel::fontCache[widgets::Style::BITMAP_FONT] = font;
    auto p = Profiler::get_instance();
    p->show();
    ASSERT_TRUE(p->spinner);
    EXPECT_EQ(p->spinner->colors,
              (std::vector<uint32_t>{Profiler::COLOR_PHYSICS, Profiler::COLOR_BEHAVIORS, Profiler::COLOR_FPS}));
    EXPECT_EQ(p->entitiesLabel->get_font(), font);
    EXPECT_EQ(p->entitiesLabel->get_tilemap(), p->physicsLabel->get_tilemap()) << "one map for every label";
    // "60" at glyph scale 0.5 is 10 pixels wide, centred on x 32.
    EXPECT_EQ(p->fpsLabel->get_x(), 27);

    auto stage = display::Stage::create(320, 320, 0x000000);
    stage->addChild(parent);
    display::Surface shot(320, 320);
    stage->render(shot);
    if (const char* dir = std::getenv("PEBBLE_SCREENSHOT_DIR")) shot.writePNG(std::string(dir) + "/profiler-labels.png");
    // Drops the alpha byte, since the colour constants are compared as plain RGB.
    auto rgbAt = [&](int x, int y) { return shot.getPixel32(x, y) & 0xFFFFFF; };
    // "Total Objects: 0" at (5, topLine + 20): the first glyph is a 4 x 5 block.
    EXPECT_EQ(rgbAt(7, 64 + 20 + 2), Profiler::COLOR_FPS);
    // The first block covers x 5 to 8 and the second starts at x 10, so x 12 is inside the second
    // and x 9 is empty.
    EXPECT_EQ(rgbAt(7 + 5, 64 + 20 + 2), Profiler::COLOR_FPS);  // the second glyph, 5 pixels on
    EXPECT_NE(rgbAt(9, 64 + 20 + 2), Profiler::COLOR_FPS);      // the gap between them
    // The ring at (32, 54), radius 20: physics to 90 degrees, behaviours to 160, the rest FPS.
    auto ring = [&](double deg) {
        // With y pointing down, growing angles run clockwise from the right-hand side of the ring.
        double a = deg * M_PI / 180;
        return rgbAt(static_cast<int>(std::floor(32 + 20 * std::cos(a))), static_cast<int>(std::floor(54 + 20 * std::sin(a))));
    };
    // The three sample angles lie well away from the joins at 0, 90 and 160 degrees, where colours
    // could mix.
    EXPECT_EQ(ring(45), Profiler::COLOR_PHYSICS);
    EXPECT_EQ(ring(125), Profiler::COLOR_BEHAVIORS);
    EXPECT_EQ(ring(250), Profiler::COLOR_FPS);
    // The cache outlives the test, so the block font is taken out again before other tests build
    // labels.
    ui::BitmapLabel::fontCache.erase(widgets::Style::BITMAP_FONT);
}

}  // namespace
}  // namespace rendertest
