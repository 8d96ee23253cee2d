/*
 * Checks the colour chooser, which keeps one value in step with a hex text field, a swatch and a
 * pop-up picture. Typed text commits on the field's change event, while the picture previews the
 * pixel under the pointer and commits on a click. Setting the value from code updates the text but
 * sends no change event. The pop-up is a child of the stage and not of the chooser, so several
 * tests check its position in stage coordinates and that it disappears together with its chooser.
 */
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "widgets/VBox.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "display/TextField.h"
#include "widgets/ColorChooser.h"
#include "widgets/InputText.h"

using namespace widgets;
using widgettest::WidgetTest;

// Counts the chooser's change events in a member, which gtest makes anew for each test. The
// callback from counter() captures this, so it must not outlive the fixture.
class ColorChooserTest : public WidgetTest {
protected:
    int changes = 0;
    std::function<void(display::Event&)> counter() {
        return [this](display::Event&) { ++changes; };
    }
    // Blue on the left half, green on the right, 100 x 40.
    static std::shared_ptr<display::Sprite> twoColourModel() {
        auto model = std::make_shared<display::Sprite>();
        auto& g = model->get_graphics();
        g.beginFill(0x0000FF);
        g.drawRect(0, 0, 50, 40);
        g.beginFill(0x00FF00);
        g.drawRect(50, 0, 50, 40);
        g.endFill();
        return model;
    }
    // Types the way a user does: a click gives the field focus, the whole text is selected, and
    // the input replaces it. Without the selection the new characters would be added to the old
    // ones and run into the length limit.
    void typeInto(ColorChooser& c, const std::string& text) {
        auto tf = c.get_input()->get_textField();
        display::Point p = tf->localToGlobal({5, 5});
        hs->click(p.x, p.y);
        ASSERT_TRUE(tf->hasFocus());
        tf->setSelection(0, tf->get_length());
        hs->stage().handleTextInput(text);
    }
};

TEST_F(ColorChooserTest, NewChooserShowsRedInTextAndSwatch) {
    auto c = ColorChooser::create(root, 10, 10);
    frame();
    EXPECT_EQ(c->get_value(), 0xFF0000);
    EXPECT_EQ(c->get_input()->get_text(), "FF0000");
    EXPECT_EQ(c->get_width(), 81);
    EXPECT_EQ(c->get_height(), 32);
    EXPECT_EQ(c->get_input()->get_width(), 50);
    EXPECT_EQ(c->get_input()->get_height(), 32);
    // The swatch starts at 52, and its coloured part four pixels further in. The sample at (68,
    // 16) is the centre of that part, (58, 16) is just inside its left edge and (83, 16) lies past
    // its right one.
    EXPECT_EQ(c->get_swatch()->get_x(), 52);
    EXPECT_FALSE(c->get_usePopup());
    EXPECT_EQ(c->get_popupAlign(), ColorChooserAlign::BOTTOM);
    // The swatch fills x 56..80, y 4..28 of the chooser.
    EXPECT_EQ(rgb(10 + 68, 10 + 16), 0xFF0000u);
    EXPECT_EQ(rgb(10 + 58, 10 + 16), 0xFF0000u);
    EXPECT_NE(rgb(10 + 83, 10 + 16), 0xFF0000u);
    savePNG("colorchooser.png");
}

// Short values are padded with zeros to six digits, so 0xFF shows as "0000FF". Longer ones are not
// cut: 0x1000000 shows seven digits, and -1 shows as the eight digits of its unsigned form. The
// value itself is kept as given.
TEST_F(ColorChooserTest, ValueSetterShowsSixOrMoreHexDigitsSilently) {
    auto c = ColorChooser::create(root, 10, 10, 0xFF0000, counter());
    struct Case {
        int32_t value;
        const char* text;
    } cases[] = {{0xFF, "0000FF"}, {0, "000000"}, {0x1000000, "1000000"}, {0x00FF00, "00FF00"}, {-1, "FFFFFFFF"}};
    for (const auto& k : cases) {
        c->set_value(k.value);
        EXPECT_EQ(c->get_input()->get_text(), k.text);
        EXPECT_EQ(c->get_value(), k.value);
    }
    EXPECT_EQ(changes, 0);
    c->set_value(0x00FF00);
    frame();
    EXPECT_EQ(rgb(10 + 68, 10 + 16), 0x00FF00u);
}

