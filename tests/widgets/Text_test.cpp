/*
 * Drives Text and InputText on a headless stage and checks how they lay out their inner text
 * field, which modes allow editing or selecting, and what typing does to the text. Widgets hang
 * under the fixture's root, and the tests run a draw pass (drawAll or frame) before they read the
 * inner field. Typing tests draw a frame, click to give the field focus, then feed text through
 * the stage, which delivers it to the focused field. Change handlers read the widget back while
 * the event is still running, so its text must be up to date before the event goes out.
 */
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "display/Keyboard.h"
#include "display/TextField.h"
#include "widgets/InputText.h"
#include "widgets/Panel.h"
#include "widgets/Text.h"

using namespace widgets;
using widgettest::WidgetTest;

using TextTest = WidgetTest;

// The field is inset by 2 on all four sides, so its size is the widget's less 4: 200 - 4 = 196
// across and 100 - 4 = 96 down.
TEST_F(TextTest, DefaultTextFieldSitsInsideTheBackground) {
    auto text = Text::create(root);
    frame();
    EXPECT_EQ(text->get_width(), 200);
    EXPECT_EQ(text->get_height(), 100);
    EXPECT_TRUE(text->get_editable());
    EXPECT_TRUE(text->get_selectable());
    EXPECT_FALSE(text->get_html());
    auto tf = text->get_textField();
    EXPECT_EQ(tf->get_x(), 2);
    EXPECT_EQ(tf->get_y(), 2);
    EXPECT_EQ(tf->get_width(), 196);
    EXPECT_EQ(tf->get_height(), 96);
    EXPECT_EQ(text->get_panel()->get_width(), 200);
    // Panel skin under the field.
    EXPECT_EQ(rgb(100, 50), 0x434C5Eu);
}

// Editable wins over selectable: the first row turns selectable off, yet the field still takes the
// mouse and a selection. With both off the field ignores the mouse altogether.
TEST_F(TextTest, EditableAndSelectableDecideWhatTheFieldAllows) {
    struct Case {
        bool editable, selectable;
        bool mouse, canSelect;
        const char* type;
    } cases[] = {{true, false, true, true, "input"},
                 {false, true, true, true, "dynamic"},
                 {false, false, false, false, "dynamic"}};
    for (const auto& c : cases) {
        auto text = Text::create(root);
        text->set_editable(c.editable);
        text->set_selectable(c.selectable);
        Component::drawAll();
        auto tf = text->get_textField();
        EXPECT_EQ(tf->get_mouseEnabled(), c.mouse);
        EXPECT_EQ(tf->get_selectable(), c.canSelect);
        EXPECT_EQ(tf->get_type(), c.type);
    }
}

TEST_F(TextTest, TypingInHtmlModeLeavesPlainTextAndSendsChange) {
    auto text = Text::create(root, 0, 0, "<b>bold</b>");
    text->set_html(true);
    frame();
    int changes = 0;
    std::string seen;
    text->addEventListener(display::Event::CHANGE, [&](display::Event&) {
        ++changes;
        seen = text->get_text();
    });
    hs->click(100, 10);
    ASSERT_TRUE(text->get_textField()->hasFocus());
    // The first typed character ends the markup: from then on the widget's text is what the field
    // shows, "bold" plus the typed mark, with no tags left.
    hs->stage().handleTextInput("!");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(seen, text->get_text());
    EXPECT_EQ(text->get_text().find('<'), std::string::npos);
    EXPECT_NE(text->get_text().find("bold"), std::string::npos);
}

TEST_F(TextTest, InputTextStaysUnsizedUntilItsOwnerSizesIt) {
    auto input = InputText::create(root);
    Component::drawAll();
    EXPECT_EQ(input->get_width(), 0);
    EXPECT_EQ(input->get_height(), 0);
}

TEST_F(TextTest, EmptyInputCentresOneLineLikeAFilledOne) {
    auto empty = InputText::create(root, 0, 0);
    empty->setSize(120, 30);
    auto filled = InputText::create(root, 0, 40, "Word");
    filled->setSize(120, 30);
    Component::drawAll();
    // An empty field has no letters to measure, so its line height must come from the format;
    // otherwise the text would jump when the first character is typed.
    EXPECT_EQ(empty->get_textField()->get_y(), filled->get_textField()->get_y());
    EXPECT_EQ(empty->get_textField()->get_height(), filled->get_textField()->get_height());
    EXPECT_GT(empty->get_textField()->get_y(), 0);
    EXPECT_EQ(empty->get_textField()->get_width(), 116);
    EXPECT_EQ(empty->get_textField()->get_text(), "");
}

TEST_F(TextTest, ChangeHandlerSeesTypedTextOnce) {
    int calls = 0;
    std::string seen;
    // Declared before it is assigned because the handler captures it by reference and reads it
    // only once typing fires the event.
    std::shared_ptr<InputText> input;
    input = InputText::create(root, 10, 10, "ab", [&](display::Event& e) {
        ++calls;
        seen = input->get_text();
        EXPECT_EQ(e.get_currentTarget().get(), input.get());
    });
    input->setSize(120, 32);
    int fieldListeners = 0;
    root->addEventListener(display::Event::CHANGE, [&](display::Event&) { ++fieldListeners; });
    frame();
    hs->click(50, 25);
    hs->stage().handleTextInput("c");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "abc");
    EXPECT_EQ(fieldListeners, 1);  // the field's own event stops at the widget; the widget's bubbles on
}

TEST_F(TextTest, PasswordMasksTheFieldButNotTheText) {
    auto input = InputText::create(root, 0, 0, "secret");
    input->setSize(120, 32);
    input->set_password(true);
    Component::drawAll();
    EXPECT_TRUE(input->get_textField()->get_displayAsPassword());
    EXPECT_EQ(input->get_text(), "secret");
}

TEST_F(TextTest, RestrictAndMaxCharsApplyToTyping) {
    auto input = InputText::create(root, 10, 10);
    input->setSize(120, 32);
    input->set_restrict("0-9A-Fa-f");
    input->set_maxChars(6);
    EXPECT_EQ(input->get_maxChars(), 6);
    frame();
    hs->click(50, 25);
    // The filter comes before the limit: dropping x and z leaves "1234abcd", and the first six of
    // those are "1234ab". Counting the dropped letters would have left only "1234".
    hs->stage().handleTextInput("12xz34abcd");
    EXPECT_EQ(input->get_text(), "1234ab");
}
