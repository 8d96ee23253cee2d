/*
 * Holds what the settings panels share: a column of controls, a row with Help and Note buttons,
 * and a hidden notes area. build() lays this out, calling the derived class's populate() midway so
 * that its controls stand above the row. The add... helpers create controls, put them into the
 * column unless given another parent, and watch them, so that touched() can later tell which ones
 * the user changed. Closures hold the panel weakly, so neither a control nor the icon loader keeps
 * it alive. Notes travel between the text area and the node through loadNotes() and applyNotes().
 */
#include "ui/nodeproperties/PropertyLayout.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "bridge/Bridge.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Event.h"
#include "display/Listener.h"
#include "display/MouseEvent.h"
#include "display/Point.h"
#include "display/Rectangle.h"
#include "display/TextField.h"
#include "events/BuilderEvent.h"
#include "events/EditNotesEvent.h"
#include "logic/Node.h"
#include "ui/ColorChooserEnhanced.h"
#include "ui/IconButton.h"
#include "util/Numbers.h"
#include "widgets/AssetLoader.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/ListValue.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/Style.h"
#include "widgets/TextArea.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<PropertyLayout> PropertyLayout::createBare(const NodePtr& node) {
    std::shared_ptr<PropertyLayout> panel(new PropertyLayout());
    // Without a node there is no link to read, so build() leaves helpLink as it is.
    panel->build(node, node ? std::optional<std::string>(node->helpLinkOverride) : std::nullopt);
    return panel;
}

PropertyLayout::PropertyLayout() : widgets::Panel(100, 200, nullptr, false) {}

PropertyLayout::~PropertyLayout() = default;

std::shared_ptr<PropertyLayout> PropertyLayout::selfPanel() { return selfAs<PropertyLayout>(); }

// Separate from the constructor because populate() is virtual: called from the base constructor it
// would not reach the derived class's override.
void PropertyLayout::build(const NodePtr& node, const std::optional<std::string>& link) {
    subject = node;
    // Has to exist before populate(), since parentOr() falls back to it for controls added without
    // a parent.
    vBox = widgets::VBox::create(nullptr, 0, 0);
    vBox->set_spacing(10);
    construct(nullptr, 0, 0);
    addChild(vBox);

    populate();
    vBox->draw();
    // Measured before the button row and the notes area join the column, so neither is part of it.
    // A column 120.7 high gives 120 + 45 = 165.
    h = static_cast<int32_t>(std::floor(vBox->get_height())) + 45;

    // Both bitmaps exist before loading starts: packaged icons complete inside load().
    helpIcon = std::make_shared<display::BitmapData>(ICON_SIZE, ICON_SIZE, true, 0x00FFFFFF);
    noteIcon = std::make_shared<display::BitmapData>(ICON_SIZE, ICON_SIZE, true, 0x00FFFFFF);
    loader = util::AssetLoader::create();
    // The tags "help" and "note" are the keys writeIcons() looks up, so both places must agree.
    loader->enqueue(std::string(HELP_ICON), std::string("help"), true);
    loader->enqueue(std::string(NOTE_ICON), std::string("note"), true);
    // Held weakly: a loader still fetching never keeps a closed panel alive.
    auto me = selfPanel();
    std::weak_ptr<PropertyLayout> weak = me;
    loader->addEventListener(util::AssetLoader::LOAD_COMPLETE,
                             display::Listener(me, "writeIcons",
                                               [weak](display::Event& e) {
                                                   if (auto p = weak.lock()) p->writeIcons(e);
                                               }),
                             false, 0, true);
    // Comes after the listener is attached, as loading may finish inside this call. The buttons do
    // not exist yet at that point, which is why writeIcons() checks them for null.
    loader->load();

    auto row = widgets::HBox::create(vBox, 0, 0);
    row->set_spacing(30);
    helpButton = IconButton::create(row, helpIcon, 0, 0, "Help", on(&PropertyLayout::helpClicked), true, 12, 16, 80,
                                    32, widgets::Style::veryDarkSlices);
    noteButton = IconButton::create(row, noteIcon, 0, 0, "Note", on(&PropertyLayout::noteClicked), true, 12, 16, 80,
                                    32, widgets::Style::veryDarkSlices);
    // The bitmaps keep their ICON_SIZE pixels; only the size at which they are shown is set.
    for (const auto& button : {noteButton, helpButton})
        if (button->icon) {
            button->icon->set_width(16);
            button->icon->set_height(16);
        }
    // Starts with the placeholder and not the node's notes; loadNotes() brings those in.
    notes = widgets::TextArea::create(vBox, 0, 0, NOTES_PLACEHOLDER);
    notes->setSize(190, 64);
    notes->set_visible(false);
    // Assigned only when given, so a panel that passes no link can set helpLink itself, as
    // PlainProperties does after build().
    if (link) helpLink = link;
}

