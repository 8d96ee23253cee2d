/*
 * Turns pointer input on a track and knob into a value between two bounds, and values set by code
 * into a knob position. A setter stores the value, clamps it and then moves the handle;
 * onBackClick and onSlide go the other way, working the value out from the handle's place and
 * dispatching the change event. A drag lasts from onDrag, which hooks the stage, to onDrop, which
 * unhooks it. The setters move the handle, so addChildren must have run before them.
 */
#include "widgets/Slider.h"

#include <algorithm>
#include <cmath>

#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Matrix.h"
#include "display/MouseEvent.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "util/Numbers.h"
#include "widgets/SlicedRect.h"
#include "widgets/Style.h"

namespace widgets {

std::shared_ptr<Slider> Slider::create(SliderOrientation orientation, const Parent& parent, double x, double y,
                                       Handler changeHandler) {
    // The constructor is protected, so make_shared cannot reach it. build runs afterwards, when a
    // shared pointer owns the slider and virtual calls reach a derived class.
    std::shared_ptr<Slider> s(new Slider(orientation));
    s->build(parent, x, y, std::move(changeHandler));
    return s;
}

Slider::Slider(SliderOrientation orientation) : _orientation(orientation) {
    if (!nineSlices) nineSlices = Style::medSlices;
    if (!circleKnobTex) {
        // Made once, in the BUTTON_HL of the theme current at the first slider.
        circleKnobTex = std::make_shared<display::BitmapData>(16, 16, true, 0);
        auto shape = std::make_shared<display::Shape>();
        auto& g = shape->get_graphics();
        g.beginFill(static_cast<uint32_t>(Style::BUTTON_HL) & 0xFFFFFF, 1);
        g.drawCircle(0, 0, 8);
        g.endFill();
        display::Matrix m;
        m.translate(8, 8);
        circleKnobTex->draw(*shape, &m, nullptr, "", nullptr, false);
    }
}

void Slider::build(const Parent& parent, double x, double y, Handler changeHandler) {
    construct(parent, x, y);
    if (changeHandler) addEventListener(display::Event::CHANGE, display::Listener(std::move(changeHandler)));
}

void Slider::init() {
    Component::init();
    if (_orientation == SliderOrientation::HORIZONTAL) setSize(100, 10);
    else setSize(10, 100);
}

void Slider::addChildren() {
    _back = std::make_shared<display::Sprite>();
    addChild(_back);
    _handle = std::make_shared<display::Sprite>();
    if (!slicedRect) slicedRect = std::make_shared<SlicedRect>(nineSlices);
    slicedRect->addChildren(*_back);
    circleKnob = std::make_shared<display::Bitmap>(circleKnobTex, "auto", false);
    _handle->addChild(circleKnob);
    // Centres the 16 pixel knob on the default thickness of 10: (10 - 16) / 2 = -3. positionHandle
    // shifts an upright slider's handle sideways by the same amount.
    circleKnob->set_y(-3);
    // A pointer to a virtual member calls the override, so a derived onDrag is reached through
    // this same listener.
    _handle->addEventListener(display::MouseEvent::MOUSE_DOWN, selfAs<Slider>(), &Slider::onDrag);
    _handle->set_buttonMode(true);
    _handle->set_useHandCursor(true);
    addChild(_handle);
}

void Slider::draw() {
    Component::draw();
    drawBack();
    drawHandle();
}

// The listener changes only when _backClick and _backListening differ, so repeated draws add no
// second one. set_backClick takes effect here, not at once.
void Slider::drawBack() {
    slicedRect->resize(_width, _height);
    if (_backClick && !_backListening)
        _back->addEventListener(display::MouseEvent::MOUSE_DOWN, selfAs<Slider>(), &Slider::onBackClick);
    else if (!_backClick && _backListening)
        _back->removeEventListener(display::MouseEvent::MOUSE_DOWN, selfAs<Slider>(), &Slider::onBackClick);
    _backListening = _backClick;
}

void Slider::drawHandle() { positionHandle(); }

// The bounds may be reversed: with minimum 100 and maximum 0, a value of 150 passes the first step
// unchanged and becomes 100 in the second.
void Slider::correctValue() {
    if (_max > _min) {
        _value = std::min(_value, _max);
        _value = std::max(_value, _min);
    } else {
        _value = std::max(_value, _max);
        _value = std::min(_value, _min);
    }
}

void Slider::positionHandle() {
    double ratio = (_value - _min) / (_max - _min);
    if (_orientation == SliderOrientation::HORIZONTAL) {
        _handle->set_x(ratio * (_width - _height));
    } else {
        double travel = _height - _width;
        // Upright, the maximum is at the top: 10 by 100 with range 0 to 100 and value 25 gives
        // travel 90 and y = 90 - 22.5 = 67.5.
        _handle->set_y(travel - ratio * travel);
        _handle->set_x(-3);
    }
}

// With a tick of 5, a raw 12.5 is 2.5 ticks, rounds to 3 and reads as 15; _value itself keeps
// 12.5.
double Slider::get_value() const {
    // Whole ticks, halves upward; the count is a 32-bit integer.
    return util::roundToInt(_value / _tick) * _tick;
}

double Slider::set_value(double v) {
    _value = v;
    correctValue();
    positionHandle();
    return v;
}

double Slider::set_minimum(double v) {
    _min = v;
    correctValue();
    positionHandle();
    return v;
}

double Slider::set_maximum(double v) {
    _max = v;
    correctValue();
    positionHandle();
    return v;
}

bool Slider::set_backClick(bool v) {
    _backClick = v;
    invalidate();
    return v;
}

// The value goes last, because the first two calls may clamp the old one against a half-changed
// range.
void Slider::setSliderParams(double min, double max, double value) {
    set_minimum(min);
    set_maximum(max);
    set_value(value);
}

display::Point Slider::pointerOf(const display::MouseEvent& e) const { return globalToLocal({e.stageX, e.stageY}); }

void Slider::dispatchChange() {
    display::Event e(display::Event::CHANGE);
    dispatchEvent(e);
}

void Slider::onBackClick(display::MouseEvent& e) {
    display::Point p = pointerOf(e);
    if (_orientation == SliderOrientation::HORIZONTAL) {
        double travel = _width - _height;
        // Centres the knob on the pointer but keeps it on the track: at 100 by 10, a press at x 50
        // gives hx 45, travel 90 and, for 0 to 100, the value 50.
        double hx = std::min(std::max(p.x - _height / 2, 0.0), travel);
        _handle->set_x(hx);
        // No travel: the minimum rather than 0 / 0.
        _value = travel != 0 ? hx / travel * (_max - _min) + _min : _min;
    } else {
        double travel = _height - _width;
        double hy = std::min(std::max(p.y - _width / 2, 0.0), travel);
        _handle->set_y(hy);
        _value = travel != 0 ? (travel - hy) / travel * (_max - _min) + _min : _min;
    }
    dispatchChange();
}

void Slider::onDrag(display::MouseEvent&) {
    auto stage = appStage();
    if (!stage) return;
    auto me = selfAs<Slider>();
    // Held weakly, so onDrop can take the listeners off the very stage that got them without
    // keeping that stage alive.
    _dragStage = stage;
    stage->addEventListener(display::MouseEvent::MOUSE_UP, me, &Slider::onDropEvent);
    stage->addEventListener(display::MouseEvent::MOUSE_MOVE, me, &Slider::onSlide);
    set_stage(stage);
    _handle->set_stage(stage);
    if (_orientation == SliderOrientation::HORIZONTAL)
        _handle->startDrag(false, display::Rectangle(0, 0, _width - _height, 0));
    else
        _handle->startDrag(false, display::Rectangle(-3, 0, 0, _height - _width));
}

void Slider::onSlide(display::MouseEvent&) {
    double old = _value;
    if (_orientation == SliderOrientation::HORIZONTAL) {
        double travel = _width - _height;
        _value = travel != 0 ? _handle->get_x() / travel * (_max - _min) + _min : _min;
    } else {
        double travel = _height - _width;
        _value = travel != 0 ? (travel - _handle->get_y()) / travel * (_max - _min) + _min : _min;
    }
    if (!(_value == old)) dispatchChange();
}

void Slider::onDropEvent(display::MouseEvent&) { onDrop(); }

// Without a drag the weak pointer is empty, so no listener is removed and only stopDrag runs.
void Slider::onDrop() {
    auto me = selfAs<Slider>();
    if (auto stage = _dragStage.lock()) {
        stage->removeEventListener(display::MouseEvent::MOUSE_UP, me, &Slider::onDropEvent);
        stage->removeEventListener(display::MouseEvent::MOUSE_MOVE, me, &Slider::onSlide);
    }
    _dragStage.reset();
    _handle->stopDrag();
}

}  // namespace widgets
