#pragma once
// The sprite editor's colour picker: a pop-up (never south of its target) that
// shows the starting colour beside the colour being picked and confirms with
// "OK": the colour joins the shared list of recent colours, the callback gets
// it (with alpha enabled as 0xAARRGGBB, its alpha byte from `alpha`), and the
// pop-up closes. Also the HSL conversions the sprite editor's palettes use.
//
// This build has the picker's frame and its confirmation; its hue ring,
// saturation square and alpha slider belong to the sprite editor, which sets
// the colour being picked through set_newColor and `alpha`.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "ui/PopUp.h"
#include "util/Numbers.h"

namespace display {
class Sprite;
}
namespace widgets {
class PushButton;
}

namespace ui::imageeditor {

class ColorPicker : public ui::PopUp {
public:
    using Callback = std::function<void(int32_t)>;
    static constexpr size_t MAX_RECENT = 16;
    static constexpr int32_t WIDTH = 180;
    static constexpr int32_t HEIGHT = 110;

    // The two integers are not used; the picker is built in the parent.
    static std::shared_ptr<ColorPicker> create(const Parent& parent, int32_t unusedX, int32_t unusedY,
                                               Callback callback, int32_t color, bool alphaEnabled);

    // The colour being picked, 0xRRGGBB.
    int32_t get_newColor() const { return _newColor; }
    int32_t set_newColor(int32_t color);
    int32_t get_startColor() const { return _startColor; }
    bool get_alphaEnabled() const { return _alphaEnabled; }
    // 0..255, used when alpha is enabled.
    int32_t alpha = 255;
    const std::shared_ptr<widgets::PushButton>& get_okButton() const { return _ok; }

    // The "OK" button: recent colours, callback, close.
    void confirm(display::Event* event = nullptr);

    // Recent colours shared by every picker, oldest first.
    static std::deque<int32_t>& recentColors();

    // ARGB of (hue in degrees, saturation, lightness, alpha); channels truncated.
    static uint32_t hsvToRgb(double h, double s = 0.5, double l = 1, double a = 1) {
        double hue = std::fmod(h, 360.0);
        if (hue < 0) hue += 360;
        if (!std::isfinite(hue)) hue = 0;
        double sector = hue / 60.0;
        s = std::clamp(s, 0.0, 1.0);
        l = std::clamp(l, 0.0, 1.0);
        double c = (1 - std::fabs(2 * l - 1)) * s;
        double m = l - c / 2;
        double x = c * (1 - std::fabs(std::fmod(sector, 2.0) - 1));
        double r = 0, g = 0, b = 0;
        if (sector < 1) { r = c; g = x; }
        else if (sector < 2) { r = x; g = c; }
        else if (sector < 3) { g = c; b = x; }
        else if (sector < 4) { g = x; b = c; }
        else if (sector < 5) { r = x; b = c; }
        else { r = c; b = x; }
        r = (r + m) * 255;
        g = (g + m) * 255;
        b = (b + m) * 255;
        double alpha = std::floor(std::clamp(a, 0.0, 1.0) * 255 + 0.5);
        double sum = alpha * 16777216.0 + std::trunc(r) * 65536 + std::trunc(g) * 256 + b;
        return static_cast<uint32_t>(static_cast<int64_t>(std::trunc(sum)));
    }

    // [hue (whole degrees), saturation, lightness] of a colour; alpha ignored.
    static std::array<double, 3> rgbToHsv(uint32_t c) {
        double r = ((c >> 16) & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0, b = (c & 0xFF) / 255.0;
        double mx = std::max({r, g, b}), mn = std::min({r, g, b});
        double l = (mx + mn) / 2;
        if (mx == mn) return {0, 0, l};
        double d = mx - mn;
        double s = d / (l > 0.5 ? 2 - mx - mn : mx + mn);
        double h;
        if (mx == r) h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g) h = (b - r) / d + 2;
        else h = (r - g) / d + 4;
        return {std::floor(h * 60 + 0.5), s, l};
    }

    std::string className() const override { return "ColorPicker"; }

private:
    ColorPicker(Callback callback, int32_t color, bool alphaEnabled);
    void paintSwatches();

    Callback _callback;
    int32_t _startColor;
    int32_t _newColor;
    bool _alphaEnabled;
    std::shared_ptr<display::Sprite> _swatches;
    std::shared_ptr<widgets::PushButton> _ok;
};

}  // namespace ui::imageeditor
