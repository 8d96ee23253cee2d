/*
 * Draws a ring segment into a background shape and keeps its icon in a separate holder above it.
 * The pointer handlers redraw the shape in one of two stored colours, and a release becomes a
 * select event. An icon is placed from the rotation and arc at the time of setIcon; a text icon
 * may wait for centreIcon before it is measured.
 */
#include "widgets/ArcButton.h"

#include <cmath>
#include <numbers>

#include "display/MouseEvent.h"
#include "display/Shape.h"
#include "widgets/Label.h"
#include "widgets/Style.h"

namespace widgets {

namespace {
// The curved edges are chords of this many radians.
constexpr double ARC_CHORD = 0.05;

// Halves round upwards, for negative values too: 2.5 gives 3 and -2.5 gives -2.
double wholePixel(double v) { return std::floor(v + 0.5); }
}  // namespace

// Children and listeners are attached here, not in the constructor, because the listeners need the
// shared pointer that owns the button.
std::shared_ptr<ArcButton> ArcButton::create(double arc, double outerRadius, double iconRadius, double innerRadius) {
    std::shared_ptr<ArcButton> b(new ArcButton(arc, outerRadius, iconRadius, innerRadius));
    b->_bg = std::make_shared<display::Shape>();
    b->addChild(b->_bg);
    b->_iconHolder = std::make_shared<display::Sprite>();
    b->addChild(b->_iconHolder);
    b->drawArc(b->_color);
    b->addEventListener(display::MouseEvent::MOUSE_OVER, b, &ArcButton::onMouseOver);
    b->addEventListener(display::MouseEvent::MOUSE_OUT, b, &ArcButton::onMouseOut);
    b->addEventListener(display::MouseEvent::MOUSE_UP, b, &ArcButton::onMouseGoUp);
    return b;
}

ArcButton::ArcButton(double arc, double outerRadius, double iconRadius, double innerRadius)
    : _arc(arc),
      _borderColor(Style::BACKGROUND),
      _color(Style::BUTTON_FACE),
      _highlightColor(Style::BUTTON_HL),
      _iconRadius(iconRadius),
      _innerRadius(innerRadius),
      _outerRadius(outerRadius) {}

// Both rotation accessors go to the background shape, so the holder and its icon never turn with
// it.
double ArcButton::get_rotation() const { return _bg->get_rotation(); }

void ArcButton::set_rotation(double deg) { _bg->set_rotation(deg); }

void ArcButton::drawArc(int32_t color) {
    auto& g = _bg->get_graphics();
    g.clear();
    g.lineStyle(2, static_cast<uint32_t>(_borderColor) & 0xFFFFFF);
    g.beginFill(static_cast<uint32_t>(color) & 0xFFFFFF, 1);
    g.moveTo(_innerRadius, 0);
    g.lineTo(_outerRadius, 0);
    // An infinite arc would never end the chords: it gets the straight edges only.
    bool chords = std::isfinite(_arc);
    // The chords stop short of the end, and the lineTo after the loop adds the exact corner: an
    // arc of 0.12 gets points at 0, 0.05 and 0.10, then 0.12.
    for (double a = 0; chords && a < _arc; a += ARC_CHORD)
        g.lineTo(std::cos(a) * _outerRadius, std::sin(a) * _outerRadius);
    g.lineTo(std::cos(_arc) * _outerRadius, std::sin(_arc) * _outerRadius);
    g.lineTo(std::cos(_arc) * _innerRadius, std::sin(_arc) * _innerRadius);
    // The inner edge runs backwards from the arc's end to 0, so the outline closes without
    // crossing itself.
    for (double a = _arc; chords && a > 0; a -= ARC_CHORD)
        g.lineTo(std::cos(a) * _innerRadius, std::sin(a) * _innerRadius);
    g.lineTo(_innerRadius, 0);
    g.endFill();
}

void ArcButton::setIcon(const ArcIcon& v, bool centreLater) {
    // These two returns come before removeChildren, so an empty value or a null object leaves the
    // current icon in place. A maker that returns null is found out later, when the holder is
    // already empty, and leaves no icon.
    if (std::holds_alternative<std::monostate>(v)) return;
    if (auto* object = std::get_if<std::shared_ptr<display::DisplayObject>>(&v); object && !*object) return;
    _iconHolder->removeChildren();
    auto previous = _icon;
    bool text = false;
    if (auto* make = std::get_if<std::function<std::shared_ptr<display::DisplayObject>()>>(&v)) {
        _icon = *make ? (*make)() : nullptr;
        if (!_icon) return;
    } else if (auto* object = std::get_if<std::shared_ptr<display::DisplayObject>>(&v)) {
        _icon = *object;
    } else if (auto* words = std::get_if<std::string>(&v)) {
        _icon = Label::create(nullptr, 0, 0, *words, -1, true);
        text = true;
    }
    // A number matches none of the branches above, so _icon is still the previous one and is put
    // back into the holder below.
    if (!_icon) return;
    // The middle of the arc in radians: a rotation of 90 degrees with an arc of pi/2 gives pi/2 +
    // pi/4, or 135 degrees.
    double middle = get_rotation() * std::numbers::pi / 180 + _arc / 2;
    _iconCentred = false;
    _newLabel = text || (_newLabel && _icon == previous);  // a label still waiting keeps its first draw
    if (text && centreLater) _iconHolder->addChild(_icon);
    else centreIcon();
    if (!_iconHolder->contains(_icon.get())) _iconHolder->addChild(_icon);
    _iconHolder->set_x(wholePixel(std::cos(middle) * _iconRadius));
    _iconHolder->set_y(wholePixel(std::sin(middle) * _iconRadius));
}

void ArcButton::centreIcon() {
    if (_iconCentred || !_icon) return;
    _iconCentred = true;
    // The cast relies on _newLabel being true only while _icon is a Label made from a text in
    // setIcon.
    if (_newLabel) std::static_pointer_cast<Label>(_icon)->draw();  // now its size is known
    _newLabel = false;
    _icon->set_x(wholePixel(-_icon->get_width() / 2));
    _icon->set_y(wholePixel(-_icon->get_height() / 2));
}

int32_t ArcButton::set_borderColor(int32_t c) {
    _borderColor = c;
    drawArc(_color);
    return c;
}

int32_t ArcButton::set_color(int32_t c) {
    _color = c;
    drawArc(c);
    return c;
}

int32_t ArcButton::set_highlightColor(int32_t c) { return _highlightColor = c; }

void ArcButton::onMouseOver(display::MouseEvent&) { drawArc(_highlightColor); }

void ArcButton::onMouseOut(display::MouseEvent&) { drawArc(_color); }

void ArcButton::onMouseGoUp(display::MouseEvent& e) {
    // This reference keeps the button alive if a select listener drops the last other one.
    auto me = std::static_pointer_cast<ArcButton>(shared_from_this());
    display::Event select(display::Event::SELECT);
    dispatchEvent(select);
    e.stopImmediatePropagation();
}

}  // namespace widgets
