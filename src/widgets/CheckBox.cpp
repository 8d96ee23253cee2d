/*
 * Stacks two sprites and a Label into one click target and shows the state by toggling the inner
 * sprite's visibility, so a click needs no redraw. Both the click and the setter change _selected
 * and that sprite in the same step. The caption is only stored as text and reaches the Label in
 * draw().
 */
#include "widgets/CheckBox.h"

#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/MouseEvent.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "widgets/Label.h"
#include "widgets/Style.h"

namespace widgets {

namespace {
// The bitmap keeps the full SIZE whatever the square's side, so both pictures can sit at 0,0: the
// inner one, 20 wide at 2,2, ends at 22 and leaves a 2 pixel rim.
std::shared_ptr<display::BitmapData> roundedSquare(double x, double y, double side, int32_t color) {
    auto data = std::make_shared<display::BitmapData>(CheckBox::SIZE, CheckBox::SIZE, true, 0);
    auto shape = std::make_shared<display::Shape>();
    auto& g = shape->get_graphics();
    g.beginFill(static_cast<uint32_t>(color) & 0xFFFFFF, 1);
    g.drawRoundRect(x, y, side, side, CheckBox::RADIUS);
    g.endFill();
    data->draw(*shape, nullptr, nullptr, "", nullptr, true);
    return data;
}
}  // namespace

std::shared_ptr<CheckBox> CheckBox::create(const Parent& parent, double x, double y, const std::string& label,
                                           Handler clickHandler) {
    std::shared_ptr<CheckBox> box(new CheckBox(label));
    box->construct(parent, x, y);
    // A non-zero size also keeps draw() from fitting the box to its caption.
    box->setSize(100, 32);
    if (clickHandler) box->addEventListener(display::MouseEvent::CLICK, display::Listener(std::move(clickHandler)));
    return box;
}

CheckBox::CheckBox(const std::string& label) : _labelText(label) {
    // Made once, in the colours of the theme current at the first check box.
    if (!buttonBackTex) {
        buttonBackTex = roundedSquare(0, 0, SIZE, Style::BUTTON_BACKGROUND);
        buttonFrontTex = roundedSquare(2, 2, 20, Style::RADIO_BUTTON_FACE);
    }
}

void CheckBox::init() {
    Component::init();
    set_buttonMode(true);
    set_useHandCursor(true);
    set_mouseChildren(false);
}

void CheckBox::addChildren() {
    _back = std::make_shared<display::Sprite>();
    addChild(_back);
    _back->addChild(std::make_shared<display::Bitmap>(buttonBackTex));
    _button = std::make_shared<display::Sprite>();
    _button->set_visible(false);
    addChild(_button);
    _button->addChild(std::make_shared<display::Bitmap>(buttonFrontTex));
    _label = Label::create(selfAs<CheckBox>(), 0, 0, _labelText);
    draw();
    // Before any owner's listener, so owners read the new state.
    addEventListener(display::MouseEvent::CLICK, selfAs<CheckBox>(), &CheckBox::onClick);
}

void CheckBox::draw() {
    Component::draw();
    _label->set_text(_labelText);
    // Drawn here and not later because its height and width are read just below.
    _label->draw();
    _label->set_x(spacing + SIZE);
    _label->set_y((SIZE - _label->get_height()) / 2);
    // With spacing 8 and a caption 60 wide, an unsized box becomes 92 by 24.
    if (_width == 0 && _height == 0) {
        _width = spacing + _label->get_width() + SIZE;
        _height = SIZE;
    }
}

void CheckBox::onClick(display::MouseEvent&) {
    _selected = !_selected;
    _button->set_visible(_selected);
}

// Dispatches no event, so an owner's click handler does not run.
bool CheckBox::set_selected(bool v) {
    _selected = v;
    _button->set_visible(v);
    return v;
}

const std::string& CheckBox::set_label(const std::string& v) {
    _labelText = v;
    invalidate();
    return _labelText;
}

bool CheckBox::set_enabled(bool v) {
    Component::set_enabled(v);
    // Repeated after the base call so that, whatever that sets, clicks land on the box itself.
    set_mouseChildren(false);
    return v;
}


}  // namespace widgets
