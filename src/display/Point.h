/*
 * Holds a plain pair of doubles; add, subtract and clone return new points, while offset, setTo
 * and normalize change the point in place.
 */
#pragma once
// A position or offset in some coordinate space.

#include <string>

namespace display {

struct Point {
    double x = 0;
    double y = 0;

    Point() = default;
    Point(double x_, double y_) : x(x_), y(y_) {}

    double get_length() const;
    Point add(const Point& o) const { return {x + o.x, y + o.y}; }
    Point subtract(const Point& o) const { return {x - o.x, y - o.y}; }
    Point clone() const { return *this; }
    // Exact comparison with no tolerance: a rounding difference makes two points unequal, and a
    // NaN coordinate is unequal even to itself.
    bool equals(const Point& o) const { return x == o.x && y == o.y; }
    void offset(double dx, double dy) { x += dx; y += dy; }
    void setTo(double x_, double y_) { x = x_; y = y_; }
    void normalize(double thickness);
    static double distance(const Point& a, const Point& b);
    static Point interpolate(const Point& a, const Point& b, double f);
    static Point polar(double len, double angle);
    std::string toString() const;

    bool operator==(const Point&) const = default;
};

}  // namespace display