void PropertyLayout::writeIcons(display::Event&) {
    if (!loader) return;
    const display::Rectangle region(0, 0, ICON_SIZE, ICON_SIZE);
    for (auto [tag, target] : {std::pair{"help", helpIcon}, std::pair{"note", noteIcon}}) {
        // An icon that failed keeps its blank bitmap (the loader would hand
        // out its red stand-in).
        if (!loader->loaded || !loader->loaded->count(tag)) continue;
        auto source = loader->getBitmapData(tag);
        if (source && target) target->copyPixels(*source, region, display::Point(0, 0));
    }
    // The buttons show these very bitmaps; the next frame draws the new pixels.
    if (helpButton) helpButton->invalidate();
    if (noteButton) noteButton->invalidate();
}

void PropertyLayout::helpClicked() {
    // help() takes an event by its signature but does not read it, so a fresh one will do.
    display::Event e("click");
    help(e);
}

void PropertyLayout::noteClicked() {
    display::Event e("click");
    editNotes(e);
}

void PropertyLayout::editNotes(display::Event&) {
    auto me = selfPanel();
    bool show = !notes->get_visible();
    // Closing the area stores its text; opening it writes nothing to the node.
    if (!show) applyNotes();
    notes->set_visible(show);
    noteButton->set_label(show ? "Close" : "Note");
    // Sent on opening and on closing, after the visibility has changed, so a listener sees the new
    // state.
    dispatchEvent(std::make_shared<events::EditNotesEvent>());
}

void PropertyLayout::help(display::Event&) {
    // Without a bridge a click on Help does nothing.
    if (bridge::Bridge::available()) bridge::Bridge::call("showSnippet", helpLink.value_or(""));
}

void PropertyLayout::applyNotes() {
    if (!subject || !notes) return;
    const std::string& text = notes->get_text();
    // The placeholder counts as untouched, so notes already on the node are kept.
    if (text == NOTES_PLACEHOLDER) return;
    // An emptied area removes the notes instead of storing an empty string.
    subject->set_notes(text.empty() ? std::nullopt : std::optional<std::string>(text));
}

void PropertyLayout::loadNotes() {
    if (!subject || !notes) return;
    const auto& stored = subject->get_notes();
    notes->set_text(stored && !stored->empty() ? *stored : std::string(NOTES_PLACEHOLDER));
}

const std::vector<std::string>& PropertyLayout::dataTypeItems() {
    static const std::vector<std::string> items{"Number", "Text", "Number List", "Text List"};
    return items;
}

std::optional<int32_t> PropertyLayout::dataTypeAt(int32_t index) {
    // Indexed by position in dataTypeItems(), so the two orders must change together. Position 0,
    // "Number", is type 2 and position 1, "Text", is type 1, so an index must never be stored as a
    // type.
    static constexpr int32_t TYPES[] = {2, 1, 3, 4};
    // Also covers -1, the index of a list with nothing selected.
    if (index < 0 || index > 3) return std::nullopt;
    return TYPES[index];
}

std::optional<int32_t> PropertyLayout::dataTypeOf(const std::string& item) {
    const auto& items = dataTypeItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == item) return dataTypeAt(static_cast<int32_t>(i));
    return std::nullopt;
}

// The reverse of dataTypeOf(), found by trying each position: type 4 matches at 3 and gives "Text
// List", while type 7 matches nowhere and gives none.
std::optional<std::string> PropertyLayout::dataTypeItem(int32_t type) {
    for (int32_t i = 0; i < 4; ++i)
        if (dataTypeAt(i) == type) return dataTypeItems()[i];
    return std::nullopt;
}

// The text of the chosen item, or an empty string when nothing is chosen.
std::string PropertyLayout::shownItem(const widgets::ComboBox& combo) {
    auto item = combo.get_selectedItem();
    return item.isNone() ? std::string() : item.displayText();
}

// Pairs buttons and values by position. A null button is skipped but still uses up its value: with
// {a, null, c} and {10, 20, 30}, a selected c gives 30.
std::optional<int32_t> PropertyLayout::firstSelected(
    std::initializer_list<std::shared_ptr<widgets::RadioButton>> buttons, std::initializer_list<int32_t> values) {
    auto value = values.begin();
    for (const auto& button : buttons) {
        // Buttons beyond the last value are ignored.
        if (value == values.end()) break;
        if (button && button->get_selected()) return *value;
        ++value;
    }
    return std::nullopt;
}

