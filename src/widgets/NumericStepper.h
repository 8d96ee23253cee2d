#pragma once
// A number field followed by "-" and "+" buttons, drawn as one strip rounded at
// its far ends. Buttons step by `step` within [minimum, maximum] (a step that
// would leave the range does nothing); holding a button repeats after 500 ms,
// every `repeatTime` ms, until the mouse is released anywhere. Typed text is
// read by its longest leading number and taken when in range. Each draw rounds
// the value to `labelPrecision` decimals; until then get_value() returns the
// unrounded sum. "change" follows every accepted step or typed value, never a
// setter.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "widgets/Component.h"

namespace display {
class Event;
class MouseEvent;
class Timer;
class TimerEvent;
}  // namespace display

namespace widgets {

class InputText;
class PushButton;

enum class NumericStepperDirection { UP, DOWN };

class NumericStepper : public Component {
public:
    using Handler = std::function<void(display::Event&)>;
    static constexpr int32_t REPEAT_DELAY = 500;

    static std::shared_ptr<NumericStepper> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                                  Handler changeHandler = nullptr);
    ~NumericStepper() override;

    double get_value() const { return _value; }
    // Ignored outside [minimum, maximum]; no event.
    double set_value(double v);
    double get_step() const { return _step; }
    // Throws std::invalid_argument("NumericStepper step must be positive.") below 0.
    double set_step(double v);
    int32_t get_labelPrecision() const { return _labelPrecision; }
    int32_t set_labelPrecision(int32_t p);
    double get_maximum() const { return _maximum; }
    double set_maximum(double m);
    double get_minimum() const { return _minimum; }
    double set_minimum(double m);
    int32_t get_repeatTime() const { return _repeatTime; }
    // At least 10 ms.
    int32_t set_repeatTime(int32_t t);

    void increment();
    void decrement();

    const std::shared_ptr<InputText>& get_valueText() const { return _valueText; }
    const std::shared_ptr<PushButton>& get_minusButton() const { return _minusBtn; }
    const std::shared_ptr<PushButton>& get_plusButton() const { return _plusBtn; }

    void addChildren() override;
    void init() override;
    void setSize(double w, double h) override;
    void draw() override;

    void onMinus(display::MouseEvent& e);
    void onPlus(display::MouseEvent& e);
    void onMouseGoUp(display::MouseEvent& e);
    void onValueTextChange(display::Event& e);
    void onDelayComplete(display::Event& e);
    void onRepeat(display::Event& e);

    // The longest leading decimal number of the text (NaN when there is none).
    static double leadingNumber(const std::string& text);

    bool floatPending = false;

    std::string className() const override { return "NumericStepper"; }

protected:
    NumericStepper() = default;
    void press(NumericStepperDirection direction);
    void changed();

    std::shared_ptr<PushButton> _minusBtn;
    int32_t _repeatTime = 100;
    std::shared_ptr<PushButton> _plusBtn;
    std::shared_ptr<InputText> _valueText;
    double _value = 0;
    double _step = 1;
    int32_t _labelPrecision = 1;
    double _maximum = std::numeric_limits<double>::infinity();
    double _minimum = -std::numeric_limits<double>::infinity();
    std::shared_ptr<display::Timer> _delayTimer;
    std::shared_ptr<display::Timer> _repeatTimer;
    std::optional<NumericStepperDirection> _direction;
    std::weak_ptr<display::Stage> _pressStage;
};

}  // namespace widgets