TEST_F(ColorChooserTest, TypedDigitsCommitUpperCasedWithOneChange) {
    auto c = ColorChooser::create(root, 10, 10, 0xFF0000, counter());
    int inputChanges = 0;
    c->get_input()->addEventListener(display::Event::CHANGE, [&](display::Event&) { ++inputChanges; });
    frame();
    typeInto(*c, "ff00ff");
    EXPECT_EQ(c->get_value(), 0xFF00FF);
    EXPECT_EQ(c->get_input()->get_text(), "FF00FF");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(inputChanges, 0);  // stopped at the input
    frame();
    EXPECT_EQ(rgb(10 + 68, 10 + 16), 0xFF00FFu);
    // The field refuses what is not a hex digit, and keeps to six characters.
    typeInto(*c, "zz12g3456789");
    EXPECT_EQ(c->get_input()->get_text(), "123456");
    EXPECT_EQ(c->get_value(), 0x123456);
}

// Leading blanks are skipped and hex digits are read up to the first other character, so "ab-cd"
// gives 0xAB. With no digits at all the value is 0. The text is put in upper case but otherwise
// left as typed, so it can differ from the value.
TEST_F(ColorChooserTest, TextWithoutLeadingHexDigitsGivesBlackAndStillChanges) {
    auto c = ColorChooser::create(root, 10, 10, 0xFF0000, counter());
    auto tf = c->get_input()->get_textField();
    struct Case {
        const char* text;
        int32_t value;
        const char* shown;
    } cases[] = {{"zz", 0, "ZZ"}, {"  1f", 0x1F, "  1F"}, {"ab-cd", 0xAB, "AB-CD"}, {"", 0, ""}};
    for (const auto& k : cases) {
        changes = 0;
        // Setting the text from code gets around the field's filter for typed characters, so the
        // change event has to be sent by hand to make the chooser read it.
        tf->set_text(k.text);
        display::Event e(display::Event::CHANGE);
        tf->dispatchEvent(e);
        EXPECT_EQ(c->get_value(), k.value) << k.text;
        EXPECT_EQ(c->get_input()->get_text(), k.shown) << k.text;
        EXPECT_EQ(changes, 1) << k.text;
    }
}

// A null model switches the pop-up off but does not leave the chooser without a picture: it falls
// back to a default one of 100 x 100.
TEST_F(ColorChooserTest, ModelTurnsThePopupOnAndNullTurnsItOff) {
    auto c = ColorChooser::create(root, 10, 10);
    c->set_model(twoColourModel());
    EXPECT_TRUE(c->get_usePopup());
    EXPECT_TRUE(c->get_swatch()->get_buttonMode());
    c->set_model(nullptr);
    EXPECT_FALSE(c->get_usePopup());
    EXPECT_FALSE(c->get_swatch()->get_buttonMode());
    ASSERT_TRUE(c->get_model());
    EXPECT_EQ(c->get_model()->get_width(), 100);
    EXPECT_EQ(c->get_model()->get_height(), 100);
}

// Blue covers stage columns 20 to 69 and green 70 to 119, from y 42 down. Hovering changes the
// value and text but sends no event, and moving off restores the committed red. The click commits
// green with one change event and removes the pop-up, after which there is nothing left to
// restore.
TEST_F(ColorChooserTest, PopupPreviewsRestoresAndCommitsByPixel) {
    auto c = ColorChooser::create(root, 20, 20, 0xFF0000, counter());
    c->set_model(twoColourModel());
    frame();
    display::Point swatch = c->get_swatch()->localToGlobal({16, 16});
    int stageClicks = 0;
    // A click on the stage closes an open pop-up, so the opening click must not travel up to the
    // stage.
    hs->stage().addEventListener(display::MouseEvent::CLICK, [&](display::Event&) { ++stageClicks; });
    hs->click(swatch.x, swatch.y);
    auto popup = c->get_colorsContainer();
    ASSERT_TRUE(popup->get_parent());
    EXPECT_EQ(popup->get_parent().get(), &hs->stage());
    EXPECT_EQ(stageClicks, 0);  // the opening click goes no further than the swatch
    EXPECT_EQ(popup->get_x(), 20);
    EXPECT_EQ(popup->get_y(), 42);
    frame();
    EXPECT_EQ(rgb(30, 70), 0x0000FFu);

    hs->moveTo(30, 60);  // over blue
    EXPECT_EQ(c->get_value(), 0x0000FF);
    EXPECT_EQ(c->get_input()->get_text(), "0000FF");
    hs->moveTo(300, 250);  // off the picture
    EXPECT_EQ(c->get_value(), 0xFF0000);
    EXPECT_EQ(changes, 0);

    hs->moveTo(90, 60);
    hs->click(90, 60);  // green
    EXPECT_EQ(c->get_value(), 0x00FF00);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(popup->get_parent());
    hs->moveTo(300, 250);  // leaving no longer restores anything
    EXPECT_EQ(c->get_value(), 0x00FF00);
    frame();
    EXPECT_EQ(rgb(20 + 68, 20 + 16), 0x00FF00u);
}

