/*
 * Draws the bar at its full inner size and shows progress only through the sprite's horizontal
 * scale, so a new value needs no drawing. Both setters limit the value, then call update(), which
 * needs the sprites made in addChildren().
 */
#include "widgets/ProgressBar.h"

#include <cmath>
#include <limits>

#include "display/Sprite.h"
#include "widgets/Style.h"

namespace widgets {

namespace {
// The smaller, or NaN when either is NaN.
double minOrNaN(double a, double b) {
    // Tested first because a comparison with NaN is false: with a NaN, `a < b ? a : b` would
    // quietly return b.
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return a < b ? a : b;
}
}  // namespace

std::shared_ptr<ProgressBar> ProgressBar::create(const Parent& parent, double x, double y) {
    std::shared_ptr<ProgressBar> bar(new ProgressBar());
    bar->construct(parent, x, y);
    return bar;
}

double ProgressBar::set_value(double v) {
    _value = minOrNaN(v, _max);
    update();
    // The caller gets its own number back: with maximum 1, set_value(3) stores 1 and returns 3.
    return v;
}

double ProgressBar::set_maximum(double m) {
    _max = m;
    // Lowering the maximum cuts the value for good: 8 of 10 becomes 5 of 5, and raising the
    // maximum to 10 again leaves 5.
    _value = minOrNaN(_value, m);
    update();
    return m;
}

void ProgressBar::update() {
    double scale = _value / _max;
    bool shown = std::isfinite(scale);
    _bar->set_visible(shown);
    _bar->set_scaleX(shown ? scale : 0);
}

void ProgressBar::init() {
    Component::init();
    setSize(100, 10);
}

void ProgressBar::addChildren() {
    _back = std::make_shared<display::Sprite>();
    addChild(_back);
    _bar = std::make_shared<display::Sprite>();
    _bar->set_x(1);
    _bar->set_y(1);
    addChild(_bar);
}

void ProgressBar::draw() {
    Component::draw();
    auto& back = _back->get_graphics();
    back.clear();
    back.beginFill(static_cast<uint32_t>(Style::BACKGROUND) & 0xFFFFFF, 1);
    back.drawRect(0, 0, _width, _height);
    back.endFill();
    auto& bar = _bar->get_graphics();
    bar.clear();
    bar.beginFill(static_cast<uint32_t>(Style::PROGRESS_BAR) & 0xFFFFFF, 1);
    bar.drawRect(0, 0, _width - 2, _height - 2);
    bar.endFill();
    update();
}

}  // namespace widgets
