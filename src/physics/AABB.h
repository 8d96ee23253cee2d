#pragma once
// An axis-aligned rectangle in pixels, kept as its top-left corner and size.

#include "physics/Vec2.h"

namespace physics {

struct AABB {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    AABB() = default;
    AABB(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool finite() const;
    // Grows the box to take in the point (an empty box becomes the point).
    void extend(Vec2 p, bool& empty);
};

}  // namespace physics