TEST_F(ColorChooserTest, StageClickClosesThePopupWithoutChange) {
    auto c = ColorChooser::create(root, 20, 20, 0xFF0000, counter());
    c->set_model(twoColourModel());
    frame();
    display::Point swatch = c->get_swatch()->localToGlobal({16, 16});
    hs->click(swatch.x, swatch.y);
    ASSERT_TRUE(c->get_colorsContainer()->get_parent());
    hs->click(300, 250);
    EXPECT_FALSE(c->get_colorsContainer()->get_parent());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(c->get_value(), 0xFF0000);
    // Open again, then the swatch closes it.
    hs->click(swatch.x, swatch.y);
    ASSERT_TRUE(c->get_colorsContainer()->get_parent());
    hs->click(swatch.x, swatch.y);
    EXPECT_FALSE(c->get_colorsContainer()->get_parent());
    // Closed, a stage click opens nothing.
    hs->click(300, 250);
    EXPECT_FALSE(c->get_colorsContainer()->get_parent());
}

// The popup is held weakly here so that the test does not keep it alive. Order matters: the
// chooser leaves its parent, a frame empties the draw queue, and then the last pointer is dropped.
// If the stage listener or the pop-up owned the chooser, it would not expire, and the final click
// must not reach a destroyed object.
TEST_F(ColorChooserTest, AShownPopupLeavesWithItsChooser) {
    auto c = ColorChooser::create(root, 20, 20);
    c->set_model(twoColourModel());
    c->displayColors();
    std::weak_ptr<display::Sprite> popup = c->get_colorsContainer();
    ASSERT_TRUE(popup.lock()->get_parent());
    root->removeChild(c);
    frame();  // the draw queue lets go of it
    std::weak_ptr<ColorChooser> chooser = c;
    c.reset();
    EXPECT_TRUE(chooser.expired());
    EXPECT_TRUE(popup.expired());
    hs->click(300, 250);  // the stage listener went with it
}

TEST_F(ColorChooserTest, SwatchDoesNothingWithoutThePopup) {
    auto c = ColorChooser::create(root, 20, 20);
    frame();
    display::Point swatch = c->get_swatch()->localToGlobal({16, 16});
    hs->click(swatch.x, swatch.y);
    // The container exists even when the pop-up is off, so having no parent is what shows that it
    // is not on screen.
    EXPECT_FALSE(c->get_colorsContainer()->get_parent());
}

// The holder's offset and the chooser's own add up to (35, 110) on the stage. Below, the pop-up
// starts 22 pixels down, at y 132. Above, its bottom edge lies at 106, so its top depends on the
// height of the picture. Both positions are set before it is shown.
TEST_F(ColorChooserTest, PopupOpensBelowOrAboveTheChooser) {
    auto holder = std::make_shared<display::Sprite>();
    holder->set_x(30);
    holder->set_y(100);
    root->addChild(holder);
    auto c = ColorChooser::create(holder, 5, 10);
    c->set_model(twoColourModel());
    auto popup = c->get_colorsContainer();
    EXPECT_EQ(popup->get_x(), 35);
    EXPECT_EQ(popup->get_y(), 110 + 22);
    c->set_popupAlign(ColorChooserAlign::TOP);
    EXPECT_EQ(popup->get_y() + popup->get_height(), 110 - 4);
}

// The pop-up must be added to the stage, not to the box.
TEST_F(ColorChooserTest, InsideABoxOnTheStageThePopupOpens) {
    auto box = widgets::VBox::create(root, 20, 20);
    auto c = ColorChooser::create(box, 0, 0, 0xFF0000, counter());
    c->set_model(twoColourModel());
    frame();
    display::Point swatch = c->get_swatch()->localToGlobal({16, 16});
    hs->click(swatch.x, swatch.y);
    auto popup = c->get_colorsContainer();
    ASSERT_TRUE(popup->get_parent());
    EXPECT_EQ(popup->get_parent().get(), &hs->stage());
    EXPECT_FALSE(log->contains("has no stage"));
}

