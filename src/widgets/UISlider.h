#pragma once
// A slider with a caption before it and a value label after it that shows the
// value with `labelPrecision` decimals (padded with zeros). HUISlider lays the
// three out in a row (200 x 18), VUISlider stacks them (20 x 146, as wide as
// its caption when that is wider). "change" is dispatched once for each change
// of the inner slider; setters are silent.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "widgets/Component.h"
#include "widgets/Slider.h"

namespace display {
class Event;
}

namespace widgets {

class Label;

class UISlider : public Component {
public:
    using Handler = std::function<void(display::Event&)>;

    double get_value() const { return _slider->get_value(); }
    // Refreshes the value label; no event.
    double set_value(double v);
    double get_maximum() const { return _slider->get_maximum(); }
    double set_maximum(double v) { return _slider->set_maximum(v); }
    double get_minimum() const { return _slider->get_minimum(); }
    double set_minimum(double v) { return _slider->set_minimum(v); }
    int32_t get_labelPrecision() const { return _precision; }
    // Shown at the next formatting.
    int32_t set_labelPrecision(int32_t v) { return _precision = v; }
    const std::string& get_label() const { return _labelText; }
    // Redraws at once.
    const std::string& set_label(const std::string& v);
    double get_tick() const { return _tick; }
    double set_tick(double v);
    void setSliderParams(double min, double max, double value) { _slider->setSliderParams(min, max, value); }

    const std::shared_ptr<Slider>& get_slider() const { return _slider; }
    const std::shared_ptr<Label>& get_captionLabel() const { return _label; }
    const std::shared_ptr<Label>& get_valueLabel() const { return _valueLabel; }

    void formatValueLabel();
    virtual void positionLabel() {}
    void addChildren() override;
    void draw() override;

    // The value with p decimals: "%.15g" of the rounded value, padded with zeros.
    static std::string formatValue(double v, int32_t precision);

    std::string className() const override { return "UISlider"; }

protected:
    explicit UISlider(SliderOrientation sliderKind, const std::string& label);
    void build(const Parent& parent, double x, double y, Handler changeHandler);
    void onSliderChange(display::Event& e);

    std::shared_ptr<Label> _label;
    std::shared_ptr<Label> _valueLabel;
    std::shared_ptr<Slider> _slider;
    int32_t _precision = 1;
    SliderOrientation _sliderClass;
    std::string _labelText;
    double _tick = 1;
};

class HUISlider : public UISlider {
public:
    static std::shared_ptr<HUISlider> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                             const std::string& label = "", Handler changeHandler = nullptr);
    void init() override;
    void draw() override;
    void positionLabel() override;
    std::string className() const override { return "HUISlider"; }

protected:
    explicit HUISlider(const std::string& label) : UISlider(SliderOrientation::HORIZONTAL, label) {}
};

class VUISlider : public UISlider {
public:
    static std::shared_ptr<VUISlider> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                             const std::string& label = "", Handler changeHandler = nullptr);
    // At least the caption's width.
    double get_width() const override;
    void init() override;
    void draw() override;
    void positionLabel() override;
    std::string className() const override { return "VUISlider"; }

protected:
    explicit VUISlider(const std::string& label) : UISlider(SliderOrientation::VERTICAL, label) {}
};

}  // namespace widgets
