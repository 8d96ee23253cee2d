#include "math/Bounds.h"

#include "util/Numbers.h"

namespace math {

void Bounds::scale(double s) {
    // Kept in this order so results match the stored level layouts to the bit.
    double w = _right - _left;
    double h = _bottom - _top;
    double sw = s * w;
    double sh = s * h;
    _left = (sw - w) * -0.5 + _left;
    _top = (sh - h) * -0.5 + _top;
    _right = _left + sw;
    _bottom = _top + sh;
}

std::string Bounds::toString() const {
    return util::str("[Bounds] left:", _left, " top:", _top, " right:", _right, " bottom:", _bottom);
}

}  // namespace math
