#pragma once
// A mutable two-dimensional vector of doubles. It is a plain value: copy it to
// keep a snapshot, hold it in a shared_ptr where several owners must see one
// vector change. The arithmetic operations work in place and return *this so
// calls can be chained.

#include <cmath>
#include <concepts>
#include <memory>
#include <string>

struct b2Vec2;

namespace math {

// Anything with numeric x and y members (the display framework's point, the
// physics layer's vector).
template <typename P>
concept PointLike = requires(const P& p) {
    { p.x } -> std::convertible_to<double>;
    { p.y } -> std::convertible_to<double>;
};

class Vector2D {
public:
    double x = 0;
    double y = 0;

    // Degrees to radians as placed objects turn their rotation into a forward
    // direction. Deliberately this rounded value, not pi/180: stored headings
    // were made with it.
    static constexpr double PI_OVER_180 = 0.01745327778;
    static const Vector2D ORIGIN;

    // Sets NaN components to 0, logging each; false when either was NaN.
    bool validate();

    template <PointLike P>
    void fromPoint(const P& p) {
        x = static_cast<double>(p.x);
        y = static_cast<double>(p.y);
    }
    // A missing point changes nothing.
    template <PointLike P>
    void fromPoint(const P* p) {
        if (p) fromPoint(*p);
    }
    template <PointLike P>
    void fromPoint(const std::shared_ptr<P>& p) {
        fromPoint(p.get());
    }

    // The unit vector at angle a (radians; positive turns +x toward +y).
    void fromRadians(double a) {
        x = std::cos(a);
        y = std::sin(a);
    }

    double get_mag() const { return std::sqrt(x * x + y * y); }
    // atan2(y, x), from -pi to pi.
    double get_angle() const { return std::atan2(y, x); }

    // A zero vector stays zero.
    void normalize();
    // Negates both components (0 becomes -0).
    void flip() {
        x = -x;
        y = -y;
    }

    Vector2D& add(const Vector2D& v) {
        x = x + v.x;
        y = y + v.y;
        return *this;
    }
    Vector2D& addXY(double dx, double dy) {
        x = x + dx;
        y = y + dy;
        return *this;
    }
    Vector2D& subtract(const Vector2D& v) {
        x = x - v.x;
        y = y - v.y;
        return *this;
    }
    // No test for 0: the components become infinite or NaN.
    Vector2D& scalarDivide(double s) {
        x = x / s;
        y = y / s;
        return *this;
    }
    Vector2D& scale(double s) {
        x = x * s;
        y = y * s;
        return *this;
    }
    // Writes s * this into t and returns t; this vector is unchanged.
    Vector2D& scaleInto(double s, Vector2D& t) const {
        t.x = s * x;
        t.y = s * y;
        return t;
    }
    double dot(const Vector2D& v) const { return x * v.x + y * v.y; }

    // Turns by a radians, from the old components.
    void rotate(double a);

    // Exact comparison; false whenever a NaN takes part.
    bool equals(const Vector2D& v) const { return x == v.x && y == v.y; }

    void reset(double nx = 0, double ny = 0) {
        x = nx;
        y = ny;
    }

    void copy(const Vector2D& v) {
        x = v.x;
        y = v.y;
    }
    // A missing vector is logged and changes nothing.
    void copy(const Vector2D* v);
    void copy(const std::shared_ptr<Vector2D>& v) { copy(v.get()); }

    // Plain component copies: no unit conversion happens here.
    void copyToBox2D(b2Vec2& b) const;
    void initFromBox2D(const b2Vec2& b);
    // From the physics layer's own vector type.
    template <PointLike P>
    void initFromNape(const P& v) {
        fromPoint(v);
    }

    // Euclidean distance minus k; a missing vector gives 0.
    double distanceTo(const Vector2D& v, int k = 0) const;
    double distanceTo(const Vector2D* v, int k = 0) const { return v ? distanceTo(*v, k) : 0; }
    double distanceTo(const std::shared_ptr<Vector2D>& v, int k = 0) const { return distanceTo(v.get(), k); }
    double distanceToPair(double px, double py) const;

    // "[x, y]" with the system's number-to-text rule.
    std::string toString() const;
};

inline const Vector2D Vector2D::ORIGIN{};

}  // namespace math
