#pragma once
// Stand-in for the widget kit's progress bar: a 100 x 10 bar whose fill shows
// value / maximum; the value is capped at the maximum. The widget kit
// replaces it.

#include <algorithm>
#include <memory>

#include "display/DisplayObjectContainer.h"
#include "display/Sprite.h"

namespace widgets {

class ProgressBar : public display::Sprite {
public:
    static constexpr double WIDTH = 100;
    static constexpr double HEIGHT = 10;

    static std::shared_ptr<ProgressBar> create(const std::shared_ptr<display::DisplayObjectContainer>& parent,
                                               double x, double y) {
        auto bar = std::make_shared<ProgressBar>();
        bar->set_x(x);
        bar->set_y(y);
        bar->draw();
        if (parent) parent->addChild(bar);
        return bar;
    }

    double get_maximum() const { return _maximum; }
    double set_maximum(double m) {
        _maximum = m;
        _value = std::min(_value, _maximum);
        draw();
        return _maximum;
    }
    double get_value() const { return _value; }
    double set_value(double v) {
        _value = std::min(v, _maximum);
        draw();
        return _value;
    }

    double get_width() const override { return WIDTH * get_scaleX(); }
    double get_height() const override { return HEIGHT * get_scaleY(); }
    std::string className() const override { return "ProgressBar"; }

private:
    void draw() {
        auto& g = get_graphics();
        g.clear();
        g.beginFill(0x404040);
        g.drawRect(0, 0, WIDTH, HEIGHT);
        g.endFill();
        double part = _maximum > 0 ? std::clamp(_value / _maximum, 0.0, 1.0) : 0.0;
        if (part > 0) {
            g.beginFill(0x88C0D0);
            g.drawRect(1, 1, (WIDTH - 2) * part, HEIGHT - 2);
            g.endFill();
        }
    }

    double _maximum = 1;
    double _value = 0;
};

}  // namespace widgets
