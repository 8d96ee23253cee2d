/*
 * Joins a text field and two buttons around one stored number. A button press steps at once and
 * starts a delay timer, whose completion starts the repeat timer; releasing the mouse stops both.
 * Typed text takes another path, through leadingNumber() and a range check. Both paths end in
 * changed(), which queues a redraw and then dispatches the event. draw() rounds the number and
 * writes it back into the field, so the stored value itself changes there.
 */
#include "widgets/NumericStepper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "display/MouseEvent.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "display/Timer.h"
#include "display/TimerEvent.h"
#include "util/Numbers.h"
#include "widgets/InputText.h"
#include "widgets/PushButton.h"
#include "widgets/SlicedRect.h"

namespace widgets {

std::shared_ptr<NumericStepper> NumericStepper::create(const Parent& parent, double x, double y,
                                                       Handler changeHandler) {
    std::shared_ptr<NumericStepper> s(new NumericStepper());
    s->construct(parent, x, y);
    s->setSize(100, 32);
    if (changeHandler) s->addEventListener(display::Event::CHANGE, display::Listener(std::move(changeHandler)));
    return s;
}

NumericStepper::~NumericStepper() {
    // A running timer is kept alive by the timer list: stop it with its owner.
    if (_delayTimer) _delayTimer->stop();
    if (_repeatTimer) _repeatTimer->stop();
}

// Skips leading white space and one plus sign, then parses as far as the text makes a number:
// "1.5.2" gives 1.5, while "-" gives NaN.
double NumericStepper::leadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // std::from_chars does not accept a leading plus sign.
    if (i < text.size() && text[i] == '+') ++i;
    double v = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::general);
    // from_chars leaves v untouched when out of range; strtod instead gives infinity for a number
    // too large and a value at or near zero for one too small.
    if (ec == std::errc::result_out_of_range) return std::strtod(text.c_str() + i, nullptr);
    if (ec != std::errc()) return std::numeric_limits<double>::quiet_NaN();
    (void)end;
    return v;
}

void NumericStepper::init() {
    Component::init();
    auto me = selfAs<NumericStepper>();
    // Fires once per press; the repeat timer then ticks until it is stopped.
    _delayTimer = std::make_shared<display::Timer>(REPEAT_DELAY, 1);
    _delayTimer->addEventListener(display::TimerEvent::TIMER_COMPLETE, me, &NumericStepper::onDelayComplete);
    _repeatTimer = std::make_shared<display::Timer>(_repeatTime);
    _repeatTimer->addEventListener(display::TimerEvent::TIMER, me, &NumericStepper::onRepeat);
}

void NumericStepper::addChildren() {
    auto me = selfAs<NumericStepper>();
    // The stepper owns the field and the field's handler refers back to the stepper; a strong
    // pointer in the handler would make a cycle that keeps both alive.
    std::weak_ptr<NumericStepper> weak = me;
    _valueText = InputText::create(me, 0, 0, "0", [weak](display::Event& e) {
        if (auto s = weak.lock()) s->onValueTextChange(e);
    });
    _valueText->set_restrict("-0123456789.");
    _valueText->set_width(_width - 64);
    _minusBtn = PushButton::create(me, 0, 0, "-", nullptr, 32, 32);
    _minusBtn->addEventListener(display::MouseEvent::MOUSE_DOWN, me, &NumericStepper::onMinus);
    _plusBtn = PushButton::create(me, 0, 0, "+", nullptr, 32, 32);
    _plusBtn->addEventListener(display::MouseEvent::MOUSE_DOWN, me, &NumericStepper::onPlus);
    auto& tc = _valueText->get_slicedRect()->corners;
    // Squares the corners where the parts meet, leaving the field rounded on the left and the plus
    // button on the right.
    tc.topRight = tc.bottomRight = CornerStyle::Square;
    auto& mc = _minusBtn->get_slicedRect()->corners;
    mc.topRight = mc.bottomRight = mc.topLeft = mc.bottomLeft = CornerStyle::Square;
    auto& pc = _plusBtn->get_slicedRect()->corners;
    pc.topLeft = pc.bottomLeft = CornerStyle::Square;
    _minusBtn->get_slicedRect()->configureCorners();
    _plusBtn->get_slicedRect()->configureCorners();
    _valueText->get_slicedRect()->configureCorners();
}

void NumericStepper::setSize(double w, double h) {
    // The field may not exist yet when a size is set. It gets the full width here, and draw()
    // narrows it to make room for the buttons.
    if (_valueText) _valueText->setSize(w, h);
    Component::setSize(w, h);
}

