/*
 * Builds three windows holding the kit's widgets, draws them in two themes and saves a picture of
 * each. The theme has to be set and the cached pictures dropped before the first widget is made,
 * because widgets take their colours from Style. The builders return just the widgets whose pixels
 * are sampled; the others live on through their parents. After several frames the test expects an
 * empty draw queue, text that stays within its box, and the theme's colours at chosen points.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "TextFit.h"
#include "WidgetFixture.h"
#include "display/Sprite.h"
#include "widgets/Accordion.h"
#include "widgets/CheckBox.h"
#include "widgets/ColorChooser.h"
#include "widgets/ComboBox.h"
#include "widgets/FPSMeter.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/List.h"
#include "widgets/NumericStepper.h"
#include "widgets/Panel.h"
#include "widgets/ProgressBar.h"
#include "widgets/PushButton.h"
#include "widgets/RadioButton.h"
#include "widgets/ScrollBar.h"
#include "widgets/ScrollPane.h"
#include "widgets/Slider.h"
#include "widgets/Style.h"
#include "widgets/Text.h"
#include "widgets/TextArea.h"
#include "widgets/UISlider.h"
#include "widgets/VBox.h"
#include "widgets/WheelMenu.h"
#include "widgets/WindowComponent.h"

using namespace widgets;
using widgettest::WidgetTest;

namespace {

// Handles to the widgets the test samples. The window is kept for the text check, which walks
// through what it contains.
struct Gallery {
    std::shared_ptr<WindowComponent> window;
    std::shared_ptr<PushButton> toggle;
    std::shared_ptr<CheckBox> check;
    std::shared_ptr<ProgressBar> progress;
    std::shared_ptr<Label> label;
};

// Every widget of the kit in one window, as an editor would lay them out.
Gallery buildGallery(const std::shared_ptr<display::Sprite>& root) {
    auto window = WindowComponent::create(root, 10, 10, "Widget gallery", 380, 280);
    // Passing a parent to create also adds the widget to it, so the nesting of these calls is the
    // layout: columns in the window, boxes in the columns, widgets in the boxes.
    auto columns = HBox::create(window, 8, 8);
    columns->set_spacing(12);
    auto left = VBox::create(columns);
    auto label = Label::create(left, 0, 0, "Label");
    PushButton::create(left, 0, 0, "Push");
    auto toggle = PushButton::create(left, 0, 0, "Toggle");
    toggle->set_toggle(true);
    // Selected so that its face shows the highlight colour the test looks for.
    toggle->set_selected(true);
    auto check = CheckBox::create(left, 0, 0, "Check box");
    check->set_selected(true);
    auto radios = HBox::create(left);
    RadioButton::create(radios, 0, 0, "One", true);
    RadioButton::create(radios, 0, 0, "Two");
    auto input = InputText::create(left, 0, 0, "Input text");
    input->setSize(150, 28);
    auto slider = HSlider::create(left);
    slider->set_value(40);
    auto progress = ProgressBar::create(left);
    // Half full, so the samples at x 25 and x 75 fall on the filled and the empty part.
    progress->set_value(0.5);
    FPSMeter::create(left);

    auto right = VBox::create(columns);
    auto text = Text::create(right, 0, 0, "A text widget\nover two lines");
    text->setSize(180, 50);
    auto area = TextArea::create(right, 0, 0,
                                 "Text area line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8");
    area->setSize(180, 70);
    auto row = HBox::create(right);
    auto pane = ScrollPane::create(row);
    pane->setSize(120, 70);
    // Ten stripes of 20 pixels make 200, more than the 70 the pane shows, so there is something to
    // scroll.
    pane->contentHeight = 200;
    auto stripes = std::make_shared<display::Sprite>();
    for (int i = 0; i < 10; ++i) {
        stripes->get_graphics().beginFill(i % 2 ? 0x5E81AC : 0x88C0D0);
        stripes->get_graphics().drawRect(0, i * 20, 100, 20);
    }
    stripes->get_graphics().endFill();
    pane->addChild(stripes);
    // Comes after the content and its height are in place, so the pane works from both.
    pane->update();
    auto vslider = VSlider::create(row);
    vslider->setSize(10, 70);
    vslider->set_value(70);
    auto bar = VScrollBar::create(row);
    bar->setSize(10, 70);
    bar->setSliderParams(1, 10, 4);
    // A thumb covering 30 percent of the track, as for content about three times as long as its
    // view.
    bar->setThumbPercent(0.3);
    auto panel = Panel::create(right, 0, 0, 180, 24);
    Label::create(panel, 6, 3, "Panel with a label");
    return {window, toggle, check, progress, label};
}

// The value and compound widgets in a second window.
std::shared_ptr<WindowComponent> buildValueGallery(const std::shared_ptr<display::Sprite>& root) {
    // Starts 20 pixels to the right of the first window, which ends at 10 + 380 = 390.
    auto window = WindowComponent::create(root, 410, 10, "Value widgets", 380, 280);
    auto columns = HBox::create(window, 8, 8);
    columns->set_spacing(12);
    auto left = VBox::create(columns);
    left->set_spacing(8);
    auto h = HUISlider::create(left, 0, 0, "Labelled");
    h->setSliderParams(0, 10, 7.25);
    // Two decimals, so that 7.25 can be shown in full.
    h->set_labelPrecision(2);
    auto stepper = NumericStepper::create(left);
    stepper->set_value(2.5);
    auto progress = ProgressBar::create(left);
    // The maximum is raised first, so that 3 is within range when it is set; the bar is then three
    // quarters full.
    progress->set_maximum(4);
    progress->set_value(3);
    auto v = VUISlider::create(left, 0, 0, "Vertical");
    v->setSliderParams(0, 1, 0.3);
    auto accordion = Accordion::create(columns);
    accordion->addWindow("Third");
    accordion->setSize(150, 200);
    Label::create(accordion->getWindowAt(0), 6, 4, "First section");
    return window;
}


// As with the first gallery, these handles are for sampling and for the text check; the combo
// boxes are reached through the window alone.
struct ChoiceGallery {
    std::shared_ptr<WindowComponent> window;
    std::shared_ptr<ColorChooser> chooser;
    std::shared_ptr<List> list;
    std::shared_ptr<WheelMenu> menu;
};

// Choosers, lists and menus in a third window.
ChoiceGallery buildChoiceGallery(const std::shared_ptr<display::Sprite>& root) {
    // Lies below the other two, which end at y 290, and is as wide as both with the gap between
    // them: 10 to 790.
    auto window = WindowComponent::create(root, 10, 300, "Choosers and lists", 780, 280);
    auto columns = HBox::create(window, 8, 8);
    columns->set_spacing(12);
    auto left = VBox::create(columns);
    left->set_spacing(8);
    auto chooser = ColorChooser::create(left, 0, 0, 0x5E81AC);
    auto combo = ComboBox::create(left, 0, 0, "Colour", listItemsOf({"Red", "Green", "Blue"}), 150);
    // The list has not been opened yet, but selecting by item shows "Green" on the box at once.
    combo->set_selectedItem("Green");
    // No items and no selection, so the box shows its default label.
    ComboBox::create(left, 0, 0, "Nothing chosen", nullptr, 150);
    auto items = std::make_shared<ListItems>();
    for (const char* name : {"Pebble", "Boulder", "Gravel", "Sand", "Flint", "Slate", "Granite", "Basalt", "Marble"})
        items->push_back(name);
    auto list = List::create(columns, 0, 0, items, 200, 240);
    // Seven rows of 32. With ten items in the end, the list has to scroll.
    list->maxHeight = 224;
    list->addItem("Obsidian");  // rebuilds the rows for the lower bound
    list->set_alternateRows(true);
    // Odd rows get the panel colour. Row 2 is selected and row 1 is not, and the test samples one
    // of each.
    list->set_alternateColor(Style::PANEL);
    list->set_selectedIndex(2);
    auto menu = WheelMenu::create(window, 4);
    const char* labels[] = {"Edit", "Cancel", "Delete", "Clone"};
    for (int i = 0; i < 4; ++i) menu->setItem(i, std::string(labels[i]), i);
    menu->show(560, 125);
    return {window, chooser, list, menu};
}
}  // namespace

// The parameter is the theme's name, used both for the style and for the name of the saved
// picture.
class GalleryTest : public WidgetTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Large enough for the three windows, which reach x 790 and y 580.
    GalleryTest() {
        stageWidth = 800;
        stageHeight = 590;
    }

    // Takes a point in the widget's own coordinates, so the samples hold wherever the layout has
    // put the widget. Fractions are cut off to reach a whole pixel.
    uint32_t at(const display::DisplayObject& o, double x, double y) {
        display::Point p = o.localToGlobal({x, y});
        return rgb(int(p.x), int(p.y));
    }
};

TEST_P(GalleryTest, EveryWidgetInOneWindow) {
    std::string theme = GetParam();
    // The kit's once-per-run pictures and format take the theme they are first made in.
    Style::setStyle(theme);
    Label::resetFormat();
    // Without this the second theme in the same process would reuse pictures made in the colours
    // of the first.
    CheckBox::buttonBackTex = CheckBox::buttonFrontTex = nullptr;
    Slider::circleKnobTex = nullptr;
    hs->stage().set_color(0x222222);
    auto g = buildGallery(root);
    auto values = buildValueGallery(root);
    auto choices = buildChoiceGallery(root);
    // A draw may queue further draws, as nested boxes do, so several frames pass before the queue
    // is expected to be empty.
    for (int i = 0; i < 4; ++i) frame();
    savePNG("gallery-" + theme + ".png");
    EXPECT_EQ(Component::queuedCount(), 0u);
    // Text that leaves its box is reported fault by fault without ending the test, so one run
    // lists them together for the three windows.
    for (const auto& window : {g.window, values, choices.window})
        for (const auto& fault : widgettest::textOutsideItsBox(*window)) ADD_FAILURE() << fault;
    // Read after the theme is set, since the Style values change with it.
    uint32_t face = uint32_t(Style::BUTTON_BACKGROUND);
    EXPECT_EQ(at(*g.window, 200, 10), face);  // title bar
    EXPECT_EQ(at(*g.window, 370, 260), face);  // content panel
    EXPECT_EQ(at(*g.toggle, 4, 10), uint32_t(Style::BUTTON_HL));
    EXPECT_EQ(at(*g.check, 12, 12), uint32_t(Style::RADIO_BUTTON_FACE));
    EXPECT_EQ(at(*g.progress, 25, 5), uint32_t(Style::PROGRESS_BAR));
    EXPECT_EQ(at(*g.progress, 75, 5), uint32_t(Style::BACKGROUND));
    // Compares red, green and blue one by one and allows a difference of up to 0x20 in each,
    // because smoothed glyph edges blend with the background. 0x80 against 0x9F passes, 0x80
    // against 0xA1 does not.
    auto near = [](uint32_t a, uint32_t b) {
        for (int sh : {0, 8, 16})
            if (std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF)) > 0x20) return false;
        return true;
    };
    // Counts pixels close to the text colour in a 40 by 18 area. A handful is enough to prove that
    // the label was drawn, without tying the test to the shape of the glyphs.
    int ink = 0;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 18; ++y) ink += near(at(*g.label, x, y), uint32_t(Style::LABEL_TEXT));
    EXPECT_GT(ink, 5);
    // The colour given to the chooser, so it is the same in both themes.
    EXPECT_EQ(at(*choices.chooser, 68, 16), 0x5E81ACu);
    // Rows are 32 high, so this is 28 pixels into row 2, the selected one; the next check reads
    // the same place in row 1.
    EXPECT_EQ(at(*choices.list, 120, 2 * 32 + 28), uint32_t(Style::LIST_SELECTED));
    EXPECT_EQ(at(*choices.list, 120, 1 * 32 + 28), uint32_t(Style::PANEL));
    // A negative y lies above the menu's own origin, where an item that is not under the pointer
    // shows the plain button face.
    EXPECT_EQ(at(*choices.menu, 20, -50), uint32_t(Style::BUTTON_FACE));
}

// Each name becomes a test of its own, so a failure tells which theme it belongs to.
INSTANTIATE_TEST_SUITE_P(Themes, GalleryTest, ::testing::Values("nord-dark", "dracula"));
