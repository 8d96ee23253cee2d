/*
 * Drives push buttons, check boxes and radio buttons with pointer events on the headless stage,
 * then checks both their state and the colour of single pixels. State changes take effect during
 * the event, while the picture follows at the next frame(), so a frame sits between an input and a
 * pixel check. The tests also pin the order within a click: the widget flips its selection first,
 * and listeners then read the new value. Radio buttons further share a registry across instances,
 * through which selecting one clears the others of its group.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WidgetFixture.h"
#include "display/MouseEvent.h"
#include "display/Stage.h"
#include "widgets/BitmapLabel.h"
#include "widgets/CheckBox.h"
#include "widgets/Label.h"
#include "widgets/PushButton.h"
#include "widgets/RadioButton.h"
#include "widgets/SlicedRect.h"
#include "widgets/Style.h"

using namespace widgets;
using widgettest::WidgetTest;

using ButtonTest = WidgetTest;

TEST_F(ButtonTest, DefaultSizeAndGivenSize) {
    auto a = PushButton::create(root);
    EXPECT_EQ(a->get_width(), 100);
    EXPECT_EQ(a->get_height(), 20);
    auto b = PushButton::create(root, 0, 0, "", nullptr, 24, 24);
    EXPECT_EQ(b->get_width(), 24);
    EXPECT_EQ(b->get_height(), 24);
}

// The caption's x of 50 is the middle of the 100-wide face, in the button's own coordinates. Pixel
// (13, 20) is three pixels in from the left edge at half height, where the face shows beside the
// caption. The text darkens on rollover as the face turns light.
TEST_F(ButtonTest, CaptionIsCentredAndFaceFollowsThePointer) {
    auto button = PushButton::create(root, 10, 10, "OK");
    frame();
    EXPECT_EQ(button->get_caption()->get_x(), 50);
    EXPECT_EQ(button->get_caption()->get_y(), 2);
    EXPECT_EQ(rgb(13, 20), 0x434C5Eu);  // medSlices
    hs->moveTo(15, 15);
    frame();
    EXPECT_TRUE(button->isOver());
    EXPECT_EQ(rgb(13, 20), 0x88C0D0u);  // lightSlices while over
    // The mask drops the alpha byte, which the caption's stored colour carries along with its RGB
    // value.
    EXPECT_EQ(button->get_caption()->get_color() & 0xFFFFFFu, 0x434C5Eu);
    hs->moveTo(300, 200);
    frame();
    EXPECT_FALSE(button->isOver());
    EXPECT_EQ(rgb(13, 20), 0x434C5Eu);
    EXPECT_EQ(button->get_caption()->get_color() & 0xFFFFFFu, 0xFFFFFFu);
}

// Until toggle is on, set_selected is refused and returns false. The listener records what the
// button says during the click itself, so the recorded true and then false show that the flip
// comes before the listener runs. A selected button also reports isDown() after its release.
TEST_F(ButtonTest, ToggleFlipsOnReleaseInsideBeforeTheClick) {
    auto button = PushButton::create(root, 10, 10, "T");
    std::vector<bool> seen;
    button->addEventListener(display::MouseEvent::CLICK, [&](display::Event&) { seen.push_back(button->get_selected()); });
    EXPECT_FALSE(button->set_selected(true));  // not a toggle yet
    button->set_toggle(true);
    frame();
    hs->moveTo(20, 20);
    hs->click(20, 20);
    EXPECT_EQ(seen, std::vector<bool>{true});
    EXPECT_TRUE(button->isDown());
    frame();
    EXPECT_EQ(rgb(13, 20), 0x74B9FFu);  // the selection shows at once, pointer over or not
    hs->moveTo(300, 200);
    frame();
    EXPECT_EQ(rgb(13, 20), 0x74B9FFu);  // buttonSlices when selected
    hs->click(20, 20);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// A press makes the button listen for MOUSE_UP on the stage, which is how it learns of a release
// elsewhere. The listener must go away with that release. The press and release are sent
// separately because click() takes a single position.
TEST_F(ButtonTest, PressInsideReleaseOutsideChangesNothing) {
    auto button = PushButton::create(root, 10, 10, "T");
    button->set_toggle(true);
    frame();
    hs->moveTo(20, 20);
    hs->stage().handleMouseDown(20, 20);
    EXPECT_TRUE(button->isDown());
    EXPECT_TRUE(hs->stage().hasEventListener(display::MouseEvent::MOUSE_UP));
    hs->stage().handleMouseUp(300, 200);
    EXPECT_FALSE(button->get_selected());
    EXPECT_FALSE(button->isDown());
    EXPECT_FALSE(hs->stage().hasEventListener(display::MouseEvent::MOUSE_UP));
}

// A selection colours the face unless it is suppressed, and rollover lightens an unselected face
// just when highlighting is on. In the third case, for example, the button is selected but
// suppressed, so it keeps the plain 0x434C5E.
TEST_F(ButtonTest, FaceTableForSelectionAndHighlightSettings) {
    struct Case {
        bool selected, suppress, over, highlight;
        uint32_t face;
    } cases[] = {
        {false, false, false, true, 0x434C5E}, {true, false, false, true, 0x74B9FF},
        {true, true, false, true, 0x434C5E},   {false, false, true, true, 0x88C0D0},
        {false, false, true, false, 0x434C5E}, {true, false, true, false, 0x74B9FF},
    };
    for (const auto& c : cases) {
        auto button = PushButton::create(root, 10, 10, "F");
        button->set_toggle(true);
        button->suppressToggleHighlight = c.suppress;
        button->highlightOnRollover = c.highlight;
        button->set_selected(c.selected);
        frame();
        if (c.over) hs->moveTo(20, 20);
        frame();
        EXPECT_EQ(rgb(13, 20), c.face) << c.selected << c.suppress << c.over << c.highlight;
        // Moves the pointer away before the button goes, so the next one, created at the same
        // place, does not start under it.
        hs->moveTo(300, 200);
        root->removeChild(button);
    }
}

// The caption takes the new colour straight away, without a frame, even in the rollover state.
// Leaving the button must then restore this colour and not the default white.
TEST_F(ButtonTest, TextColourShowsAtOnceAndSurvivesRollOut) {
    auto button = PushButton::create(root, 10, 10, "C");
    frame();
    hs->moveTo(20, 20);
    button->set_textColor(0xFF0000);
    EXPECT_EQ(button->get_caption()->get_color() & 0xFFFFFFu, 0xFF0000u);
    hs->moveTo(300, 200);
    EXPECT_EQ(button->get_caption()->get_color() & 0xFFFFFFu, 0xFF0000u);
}

TEST_F(ButtonTest, CheckBoxFlipsBeforeOwnersHearTheClick) {
    std::vector<bool> seen;
    // Declared before create so that the callback can capture it by reference. The callback runs
    // on a click, when the variable has long been filled.
    std::shared_ptr<CheckBox> box;
    box = CheckBox::create(root, 10, 10, "Check", [&](display::Event&) { seen.push_back(box->get_selected()); });
    EXPECT_EQ(box->get_width(), 100);
    EXPECT_EQ(box->get_height(), 32);
    EXPECT_EQ(box->get_labelWidget()->get_x(), 32);
    frame();
    EXPECT_EQ(rgb(22, 22), 0x434C5Eu);
    hs->click(20, 20);
    frame();
    EXPECT_EQ(rgb(22, 22), 0x74B9FFu);
    hs->click(20, 20);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(box->get_selected());
}

// A size of zero is replaced during drawing by one that fits: the label's width plus 32, and a
// height of 24.
TEST_F(ButtonTest, CheckBoxSizedZeroFitsItsLabel) {
    auto box = CheckBox::create(root, 0, 0, "Label");
    box->setSize(0, 0);
    Component::drawAll();
    EXPECT_EQ(box->get_width(), 8 + box->get_labelWidget()->get_width() + 24);
    EXPECT_EQ(box->get_height(), 24);
}

// The box pictures are made once and shared, so the second box, created after the theme change,
// still shows the first theme's colour. Pixel (12, 52) is at (12, 12) within that second box.
TEST_F(ButtonTest, CheckBoxPicturesKeepTheFirstTheme) {
    auto first = CheckBox::create(root);
    Style::setStyle("dracula");
    auto second = CheckBox::create(root, 0, 40);
    frame();
    EXPECT_EQ(rgb(12, 52), 0x434C5Eu);
}

TEST_F(ButtonTest, RadioGroupsKeepOneSelection) {
    auto a = RadioButton::create(root, 0, 0, "a");
    auto b = RadioButton::create(root, 0, 30, "b", true);
    auto c = RadioButton::create(root, 0, 60, "c");
    auto other = RadioButton::create(root, 0, 90, "other");
    other->set_groupName("Other");
    other->set_selected(true);
    auto upper = RadioButton::create(root, 0, 120, "upper");
    // Group names are case-sensitive: "OTHER" is not "Other", so both buttons stay selected side
    // by side.
    upper->set_groupName("OTHER");
    upper->set_selected(true);
    EXPECT_TRUE(b->get_selected());
    frame();
    int ownerCalls = 0;
    c->addEventListener(display::MouseEvent::CLICK, [&](display::Event&) {
        ++ownerCalls;
        EXPECT_TRUE(c->get_selected());
    });
    hs->click(10, 70);
    EXPECT_EQ(ownerCalls, 1);
    EXPECT_FALSE(a->get_selected());
    EXPECT_FALSE(b->get_selected());
    EXPECT_TRUE(c->get_selected());
    EXPECT_TRUE(other->get_selected());
    EXPECT_TRUE(upper->get_selected());
    // Deselecting the current button is allowed and leaves the group with no selection.
    c->set_selected(false);
    EXPECT_FALSE(a->get_selected() || b->get_selected() || c->get_selected());
    frame();
    EXPECT_EQ(rgb(10, 100), 0x74B9FFu);  // the dot of the selected one
    EXPECT_EQ(rgb(10, 70), 0x434C5Eu);   // an empty circle
}

TEST_F(ButtonTest, RadioButtonSizesToItsLabelAndForgetsClosedWindows) {
    auto r = RadioButton::create(root, 0, 0, "Choice");
    Component::drawAll();
    EXPECT_EQ(r->get_width(), r->get_labelWidget()->get_width() + 22);
    EXPECT_EQ(r->get_height(), 20);
    size_t before = RadioButton::registeredCount();
    {
        auto gone = RadioButton::create(nullptr, 0, 0, "gone", true);
        EXPECT_EQ(RadioButton::registeredCount(), before + 1);
        // The draw queue also holds the new button. Emptying it leaves this scope's pointer as the
        // last owner, so the button is destroyed at the closing brace and drops out of the count.
        Component::resetQueue();
    }
    EXPECT_EQ(RadioButton::registeredCount(), before);
    r->set_selected(true);  // clearing the group skips the gone button
    EXPECT_TRUE(r->get_selected());
}
