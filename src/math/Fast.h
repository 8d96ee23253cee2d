#pragma once
// Numeric constants and small helpers with exact NaN and signed-zero rules.
// INT_MIN_/INT_MAX_ carry a trailing underscore to stay clear of <climits>.

#include <cstdint>

namespace math {

class Fast {
public:
    static constexpr double E = 2.718281828459045;
    static constexpr double LN2 = 0.6931471805599453;
    static constexpr double LN10 = 2.302585092994046;
    static constexpr double LOG2E = 1.4426950408889634;
    static constexpr double LOG10E = 0.43429448190325176;
    static constexpr double PI = 3.141592653589793;
    static constexpr double SQRT1_2 = 0.7071067811865476;
    static constexpr double SQRT2 = 1.4142135623730951;
    static constexpr int32_t INT_MIN_ = -2147483647 - 1;
    static constexpr int32_t INT_MAX_ = 2147483647;
    // Just below the largest double, not equal to it.
    static constexpr double FLOAT_MIN = -1.79769313486231e308;
    static constexpr double FLOAT_MAX = 1.79769313486231e308;

    static int32_t max_Int(int32_t a, int32_t b) { return a >= b ? a : b; }
    static int32_t min_Int(int32_t a, int32_t b) { return a <= b ? a : b; }
    // A NaN in either place, or two zeros, give b.
    static double max_Float(double a, double b) { return a > b ? a : b; }
    // INT_MIN_ stays INT_MIN_.
    static int32_t fastAbs(int32_t a);
    // Truncation toward zero with the system's 32-bit wrap (-1.5 gives -1).
    static int32_t fastFloor(double x);
    static double toRadians(double d) { return (d * PI) / 180; }
    static double toDegrees(double r) { return (r * 180) / PI; }
    // 1, -1, or 0 for zeros and NaN.
    static int32_t sign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }
    // e >= |a - b|; false when any is NaN.
    static bool similar(double a, double b, double e);
};

}  // namespace math
