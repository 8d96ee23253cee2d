#include "shaders/DotScreen.h"

#include <cmath>
#include <numbers>

#include "shaders/Sampler.h"

namespace shaders {

DotScreen::DotScreen(std::optional<double> scale, std::optional<double> angle) {
    setScale(scale.value_or(3));
    this->angle.value = {angle.value_or(4.5)};
    center.value = {0, 0};
    texSize.value = {400, 400};
}

void DotScreen::setScale(double s) {
    // A scale of 0 would make the dot period endlessly fine; it draws no dots.
    const double v = std::numbers::pi / s;
    scale.value = {std::isfinite(v) ? v : 0.0};
}

void DotScreen::run(const Sampler& s, ImageView out) {
    const float sn = std::sin(angle.at(0)), k = std::cos(angle.at(0));
    const float sc = finiteOr(scale.at(0), 0.0f);
    const float tw = texSize.at(0), th = texSize.at(1);
    const float cx = center.at(0), cy = center.at(1);
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* src = s.frameRow(y);
        uint32_t* dst = out.row(y);
        const float ty = s.v(y) * th - cy;
        for (int x = 0; x < out.width; ++x) {
            const float tx = s.u(x) * tw - cx;
            const float px = (k * tx - sn * ty) * sc;
            const float py = (sn * tx + k * ty) * sc;
            const float pattern = fastSin(px) * fastSin(py) * 4.0f;
            const Rgba c = unpack(src[x]);
            const float m = (c.r + c.g + c.b) / 3.0f;
            const float g = m * 10.0f - 5.0f + pattern;
            dst[x] = pack({g, g, g, c.a});
        }
    }
}

}  // namespace shaders
