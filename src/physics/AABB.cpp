/*
 * Tests a rectangle for finite numbers and grows it point by point.
 */
#include "physics/AABB.h"

#include <algorithm>
#include <cmath>

namespace physics {

bool AABB::finite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height);
}

void AABB::extend(Vec2 p, bool& empty) {
    if (empty) {
        x = p.x;
        y = p.y;
        width = height = 0;
        empty = false;
        return;
    }
    // Both far edges are computed before x and y change, since maxX() and maxY() derive from them.
    double x0 = std::min(x, p.x), y0 = std::min(y, p.y);
    double x1 = std::max(maxX(), p.x), y1 = std::max(maxY(), p.y);
    x = x0;
    y = y0;
    width = x1 - x0;
    height = y1 - y0;
}

}  // namespace physics
