/*
 * The face is one rounded rectangle behind the label, and the width follows the caption each time
 * draw() runs. set_color() and adjustSize() both go through draw(), which needs its order: the
 * label takes its text and is measured, the width is set from it, and then the face is painted at
 * that width.
 */
#include "ui/hud/HUDButton.h"

#include <algorithm>

#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "display/Tilemap.h"
#include "widgets/BitmapLabel.h"
#include "widgets/SlicedRect.h"

namespace ui::hud {

std::shared_ptr<HUDButton> HUDButton::create(const Parent& parent, double x, double y, const std::string& label,
                                             Handler clickHandler) {
    // The constructor is protected, so std::make_shared could not reach it.
    std::shared_ptr<HUDButton> button(new HUDButton(label));
    button->build(parent, x, y, std::move(clickHandler));
    button->_label->set_autoSize(true);
    return button;
}

HUDButton::HUDButton(const std::string& label) : PushButton(label, 100, 20) {}

void HUDButton::paintFace(uint32_t color) {
    auto& g = _back->get_graphics();
    g.clear();
    g.beginFill(color & 0xFFFFFF, 1);
    g.drawRoundRect(0, 0, _width, _height, radius, radius);
    g.endFill();
}

// The face is added before the base class adds its own children, so those lie above it. The base's
// sliced skin is then hidden, which leaves the painted face as the background.
void HUDButton::addChildren() {
    // A placeholder face until the first draw paints it in the button's colour.
    _back = std::make_shared<display::Sprite>();
    paintFace(0xFF0000);
    addChild(_back);
    PushButton::addChildren();
    slicedRect->tilemap->set_visible(false);
}

void HUDButton::draw() {
    Component::draw();
    _label->set_text(_labelText);
    _label->draw();
    // A caption 60 pixels wide gives a button 80 wide.
    _width = _label->get_width() + 20;
    paintFace(_color);
    _label->move(_width * 0.5, _height * 0.5 - 8);
}

uint32_t HUDButton::set_color(uint32_t color) {
    _color = color;
    draw();
    return color;
}

void HUDButton::adjustSize() {
    _label->set_text(_labelText);
    _label->set_autoSize(true);
    _label->draw();
    draw();
    // The face keeps the width draw() gave it: a caption under 20 pixels leaves
    // the face narrower than the button until the next draw.
    _width = std::max(40.0, _label->get_width() + 20);
    // Placed again because the minimum may have changed the width: a 10-pixel caption gives 30 in
    // draw(), then 40 here, so the label moves from 15 to 20.
    _label->move(_width * 0.5, _height * 0.5 - 8);
}

void HUDButton::onMouseOver(display::MouseEvent&) {
    _over = true;
    // onMouseOut is virtual, so naming it through PushButton still runs this class's override. The
    // removal in onMouseOut() has to name the same pair.
    addEventListener(display::MouseEvent::ROLL_OUT, selfAs<PushButton>(), &PushButton::onMouseOut);
}

void HUDButton::onMouseOut(display::MouseEvent&) {
    _over = false;
    removeEventListener(display::MouseEvent::ROLL_OUT, selfAs<PushButton>(), &PushButton::onMouseOut);
}

}  // namespace ui::hud
