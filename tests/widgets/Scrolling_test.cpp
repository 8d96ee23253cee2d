/*
 * Runs scroll panes, text areas, a frame-rate meter and progress bars on a headless stage and
 * checks their positions, values and painted pixels. Input goes in through the stage or straight
 * at a widget, and the tests then compare the content offset or the field's scroll line with the
 * scroll bar's state. Some results are ready at once, while others need a component draw or
 * several frames first, so the order of setters, draws and checks matters. The meter tests count
 * frames against the milliseconds given to each frame.
 */
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "widgets/VBox.h"
#include "display/Clock.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "display/TextField.h"
#include "widgets/FPSMeter.h"
#include "widgets/Label.h"
#include "widgets/ProgressBar.h"
#include "widgets/ScrollBar.h"
#include "widgets/ScrollPane.h"
#include "widgets/TextArea.h"

using namespace widgets;
using widgettest::WidgetTest;

using ScrollingTest = WidgetTest;

namespace {
// The pointer moves first because the stage call carries only a delta, so the position must
// already be known. A negative delta scrolls towards the end of the content.
void wheel(testsupport::HeadlessStage& hs, double x, double y, int delta) {
    hs.moveTo(x, y);
    hs.stage().handleMouseWheel(delta);
}

// The wheel straight at a widget, wherever its content leaves holes.
void wheelAt(display::DisplayObject& target, int delta) {
    display::MouseEvent e(display::MouseEvent::MOUSE_WHEEL);
    e.delta = delta;
    target.dispatchEvent(e);
}
}  // namespace

// The bar's numbers hang together: a page of 90 in 300 rows gives a thumb of 90 / 300 = 0.3 and a
// last offset of 300 - 90 = 210. The content's y is the negated offset, which starts at 1.
TEST_F(ScrollingTest, ScrollPaneOffsetRunsFromOneToTheBottomMargin) {
    auto pane = ScrollPane::create(root, 10, 10);
    pane->contentHeight = 300;
    auto marker = std::make_shared<display::Sprite>();
    marker->get_graphics().beginFill(0x202020);
    marker->get_graphics().drawRect(0, 0, 80, 299);
    // A single red row at the very end of the content lets one pixel prove that the lowest scroll
    // position was reached.
    marker->get_graphics().beginFill(0xFF0000);
    marker->get_graphics().drawRect(0, 299, 80, 1);
    pane->addChild(marker);
    pane->update();
    frame();
    auto bar = pane->get_scrollBar();
    EXPECT_DOUBLE_EQ(bar->get_slider()->get_thumbPercent(), 0.3);
    EXPECT_EQ(bar->get_maximum(), 210);
    EXPECT_EQ(bar->get_pageSize(), 90);
    EXPECT_EQ(pane->get_content()->get_y(), -1);
    // A delta of -3 moves the content 12 pixels, from -1 to -13.
    wheel(*hs, 50, 50, -3);
    EXPECT_EQ(pane->get_content()->get_y(), -13);
    // Thirty more steps ask for 360 pixels, more than the whole range, so this checks the stop at
    // the maximum.
    for (int i = 0; i < 30; ++i) wheel(*hs, 50, 50, -3);
    EXPECT_EQ(pane->get_content()->get_y(), -210);
    frame();
    EXPECT_EQ(rgb(20, 10 + 299 - 210), 0xFF0000u);  // the content's last row shows near the bottom
    for (int i = 0; i < 30; ++i) wheel(*hs, 50, 50, 3);
    EXPECT_EQ(pane->get_content()->get_y(), -1);
}

TEST_F(ScrollingTest, ScrollPaneWithShortOrNoContent) {
    // Empty content and content shorter than the pane must behave alike: at rest the offset is -1,
    // a wheel up brings it to 0 and a wheel down returns it to -1.
    for (int content : {0, 50}) {
        auto pane = ScrollPane::create(root, 10, 10);
        pane->contentHeight = content;
        Component::drawAll();
        EXPECT_EQ(pane->get_content()->get_y(), -1) << content;
        wheelAt(*pane, 3);
        EXPECT_EQ(pane->get_content()->get_y(), 0) << content;
        wheelAt(*pane, -3);
        EXPECT_EQ(pane->get_content()->get_y(), -1) << content;
        root->removeChild(pane);
    }
}

TEST_F(ScrollingTest, ScrollPaneResizeMovesTheBarAndTinyPanesStayUsable) {
    auto pane = ScrollPane::create(root);
    pane->contentHeight = 300;
    // The bar sits 18 pixels in from the right edge, 150 - 18 = 132. A height of 5 leaves no room
    // for a normal page, yet the page size must stay at 1 and the thumb share within 0 and 1.
    pane->setSize(150, 5);
    Component::drawAll();
    auto bar = pane->get_scrollBar();
    EXPECT_EQ(bar->get_x(), 132);
    EXPECT_EQ(bar->get_pageSize(), 1);
    EXPECT_GE(bar->get_slider()->get_thumbPercent(), 0);
    EXPECT_LE(bar->get_slider()->get_thumbPercent(), 1);
    // With auto-hiding off, the bar has to stay visible even when there is nothing to scroll.
    pane->set_autoHideScrollBar(false);
    pane->contentHeight = 0;
    pane->update();
    Component::drawAll();
    EXPECT_TRUE(bar->get_visible());
}

