#include "ui/hud/HUDProgressBar.h"

#include <cmath>

#include "display/Sprite.h"

namespace ui::hud {

namespace {
// Toward zero; a size that is not finite stays as it is rather than turning into an undefined cast.
double truncSize(double v) { return std::isfinite(v) ? std::trunc(v) : v; }
}  // namespace

std::shared_ptr<HUDProgressBar> HUDProgressBar::create(const Parent& parent, double x, double y) {
    std::shared_ptr<HUDProgressBar> bar(new HUDProgressBar());
    bar->construct(parent, x, y);
    return bar;
}

void HUDProgressBar::draw() {
    set_x(truncSize(get_x()));
    set_y(truncSize(get_y()));
    _width = truncSize(_width);
    _height = truncSize(_height);
    ProgressBar::draw();
    auto& back = _back->get_graphics();
    back.clear();
    back.lineStyle(2, frameColor & 0xFFFFFF, 1, true);
    back.drawRect(0, 0, _width, _height);
    auto& bar = _bar->get_graphics();
    bar.clear();
    bar.lineStyle(1, barColor & 0xFFFFFF, 1, true);
    bar.beginFill(barColor & 0xFFFFFF, 1);
    bar.drawRect(0, 0, _width - 3, _height - 2);
    bar.endFill();
    _bar->set_filters({});
    _back->set_filters({});
}

}  // namespace ui::hud
