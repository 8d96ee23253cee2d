/*
 * Repairs, normalises and turns vectors in place, measures distances and exchanges components with
 * Box2D.
 */
#include "math/Vector2D.h"

#include <box2d/b2_math.h>

#include "util/Log.h"

namespace math {

bool Vector2D::validate() {
    bool ok = true;
    if (std::isnan(x)) {
        LOG("Error: Invalid vector found. 'x' is NaN");
        x = 0;
        ok = false;
    }
    if (std::isnan(y)) {
        LOG("Error: Invalid vector found. 'y' is NaN");
        y = 0;
        ok = false;
    }
    return ok;
}

void Vector2D::normalize() {
    double m = std::sqrt(x * x + y * y);
    // Dividing by a zero length would make both components NaN.
    if (m == 0) return;
    x = x / m;
    y = y / m;
}

void Vector2D::rotate(double a) {
    double c = std::cos(a);
    double s = std::sin(a);
    // Both results need the old components, so they are saved before x is overwritten; a quarter
    // turn takes (1, 0) to about (0, 1).
    double ox = x;
    double oy = y;
    x = c * ox - s * oy;
    y = c * oy + s * ox;
}

void Vector2D::copy(const Vector2D* v) {
    if (!v) {
        LOG("ERROR - copy null vector");
        return;
    }
    copy(*v);
}

void Vector2D::copyToBox2D(b2Vec2& b) const {
    // Box2D holds floats, so a value copied there and back can lose digits.
    b.x = static_cast<float>(x);
    b.y = static_cast<float>(y);
}

void Vector2D::initFromBox2D(const b2Vec2& b) {
    x = b.x;
    y = b.y;
}

double Vector2D::distanceTo(const Vector2D& v, int k) const {
    double dx = x - v.x;
    double dy = y - v.y;
    // The result can be negative: a distance of 5 with k = 8 gives -3.
    return std::sqrt(dx * dx + dy * dy) - k;
}

double Vector2D::distanceToPair(double px, double py) const {
    double dx = x - px;
    double dy = y - py;
    return std::sqrt(dx * dx + dy * dy);
}

std::string Vector2D::toString() const { return util::str("[", x, ", ", y, "]"); }

}  // namespace math
