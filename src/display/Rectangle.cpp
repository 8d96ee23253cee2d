/*
 * Combines rectangles by their edges, then turns the resulting left, top, right and bottom back
 * into position and size.
 */
#include "display/Rectangle.h"

#include <algorithm>

#include "util/Numbers.h"

namespace display {

bool Rectangle::containsRect(const Rectangle& r) const {
    // An empty r is never contained, even when its position lies inside.
    if (r.isEmpty()) return false;
    return r.x >= x && r.y >= y && r.get_right() <= get_right() && r.get_bottom() <= get_bottom();
}

Rectangle Rectangle::intersection(const Rectangle& r) const {
    double l = std::max(x, r.x), t = std::max(y, r.y);
    double rr = std::min(get_right(), r.get_right()), b = std::min(get_bottom(), r.get_bottom());
    // Rectangles that merely touch give the all-zero result; x ranges 0 to 10 and 5 to 20 give l =
    // 5, width 5.
    if (rr <= l || b <= t) return {};
    return {l, t, rr - l, b - t};
}

Rectangle Rectangle::unionWith(const Rectangle& r) const {
    // Otherwise an empty rectangle at the origin would stretch the union to (0, 0).
    if (isEmpty()) return r;
    if (r.isEmpty()) return *this;
    double l = std::min(x, r.x), t = std::min(y, r.y);
    double rr = std::max(get_right(), r.get_right()), b = std::max(get_bottom(), r.get_bottom());
    return {l, t, rr - l, b - t};
}

std::string Rectangle::toString() const {
    return util::str("(x=", x, ", y=", y, ", w=", width, ", h=", height, ")");
}

}  // namespace display
