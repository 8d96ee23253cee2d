/*
 * Checks how a caption label gets its size, when it asks for a redraw and where its text format
 * comes from. A label has either a fixed size or one measured from its text, and setting a size by
 * hand ends the measuring. Changes are mostly queued, so the tests call drawAll or frame before
 * they look at the result. The text format is shared between labels, which makes the order in
 * which labels are created matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "WidgetFixture.h"
#include "display/TextField.h"
#include "widgets/Label.h"
#include "widgets/Style.h"

using namespace widgets;
using widgettest::WidgetTest;

using LabelTest = WidgetTest;

TEST_F(LabelTest, DefaultLabelIsFixedSizeAndTakesNoMouse) {
    auto label = Label::create();
    EXPECT_EQ(label->get_text(), "");
    EXPECT_EQ(label->get_width(), 120);
    EXPECT_EQ(label->get_height(), 18);
    Component::drawAll();
    EXPECT_EQ(label->get_height(), 18);
    EXPECT_FALSE(label->get_autoSize());
    EXPECT_FALSE(label->get_mouseEnabled());
    EXPECT_FALSE(label->get_mouseChildren());
    EXPECT_EQ(label->get_textField()->get_width(), 120);
}

TEST_F(LabelTest, SameTextQueuesNoRedraw) {
    auto label = Label::create(root, 0, 0, "hi");
    Component::drawAll();
    label->set_text("hello");
    EXPECT_TRUE(label->isDrawQueued());
    Component::drawAll();
    // The field already holds this text, so setting it again must not queue a draw.
    label->set_text("hello");
    EXPECT_FALSE(label->isDrawQueued());
    label->set_text("");
    Component::drawAll();
    EXPECT_EQ(label->get_textField()->get_text(), "");
}

TEST_F(LabelTest, AutoSizeTakesTheMeasuredTextUntilSetSize) {
    auto label = Label::create(root, 0, 0, "Some caption", -1, true);
    Component::drawAll();
    auto tf = label->get_textField();
    EXPECT_EQ(label->get_width(), tf->get_width());
    EXPECT_EQ(label->get_height(), tf->get_height());
    EXPECT_GT(label->get_width(), 20);
    // 120 is the fixed default width, so a smaller value shows that the text was measured.
    EXPECT_LT(label->get_width(), 120);
    label->setSize(200, 40);
    EXPECT_FALSE(label->get_autoSize());
    Component::drawAll();
    EXPECT_EQ(label->get_width(), 200);
    // Only the width of setSize lasts: the draw puts a fixed-size label back to 18 high, whatever
    // height was asked for.
    EXPECT_EQ(label->get_height(), 18);
}

TEST_F(LabelTest, AutoSizeWaitsForTheNextRedraw) {
    auto label = Label::create(root, 0, 0, "abc");
    Component::drawAll();
    label->set_autoSize(true);
    // Switching the flag queues nothing, so the old width stays until something else causes a
    // draw.
    EXPECT_FALSE(label->isDrawQueued());
    EXPECT_EQ(label->get_width(), 120);
}

TEST_F(LabelTest, FirstLabelFixesTheFormatForEveryLabel) {
    log->clear();
    auto first = Label::create(root, 0, 0, "a", 12);
    auto second = Label::create(root, 0, 20, "b", 20);
    // A count of one needs no format to exist when the test starts. The second label asks for size
    // 20 but gets the first one's 12.
    EXPECT_EQ(log->count("Generate new TextFormat"), 1u);
    EXPECT_EQ(second->get_textField()->get_defaultTextFormat().size, 12);
    // A style change leaves the shared format alone; only resetFormat makes the next label build a
    // new one.
    Style::setStyle("nord-light");
    auto third = Label::create(root, 0, 40, "c");
    EXPECT_EQ(third->get_textField()->get_defaultTextFormat().color, 0xFFFFFFu);
    Label::resetFormat();
    auto fresh = Label::create(root, 0, 60, "d");
    EXPECT_EQ(fresh->get_textField()->get_defaultTextFormat().size, 13);
    EXPECT_EQ(fresh->get_textField()->get_defaultTextFormat().font, "PF Ronda Seven");
}

TEST_F(LabelTest, TextIsDrawnInTheLabelColour) {
    // On a black stage a bright blue channel can only come from the text, so the loop can count
    // such pixels as ink.
    hs->stage().set_color(0x000000);
    auto label = Label::create(root, 10, 10, "WWWWWW", -1, true);
    frame();
    savePNG("label.png");
    int ink = 0;
    for (int x = 10; x < 10 + int(label->get_width()); ++x)
        for (int y = 10; y < 28; ++y) ink += (rgb(x, y) & 0xFF) > 0xC0;
    EXPECT_GT(ink, 10);
}

// An auto-sized label measures its text when something reads its size, hits
// it or takes its bounds, never merely by being drawn; what it reports then is
// what drawing had measured.
TEST_F(LabelTest, AnAutoSizedLabelMeasuresWhenRead) {
    using Read = std::function<double(Label&)>;
    std::vector<std::pair<const char*, Read>> reads = {
        {"width", [](Label& l) { return l.get_width(); }},
        {"height", [](Label& l) { return l.get_height(); }},
        {"bounds", [](Label& l) { return l.getBounds(static_cast<const display::DisplayObject*>(nullptr)).width; }},
        {"hit", [](Label& l) { return double(l.hitTestPoint(20, 25, true)); }},
    };
    // Each way of reading gets a fresh label, since the first read does the measuring and would
    // hide whether a second kind measures too.
    for (const auto& [name, readIt] : reads) {
        auto label = Label::create(root, 10, 20, "Press ESCAPE to open editor.", -1, true);
        label->set_mouseEnabled(true);
        // The counter is shared by all text fields, so only its change from here on tells
        // something about this label.
        uint64_t before = display::TextField::layoutsMade();
        Component::drawAll();
        EXPECT_EQ(display::TextField::layoutsMade(), before) << name;
        readIt(*label);
        EXPECT_GT(display::TextField::layoutsMade(), before) << name;
        auto tf = label->get_textField();
        EXPECT_EQ(label->get_width(), tf->get_width()) << name;
        EXPECT_EQ(label->get_height(), tf->get_height()) << name;
        EXPECT_LT(label->get_width(), 300) << name;
        EXPECT_TRUE(label->hitTestPoint(20, 25, true)) << name;
        root->removeChild(label);
    }
    // A size set after a draw replaces the measured one, as before.
    auto label = Label::create(root, 0, 0, "caption", -1, true);
    Component::drawAll();
    // Nothing has read the size yet, so the measurement is still outstanding and must not
    // overwrite the 300 set here.
    label->set_width(300);
    EXPECT_EQ(label->get_width(), 300);
}
