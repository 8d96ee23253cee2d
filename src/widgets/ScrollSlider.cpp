/*
 * Gives the slider a handle whose length shows the visible share, and a track on which a click
 * moves one page. positionHandle() turns the value into pixels and onSlide() turns pixels back
 * into a value, both over the travel, the track length minus the handle's. The handle must
 * therefore be drawn before it is positioned. A drag starts in onDrag(), and its mouse moves
 * arrive through the stage.
 */
#include "widgets/ScrollSlider.h"

#include <algorithm>
#include <cmath>

#include "display/Bitmap.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "util/Numbers.h"
#include "widgets/Style.h"

namespace widgets {

std::shared_ptr<ScrollSlider> ScrollSlider::create(SliderOrientation orientation, const Parent& parent, double x,
                                                   double y, Handler changeHandler) {
    std::shared_ptr<ScrollSlider> s(new ScrollSlider(orientation));
    s->build(parent, x, y, std::move(changeHandler));
    return s;
}

int32_t ScrollSlider::set_pageSize(int32_t v) {
    _pageSize = v;
    invalidate();
    return v;
}

void ScrollSlider::setThumbPercent(double p) {
    // Only the upper end is limited here; drawHandle() gives small shares a minimum length.
    _thumbPercent = std::min(p, 1.0);
    invalidate();
}

void ScrollSlider::init() {
    Slider::init();
    // Comes after Slider::init(), so these settings have the last word. The range starts empty,
    // with minimum and maximum both 1.
    setSliderParams(1, 1, 0);
    _backClick = true;
}

void ScrollSlider::addChildren() {
    Slider::addChildren();
    // The base class has to create the knob before it can be hidden.
    circleKnob->set_visible(false);
}

void ScrollSlider::drawHandle() {
    auto& g = _handle->get_graphics();
    g.clear();
    uint32_t face = static_cast<uint32_t>(Style::RADIO_BUTTON_FACE) & 0xFFFFFF;
    if (_orientation == SliderOrientation::HORIZONTAL) {
        // The handle is never shorter than it is thick, so it can still be grabbed: a track of 200
        // by 10 with a share of 0.02 gives 4, raised to 10.
        double len = std::max(_height, double(util::roundToInt(_width * _thumbPercent)));
        g.beginFill(0, 0);
        g.drawRect(0, 0, len, _height);
        g.beginFill(face, 1);
        g.drawRect(1, 1, len - 2, _height - 2);
    } else {
        double len = std::max(_width, double(util::roundToInt(_height * _thumbPercent)));
        g.beginFill(face, 1);
        g.drawRoundRect(0, 0, _width, len, 16, 16);
    }
    g.endFill();
    // A new length changes the travel, so the same value now belongs at another position.
    positionHandle();
}

void ScrollSlider::positionHandle() {
    // For a range of 1 to 201 and value 51 the ratio is 0.25; a track of 100 with a handle of 20
    // puts it at 20.
    double ratio = (_value - _min) / (_max - _min);
    if (_orientation == SliderOrientation::HORIZONTAL)
        _handle->set_x((_width - _handle->get_width()) * ratio);
    else
        _handle->set_y((_height - _handle->get_height()) * ratio);
    double x = _handle->get_x(), y = _handle->get_y();
    // Written as a negated test so that NaN is caught too: an empty range with the value on its
    // minimum gives 0 / 0.
    if (!(x >= 0)) _handle->set_x(0);
    if (!(y >= 0)) _handle->set_y(0);
}

void ScrollSlider::onBackClick(display::MouseEvent& e) {
    display::Point p = pointerOf(e);
    bool horizontal = _orientation == SliderOrientation::HORIZONTAL;
    double pointer = horizontal ? p.x : p.y;
    double handle = horizontal ? _handle->get_x() : _handle->get_y();
    // A range may run backwards. With minimum 10, maximum 0, page 2 and value 6, a click beyond
    // the handle gives 4, still moving it towards the pointer.
    bool forward = _max > _min;
    if (pointer < handle) _value += forward ? -_pageSize : _pageSize;
    else _value += forward ? _pageSize : -_pageSize;
    // Limits the step before the handle is placed and listeners are told. The change event goes
    // out even if the value ends up where it was, unlike in onSlide().
    correctValue();
    positionHandle();
    dispatchChange();
}

void ScrollSlider::onDrag(display::MouseEvent&) {
    auto stage = appStage();
    if (!stage) return;
    auto me = selfAs<Slider>();
    _dragStage = stage;
    // Early, so the drop is seen before listeners that might stop the event.
    stage->addEventListener(display::MouseEvent::MOUSE_UP, me, &Slider::onDropEvent, false, 9999);
    stage->addEventListener(display::MouseEvent::MOUSE_MOVE, me, &Slider::onSlide);
    set_stage(stage);
    _handle->set_stage(stage);
    // The rectangle has no extent across the track, so the handle moves along one axis: a track of
    // 100 with a handle of 30 allows 0 to 70.
    if (_orientation == SliderOrientation::HORIZONTAL)
        _handle->startDrag(false, display::Rectangle(0, 0, _width - _handle->get_width(), 0));
    else
        _handle->startDrag(false, display::Rectangle(0, 0, 0, _height - _handle->get_height()));
}

void ScrollSlider::onSlide(display::MouseEvent&) {
    double old = _value;
    if (_orientation == SliderOrientation::HORIZONTAL) {
        double travel = _width - _handle->get_width();
        // A handle that fills the track has no travel, and dividing by it would give 0 / 0, so the
        // value is the minimum.
        _value = travel == 0 ? _min : _handle->get_x() / travel * (_max - _min) + _min;
    } else {
        double travel = _height - _handle->get_height();
        // The inverse of positionHandle(): y 20 of a travel of 80 in the range 1 to 201 gives 0.25
        // * 200 + 1 = 51.
        _value = travel == 0 ? _min : _handle->get_y() / travel * (_max - _min) + _min;
    }
    // Mouse moves that leave the handle where it was, such as those across the track, send
    // nothing.
    if (!(_value == old)) dispatchChange();
}

}  // namespace widgets
