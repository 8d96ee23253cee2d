/*
 * Computes the Point operations that need square roots, trigonometry or text; distance goes
 * through subtract and get_length.
 */
#include "display/Point.h"

#include <cmath>

#include "util/Numbers.h"

namespace display {

double Point::get_length() const { return std::sqrt(x * x + y * y); }

void Point::normalize(double thickness) {
    double len = get_length();
    // A zero-length point has no direction and stays unchanged; (3, 4) with thickness 10 becomes
    // (6, 8).
    if (len > 0) {
        x = x / len * thickness;
        y = y / len * thickness;
    }
}

double Point::distance(const Point& a, const Point& b) { return a.subtract(b).get_length(); }

// f weighs a, not b: 1 lands on a, 0 on b.
Point Point::interpolate(const Point& a, const Point& b, double f) {
    return {b.x + f * (a.x - b.x), b.y + f * (a.y - b.y)};
}

Point Point::polar(double len, double angle) { return {len * std::cos(angle), len * std::sin(angle)}; }

std::string Point::toString() const { return util::str("(x=", x, ", y=", y, ")"); }

}  // namespace display
