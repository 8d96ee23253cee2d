/*
 * Implements the non-inline operations of a 2D affine matrix. Composition goes through operator*,
 * which concat and rotate build on, while scale multiplies the fields directly. Operations that
 * replace the matrix compute a complete new value first and then assign it, so old fields are
 * never mixed with new ones.
 */
#include "display/Matrix.h"

#include <algorithm>
#include <cmath>

#include "util/Numbers.h"

namespace display {

Matrix operator*(const Matrix& l, const Matrix& r) {
    return {l.a * r.a + l.c * r.b,  l.b * r.a + l.d * r.b,  l.a * r.c + l.c * r.d,
            l.b * r.c + l.d * r.d,  l.a * r.tx + l.c * r.ty + l.tx, l.b * r.tx + l.d * r.ty + l.ty};
}

// The new step goes on the left because the right operand applies first.
void Matrix::concat(const Matrix& m) { *this = m * *this; }

void Matrix::scale(double sx, double sy) {
    // The translation is scaled too, since it was appended earlier: tx = 10 scaled by 2 becomes
    // 20.
    a *= sx; b *= sy; c *= sx; d *= sy; tx *= sx; ty *= sy;
}

void Matrix::rotate(double r) {
    double cs = std::cos(r), sn = std::sin(r);
    concat(Matrix(cs, sn, -sn, cs, 0, 0));
}

void Matrix::createBox(double sx, double sy, double rotation, double tx_, double ty_) {
    double cs = std::cos(rotation), sn = std::sin(rotation);
    *this = Matrix(sx * cs, sy * sn, -sx * sn, sy * cs, tx_, ty_);
}

void Matrix::createGradientBox(double w, double h, double rotation, double tx_, double ty_) {
    // The unit square is centred on the origin, hence the half-size shift: unrotated, w = 200 and
    // tx_ = 10 map -819.2 to 10 and 819.2 to 210.
    createBox(w / 1638.4, h / 1638.4, rotation, tx_ + w / 2, ty_ + h / 2);
}

bool Matrix::invert() {
    double det = determinant();
    if (det == 0 || !std::isfinite(det)) return false;
    Matrix m(d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det);
    // A tiny but nonzero determinant can still overflow the quotients.
    if (!m.isFinite()) return false;
    *this = m;
    return true;
}

Rectangle Matrix::transformRect(const Rectangle& r) const {
    Point p[4] = {transformPoint({r.x, r.y}), transformPoint({r.get_right(), r.y}),
                  transformPoint({r.x, r.get_bottom()}), transformPoint({r.get_right(), r.get_bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (auto& q : p) {
        l = std::min(l, q.x); t = std::min(t, q.y);
        rr = std::max(rr, q.x); bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
}

bool Matrix::isFinite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(tx) &&
           std::isfinite(ty);
}

bool Matrix::isDrawable() const {
    if (!isFinite()) return false;
    double det = determinant();
    // Stricter than invert(): scaling both axes by 1e-7 gives 1e-14, which is rejected here.
    return det != 0 && std::isfinite(det) && std::fabs(det) > 1e-12;
}

std::string Matrix::toString() const {
    return util::str("(a=", a, ", b=", b, ", c=", c, ", d=", d, ", tx=", tx, ", ty=", ty, ")");
}

}  // namespace display
