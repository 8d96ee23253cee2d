/*
 * Plain value type for 2D arithmetic in doubles; operators return new vectors and nothing is
 * checked, so callers test finite() or hasNaN() themselves.
 */
#pragma once
// A point or vector in level pixels (y grows downwards).

#include <cmath>

namespace physics {

struct Vec2 {
    double x = 0;
    double y = 0;

    Vec2() = default;
    Vec2(double x_, double y_) : x(x_), y(y_) {}

    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(double s) const { return {x * s, y * s}; }
    Vec2 operator-() const { return {-x, -y}; }
    bool operator==(const Vec2& o) const = default;

    double length() const { return std::hypot(x, y); }
    double lengthSquared() const { return x * x + y * y; }
    bool finite() const { return std::isfinite(x) && std::isfinite(y); }
    bool hasNaN() const { return std::isnan(x) || std::isnan(y); }

    static double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // Positive when b lies clockwise from a on screen, as y grows downwards: (1,0) and (0,1) give
    // 1.
    static double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
};

}  // namespace physics