void PropertyLayout::commitTag(const std::string& text) {
    // Leaves an untagged node untagged when the field is empty, while an existing tag can still be
    // overwritten with an empty one.
    if (!subject || (!subject->get_tag() && text.empty())) return;
    subject->set_tag(text);
}

// Compares pointers, so it is this very control that counts, not an equal one; null was never
// touched.
bool PropertyLayout::touched(const std::shared_ptr<display::DisplayObject>& control) const {
    return control && std::find(_touched.begin(), _touched.end(), control) != _touched.end();
}

bool PropertyLayout::touchedAny(std::initializer_list<std::shared_ptr<display::DisplayObject>> controls) const {
    return std::any_of(controls.begin(), controls.end(), [this](const auto& c) { return touched(c); });
}

// Records a control the first time it sends an event of `type`. The type must be the one the
// control sends on user input, hence "select" for combo boxes and CLICK for check boxes.
void PropertyLayout::watch(const std::shared_ptr<display::DisplayObject>& control, const std::string& type) {
    if (!control) return;
    // Ahead of the panel's handlers, which may ask whether it was touched.
    constexpr int32_t BEFORE_HANDLERS = 1000;
    std::weak_ptr<PropertyLayout> weak = selfPanel();
    std::weak_ptr<display::DisplayObject> weakControl = control;
    control->addEventListener(type, display::Listener(control, "touched", [weak, weakControl](display::Event&) {
                                  auto panel = weak.lock();
                                  auto c = weakControl.lock();
                                  // A control is listed once, however often it changes.
                                  if (panel && c && !panel->touched(c)) panel->_touched.push_back(c);
                              }),
                              false, BEFORE_HANDLERS, true);
}

// Only announces that the size may have changed; laying out again is up to whoever listens.
void PropertyLayout::requestLayout() { dispatchEvent(std::make_shared<display::Event>("resize")); }

PropertyLayout::Parent PropertyLayout::parentOr(const Parent& parent) const { return parent ? parent : vBox; }

namespace {

// A caption never narrower than its text: a fixed label clips what runs past
// its width, and the interface face is wider than the one these widths were chosen for.
void fitToText(widgets::Label& label) {
    // Rounded up so that a fraction is not cut off: a text 57.3 wide needs 62. A label 50 wide
    // grows to that, one 80 wide stays.
    const double need = std::ceil(label.get_textField()->get_textWidth() + 4);
    if (label.get_width() < need) label.setSize(need, label.get_height());
}

// A check box or radio button as wide as its caption's text reaches, so that the
// panel, which is as wide as its widest widget and clips there, holds the caption.
void fitCaption(widgets::Component& button, widgets::Label& label) {
    fitToText(label);
    // Includes the label's offset within the button: a label at x 14 with text 100.5 wide reaches
    // 119.
    const double reach = std::ceil(label.get_x() + label.get_textField()->get_textWidth() + 4);
    if (button.get_width() < reach) button.setSize(reach, button.get_height());
}

}  // namespace

std::shared_ptr<widgets::Label> PropertyLayout::addLabel(const std::string& text, double w, double hgt,
                                                         const Parent& parent, double x, double y) {
    auto label = widgets::Label::create(parentOr(parent), x, y, text);
    // A width or height of 0 or less keeps the label's own. The width is a minimum, since
    // fitToText() may still enlarge it.
    if (w > 0 || hgt > 0) label->setSize(w > 0 ? w : label->get_width(), hgt > 0 ? hgt : label->get_height());
    fitToText(*label);
    return label;
}

std::shared_ptr<widgets::NumericStepper> PropertyLayout::addStepper(double value, std::optional<double> min,
                                                                    std::optional<double> max, Handler change,
                                                                    const Parent& parent) {
    auto stepper = widgets::NumericStepper::create(parentOr(parent), 0, 0, std::move(change));
    watch(stepper, display::Event::CHANGE);
    // The value is set while the stepper still has its default range; addStepperLimited() sets the
    // limits first. Choose between them by which order the value needs.
    stepper->set_value(value);
    if (min) stepper->set_minimum(*min);
    if (max) stepper->set_maximum(*max);
    return stepper;
}

std::shared_ptr<widgets::NumericStepper> PropertyLayout::addStepperLimited(std::optional<double> min,
                                                                           std::optional<double> max, double value,
                                                                           Handler change, const Parent& parent) {
    auto stepper = widgets::NumericStepper::create(parentOr(parent), 0, 0, std::move(change));
    watch(stepper, display::Event::CHANGE);
    if (min) stepper->set_minimum(*min);
    if (max) stepper->set_maximum(*max);
    stepper->set_value(value);
    return stepper;
}