void NumericStepper::draw() {
    // Not the base draw: the flag is cleared by the pass.
    _plusBtn->set_x(_width - 32);
    // With a width of 100 the field takes 36, the minus button starts at 36 and the plus button at
    // 68.
    _minusBtn->set_x(_width - 64);
    double m = std::pow(10.0, _labelPrecision);
    // Rounded in whole steps of the precision, which must fit 32 bits: a value
    // beyond is held at the largest (or smallest) that does, never wrapped.
    constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    // With precision 1, m is 10: 2.34 becomes 23.4, then 23, then 2.3. The largest value that can
    // be held is then 214748364.7.
    _value = util::roundToInt(std::clamp(_value * m, lo, hi)) / m;
    std::string text = util::numberToText(_value);
    // Typing "3." stores 3, whose text has no point. Putting the point back lets the user go on to
    // the decimals; the flag is used up by one draw.
    if (floatPending) {
        text += ".";
        floatPending = false;
    }
    _valueText->set_text(text);
    _valueText->set_width(_width - 64);
    _valueText->draw();
}

double NumericStepper::set_value(double v) {
    // NaN fails both comparisons and is ignored too. The argument is returned either way, so read
    // get_value() to learn what was kept.
    if (_minimum <= v && v <= _maximum) {
        _value = v;
        invalidate();
    }
    return v;
}

double NumericStepper::set_step(double v) {
    if (v < 0) throw std::invalid_argument("NumericStepper step must be positive.");
    _step = v;
    return v;
}

int32_t NumericStepper::set_labelPrecision(int32_t p) {
    _labelPrecision = p;
    invalidate();
    return p;
}

double NumericStepper::set_maximum(double m) {
    _maximum = m;
    // Lowering the limit pulls the value down with it, so it does not stay above the new maximum.
    if (_value > m) {
        _value = m;
        invalidate();
    }
    return m;
}

double NumericStepper::set_minimum(double m) {
    _minimum = m;
    if (m > _value) {
        _value = m;
        invalidate();
    }
    return m;
}

int32_t NumericStepper::set_repeatTime(int32_t t) {
    _repeatTime = std::max(t, 10);
    // The timer is made in init(), so this setter must not be called before that.
    _repeatTimer->set_delay(_repeatTime);
    return t;
}

void NumericStepper::changed() {
    invalidate();
    display::Event e(display::Event::CHANGE);
    dispatchEvent(e);
}

void NumericStepper::increment() {
    // Checks the whole step before adding it: at 9.5 with step 1 and maximum 10 the value stays
    // 9.5 rather than moving to 10.
    if (_maximum >= _value + _step) {
        _value += _step;
        changed();
    }
}

void NumericStepper::decrement() {
    if (_minimum <= _value - _step) {
        _value -= _step;
        changed();
    }
}

// The first step happens before any timer starts, so a short click gives exactly one step.
void NumericStepper::press(NumericStepperDirection direction) {
    if (direction == NumericStepperDirection::UP) increment();
    else decrement();
    _direction = direction;
    // Clears the count of the previous press, so the one-shot timer can run again with its full
    // delay.
    _delayTimer->reset();
    _delayTimer->start();
    if (auto stage = appStage()) {
        // Remembers the stage so that the release removes the listener from the same one, even if
        // the stepper has left it; the weak pointer does not keep the stage alive.
        _pressStage = stage;
        stage->addEventListener(display::MouseEvent::MOUSE_UP, selfAs<NumericStepper>(), &NumericStepper::onMouseGoUp);
    }
}

void NumericStepper::onMinus(display::MouseEvent&) { press(NumericStepperDirection::DOWN); }

void NumericStepper::onPlus(display::MouseEvent&) { press(NumericStepperDirection::UP); }

void NumericStepper::onMouseGoUp(display::MouseEvent&) {
    // The release can come during the delay or during the repeats, so both timers are stopped.
    _delayTimer->stop();
    _repeatTimer->stop();
    if (auto stage = _pressStage.lock())
        stage->removeEventListener(display::MouseEvent::MOUSE_UP, selfAs<NumericStepper>(),
                                   &NumericStepper::onMouseGoUp);
    _pressStage.reset();
}

void NumericStepper::onDelayComplete(display::Event&) { _repeatTimer->start(); }

void NumericStepper::onRepeat(display::Event&) {
    if (_direction == NumericStepperDirection::UP) increment();
    else decrement();
}

void NumericStepper::onValueTextChange(display::Event& e) {
    // Ends the field's own event here; listeners of the stepper get the one from changed(), sent
    // after the value is stored.
    e.stopImmediatePropagation();
    const std::string& text = _valueText->get_textField()->get_text();
    if (!text.empty() && text.back() == '.') floatPending = true;
    double v = leadingNumber(text);
    // NaN from text such as "-" fails this test, so the value stays and no redraw is asked for
    // that would overwrite a half-typed number.
    if (_minimum <= v && v <= _maximum) {
        _value = v;
        changed();
    }
}

}  // namespace widgets
