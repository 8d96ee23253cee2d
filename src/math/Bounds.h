#pragma once
// An axis-aligned rectangle given by its four edges. The edges are stored as
// set: nothing keeps left below right.

#include <string>

namespace math {

class Bounds {
public:
    Bounds(double left = 0, double top = 0, double right = 0, double bottom = 0)
        : _left(left), _top(top), _right(right), _bottom(bottom) {}

    double get_left() const { return _left; }
    double set_left(double v) { return _left = v; }
    double get_top() const { return _top; }
    double set_top(double v) { return _top = v; }
    double get_right() const { return _right; }
    double set_right(double v) { return _right = v; }
    double get_bottom() const { return _bottom; }
    double set_bottom(double v) { return _bottom = v; }

    // Compares the top-left corner only, exactly.
    bool equals(double a, double b) const { return _left == a && _top == b; }

    // Scales about the centre; a negative factor swaps the edges.
    void scale(double s);

    void update(double left, double top, double right, double bottom) {
        _left = left;
        _top = top;
        _right = right;
        _bottom = bottom;
    }

    std::string toString() const;

private:
    double _left;
    double _top;
    double _right;
    double _bottom;
};

}  // namespace math
