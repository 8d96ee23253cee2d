/*
 * Exercises the widgets that hold a number or an open section: labelled sliders, the accordion and
 * the numeric stepper. Expected positions are worked out from the sizes of neighbouring parts, and
 * most input goes through the stage as clicks, key presses and typed text. A recurring theme is
 * the gap between setting a value and drawing it: setters act at once, while some label text and
 * rounding wait for the next draw pass. The fixture's change counter tells user steps, which send
 * an event, from values set by code, which do not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "WidgetFixture.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "display/TextField.h"
#include "display/Tile.h"
#include "widgets/Accordion.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NineSlice.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"
#include "widgets/SlicedRect.h"
#include "widgets/UISlider.h"
#include "widgets/WindowComponent.h"

using namespace widgets;
using widgettest::WidgetTest;

// Adds one shared change count to the widget fixture. The handler from counter() captures the
// fixture itself, so it must not be called after the test object is gone; the widgets that hold it
// hang under root, which TearDown releases.
class ValueWidgetTest : public WidgetTest {
protected:
    int changes = 0;
    std::function<void(display::Event&)> counter() {
        return [this](display::Event&) { ++changes; };
    }
};

// Halves round towards positive infinity, as floor(v + 0.5) does: 2.5 gives floor(3.0) = 3 and
// -2.5 gives floor(-2.0) = -2. Rounding away from zero would give -3 for the last row. NaN is
// spelled out, without decimals.
TEST_F(ValueWidgetTest, ValueLabelFormatTable) {
    struct Case {
        int precision;
        double value;
        const char* text;
    } cases[] = {{1, 0, "0.0"}, {2, 0.5, "0.50"}, {2, 3, "3.00"}, {0, 2.5, "3"},
                 {1, std::numeric_limits<double>::quiet_NaN(), "NaN"}, {3, 1.23456, "1.235"}, {0, -2.5, "-2"}};
    for (const auto& c : cases) EXPECT_EQ(UISlider::formatValue(c.value, c.precision), c.text) << c.precision;
}

TEST_F(ValueWidgetTest, HorizontalLabelledSliderLayout) {
    auto s = HUISlider::create(root, 10, 10, "Speed", counter());
    EXPECT_EQ(s->get_width(), 200);
    EXPECT_EQ(s->get_height(), 18);
    EXPECT_EQ(s->get_valueLabel()->get_text(), "0.0");
    Component::drawAll();
    // With a caption 120 wide the track starts at floor(125.5) = 125 and is 200 - 120 - 60 = 20
    // long, which puts the value label at floor(150.5) = 150.
    double lw = s->get_captionLabel()->get_width();
    EXPECT_EQ(s->get_slider()->get_x(), std::floor(lw + 5 + 0.5));
    EXPECT_EQ(s->get_slider()->get_width(), 200 - lw - 60);
    EXPECT_EQ(s->get_valueLabel()->get_x(),
              std::floor(s->get_slider()->get_x() + s->get_slider()->get_width() + 5 + 0.5));
    s->set_value(42);
    EXPECT_EQ(s->get_valueLabel()->get_text(), "42.0");
    EXPECT_EQ(changes, 0);
    // A new precision does not reformat the label by itself, and neither does the clamp from 42 to
    // 10 that follows. The text stays stale until a redraw, here forced by invalidate, shows the
    // new value at the new precision.
    s->set_labelPrecision(3);
    EXPECT_EQ(s->get_valueLabel()->get_text(), "42.0");
    s->set_maximum(10);
    EXPECT_EQ(s->get_value(), 10);
    EXPECT_EQ(s->get_valueLabel()->get_text(), "42.0");  // until the next formatting
    s->invalidate();
    Component::drawAll();
    EXPECT_EQ(s->get_valueLabel()->get_text(), "10.000");
}

TEST_F(ValueWidgetTest, LabelledSliderRelaysEachInnerChangeOnce) {
    auto s = HUISlider::create(root, 10, 10, "Speed", counter());
    frame();
    auto slider = s->get_slider();
    // The caption is a fixed 120 wide, so the track is short: press its far end, clear of the knob.
    display::Point p = slider->localToGlobal({slider->get_width() - 1, 5});
    hs->click(p.x, p.y);
    EXPECT_EQ(changes, 1);
    EXPECT_NE(s->get_valueLabel()->get_text(), "0.0");
}

TEST_F(ValueWidgetTest, VerticalLabelledSliderCentresOnAWideCaption) {
    auto s = VUISlider::create(root, 10, 10, "A wide caption");
    EXPECT_EQ(s->get_height(), 146);
    Component::drawAll();
    double w = s->get_width();
    EXPECT_GT(w, 20);
    EXPECT_EQ(w, s->get_captionLabel()->get_width());
    // Half the widget's width less 5, rounded to a whole pixel: a width of 81 gives floor(40.5 - 5
    // + 0.5) = 36.
    EXPECT_EQ(s->get_slider()->get_x(), std::floor(w / 2 - 5 + 0.5));
    EXPECT_EQ(s->get_slider()->get_y(), std::floor(s->get_captionLabel()->get_height() + 5 + 0.5));
    s->set_label("x");
    EXPECT_EQ(s->get_captionLabel()->get_text(), "x");
}

TEST_F(ValueWidgetTest, NewAccordionHasTwoSectionsFirstOpen) {
    auto a = Accordion::create(root);
    EXPECT_EQ(a->get_width(), 100);
    EXPECT_EQ(a->get_height(), 120);
    ASSERT_EQ(a->getWindowCount(), 2);
    EXPECT_EQ(*a->getWindowAt(0)->get_title(), "Section 1");
    EXPECT_EQ(*a->getWindowAt(1)->get_title(), "Section 2");
    EXPECT_FALSE(a->getWindowAt(0)->get_minimized());
    EXPECT_TRUE(a->getWindowAt(1)->get_minimized());
    EXPECT_EQ(a->getWindowAt(0)->get_width(), 100);
    // The open section gets what the closed title bars leave, at 20 for each: 120 - 20 = 100 here,
    // and 300 - 20 = 280 after the resize.
    EXPECT_EQ(a->getWindowHeight(), 100);
    EXPECT_EQ(a->getWindowAt(-1), nullptr);
    EXPECT_EQ(a->getWindowAt(2), nullptr);
    a->setSize(200, 300);
    EXPECT_EQ(a->getWindowAt(1)->get_width(), 200);
    EXPECT_EQ(a->getWindowHeight(), 280);
}

TEST_F(ValueWidgetTest, AddingSectionsShrinksTheAccordion) {
    auto a = Accordion::create(root);
    a->addWindow("Third");
    // Adding a section sets the height anew instead of keeping 120. With three sections, 80 less
    // two closed bars of 20 leaves 40 for the open one.
    EXPECT_EQ(a->get_height(), 80);
    EXPECT_EQ(a->getWindowHeight(), 40);
    EXPECT_TRUE(a->getWindowAt(2)->get_minimized());
    EXPECT_FALSE(a->getWindowAt(0)->get_minimized());
    // Positions outside the list are pulled to its nearest end: -5 inserts at the front and 99
    // appends.
    a->addWindowAt("Top", -5);
    EXPECT_EQ(*a->getWindowAt(0)->get_title(), "Top");
    a->addWindowAt("Bottom", 99);
    EXPECT_EQ(*a->getWindowAt(a->getWindowCount() - 1)->get_title(), "Bottom");
    auto b = Accordion::create(root);
    b->addWindow("3");
    b->addWindow("4");
    b->set_height(200);
    Component::drawAll();
    // Four sections leave 200 - 3 * 20 = 140 for the open one.
    EXPECT_EQ(b->getWindowAt(0)->get_height(), 140);
    b->setSize(100, 50);
    // A height of 50 would leave 50 - 60 = -10 for the open section, so the accordion must hold a
    // minimum that still gives it 40.
    EXPECT_EQ(b->getWindowHeight(), 40);
}

TEST_F(ValueWidgetTest, PressingAClosedSectionOpensItAlone) {
    auto a = Accordion::create(root, 10, 10);
    a->setSize(150, 200);
    frame();
    auto second = a->getWindowAt(1);
    display::Point title = second->localToGlobal({60, 10});
    hs->stage().handleMouseDown(title.x, title.y);
    hs->stage().handleMouseUp(title.x, title.y);
    EXPECT_TRUE(a->getWindowAt(0)->get_minimized());
    EXPECT_FALSE(second->get_minimized());
    EXPECT_EQ(second->get_y(), 20);
    // Worked out again because the section has moved up to y = 20, under the first one's closed
    // bar. The second press shows that an open section does not close on its own title, so one
    // section stays open.
    title = second->localToGlobal({60, 10});
    hs->stage().handleMouseDown(title.x, title.y);
    hs->stage().handleMouseUp(title.x, title.y);
    EXPECT_FALSE(second->get_minimized());
    EXPECT_EQ(a->getWindowAt(0)->get_x(), 0);  // sections are not dragged
}

// The three parts fill the width without gaps: 36 for the text, then two buttons of 32, so 36 + 32
// + 32 = 100. Corners where parts meet share tile 4, while the strip's outer corners have tiles of
// their own, 0 on the left and 2 on the right.
TEST_F(ValueWidgetTest, StepperStripGeometry) {
    auto s = NumericStepper::create(root, 10, 10);
    EXPECT_EQ(s->get_width(), 100);
    EXPECT_EQ(s->get_height(), 32);
    frame();
    EXPECT_EQ(s->get_valueText()->get_text(), "0");
    EXPECT_EQ(s->get_valueText()->get_width(), 36);
    EXPECT_EQ(s->get_minusButton()->get_x(), 36);
    EXPECT_EQ(s->get_plusButton()->get_x(), 68);
    auto& minus = *s->get_minusButton()->get_slicedRect();
    EXPECT_EQ(minus.tileTL->id, 4);
    EXPECT_EQ(minus.tileBR->id, 4);
    EXPECT_EQ(s->get_plusButton()->get_slicedRect()->tileTR->id, 2);
    EXPECT_EQ(s->get_valueText()->get_slicedRect()->tileTR->id, 4);
    EXPECT_EQ(s->get_valueText()->get_slicedRect()->tileTL->id, 0);
}

TEST_F(ValueWidgetTest, StepsStayInsideTheRange) {
    auto s = NumericStepper::create(root, 10, 10, counter());
    s->set_minimum(0);
    s->set_maximum(10);
    s->set_step(3);
    s->set_value(9);
    // A step that would leave the range is dropped, not shortened: 9 + 3 = 12 is over 10, so the
    // value stays 9 and no change is sent. The fourth decrement below is refused likewise, at 0 -
    // 3.
    s->increment();
    EXPECT_EQ(s->get_value(), 9);
    double expected[] = {6, 3, 0, 0};
    for (double v : expected) {
        s->decrement();
        EXPECT_EQ(s->get_value(), v);
    }
    EXPECT_EQ(changes, 3);
    // An out-of-range value is ignored, whereas a lowered maximum pulls the current value down to
    // itself. Neither sends a change, so the count is still 3.
    s->set_value(11);
    EXPECT_EQ(s->get_value(), 0);
    s->set_value(8);
    s->set_maximum(5);
    EXPECT_EQ(s->get_value(), 5);
    EXPECT_EQ(changes, 3);
    // Zero is accepted as a step. The increment then lands on 5 + 0 = 5, which is in range, so it
    // sends a change although the value is the same.
    s->set_step(0);
    s->increment();
    EXPECT_EQ(changes, 4);
    try {
        s->set_step(-1);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "NumericStepper step must be positive.");
    }
    // The rejected step must leave the earlier one in place, so the check has to come before the
    // assignment.
    EXPECT_EQ(s->get_step(), 0);
}

TEST_F(ValueWidgetTest, TypedTextIsReadByItsLeadingNumber) {
    auto s = NumericStepper::create(root, 10, 10, counter());
    s->set_minimum(-100);
    s->set_maximum(100);
    frame();
    auto tf = s->get_valueText()->get_textField();
    hs->click(20, 25);
    ASSERT_TRUE(tf->hasFocus());
    // Rows run in order on one stepper, so a rejected row expects the value of the row before:
    // "500" is over the maximum of 100 and leaves 12. Accepted text is redrawn from the value,
    // "1.0" becoming "1", but a trailing dot survives, which lets a decimal be typed on.
    struct Case {
        const char* typed;
        double value;
        const char* shown;
        int changes;
    // Rejected text stays in the field: nothing queues a redraw.
    } cases[] = {{"1.", 1, "1.", 1}, {"1.0", 1, "1", 1}, {"-", 1, "-", 0}, {"", 1, "", 0}, {"12", 12, "12", 1},
                 {"500", 12, "500", 0}};
    for (const auto& c : cases) {
        changes = 0;
        // Selecting the whole text makes the next input replace it instead of adding to the
        // previous row's.
        tf->setSelection(0, tf->get_length());
        if (*c.typed) hs->stage().handleTextInput(c.typed);
        else hs->stage().handleKeyDown(8, 8);  // backspace over the selection
        EXPECT_EQ(s->get_value(), c.value) << c.typed;
        EXPECT_EQ(changes, c.changes) << c.typed;
        frame();
        EXPECT_EQ(s->get_valueText()->get_text(), c.shown) << c.typed;
    }
    EXPECT_TRUE(std::isnan(NumericStepper::leadingNumber("abc")));
    EXPECT_EQ(NumericStepper::leadingNumber("12abc"), 12);
}

TEST_F(ValueWidgetTest, TypedValuesBeyondThirtyTwoBitsAreHeldNotWrapped) {
    auto s = NumericStepper::create(root, 10, 10, counter());
    s->set_minimum(-1e12);
    s->set_maximum(1e12);
    frame();
    auto tf = s->get_valueText()->get_textField();
    hs->click(20, 25);
    ASSERT_TRUE(tf->hasFocus());
    // Rounding to one decimal goes through a number ten times as large, held to the signed 32-bit
    // range: 300000000 * 10 is over 2147483647, which divided by 10 gives 214748364.7. The
    // negative row stops at -2147483648 in the same way.
    struct Case {
        const char* typed;
        double value;  // after a frame, at one decimal
    } cases[] = {{"300000000", 214748364.7}, {"-300000000", -214748364.8}, {"2000", 2000}};
    for (const auto& c : cases) {
        tf->setSelection(0, tf->get_length());
        hs->stage().handleTextInput(c.typed);
        frame();
        EXPECT_DOUBLE_EQ(s->get_value(), c.value) << c.typed;
    }
}

TEST_F(ValueWidgetTest, HoldingPlusRepeatsAfterTheDelay) {
    auto s = NumericStepper::create(root, 10, 10, counter());
    frame();
    display::Point plus = s->get_plusButton()->localToGlobal({16, 16});
    hs->moveTo(plus.x, plus.y);
    hs->stage().handleMouseDown(plus.x, plus.y);
    // The press itself makes the first step. After 500 ms the repeat starts without stepping, and
    // each 100 ms from there adds one, so three such frames reach 4.
    EXPECT_EQ(s->get_value(), 1);
    frame(500);  // the delay ends; the repeat timer starts
    EXPECT_EQ(s->get_value(), 1);
    frame(100);
    EXPECT_EQ(s->get_value(), 2);
    frame(100);
    frame(100);
    EXPECT_EQ(s->get_value(), 4);
    // The release lands far from the button and must still stop the repeat, or the long frame
    // after it would go on counting.
    hs->stage().handleMouseUp(300, 250);
    frame(1000);
    EXPECT_EQ(s->get_value(), 4);
    EXPECT_EQ(changes, 4);
    s->set_repeatTime(5);
    // Repeat times have a floor of 10 ms; 5 is raised, not rejected.
    EXPECT_EQ(s->get_repeatTime(), 10);
}

TEST_F(ValueWidgetTest, DrawRoundsToThePrecision) {
    auto s = NumericStepper::create(root);
    s->set_labelPrecision(0);
    s->set_value(2.5);
    EXPECT_EQ(s->get_value(), 2.5);
    // Drawing writes the rounded number back into the value, so the same getter answers 2.5 before
    // the pass and 3 after it.
    Component::drawAll();
    EXPECT_EQ(s->get_value(), 3);
    s->set_value(-2.5);
    Component::drawAll();
    EXPECT_EQ(s->get_value(), -2);
    // With one decimal, 0.1 plus two default steps of 1 is shown as "2.1", without any binary
    // rounding tail.
    s->set_labelPrecision(1);
    s->set_value(0.1);
    s->increment();
    s->increment();
    Component::drawAll();
    EXPECT_EQ(s->get_valueText()->get_text(), "2.1");
}
