#include "physics/AlphaIso.h"

#include <algorithm>
#include <cmath>

namespace physics {

AlphaIso::AlphaIso(PixelView view, double threshold)
    : alphaThreshold(threshold), bounds(0, 0, std::max(view.width, 0), std::max(view.height, 0)), _view(view) {}

double AlphaIso::iso(double x, double y) const {
    if (_view.empty() || std::isnan(x) || std::isnan(y)) return alphaThreshold;
    // Truncate toward zero, then keep the cell inside the bitmap (x itself is
    // not clamped, so points outside extrapolate).
    double tx = std::clamp(std::trunc(x), 0.0, static_cast<double>(_view.width - 1));
    double ty = std::clamp(std::trunc(y), 0.0, static_cast<double>(_view.height - 1));
    int ix = static_cast<int>(tx), iy = static_cast<int>(ty);
    double a11 = alphaThreshold - _view.alpha(ix, iy);
    double a12 = alphaThreshold - _view.alpha(ix + 1, iy);
    double a21 = alphaThreshold - _view.alpha(ix, iy + 1);
    double a22 = alphaThreshold - _view.alpha(ix + 1, iy + 1);
    double fx = x - ix, fy = y - iy;
    return a11 * (1 - fx) * (1 - fy) + a12 * fx * (1 - fy) + a21 * (1 - fx) * fy + a22 * fx * fy;
}

}  // namespace physics