std::shared_ptr<widgets::CheckBox> PropertyLayout::addCheckBox(const std::string& caption, bool selected,
                                                               Handler click, const Parent& parent) {
    auto box = widgets::CheckBox::create(parentOr(parent), 0, 0, caption, std::move(click));
    watch(box, display::MouseEvent::CLICK);
    box->set_selected(selected);
    // The box takes its final width here, so a caller that calls setSize() later overrides the
    // fit.
    fitCaption(*box, *box->get_labelWidget());
    return box;
}

std::shared_ptr<widgets::RadioButton> PropertyLayout::addRadio(const std::string& caption, bool selected,
                                                               Handler click, const Parent& parent,
                                                               const std::string& group) {
    auto radio = widgets::RadioButton::create(parentOr(parent), 0, 0, caption, false, std::move(click));
    watch(radio, display::MouseEvent::CLICK);
    // The group name is set before the button is selected, so that the selection takes place in
    // its own group.
    if (!group.empty()) radio->set_groupName(group);
    if (selected) radio->set_selected(true);
    fitCaption(*radio, *radio->get_labelWidget());
    return radio;
}

std::shared_ptr<widgets::ComboBox> PropertyLayout::addCombo(const std::string& defaultLabel,
                                                            const std::vector<std::string>& items, Handler select,
                                                            const Parent& parent, int32_t width, int32_t height) {
    auto list = std::make_shared<widgets::ListItems>();
    for (const auto& item : items) list->push_back(widgets::ListValue(item));
    auto combo = widgets::ComboBox::create(parentOr(parent), 0, 0, defaultLabel, list, width, height);
    watch(combo, "select");
    // The panel's handler is optional, while watch() above runs either way, so touched() works for
    // combo boxes without one.
    if (select) combo->addEventListener("select", display::Listener(combo, "panelSelect", std::move(select)), false, 0, true);
    return combo;
}

std::shared_ptr<widgets::InputText> PropertyLayout::addInput(const std::string& text, Handler change,
                                                             const Parent& parent, double w, double hgt) {
    auto input = widgets::InputText::create(parentOr(parent), 0, 0, text, std::move(change));
    watch(input, display::Event::CHANGE);
    input->setSize(w, hgt);
    return input;
}

std::shared_ptr<ColorChooserEnhanced> PropertyLayout::addColorRow(const std::string& caption, double captionWidth,
                                                                   int32_t value, std::function<void(int32_t)> write) {
    auto row = addRow();
    addLabel(caption, captionWidth, 32, row, 0, 8);
    auto chooser = ColorChooserEnhanced::create(row);
    // Set before listening starts, so showing the stored colour neither writes it back nor marks
    // the chooser as touched.
    chooser->set_value(value);
    listenForColor(chooser, std::move(write));
    return chooser;
}

void PropertyLayout::listenForColor(const std::shared_ptr<ColorChooserEnhanced>& chooser,
                                    std::function<void(int32_t)> write) {
    watch(chooser, ColorChooserEnhanced::COLOR);
    std::weak_ptr<PropertyLayout> weak = selfPanel();
    chooser->addEventListener(ColorChooserEnhanced::COLOR,
                              display::Listener(chooser, "panelColor",
                                                [weak, write = std::move(write)](display::Event& e) {
                                                    auto* picked = dynamic_cast<events::BuilderEvent*>(&e);
                                                    // Once the panel is gone `write` is not called, as
                                                    // it may refer to the panel or its node.
                                                    if (!weak.lock() || !picked) return;
                                                    // The colour may arrive as an int32_t or as a
                                                    // double, which is converted; data of another type
                                                    // is ignored.
                                                    if (const auto* c = std::any_cast<int32_t>(&picked->data))
                                                        write(*c);
                                                    else if (const auto* d = std::any_cast<double>(&picked->data))
                                                        write(util::toInt32(*d));
                                                }),
                              false, 0, true);
}

void PropertyLayout::cancelColorPicker() {
    auto open = ColorChooserEnhanced::get_current();
    if (!open) return;
    // Climbs from the open chooser to its ancestors and closes it only if this panel is among
    // them, so a picker opened in another panel stays open.
    for (auto* p = open->get_parent().get(); p; p = p->get_parent().get())
        if (p == this) {
            ColorChooserEnhanced::cancelPopup();
            return;
        }
}

// An empty row; controls enter it when it is passed as their parent, as addColorRow() does.
std::shared_ptr<widgets::HBox> PropertyLayout::addRow(double spacing, const Parent& parent) {
    auto row = widgets::HBox::create(parentOr(parent), 0, 0);
    row->set_spacing(spacing);
    return row;
}

}  // namespace ui::nodeproperties
