/*
 * Gives NaN, infinities and out-of-range values fixed results before any cast, print or remainder.
 * roundToInt and toInt32Checked both end in toInt32, so its wrap rule also decides what they
 * return for large values.
 */
#include "util/Numbers.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace util {

std::string numberToText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

int32_t toInt32(double value) {
    if (std::isnan(value)) return std::numeric_limits<int32_t>::min();
    if (std::isinf(value)) return 0;
    double t = std::trunc(value);
    if (t >= -2147483648.0 && t <= 2147483647.0) return static_cast<int32_t>(t);
    // 2^63 is exactly representable; anything at or past it has no 64-bit form.
    if (t >= 9223372036854775808.0 || t < -9223372036854775808.0) return 0;
    // Going through unsigned types keeps the low 32 bits: 4294967301.0 gives 5 and 2147483648.0
    // gives INT32_MIN.
    auto wide = static_cast<int64_t>(t);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
}

int32_t toInt32Checked(double value) {
    if (!std::isfinite(value)) return 0;
    return toInt32(value);
}

// Halves go up, not away from zero: 2.5 gives 3, -2.5 gives -2.
double roundHalfUp(double value) { return std::floor(value + 0.5); }

int32_t roundToInt(double value) { return toInt32(roundHalfUp(value)); }

int32_t modInt(int32_t a, int32_t b) {
    if (b == 0) throw ModByZeroError();
    if (b == -1) return 0;  // INT32_MIN % -1 would trap
    return a % b;
}

}  // namespace util
