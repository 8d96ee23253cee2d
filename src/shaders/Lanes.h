#pragma once
// Per-pixel helpers in a form a loop over a row vectorises: no branches, no
// calls. Each gives the same bits as its scalar twin in Sampler.h and Rgba.h for
// the arguments it covers, so a kernel split into row passes draws what the
// per-pixel kernel drew. The usual split: one vectorised pass computes each
// column's read position, a plain pass gathers the texels, a vectorised pass
// does the colour arithmetic.

#include <cmath>
#include <cstdint>
#include <vector>

#include "shaders/Rgba.h"

// Marks a copy of a row loop built for the wider vector unit (eight floats at
// once); perlane::wide() tells whether this processor has it. Fused
// multiply-add is not part of it, so the wide copy rounds exactly as the base
// one.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PEBBLE_WIDE_LANES [[gnu::target("avx2")]]
#else
#define PEBBLE_WIDE_LANES
#endif

namespace shaders::perlane {

inline bool wide() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

// fastFloor / fastCeil.
inline float floorLane(float x) {
    const bool whole = !(std::fabs(x) < 8388608.0f);  // also NaN
    const float xs = whole ? 0.0f : x;
    const float t = static_cast<float>(static_cast<int>(xs));
    const float f = t > xs ? t - 1.0f : t;
    return whole ? x : f;
}
inline float ceilLane(float x) {
    const bool whole = !(std::fabs(x) < 8388608.0f);
    const float xs = whole ? 0.0f : x;
    const float t = static_cast<float>(static_cast<int>(xs));
    const float c = t < xs ? t + 1.0f : t;
    return whole ? x : c;
}

// The arguments sinLane and sinRoundedLane cover; a kernel takes the other
// lanes (NaN, infinities, phases grown huge) through the scalar sine after.
inline bool sinCovers(float x) { return std::fabs(x) < 1e6f; }

// fastSin for covered arguments (0 for the rest).
inline float sinLane(float x) {
    const double xd = sinCovers(x) ? x : 0.0f;
    const double kd = xd * 0.63661977236758134;  // 2 / pi
    // Below 1e6 the quadrant count fits an int.
    const int k = static_cast<int>(kd >= 0 ? kd + 0.5 : kd - 0.5);
    const float r = static_cast<float>(xd - static_cast<double>(k) * 1.5707963267948966);
    const float r2 = r * r;
    const float sn = r * (1.0f + r2 * (-1.0f / 6 + r2 * (1.0f / 120 + r2 * (-1.0f / 5040 + r2 * (1.0f / 362880)))));
    const float cs = 1.0f + r2 * (-0.5f + r2 * (1.0f / 24 + r2 * (-1.0f / 720 + r2 * (1.0f / 40320))));
    const int q = k & 3;
    const float v = (q & 1) ? cs : sn;
    return (q & 2) ? -v : v;
}

// The sine of a float argument worked in double, far more exact than a
// float's last bit; 0 for arguments not covered.
inline double sinDoubleLane(float x) {
    const double xd = sinCovers(x) ? x : 0.0f;
    const double kd = xd * 0.63661977236758134;
    const int k = static_cast<int>(kd >= 0 ? kd + 0.5 : kd - 0.5);
    const double kk = k;
    // pi / 2 in two parts; the first has zeros enough that kk times it is exact.
    const double r = (xd - kk * 1.57079632673412561417e+00) - kk * 6.07710050650619224932e-11;
    const double r2 = r * r;
    // Taylor terms to r^11 and r^12: within 1e-10 of the value relative to it,
    // far inside the margin nearMidpoint leaves.
    const double sn =
        r + r * r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 + r2 * (-1.0 / 39916800)))));
    const double cs =
        1.0 + r2 * (-0.5 + r2 * (1.0 / 24 +
                                 r2 * (-1.0 / 720 + r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 + r2 * (1.0 / 479001600))))));
    const int q = k & 3;
    const double v = (q & 1) ? cs : sn;
    return (q & 2) ? -v : v;
}

// Nonzero when d, rounded to the float f, lay within 0.07 units of f's last
// place of the midpoint to a neighbouring float. The C library's
// single-precision sine is within 0.56 such units of the true value, so only
// there may it round to the other neighbour; elsewhere it returns f. (Pushed
// 16.28% further away from f, d crosses that midpoint exactly when it lay
// beyond 0.43 units from f, whatever the spacing on that side.)
inline float nearMidpoint(double d, float f) {
    const float pushed = static_cast<float>(d + (d - static_cast<double>(f)) * 0.1628);
    return pushed - f;
}

// Sampler::column / Sampler::row: the texel index of a coordinate scaled by
// the image's size (size as float and int), clamped to the edges; NaN reads 0.
inline int32_t indexLane(float coord, float sizeF, int size) {
    const float x = coord * sizeF;
    const bool high = x >= sizeF;
    // Converted unconditionally, from a value always in range.
    const float inside = (static_cast<int>(x >= 0.0f) & static_cast<int>(!high)) ? x : 0.0f;
    const int32_t i = static_cast<int32_t>(inside);
    return high ? size - 1 : i;
}

// pack() of the four channels.
inline uint32_t packLane(float r, float g, float b, float a) {
    return (detail::toByte(a) << 24) | (detail::toByte(r) << 16) | (detail::toByte(g) << 8) | detail::toByte(b);
}

// Per-row working space of a kernel, kept between draws.
struct RowLanes {
    std::vector<int32_t> col, row;
    std::vector<float> a, b, c;

    void resize(int width) {
        const size_t n = static_cast<size_t>(width);
        if (col.size() >= n) return;
        col.resize(n);
        row.resize(n);
        a.resize(n);
        b.resize(n);
        c.resize(n);
    }
};

}  // namespace shaders::perlane
