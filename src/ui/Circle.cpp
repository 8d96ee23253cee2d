/*
 * Compares the point's distance from the centre with the radius, in doubles so that large
 * coordinates cannot overflow.
 */
#include "ui/Circle.h"

#include <cmath>

#include "util/Log.h"

namespace ui {

bool Circle::contains(int32_t px, int32_t py) const {
    double d = std::hypot(double(x) - double(px), double(y) - double(py));
    bool inside = w > d;
    LOG("contains:", inside ? "true" : "false", " x:", x, " y:", y, " px:", px, " py:", py, " r:", w);
    return inside;
}

}  // namespace ui
