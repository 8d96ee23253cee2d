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
    const double sn = std::sin(static_cast<double>(angle.at(0))), k = std::cos(static_cast<double>(angle.at(0)));
    const double sc = finiteOr(scale.at(0), 0.0f);
    const double tw = texSize.at(0), th = texSize.at(1);
    const double cx = center.at(0), cy = center.at(1);
    // Both rotated coordinates grow by a fixed step from one column to the next,
    // so each row turns two sine/cosine pairs by a fixed angle instead of
    // evaluating two sines per pixel (in double, the turns do not drift).
    const double stepU = out.width > 1 ? static_cast<double>(s.u(1)) - s.u(0) : 0.0;
    const double dpx = k * stepU * tw * sc, dpy = sn * stepU * tw * sc;
    const double cdx = std::cos(dpx), sdx = std::sin(dpx), cdy = std::cos(dpy), sdy = std::sin(dpy);
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* src = s.frameRow(y);
        uint32_t* dst = out.row(y);
        const double ty = s.v(y) * th - cy;
        const double tx = s.u(0) * tw - cx;
        const double px = (k * tx - sn * ty) * sc, py = (sn * tx + k * ty) * sc;
        double sx = std::sin(px), cxr = std::cos(px), sy = std::sin(py), cyr = std::cos(py);
        for (int x = 0; x < out.width; ++x) {
            const float pattern = static_cast<float>(sx * sy * 4.0);
            const Rgba c = unpack(src[x]);
            const float m = (c.r + c.g + c.b) / 3.0f;
            const float g = m * 10.0f - 5.0f + pattern;
            dst[x] = pack({g, g, g, c.a});
            const double nsx = sx * cdx + cxr * sdx, ncx = cxr * cdx - sx * sdx;
            const double nsy = sy * cdy + cyr * sdy, ncy = cyr * cdy - sy * sdy;
            sx = nsx, cxr = ncx, sy = nsy, cyr = ncy;
        }
    }
}

}  // namespace shaders
