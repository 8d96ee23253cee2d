#include "ui/imageeditor/ColorPicker.h"

#include "display/Event.h"
#include "display/Sprite.h"
#include "ui/CustomButton.h"
#include "widgets/Label.h"

namespace ui::imageeditor {

std::shared_ptr<ColorPicker> ColorPicker::create(const Parent& parent, int32_t, int32_t, Callback callback,
                                                 int32_t color, bool alphaEnabled) {
    std::shared_ptr<ColorPicker> picker(new ColorPicker(std::move(callback), color, alphaEnabled));
    picker->build(parent, 0, 0, -1);
    picker->enableSouth = false;
    picker->_swatches = std::make_shared<display::Sprite>();
    picker->_swatches->set_x(10);
    picker->_swatches->set_y(10);
    picker->addChild(picker->_swatches);
    picker->paintSwatches();
    std::weak_ptr<ColorPicker> weak = picker;
    picker->_ok = ui::CustomButton::create(picker, 110, 50, "OK", [weak](display::Event& e) {
        if (auto me = weak.lock()) me->confirm(&e);
    }, 60, 28);
    return picker;
}

ColorPicker::ColorPicker(Callback callback, int32_t color, bool alphaEnabled)
    : PopUp("", WIDTH, HEIGHT, false),
      _callback(std::move(callback)),
      _startColor(color & 0xFFFFFF),
      _newColor(color & 0xFFFFFF),
      _alphaEnabled(alphaEnabled) {}

void ColorPicker::paintSwatches() {
    auto& g = _swatches->get_graphics();
    g.clear();
    g.beginFill(static_cast<uint32_t>(_startColor) & 0xFFFFFF, 1);
    g.drawRect(0, 0, 40, 40);
    g.endFill();
    g.beginFill(static_cast<uint32_t>(_newColor) & 0xFFFFFF, 1);
    g.drawRect(40, 0, 40, 40);
    g.endFill();
}

int32_t ColorPicker::set_newColor(int32_t color) {
    _newColor = color & 0xFFFFFF;
    paintSwatches();
    return _newColor;
}

std::deque<int32_t>& ColorPicker::recentColors() {
    static std::deque<int32_t> colors;
    return colors;
}

void ColorPicker::confirm(display::Event*) {
    auto me = selfAs<ColorPicker>();
    auto& recent = recentColors();
    if (std::find(recent.begin(), recent.end(), _newColor) == recent.end()) {
        if (recent.size() >= MAX_RECENT) recent.pop_front();
        recent.push_back(_newColor);
    }
    uint32_t picked = static_cast<uint32_t>(_newColor);
    if (_alphaEnabled) picked = (static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24) | (picked & 0xFFFFFF);
    if (_callback) _callback(static_cast<int32_t>(picked));
    close();
}

}  // namespace ui::imageeditor
