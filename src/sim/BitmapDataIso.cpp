#include "sim/BitmapDataIso.h"

#include <algorithm>
#include <cmath>

#include "display/BitmapData.h"
#include "physics/BitmapPixels.h"

namespace sim {

BitmapDataIso::BitmapDataIso(std::shared_ptr<display::BitmapData> bmp, double threshold)
    : bitmap(std::move(bmp)), alphaThreshold(threshold) {
    if (bitmap) _view = physics::BitmapPixels::view(*bitmap);
    bounds = physics::AABB(0, 0, std::max(_view.width, 0), std::max(_view.height, 0));
}

double BitmapDataIso::iso(double x, double y) const {
    if (_view.empty() || std::isnan(x) || std::isnan(y)) return alphaThreshold;
    // The cell is kept inside the bitmap, the point is not: points outside
    // extrapolate from the edge pixels. Pixels beyond the edge read alpha 0.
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

}  // namespace sim
