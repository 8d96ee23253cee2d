/*
 * Keeps the radio buttons in one static list of weak pointers and walks it whenever one becomes
 * selected, switching off the others with the same group name. create() registers a button before
 * constructing it, so the walk can meet buttons that have no children yet. A click only ever
 * selects, so clicking a selected button leaves it selected.
 */
#include "widgets/RadioButton.h"

#include <algorithm>

#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "widgets/Label.h"
#include "widgets/Style.h"

namespace widgets {

std::shared_ptr<RadioButton> RadioButton::create(const Parent& parent, double x, double y, const std::string& label,
                                                 bool checked, Handler clickHandler) {
    std::shared_ptr<RadioButton> button(new RadioButton(label, checked));
    addButton(button);
    button->construct(parent, x, y);
    if (clickHandler)
        button->addEventListener(display::MouseEvent::CLICK, display::Listener(std::move(clickHandler)));
    return button;
}

RadioButton::RadioButton(const std::string& label, bool checked) : _selected(checked), _labelText(label) {
    // Made here rather than in addChildren() because nothing but its graphics is needed until it
    // is added as the last child.
    _clickableArea = std::make_shared<display::Sprite>();
}

void RadioButton::addButton(const std::shared_ptr<RadioButton>& button) {
    // Expired entries are removed only when a button is added, so the other functions that walk
    // the list must skip them themselves.
    std::erase_if(buttons, [](const std::weak_ptr<RadioButton>& w) { return w.expired(); });
    buttons.push_back(button);
}

size_t RadioButton::registeredCount() {
    return static_cast<size_t>(
        std::count_if(buttons.begin(), buttons.end(), [](const auto& w) { return !w.expired(); }));
}

void RadioButton::clear(const RadioButton& button) {
    size_t n = buttons.size();
    // Indexing survives a reallocation of the list during the walk. The fixed n leaves out buttons
    // added meanwhile, and the second test stops the loop if the list has shrunk.
    for (size_t i = 0; i < n && i < buttons.size(); ++i) {
        auto other = buttons[i].lock();
        if (!other || other.get() == &button || other->_groupName != button._groupName) continue;
        other->_selected = false;
        // Null while the other button is registered but its addChildren() has not run.
        if (other->_button) other->_button->set_visible(false);
    }
}

void RadioButton::init() {
    Component::init();
    set_buttonMode(true);
    set_useHandCursor(true);
    addEventListener(display::MouseEvent::CLICK, selfAs<RadioButton>(), &RadioButton::onClick, false, 1);
    _button->set_visible(_selected);
    // A button created as checked has the default group name at this point. If two are created
    // checked and renamed only afterwards, the second has already deselected the first, even when
    // their final groups differ.
    if (_selected) clear(*this);
}

void RadioButton::addChildren() {
    _back = std::make_shared<display::Sprite>();
    addChild(_back);
    _button = std::make_shared<display::Sprite>();
    _button->set_visible(false);
    addChild(_button);
    _label = Label::create(selfAs<RadioButton>(), 0, 0, _labelText);
    _label->set_autoSize(true);
    // Runs once all three visible parts exist, so the label is laid out and _width and _height are
    // set before addChildren() returns. It also draws _clickableArea, which is not yet a child.
    draw();
    // Added last to lie above the circle and the label. With alpha 0 it is invisible but covers
    // the whole row, including the gap between circle and text.
    addChild(_clickableArea);
    _clickableArea->set_alpha(0);
    set_mouseChildren(false);
}

void RadioButton::draw() {
    Component::draw();
    auto& back = _back->get_graphics();
    back.clear();
    back.beginFill(static_cast<uint32_t>(Style::BUTTON_BACKGROUND) & 0xFFFFFF, 1);
    back.drawCircle(SIZE, SIZE, SIZE);
    back.endFill();
    auto& dot = _button->get_graphics();
    dot.clear();
    dot.beginFill(static_cast<uint32_t>(Style::RADIO_BUTTON_FACE) & 0xFFFFFF, 1);
    dot.drawCircle(SIZE, SIZE, 8);
    dot.endFill();
    _label->set_x(22);
    _label->set_y((20 - _label->get_height()) / 2);
    _label->set_text(_labelText);
    _label->draw();
    // Read after the label has its text and has drawn itself, since its width follows the text: a
    // label 40 wide gives 62. The clickable rectangle below uses this result.
    _width = _label->get_width() + 22;
    _height = 20;
    auto& area = _clickableArea->get_graphics();
    area.clear();
    area.beginFill(0x000000, 1);
    area.drawRect(0, 0, _width, _height);
    area.endFill();
}

void RadioButton::onClick(display::MouseEvent&) { set_selected(true); }

bool RadioButton::set_selected(bool v) {
    _selected = v;
    _button->set_visible(v);
    // Only selecting touches the group, so set_selected(false) can leave it with no selected
    // button.
    if (v) clear(*this);
    return v;
}

const std::string& RadioButton::set_label(const std::string& v) {
    _labelText = v;
    invalidate();
    return _labelText;
}

}  // namespace widgets
