#pragma once
// A filled bar inside a background rectangle showing value / maximum (100 x 10
// by default, a 1-pixel border). The value never exceeds the maximum; it has no
// lower bound. Setting value or maximum rescales the bar at once without a
// redraw. A ratio that is not a finite number (maximum 0) shows no bar.

#include <memory>

#include "widgets/Component.h"

namespace display {
class Sprite;
}

namespace widgets {

class ProgressBar : public Component {
public:
    static std::shared_ptr<ProgressBar> create(const Parent& parent = nullptr, double x = 0, double y = 0);

    double get_value() const { return _value; }
    // At most the maximum.
    double set_value(double v);
    double get_maximum() const { return _max; }
    double set_maximum(double m);
    // Scales the bar to value / maximum.
    void update();
    const std::shared_ptr<display::Sprite>& get_bar() const { return _bar; }

    void init() override;
    void addChildren() override;
    void draw() override;

    std::string className() const override { return "ProgressBar"; }

protected:
    ProgressBar() = default;

    std::shared_ptr<display::Sprite> _back;
    std::shared_ptr<display::Sprite> _bar;
    double _value = 0;
    double _max = 1;
};

}  // namespace widgets
