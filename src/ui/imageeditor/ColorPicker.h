#pragma once
// Colour conversions of the sprite editor's colour picker, in the HSL model.
// The picker's gradients and interface build on this class.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "util/Numbers.h"

namespace ui::imageeditor {

class ColorPicker {
public:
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
};

}  // namespace ui::imageeditor
