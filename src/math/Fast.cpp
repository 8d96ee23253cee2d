/*
 * Absolute value, truncation and tolerance test, with the 32-bit edge cases left to the util
 * helpers.
 */
#include "math/Fast.h"

#include <cmath>

#include "util/Numbers.h"

namespace math {

int32_t Fast::fastAbs(int32_t a) { return a > 0 ? a : util::wrapNeg(a); }

int32_t Fast::fastFloor(double x) { return util::toInt32(x); }

bool Fast::similar(double a, double b, double e) { return e >= std::fabs(a - b); }

}  // namespace math