namespace {
// No newline follows the last line, so the text has exactly n lines and not an empty one after
// them. Zero gives an empty string.
std::string lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "line " + std::to_string(i) + (i + 1 < n ? "\n" : "");
    return s;
}
}  // namespace

TEST_F(ScrollingTest, TextAreaLaysOutFieldAndBar) {
    log->clear();
    auto area = TextArea::create(root);
    Component::drawAll();
    EXPECT_EQ(area->get_width(), 200);
    EXPECT_EQ(area->get_textField()->get_width(), 186);
    EXPECT_EQ(area->get_scrollBar()->get_x(), 182);
    EXPECT_EQ(area->get_scrollBar()->get_height(), 100);
    EXPECT_TRUE(log->contains("scrollbar w:10 tfw:186 x:182"));
}

TEST_F(ScrollingTest, TextAreaBarFollowsTheLinesOnTheNextFrame) {
    auto area = TextArea::create(root, 10, 10, lines(30));
    area->set_autoHideScrollBar(true);
    // Drawn, then the bar brought up to date on the next frame, then the bar redrawn.
    frame();
    frame();
    frame();
    auto tf = area->get_textField();
    int maxV = tf->get_maxScrollV();
    // Scroll lines count from 1 and maxV is the top line when the last line is at the bottom, so
    // 30 lines with a maxV of 21 would mean 10 visible lines.
    int visible = tf->get_numLines() - maxV + 1;
    ASSERT_EQ(tf->get_numLines(), 30);
    ASSERT_GT(maxV, 5);
    auto bar = area->get_scrollBar();
    EXPECT_EQ(bar->get_minimum(), 1);
    EXPECT_EQ(bar->get_maximum(), maxV);
    EXPECT_DOUBLE_EQ(bar->get_slider()->get_thumbPercent(), double(visible) / 30);
    EXPECT_EQ(bar->get_pageSize(), visible);
    EXPECT_TRUE(bar->get_visible());
    // A press on the track below the thumb pages the text down.
    hs->click(10 + 190, 10 + 95);
    // The page lands in full only while 1 + visible is no greater than maxV, which for 30 lines
    // means at most 15 visible. A taller area would stop at maxV instead.
    EXPECT_EQ(tf->get_scrollV(), 1 + visible);
}

TEST_F(ScrollingTest, TextAreaWheelMovesByTheDelta) {
    auto area = TextArea::create(root, 10, 10, lines(40));
    frame();
    frame();
    auto tf = area->get_textField();
    int maxV = tf->get_maxScrollV();
    struct Case {
        // The first case moves freely, 5 - 3 = 2; the other two overshoot and must stop at the
        // first line and at maxV.
        int start, delta, expected;
    } cases[] = {{5, 3, 2}, {2, 3, 1}, {5, -50, maxV}};
    for (const auto& c : cases) {
        // Bar and field are set together so that each case starts with both at the same line.
        area->get_scrollBar()->set_value(c.start);
        tf->set_scrollV(c.start);
        wheel(*hs, 50, 50, c.delta);
        EXPECT_EQ(tf->get_scrollV(), c.expected) << c.start << " " << c.delta;
    }
}

TEST_F(ScrollingTest, ShortTextHidesAnAutoHidingBar) {
    auto area = TextArea::create(root, 10, 10, "short");
    area->set_autoHideScrollBar(true);
    frame();
    frame();
    frame();
    EXPECT_EQ(area->get_scrollBar()->get_slider()->get_thumbPercent(), 1);
    EXPECT_FALSE(area->get_scrollBar()->get_visible());
}

TEST_F(ScrollingTest, TypingScrollsToTheCaretLine) {
    auto area = TextArea::create(root, 10, 10, lines(40));
    frame();
    frame();
    auto tf = area->get_textField();
    hs->click(50, 20);
    ASSERT_TRUE(tf->hasFocus());
    std::string text = tf->get_text();
    size_t at = 0;
    // Each pass steps past one newline, so after 15 passes the offset is the start of the line
    // with index 15.
    for (int i = 0; i < 15; ++i) at = text.find('\n', at) + 1;
    tf->setSelection(int(at), int(at));
    hs->stage().handleTextInput("x");
    EXPECT_EQ(tf->getLineIndexOfChar(tf->get_caretIndex()), 15);
    // Line indexes count from 0 but scroll lines from 1, so 15 puts index 14 on top and the
    // caret's line just below it.
    EXPECT_EQ(tf->get_scrollV(), 15);
    EXPECT_EQ(area->get_scrollBar()->get_value(), 15);
}

