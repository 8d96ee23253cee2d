#pragma once
// A value slider: a round knob dragged along a skinned track, horizontal or
// vertical. A press on the track jumps the knob to the pointer. User input
// dispatches "change" (a track press always, a drag only when the raw value
// moved); values set by code move the knob silently. `value` reads the raw
// value rounded to a whole number of ticks.
//
// While dragging, the slider listens on the application stage for "mouseMove"
// and "mouseUp"; onDrop() ends a drag and may be called by owners to cancel one.
// With no travel (as long as it is thick) presses and drags give the minimum;
// with minimum equal to maximum the knob has no position and is not drawn.

#include <cstdint>
#include <functional>
#include <memory>

#include "widgets/Component.h"

namespace display {
class Bitmap;
class BitmapData;
class Event;
class MouseEvent;
class Sprite;
}  // namespace display

namespace widgets {

enum class SliderOrientation { HORIZONTAL, VERTICAL };

class Slider : public Component {
public:
    using Handler = std::function<void(display::Event&)>;

    static std::shared_ptr<Slider> create(SliderOrientation orientation = SliderOrientation::HORIZONTAL,
                                          const Parent& parent = nullptr, double x = 0, double y = 0,
                                          Handler changeHandler = nullptr);

    // Rounded to ticks.
    double get_value() const;
    // Clamped, knob moved; no event.
    double set_value(double v);
    double get_rawValue() const { return _value; }
    double get_minimum() const { return _min; }
    double set_minimum(double v);
    double get_maximum() const { return _max; }
    double set_maximum(double v);
    double get_tick() const { return _tick; }
    double set_tick(double v) { return _tick = v; }
    bool get_backClick() const { return _backClick; }
    bool set_backClick(bool v);
    SliderOrientation get_orientation() const { return _orientation; }
    // Minimum, maximum, then value, each clamped.
    void setSliderParams(double min, double max, double value);

    const std::shared_ptr<display::Sprite>& get_handle() const { return _handle; }
    const std::shared_ptr<display::Sprite>& get_back() const { return _back; }

    void init() override;
    void addChildren() override;
    void draw() override;
    virtual void drawHandle();
    virtual void positionHandle();
    virtual void onBackClick(display::MouseEvent& e);
    virtual void onDrag(display::MouseEvent& e);
    virtual void onSlide(display::MouseEvent& e);
    void drawBack();
    void correctValue();
    // Ends a drag.
    void onDrop();
    void onDropEvent(display::MouseEvent& e);

    // The knob picture, made by the first slider in the theme current then.
    static inline std::shared_ptr<display::BitmapData> circleKnobTex;

    std::string className() const override { return "Slider"; }

protected:
    explicit Slider(SliderOrientation orientation);
    void build(const Parent& parent, double x, double y, Handler changeHandler);
    // The pointer in this slider's coordinates.
    display::Point pointerOf(const display::MouseEvent& e) const;
    void dispatchChange();

    std::shared_ptr<display::Sprite> _handle;
    std::shared_ptr<display::Sprite> _back;
    bool _backClick = true;
    double _value = 0;
    double _max = 100;
    double _min = 0;
    SliderOrientation _orientation;
    double _tick = 0.01;
    std::shared_ptr<display::Bitmap> circleKnob;
    std::weak_ptr<display::Stage> _dragStage;
    bool _backListening = false;
};

class HSlider : public Slider {
public:
    static std::shared_ptr<HSlider> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                           Handler changeHandler = nullptr) {
        std::shared_ptr<HSlider> s(new HSlider());
        s->build(parent, x, y, std::move(changeHandler));
        return s;
    }
    std::string className() const override { return "HSlider"; }

protected:
    HSlider() : Slider(SliderOrientation::HORIZONTAL) {}
};

class VSlider : public Slider {
public:
    static std::shared_ptr<VSlider> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                           Handler changeHandler = nullptr) {
        std::shared_ptr<VSlider> s(new VSlider());
        s->build(parent, x, y, std::move(changeHandler));
        return s;
    }
    std::string className() const override { return "VSlider"; }

protected:
    VSlider() : Slider(SliderOrientation::VERTICAL) {}
};

}  // namespace widgets
