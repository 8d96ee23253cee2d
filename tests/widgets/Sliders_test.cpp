/*
 * Drives sliders and scroll bars by setters and by simulated mouse input, then checks the value,
 * the knob's position and the number of change events. Values set from code are clamped to the
 * range and send no change, while presses and drags turn a pointer position into a value and do
 * send it. A scroll bar wraps a slider whose thumb length shows the visible share, so its travel
 * shrinks as the thumb grows. Several settings reach the screen only at the next draw, which is
 * why draws stand between setters and clicks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WidgetFixture.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "widgets/ScrollBar.h"
#include "widgets/Slider.h"

using namespace widgets;
using widgettest::WidgetTest;

// Shared by the slider and scroll bar tests. The handler captures the fixture, so it may only be
// called while the fixture is alive.
class SliderTest : public WidgetTest {
protected:
    int changes = 0;
    Slider::Handler counter() {
        return [this](display::Event&) { ++changes; };
    }
};

TEST_F(SliderTest, DefaultsOfBothOrientations) {
    auto h = HSlider::create(root);
    EXPECT_EQ(h->get_width(), 100);
    EXPECT_EQ(h->get_height(), 10);
    EXPECT_EQ(h->get_value(), 0);
    EXPECT_EQ(h->get_minimum(), 0);
    EXPECT_EQ(h->get_maximum(), 100);
    EXPECT_EQ(h->get_tick(), 0.01);
    auto v = VSlider::create(root);
    EXPECT_EQ(v->get_width(), 10);
    EXPECT_EQ(v->get_height(), 100);
}

TEST_F(SliderTest, ParamsClampIncludingInvertedRanges) {
    auto s = HSlider::create(root, 0, 0, counter());
    s->setSliderParams(0, 10, 15);
    EXPECT_EQ(s->get_rawValue(), 10);
    // The bounds may be given in reverse: with 10 and 0, a value of 5 is kept, 20 still becomes 10
    // and -3 becomes 0.
    s->setSliderParams(10, 0, 5);
    EXPECT_EQ(s->get_rawValue(), 5);
    s->set_value(20);
    EXPECT_EQ(s->get_rawValue(), 10);
    s->set_value(-3);
    EXPECT_EQ(s->get_rawValue(), 0);
    s->setSliderParams(0, 100, 5);
    // Raising the minimum above the current value of 5 drags the value along to 30.
    s->set_minimum(30);
    EXPECT_EQ(s->get_rawValue(), 30);
    EXPECT_EQ(changes, 0);
}

// Reading rounds to the nearest tick with halves going up: 1.25 / 0.5 = 2.5 becomes 3 ticks, or
// 1.5, and -2.5 becomes -2. The raw value stays unrounded.
TEST_F(SliderTest, ValueReadsWholeTicks) {
    struct Case {
        double tick, raw, expected;
    } cases[] = {{0.5, 1.25, 1.5}, {0.01, 12.345, 12.35}, {1, -2.5, -2}, {1, 2.5, 3}};
    for (const auto& c : cases) {
        auto s = HSlider::create();
        s->setSliderParams(-100, 100, c.raw);
        s->set_tick(c.tick);
        EXPECT_NEAR(s->get_value(), c.expected, 1e-9) << c.tick << " " << c.raw;
        EXPECT_EQ(s->get_rawValue(), c.raw);
    }
}

// The knob is centred on the press, and 10 pixels of knob on a track of 100 leave 90 of travel. A
// press at 50 puts the knob at 45, and 45 / 90 gives 50. Presses at 2 and 99 would put it at -3
// and 94, so they are held to 0 and 90.
TEST_F(SliderTest, BackPressJumpsTheKnobAndAlwaysSendsChange) {
    auto s = HSlider::create(root, 10, 10, counter());
    frame();
    struct Case {
        double x, handle, value;
    } cases[] = {{50, 45, 50}, {2, 0, 0}, {99, 90, 100}};
    int expected = 0;
    for (const auto& c : cases) {
        hs->click(10 + c.x, 15);
        ++expected;
        EXPECT_EQ(s->get_handle()->get_x(), c.handle) << c.x;
        EXPECT_EQ(s->get_rawValue(), c.value) << c.x;
        EXPECT_EQ(changes, expected);
    }
    // Again at the same place (under the knob now, so straight at the track).
    display::MouseEvent again(display::MouseEvent::MOUSE_DOWN);
    // The event skips the stage's own mouse handling, so its stage coordinates have to be filled
    // in by hand.
    again.stageX = 10 + 99;
    again.stageY = 15;
    s->get_back()->dispatchEvent(again);
    EXPECT_EQ(s->get_rawValue(), 100);
    // The fourth change arrives although the value was 100 already.
    EXPECT_EQ(changes, 4);
}

TEST_F(SliderTest, VerticalSliderHasItsMaximumOnTop) {
    auto s = VSlider::create(root, 10, 10);
    s->set_value(100);
    EXPECT_EQ(s->get_handle()->get_y(), 0);
    EXPECT_EQ(s->get_handle()->get_x(), -3);
    s->set_value(0);
    EXPECT_EQ(s->get_handle()->get_y(), 90);
    frame();
    hs->click(15, 10 + 5);
    EXPECT_EQ(s->get_rawValue(), 100);
}

TEST_F(SliderTest, DraggingTheKnobSendsChangeOnlyWhenTheValueMoves) {
    auto s = HSlider::create(root, 10, 10, counter());
    frame();
    hs->moveTo(15, 15);
    // The press grabs the knob 5 pixels from its left edge, and the drag keeps that distance: the
    // pointer at 60 puts the knob at 45.
    hs->stage().handleMouseDown(15, 15);
    hs->moveTo(15, 30);  // along the other axis: the knob stays
    EXPECT_EQ(changes, 0);
    hs->moveTo(60, 30);
    EXPECT_EQ(s->get_handle()->get_x(), 45);
    EXPECT_EQ(s->get_rawValue(), 50);
    EXPECT_EQ(changes, 1);
    hs->moveTo(500, 30);  // bounded by the track
    EXPECT_EQ(s->get_handle()->get_x(), 90);
    EXPECT_EQ(s->get_rawValue(), 100);
    hs->stage().handleMouseUp(500, 30);
    // Letting go must take the move listener off the stage, or later pointer moves would still
    // drag the knob.
    EXPECT_FALSE(hs->stage().hasEventListener(display::MouseEvent::MOUSE_MOVE));
    hs->moveTo(20, 30);
    EXPECT_EQ(s->get_rawValue(), 100);
}

TEST_F(SliderTest, BackClickOffTakesEffectAtTheNextDraw) {
    auto s = HSlider::create(root, 10, 10, counter());
    frame();
    s->set_backClick(false);
    // Without this second frame the track would still react to the press.
    frame();
    hs->click(60, 15);
    EXPECT_EQ(changes, 0);
}

TEST_F(SliderTest, EqualBoundsOrNoTravelDoNotBreakTheFrame) {
    auto s = HSlider::create(root, 10, 10, counter());
    // Equal bounds leave a range of zero, so no knob position can be worked out from the value;
    // the frame must still finish.
    s->setSliderParams(5, 5, 7);
    EXPECT_EQ(s->get_rawValue(), 5);
    auto square = std::make_shared<display::Sprite>();
    square->get_graphics().beginFill(0xFF0000);
    square->get_graphics().drawRect(0, 0, 10, 10);
    root->addChild(square);
    square->set_x(200);
    frame();
    EXPECT_EQ(rgb(205, 5), 0xFF0000u);  // drawn after the slider whose knob has no place
    auto flat = HSlider::create(root, 10, 50, counter());
    // A 10 pixel track under a 10 pixel knob has no travel. The drag must then give the minimum,
    // 2, and not the result of dividing by zero.
    flat->setSize(10, 10);
    flat->setSliderParams(2, 8, 5);
    frame();
    hs->moveTo(15, 55);
    hs->stage().handleMouseDown(15, 55);  // the knob covers the whole track
    hs->moveTo(40, 55);
    hs->stage().handleMouseUp(40, 55);
    EXPECT_EQ(flat->get_rawValue(), 2);
    EXPECT_FALSE(std::isnan(flat->get_rawValue()));
}

using ScrollBarTest = SliderTest;

TEST_F(ScrollBarTest, NewBarIsAFullThumbOnARangeOfOne) {
    auto bar = VScrollBar::create(root);
    frame();
    EXPECT_EQ(bar->get_width(), 10);
    EXPECT_EQ(bar->get_height(), 100);
    EXPECT_TRUE(bar->get_visible());
    EXPECT_EQ(bar->get_lineSize(), 1);
    auto slider = bar->get_slider();
    EXPECT_EQ(slider->get_minimum(), 1);
    EXPECT_EQ(slider->get_maximum(), 1);
    EXPECT_EQ(slider->get_rawValue(), 1);
    EXPECT_EQ(slider->get_pageSize(), 1);
    EXPECT_EQ(slider->get_thumbPercent(), 1);
    EXPECT_EQ(slider->get_x(), 0);
    EXPECT_EQ(slider->get_y(), 0);
    // The inner slider is 18 wide although the bar reports 10.
    EXPECT_EQ(slider->get_width(), 18);
    EXPECT_EQ(slider->get_height(), 100);
}

// The measured height is the thumb plus 3: a full 100 gives 103 and a quarter gives 28. A share of
// 0.05 would be 5 pixels, but the thumb is held at the slider's width of 18, giving 21. Shares
// above 1 are stored as 1.
TEST_F(ScrollBarTest, ThumbLengthFollowsThePercentButNotBelowTheWidth) {
    struct Case {
        double percent, stored, measured;
    } cases[] = {{1.5, 1, 103}, {0.25, 0.25, 28}, {0.05, 0.05, 21}};
    for (const auto& c : cases) {
        auto bar = VScrollBar::create(root);
        bar->setThumbPercent(c.percent);
        Component::drawAll();
        EXPECT_EQ(bar->get_slider()->get_thumbPercent(), c.stored);
        EXPECT_EQ(bar->get_slider()->get_handle()->get_height(), c.measured) << c.percent;
    }
}

TEST_F(ScrollBarTest, ThumbPositionDragAndPaging) {
    auto bar = VScrollBar::create(root, 10, 10, counter());
    bar->setThumbPercent(0.25);
    Component::drawAll();
    bar->setSliderParams(1, 10, 1);
    auto handle = bar->get_slider()->get_handle();
    EXPECT_EQ(handle->get_y(), 0);
    bar->set_value(10);
    // The thumb measures 28, so on a track of 100 its travel is 72, and the maximum puts it at the
    // end of that.
    EXPECT_EQ(handle->get_y(), 72);
    bar->set_value(1);
    frame();
    hs->moveTo(15, 15);
    hs->stage().handleMouseDown(15, 15);
    // Moving 36 of 72 pixels is half the travel, so the value becomes 1 + 9 / 2 = 5.5.
    hs->moveTo(15, 51);
    hs->stage().handleMouseUp(15, 51);
    EXPECT_EQ(handle->get_y(), 36);
    EXPECT_DOUBLE_EQ(bar->get_slider()->get_rawValue(), 5.5);
    EXPECT_EQ(changes, 1);
    bar->set_value(1);
    bar->set_pageSize(4);
    Component::drawAll();
    // Each press below the thumb adds a page of 4: from 1 to 5, then 9, then 13, which is held to
    // 10. At 9 the thumb ends at 64 + 28 = 92, so a press at 95 on the track still misses it.
    double expected[] = {5, 9, 10};
    for (double v : expected) {
        hs->click(15, 105);
        EXPECT_EQ(bar->get_slider()->get_rawValue(), v);
    }
    hs->click(15, 12);
    EXPECT_EQ(bar->get_slider()->get_rawValue(), 6);
    // One drag, three pages down and one page up make five; the set_value() calls in between add
    // none.
    EXPECT_EQ(changes, 5);
}

TEST_F(ScrollBarTest, EqualBoundsKeepTheThumbAtTheTop) {
    auto bar = VScrollBar::create(root, 10, 10, counter());
    bar->setThumbPercent(0.5);
    // With no range to map onto, dragging the thumb can't change the value.
    bar->setSliderParams(3, 3, 3);
    Component::drawAll();
    EXPECT_EQ(bar->get_slider()->get_handle()->get_y(), 0);
    frame();
    hs->stage().handleMouseDown(15, 15);
    hs->moveTo(15, 60);
    hs->stage().handleMouseUp(15, 60);
    EXPECT_EQ(bar->get_slider()->get_rawValue(), 3);
}

TEST_F(ScrollBarTest, AutoHideAndValueRounding) {
    auto bar = VScrollBar::create(root);
    bar->set_autoHide(true);
    Component::drawAll();
    EXPECT_FALSE(bar->get_visible());
    bar->setThumbPercent(0.5);
    Component::drawAll();
    EXPECT_FALSE(bar->get_visible());  // the bar itself was not redrawn
    // Setting the page size makes the bar redraw, and only then does it look at the thumb share
    // again and show itself.
    bar->set_pageSize(2);
    Component::drawAll();
    EXPECT_TRUE(bar->get_visible());
    bar->setSliderParams(0, 10, 0);
    bar->set_value(3.14159);
    EXPECT_NEAR(bar->get_value(), 3.14, 1e-9);
    bar->set_value(12);
    EXPECT_EQ(bar->get_value(), 10);
}
