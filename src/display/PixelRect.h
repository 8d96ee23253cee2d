#pragma once
// A rectangle of whole device pixels (x0 <= x < x1, y0 <= y < y1): what the
// compositor clips to and what a frame's damaged regions are made of.

#include <algorithm>
#include <cmath>

#include "display/Rectangle.h"

namespace display {

struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    PixelRect intersect(const PixelRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    bool intersects(const PixelRect& o) const { return !intersect(o).empty(); }
    // The box around both (an empty one adds nothing).
    PixelRect unite(const PixelRect& o) const {
        if (o.empty()) return *this;
        if (empty()) return o;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    PixelRect inflated(int by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    bool operator==(const PixelRect&) const = default;

    // Pixels a device-space rectangle touches.
    static PixelRect touchedBy(const Rectangle& r) {
        return {clampInt(std::floor(r.x)), clampInt(std::floor(r.y)), clampInt(std::ceil(r.x + r.width)),
                clampInt(std::ceil(r.y + r.height))};
    }
    // Pixels whose centres lie inside a device-space rectangle (a clip).
    static PixelRect centresIn(const Rectangle& r) {
        return {clampInt(std::floor(r.x + 0.5)), clampInt(std::floor(r.y + 0.5)),
                clampInt(std::floor(r.x + r.width + 0.5)), clampInt(std::floor(r.y + r.height + 0.5))};
    }
    // Far-off or undefined coordinates as ints that still compare sensibly.
    static int clampInt(double v) {
        if (!(v == v)) return 0;
        return int(std::clamp(v, -1e8, 1e8));
    }
};

}  // namespace display
