/*
 * Follows a colour through the chooser: typed as hex digits, picked directly, or confirmed in the
 * pop-up picker, it ends up in the chooser's value, its text field, its events and the static last
 * colour. That last colour seeds the next chooser. One static "current" chooser also acts as a
 * lock, so that a single picker is open at a time. The fixture records the events a chooser sends,
 * in order, and the tests compare that record with the chooser's state.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "appstate/MainState.h"
#include "display/Event.h"
#include "display/Listener.h"
#include "display/MouseEvent.h"
#include "events/BuilderEvent.h"
#include "ui/ColorChooserEnhanced.h"
#include "appstate/Grid.h"
#include "ui/imageeditor/ColorPicker.h"
#include "display/Sprite.h"
#include "widgets/InputText.h"
#include "widgets/PushButton.h"
#include "widgets/WindowComponent.h"

using ui::ColorChooserEnhanced;

namespace {

class ChooserTest : public uitest::UITest {
protected:
    // One received event; the colour stays 0 if the event carried none.
    struct Heard {
        std::string type;
        int32_t color = 0;
    };
    std::vector<Heard> heard;
    // Both event types go into one list, so their relative order can be checked. The listeners
    // hold the fixture's pointer, and a test that listens to several choosers in turn has to clear
    // the list between them.
    void listen(ColorChooserEnhanced& chooser) {
        for (const char* type : {"change", "color"})
            chooser.addEventListener(type, display::Listener([this](display::Event& e) {
                Heard h{e.get_type()};
                // any_cast needs exactly int32_t and throws for another type, so an event carrying
                // its colour as a different integer type fails the test.
                if (auto* b = dynamic_cast<events::BuilderEvent*>(&e)) h.color = std::any_cast<int32_t>(b->data);
                heard.push_back(h);
            }));
    }
    void clickSwatch(ColorChooserEnhanced& chooser) {
        auto p = chooser.get_swatch()->localToGlobal(display::Point(5, 5));
        hs->moveTo(p.x, p.y);
        hs->click(p.x, p.y);
    }
    // The text is set before the event goes out, because the chooser reads the field when it
    // handles CHANGE.
    void type(ColorChooserEnhanced& chooser, const std::string& text) {
        chooser.get_input()->set_text(text);
        display::Event changed(display::Event::CHANGE);
        chooser.get_input()->dispatchEvent(changed);
    }
};

TEST_F(ChooserTest, NewChooserStartsFromTheLastColourWithoutItsAlpha) {
    auto chooser = ColorChooserEnhanced::create(root);
    EXPECT_EQ(chooser->get_input()->get_text(), "639BFF");
    // The value has a zero alpha byte and matches the six digits of the field.
    EXPECT_EQ(chooser->get_value(), 0x639BFF);
    EXPECT_TRUE(chooser->get_usePopup());
}

TEST_F(ChooserTest, PickedColourKeepsItsAlphaOnlyWithAlphaEnabled) {
    // 0x80FF0000 does not fit a positive int32_t, so it is written unsigned and cast; as a signed
    // colour it is negative.
    const int32_t red80 = static_cast<int32_t>(0x80FF0000u);
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(alpha);
        heard.clear();
        auto chooser = ColorChooserEnhanced::create(root, alpha);
        listen(*chooser);
        chooser->pickColor(red80);
        int32_t expected = alpha ? red80 : 0xFF0000;
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].type, "color");
        EXPECT_EQ(heard[0].color, expected);
        // Without alpha of its own the colour is remembered opaque, not transparent.
        EXPECT_EQ(ColorChooserEnhanced::lastColor, alpha ? red80 : static_cast<int32_t>(0xFFFF0000u));
        EXPECT_EQ(chooser->get_input()->get_text(), "FF0000");
        EXPECT_EQ(chooser->get_value(), expected);
        // A later chooser starts from it.
        EXPECT_EQ(ColorChooserEnhanced::create(root)->get_input()->get_text(), "FF0000");
    }
}

TEST_F(ChooserTest, TypingSixHexDigitsPicksThatColour) {
    struct Case {
        const char* text;
        bool alpha;
        std::vector<std::string> events;
        int32_t color;
    };
    // Six valid digits are needed. With alpha enabled the typed colour is made opaque, without it
    // the top byte stays 0. In "12ab4g" only the last digit is bad, which a parser that stops at
    // the first bad character would let through.
    const Case cases[] = {
        {"00ff00", true, {"change", "color"}, static_cast<int32_t>(0xFF00FF00u)},
        {"00ff00", false, {"change", "color"}, 0x00FF00},
        {"12ab", false, {}, 0},
        {"zzzzzz", false, {}, 0},
        {"12ab4g", true, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        heard.clear();
        auto chooser = ColorChooserEnhanced::create(root, c.alpha);
        // Accepted rows change the last colour that later choosers start from, so the value to be
        // kept is read here and not written as a constant.
        int32_t before = chooser->get_value();
        listen(*chooser);
        type(*chooser, c.text);
        std::vector<std::string> types;
        for (const auto& h : heard) types.push_back(h.type);
        EXPECT_EQ(types, c.events);
        if (c.events.empty()) {
            EXPECT_EQ(chooser->get_value(), before);
        } else {
            EXPECT_EQ(heard.back().color, c.color);
            // The field is rewritten in upper case, though the digits were typed in lower case.
            EXPECT_EQ(chooser->get_input()->get_text(), "00FF00");
        }
    }
}

TEST_F(ChooserTest, SwatchOpensOnePickerInTheWholeProgram) {
    auto window = widgets::WindowComponent::create(root, 0, 0, std::string("editor"), 200, 200);
    // The grid holds its window weakly, so the local pointer is what keeps the window alive
    // through the test.
    Grid::currentWindow = window;
    auto first = ColorChooserEnhanced::create(root);
    first->move(400, 500);
    auto second = ColorChooserEnhanced::create(root);
    second->move(600, 500);
    listen(*first);
    frame();
    clickSwatch(*first);
    ASSERT_TRUE(first->popUp);
    EXPECT_EQ(ColorChooserEnhanced::get_current(), first);
    EXPECT_EQ(first->popUp->get_parent(), MainState::overlay);
    EXPECT_EQ(first->popUp->direction, "north");
    // Without this reset the check after OK would pass even if the picker restored nothing.
    Grid::currentWindow.reset();  // the editor forgets its window while the picker is up
    clickSwatch(*second);
    // The lock is shared by all choosers: while the first one's picker is up, a click on another
    // swatch opens nothing.
    EXPECT_FALSE(second->popUp);

    // The picker's OK answers the chooser and gives the grid its window back.
    first->popUp->updateNewSwatch(0x123456);
    // Held here because OK clears the chooser's own pointer, and the picker is still examined
    // afterwards.
    auto picker = first->popUp;
    frame();
    auto ok = picker->get_okButton();
    auto p = ok->localToGlobal(display::Point(10, 10));
    hs->moveTo(p.x, p.y);
    hs->click(p.x, p.y);
    EXPECT_FALSE(picker->get_parent());
    EXPECT_FALSE(first->popUp);
    EXPECT_FALSE(ColorChooserEnhanced::get_current());
    EXPECT_EQ(Grid::currentWindow.lock(), window);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].color, 0x123456);
    EXPECT_EQ(ui::imageeditor::ColorPicker::savedColors.back(), 0x123456);
    // The same click that was ignored before now opens a picker, so OK has released the lock.
    clickSwatch(*second);
    EXPECT_TRUE(second->popUp);
}

TEST_F(ChooserTest, CancelKeepsEverythingAndSendsNothing) {
    auto chooser = ColorChooserEnhanced::create(root);
    listen(*chooser);
    chooser->showColorPicker();
    auto picker = chooser->popUp;
    ASSERT_TRUE(picker);
    // Takes no chooser: it acts on the current one, which is why a second call with nothing open
    // does nothing.
    ColorChooserEnhanced::cancelPopup();
    EXPECT_FALSE(picker->get_parent());
    EXPECT_FALSE(ColorChooserEnhanced::get_current());
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(chooser->get_value(), 0x639BFF);
    EXPECT_EQ(ColorChooserEnhanced::lastColor, ColorChooserEnhanced::INITIAL_LAST_COLOR);
    ColorChooserEnhanced::cancelPopup();  // nothing open: nothing
}

TEST_F(ChooserTest, ClosePopupWithoutAPickerStillAnnouncesTheValue) {
    auto chooser = ColorChooserEnhanced::create(root);
    listen(*chooser);
    // This is the path a confirmed pick takes. With no picker open it sends the present value once
    // and leaves the last colour alone.
    chooser->closePopup();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].color, 0x639BFF);
    EXPECT_EQ(ColorChooserEnhanced::lastColor, ColorChooserEnhanced::INITIAL_LAST_COLOR);
}

TEST_F(ChooserTest, APickerTakenAwayOtherwiseReleasesTheLock) {
    auto chooser = ColorChooserEnhanced::create(root);
    chooser->showColorPicker();
    ASSERT_TRUE(ColorChooserEnhanced::get_current());
    // The picker leaves the overlay by neither OK nor cancel. If the lock outlived it, no chooser
    // could open a picker again.
    MainState::overlay->removeChild(chooser->popUp);
    EXPECT_FALSE(ColorChooserEnhanced::get_current());
    EXPECT_FALSE(chooser->popUp);
    auto other = ColorChooserEnhanced::create(root);
    other->showColorPicker();
    EXPECT_TRUE(other->popUp);
}

}  // namespace
