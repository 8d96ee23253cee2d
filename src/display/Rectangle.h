/*
 * Stores position and size and derives the right and bottom edges on demand, so changing x or y
 * moves the whole rectangle.
 */
#pragma once
// An axis-aligned rectangle; width and height may be negative or zero (then it is empty).

#include <string>

#include "display/Point.h"

namespace display {

struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rectangle() = default;
    Rectangle(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}

    double get_left() const { return x; }
    double get_top() const { return y; }
    double get_right() const { return x + width; }
    double get_bottom() const { return y + height; }
    Point get_topLeft() const { return {x, y}; }
    Point get_bottomRight() const { return {x + width, y + height}; }
    Point get_size() const { return {width, height}; }

    // Written as negated comparisons so that a NaN size counts as empty too.
    bool isEmpty() const { return !(width > 0) || !(height > 0); }
    void setEmpty() { x = y = width = height = 0; }
    void setTo(double x_, double y_, double w, double h) { x = x_; y = y_; width = w; height = h; }
    // Left and top edges are inside, right and bottom are not, so a point on the border of two
    // abutting rectangles belongs to one: x = 0, width = 10 takes 0 but not 10.
    bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
    bool containsRect(const Rectangle& r) const;
    bool intersects(const Rectangle& r) const { return !intersection(r).isEmpty(); }
    Rectangle intersection(const Rectangle& r) const;
    // The smallest rectangle holding both; an empty operand is ignored.
    Rectangle unionWith(const Rectangle& r) const;
    void offset(double dx, double dy) { x += dx; y += dy; }
    // Moves each side by dx or dy, hence the doubling: x = 10, width = 20 with dx = 5 becomes x =
    // 5, width = 30. Negative amounts shrink, and may leave the rectangle empty.
    void inflate(double dx, double dy) { x -= dx; y -= dy; width += 2 * dx; height += 2 * dy; }
    Rectangle clone() const { return *this; }
    bool equals(const Rectangle& r) const { return *this == r; }
    std::string toString() const;

    // Compares the four fields exactly, so two empty rectangles at different positions are
    // unequal.
    bool operator==(const Rectangle&) const = default;
};

}  // namespace display
