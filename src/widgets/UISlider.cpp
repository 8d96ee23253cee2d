/*
 * Combines a caption, a slider and a value label, and keeps the label showing the slider's value.
 * The inner slider is the one store of that value; the base class formats it and relays changes,
 * while HUISlider and VUISlider place the three parts. Formatting also calls the virtual
 * positionLabel(), because the label's place can depend on the width of its new text.
 */
#include "widgets/UISlider.h"

#include <algorithm>
#include <cmath>

#include "display/Event.h"
#include "util/Numbers.h"
#include "widgets/Label.h"

namespace widgets {

UISlider::UISlider(SliderOrientation sliderKind, const std::string& label)
    : _sliderClass(sliderKind), _labelText(label) {}

// The handler is attached after construct(), so a change event sent during construction does not
// reach it. The value label also needs the parts that addChildren() makes.
void UISlider::build(const Parent& parent, double x, double y, Handler changeHandler) {
    construct(parent, x, y);
    if (changeHandler) addEventListener(display::Event::CHANGE, display::Listener(std::move(changeHandler)));
    formatValueLabel();
}

double UISlider::set_value(double v) {
    _slider->set_value(v);
    formatValueLabel();
    return v;
}

const std::string& UISlider::set_label(const std::string& v) {
    _labelText = v;
    draw();
    return _labelText;
}

double UISlider::set_tick(double v) {
    _tick = v;
    _slider->set_tick(v);
    return v;
}

void UISlider::addChildren() {
    auto me = selfAs<UISlider>();
    _label = Label::create(me, 0, 0, "");
    // This widget owns the slider and the slider keeps the relay, so the relay holds the widget
    // weakly to avoid a cycle.
    std::weak_ptr<UISlider> weak = me;
    Slider::Handler relay = [weak](display::Event& e) {
        if (auto s = weak.lock()) s->onSliderChange(e);
    };
    if (_sliderClass == SliderOrientation::HORIZONTAL) _slider = HSlider::create(me, 0, 0, relay);
    else _slider = VSlider::create(me, 0, 0, relay);
    _valueLabel = Label::create(me);
}

std::string UISlider::formatValue(double v, int32_t p) {
    if (std::isnan(v)) return "NaN";
    double m = std::pow(10.0, p);
    // Rounds by scaling to a whole number and back: 3.14159 with p = 2 becomes 314, then 3.14. A
    // negative p rounds left of the point, so -1 turns 123 into 120.
    std::string text = util::numberToText(util::roundToInt(v * m) / m);
    size_t dot = text.find('.');
    if (dot == std::string::npos) {
        if (p > 0) text.append(".").append(size_t(p), '0');
    } else {
        size_t decimals = text.size() - dot - 1;
        // Trailing zeros are lost in the conversion and put back here: 2.5 with p = 2 has one
        // decimal and gains one zero, "2.50".
        if (decimals < size_t(std::max(p, 0))) text.append(size_t(p) - decimals, '0');
    }
    return text;
}

void UISlider::formatValueLabel() {
    double v = _slider->get_value();
    _valueLabel->set_text(formatValue(v, _precision));
    // For NaN the text changes but the label stays where it was.
    if (std::isnan(v)) return;
    positionLabel();
}

void UISlider::draw() {
    Component::draw();
    // The subclasses call this draw() first and then measure the caption, so its text has to be
    // current by then.
    _label->set_text(_labelText);
    _label->draw();
    formatValueLabel();
}

void UISlider::onSliderChange(display::Event&) {
    formatValueLabel();
    // A fresh event makes this widget the target that listeners see, not the inner slider.
    display::Event e(display::Event::CHANGE);
    dispatchEvent(e);
}

std::shared_ptr<HUISlider> HUISlider::create(const Parent& parent, double x, double y, const std::string& label,
                                             Handler changeHandler) {
    std::shared_ptr<HUISlider> s(new HUISlider(label));
    s->build(parent, x, y, std::move(changeHandler));
    return s;
}

void HUISlider::init() {
    Component::init();
    setSize(200, 18);
}

void HUISlider::draw() {
    UISlider::draw();
    double lw = _label->get_width();
    _slider->set_x(lw + 5);
    _slider->set_y(_height * 0.5 - _slider->get_height() * 0.5);
    // Leaves 5 pixels on each side of the slider and 50 for the value. At width 200 with a caption
    // 40 wide, the slider runs from 45 for 100 pixels and the value label starts at 150.
    _slider->set_width(_width - lw - 50 - 10);
    positionLabel();
}

void HUISlider::positionLabel() { _valueLabel->set_x(_slider->get_x() + _slider->get_width() + 5); }

std::shared_ptr<VUISlider> VUISlider::create(const Parent& parent, double x, double y, const std::string& label,
                                             Handler changeHandler) {
    std::shared_ptr<VUISlider> s(new VUISlider(label));
    s->build(parent, x, y, std::move(changeHandler));
    return s;
}

// Falls back to the plain width while the caption does not exist yet.
double VUISlider::get_width() const { return _label ? std::max(_width, _label->get_width()) : _width; }

void VUISlider::init() {
    Component::init();
    setSize(20, 146);
}

void VUISlider::draw() {
    UISlider::draw();
    _label->set_autoSize(true);
    _valueLabel->set_autoSize(true);
    _label->draw();
    _valueLabel->draw();
    double w = get_width();
    _label->set_x(w * 0.5 - _label->get_width() * 0.5);
    _slider->set_x(w * 0.5 - _slider->get_width() * 0.5);
    _slider->set_y(_label->get_height() + 5);
    // The 10 is two gaps of 5. At height 146 with both labels 18 high, the slider starts at 23 and
    // is 100 high, and the value label at 128 ends exactly at 146.
    _slider->set_height(_height - _label->get_height() - _valueLabel->get_height() - 10);
    // Repeated because the base draw() placed the label before autosizing was set, and its width
    // may have changed since.
    positionLabel();
    _valueLabel->set_y(_slider->get_y() + _slider->get_height() + 5);
}

void VUISlider::positionLabel() { _valueLabel->set_x(get_width() * 0.5 - _valueLabel->get_width() * 0.5); }

}  // namespace widgets
