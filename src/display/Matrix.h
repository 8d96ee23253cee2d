#pragma once
// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// Operations append in the order they are called: scale then translate leaves the
// translation unscaled.

#include <string>

#include "display/Point.h"
#include "display/Rectangle.h"

namespace display {

struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Matrix() = default;
    Matrix(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    void identity() { *this = Matrix(); }
    // this = this followed by m.
    void concat(const Matrix& m);
    void translate(double dx, double dy) { tx += dx; ty += dy; }
    void scale(double sx, double sy);
    void rotate(double radians);
    // Scale, rotation and translation in one call (applied in that order).
    void createBox(double sx, double sy, double rotation = 0, double tx = 0, double ty = 0);
    // The box that maps the unit gradient square (-819.2 .. 819.2) onto width x height.
    void createGradientBox(double width, double height, double rotation = 0, double tx = 0, double ty = 0);
    // Inverts in place; returns false and leaves the matrix unchanged when it cannot be inverted.
    bool invert();
    Point transformPoint(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point deltaTransformPoint(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    // Bounding box of the transformed rectangle.
    Rectangle transformRect(const Rectangle& r) const;
    Matrix clone() const { return *this; }
    void setTo(double a_, double b_, double c_, double d_, double tx_, double ty_) { *this = Matrix(a_, b_, c_, d_, tx_, ty_); }

    double determinant() const { return a * d - b * c; }
    bool isFinite() const;
    // Finite and invertible: the only transforms the compositor draws.
    bool isDrawable() const;
    // No rotation or skew.
    bool isAxisAligned() const { return b == 0 && c == 0; }
    std::string toString() const;

    // Product meaning "apply rhs first, then lhs" — lhs * rhs.
    friend Matrix operator*(const Matrix& lhs, const Matrix& rhs);
    bool operator==(const Matrix&) const = default;
};

}  // namespace display