// Without a parent there is no stage to add the pop-up to, so opening it logs an error and leaves
// it hidden.
TEST_F(ColorChooserTest, PopupWithoutAStageStaysHiddenAndLogs) {
    auto c = ColorChooser::create(nullptr, 0, 0);
    c->set_model(twoColourModel());
    c->displayColors();
    EXPECT_FALSE(c->get_colorsContainer()->get_parent());
    EXPECT_TRUE(log->contains("ERROR - colour chooser has no stage to show its colours on"));
}

namespace {
// Overrides the three virtual operations, as the editor's enhanced chooser does.
class RecordingChooser : public ColorChooser {
public:
    static std::shared_ptr<RecordingChooser> create(const Parent& parent) {
        // The object is built in a second step because virtual calls made from a base class
        // constructor would not reach the overrides below. The private constructor rules out
        // make_shared, hence the plain new.
        std::shared_ptr<RecordingChooser> c(new RecordingChooser());
        c->build(parent, 0, 0, nullptr);
        return c;
    }
    int32_t set_value(int32_t v) override {
        // Records whether the input existed at the time of the call. A set_value made too early in
        // build would show up here under a different text.
        calls.push_back(_input ? "set_value" : "set_value without input");
        return ColorChooser::set_value(v);
    }
    // Does not call the base version, so the event stops here and the chooser's value stays as it
    // was.
    void onChange(display::Event& e) override {
        calls.push_back("onChange");
        e.stopImmediatePropagation();
    }
    void displayColors() override { calls.push_back("displayColors"); }
    std::vector<std::string> calls;

private:
    RecordingChooser() : ColorChooser(0x123456) {}
};
}  // namespace

// Building makes exactly one set_value call, after the input exists. Later a swatch click leads to
// displayColors and a field change to onChange. No set_value follows, since the onChange override
// does not pass the event on to the base class.
TEST_F(ColorChooserTest, SubclassOverridesAreReachedFromEveryPath) {
    auto c = RecordingChooser::create(root);
    EXPECT_EQ(c->calls, std::vector<std::string>{"set_value"});
    c->calls.clear();
    c->set_usePopup(true);
    frame();
    display::Point swatch = c->get_swatch()->localToGlobal({16, 16});
    hs->click(swatch.x, swatch.y);
    auto tf = c->get_input()->get_textField();
    display::Event e(display::Event::CHANGE);
    tf->dispatchEvent(e);
    EXPECT_EQ(c->calls, (std::vector<std::string>{"displayColors", "onChange"}));
}

TEST_F(ColorChooserTest, DefaultPictureRunsThroughTheHuesBetweenWhiteAndBlack) {
    auto c = ColorChooser::create(root, 20, 20, 0xFF0000, counter());
    c->set_model(nullptr);
    // Has to come after set_model(nullptr), which restores the default picture but also turns the
    // pop-up off.
    c->set_usePopup(true);
    frame();
    c->displayColors();
    frame();
    savePNG("colorchooser-popup.png");
    // Compares red, green and blue one by one and allows each to differ by up to 48, since the
    // samples lie next to the pure colours in a gradient and not exactly on them.
    auto near = [](uint32_t a, uint32_t b) {
        for (int sh : {0, 8, 16})
            if (std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF)) > 0x30) return false;
        return true;
    };
    // The pop-up's top-left is at (20, 42).
    EXPECT_PRED2(near, rgb(20 + 1, 42 + 50), 0xFF0000u);
    // Hue runs from left to right, so halfway across the 100 pixels is cyan, opposite the red at
    // the left edge. Down the same column the colour goes from white at the top through the full
    // hue at row 50 to black at the bottom.
    EXPECT_PRED2(near, rgb(20 + 50, 42 + 50), 0x00FFFFu);
    EXPECT_PRED2(near, rgb(20 + 50, 42 + 1), 0xFFFFFFu);
    EXPECT_PRED2(near, rgb(20 + 50, 42 + 98), 0x000000u);
    hs->moveTo(20 + 50, 42 + 50);
    EXPECT_PRED2(near, uint32_t(c->get_value()), 0x00FFFFu);
}