TEST_F(ScrollingTest, FrameRateMeterMeasuresOnTheApplicationClock) {
    auto meter = FPSMeter::create(root, 0, 0);
    // 59 frames of 16 ms make 944 ms, short of the second the meter waits for; the next frame of
    // 56 ms completes it as the 60th.
    for (int i = 0; i < 59; ++i) frame(16);
    EXPECT_EQ(meter->get_label()->get_text(), "FPS:0");
    EXPECT_EQ(meter->get_fps(), 0);
    frame(1000 - 59 * 16);
    EXPECT_EQ(meter->get_fps(), 60);
    // 58 frames of 17 ms plus one of 30 ms are 59 frames in 1016 ms, or 58.07 per second.
    for (int i = 0; i < 58; ++i) frame(17);
    frame(1016 - 58 * 17);
    EXPECT_EQ(meter->get_fps(), 58);
    frame(999);
    EXPECT_EQ(meter->get_fps(), 58);  // only counted
    // Two frames in 3000 ms are 0.67 per second, which rounds to 1.
    frame(2001);
    EXPECT_EQ(meter->get_fps(), 1);
    // A new prefix leaves the label's text alone until the next measurement is shown.
    meter->set_prefix("fps:");
    frame(0);
    EXPECT_EQ(meter->get_label()->get_text(), "FPS:1");
    // Off the stage the meter stops counting and keeps its last result until start() is called.
    root->removeChild(meter);
    for (int i = 0; i < 5; ++i) frame(1000);
    EXPECT_EQ(meter->get_fps(), 1);
    meter->start();
    frame(500);  // one frame over the whole pause
    EXPECT_EQ(meter->get_fps(), 0);
    frame(500);
    frame(500);
    EXPECT_EQ(meter->get_fps(), 2);
    frame(0);
    EXPECT_EQ(meter->get_label()->get_text(), "fps:2");
}

TEST_F(ScrollingTest, MeterInsideABoxOnTheStageCounts) {
    auto box = VBox::create(root, 0, 0);
    auto meter = FPSMeter::create(box, 0, 0);
    for (int i = 0; i < 10; ++i) frame(100);
    EXPECT_EQ(meter->get_fps(), 10);
}

// Joining the stage later does not begin the count, unlike creation under a parent that is already
// there.
TEST_F(ScrollingTest, MeterMadeOffStageDoesNotCount) {
    auto meter = FPSMeter::create(nullptr, 0, 0);
    root->addChild(meter);
    for (int i = 0; i < 3; ++i) frame(1000);
    EXPECT_EQ(meter->get_fps(), 0);
}

TEST_F(ScrollingTest, ProgressBarScalesAtOnce) {
    auto bar = ProgressBar::create(root, 10, 10);
    EXPECT_EQ(bar->get_width(), 100);
    EXPECT_EQ(bar->get_height(), 10);
    bar->set_maximum(4);
    bar->set_value(3);
    EXPECT_DOUBLE_EQ(bar->get_bar()->get_scaleX(), 0.75);
    bar->set_value(9);
    EXPECT_EQ(bar->get_value(), 4);
    EXPECT_EQ(bar->get_bar()->get_scaleX(), 1);
    bar->set_value(3);
    // Lowering the maximum pulls the value down with it, and raising it again does not bring the
    // old value back.
    bar->set_maximum(2);
    EXPECT_EQ(bar->get_value(), 2);
    bar->set_maximum(4);
    EXPECT_EQ(bar->get_value(), 2);
    EXPECT_EQ(bar->get_bar()->get_scaleX(), 0.5);
    frame();
    // At half scale the fill covers x from 10 to 60, so 35 is inside it and 85 is bare track.
    EXPECT_EQ(rgb(35, 15), 0x74B9FFu);
    EXPECT_EQ(rgb(85, 15), 0x2E3440u);
    EXPECT_EQ(rgb(60, 10), 0x2E3440u);  // the border
    bar->set_value(-1);
    EXPECT_EQ(bar->get_bar()->get_scaleX(), -0.25);
}

// A zero maximum has no meaningful ratio, so the fill is hidden; it must come back once the
// maximum is positive.
TEST_F(ScrollingTest, ProgressBarWithZeroMaximumShowsNoBar) {
    auto bar = ProgressBar::create(root, 10, 10);
    bar->set_maximum(0);
    frame();
    EXPECT_FALSE(bar->get_bar()->get_visible());
    EXPECT_EQ(rgb(35, 15), 0x2E3440u);
    bar->set_maximum(3);
    bar->set_value(3);
    frame();
    EXPECT_EQ(rgb(35, 15), 0x74B9FFu);
}
