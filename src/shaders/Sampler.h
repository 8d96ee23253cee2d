#pragma once
// Reads of the bound image the way an effect's program sees it: texture
// coordinates 0..1 across the whole image, nearest texel, reads outside clamped
// to the edge. Coordinates that are NaN or infinite still land on a texel, so no
// parameter value can make a kernel read outside the image.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "shaders/Rgba.h"
#include "shaders/ShaderInput.h"

namespace shaders {

// x, or the fallback when x is NaN or infinite.
inline float finiteOr(float x, float fallback) {
    return (x - x == 0.0f) ? x : fallback;
}

// floor and ceil without a library call (the baseline instruction set has no
// rounding instruction). Values of 2^23 and beyond are whole already; NaN and
// infinities pass through.
inline float fastFloor(float x) {
    if (!(std::fabs(x) < 8388608.0f)) return x;
    const float t = static_cast<float>(static_cast<int>(x));
    return t > x ? t - 1.0f : t;
}
inline float fastCeil(float x) {
    if (!(std::fabs(x) < 8388608.0f)) return x;
    const float t = static_cast<float>(static_cast<int>(x));
    return t < x ? t + 1.0f : t;
}

// Sine for the smooth uses (waves, dots, scan lines), where single-precision
// accuracy is all a picture needs. The reduction runs in double, so it stays
// accurate far beyond the arguments effects produce; past that, the library.
inline float fastSin(float x) {
    if (!(std::fabs(x) < 1e6f)) return std::sin(x);
    const double xd = x;
    const double kd = xd * 0.63661977236758134;  // 2 / pi
    const long long k = static_cast<long long>(kd >= 0 ? kd + 0.5 : kd - 0.5);
    const float r = static_cast<float>(xd - static_cast<double>(k) * 1.5707963267948966);
    const float r2 = r * r;
    const float sn = r * (1.0f + r2 * (-1.0f / 6 + r2 * (1.0f / 120 + r2 * (-1.0f / 5040 + r2 * (1.0f / 362880)))));
    const float cs = 1.0f + r2 * (-0.5f + r2 * (1.0f / 24 + r2 * (-1.0f / 720 + r2 * (1.0f / 40320))));
    const int q = static_cast<int>(k & 3);
    const float v = (q & 1) ? cs : sn;
    return (q & 2) ? -v : v;
}

class Sampler {
public:
    // us / vs: the texture coordinates of the output's columns and rows.
    Sampler(const ShaderInput& in, const float* us, const float* vs)
        : _px(in.pixels),
          _us(us),
          _vs(vs),
          _stride(in.stride),
          _w(in.width),
          _h(in.height),
          _fw(static_cast<float>(in.width)),
          _fh(static_cast<float>(in.height)),
          input(in) {}

    int width() const { return _w; }
    int height() const { return _h; }
    float widthF() const { return _fw; }
    float heightF() const { return _fh; }

    // Texture coordinate of the centre of output pixel x / y.
    float u(int x) const { return _us[x]; }
    float v(int y) const { return _vs[y]; }
    // All columns' coordinates, for loops over a row.
    const float* us() const { return _us; }

    int column(float u) const {
        const float x = u * _fw;
        if (!(x >= 0.0f)) return 0;  // also NaN
        if (x >= _fw) return _w - 1;
        return static_cast<int>(x);
    }
    int row(float v) const {
        const float y = v * _fh;
        if (!(y >= 0.0f)) return 0;
        if (y >= _fh) return _h - 1;
        return static_cast<int>(y);
    }

    const uint32_t* rowPtr(int r) const { return _px + static_cast<std::ptrdiff_t>(r) * _stride; }
    uint32_t texel(int col, int r) const { return rowPtr(r)[col]; }
    uint32_t raw(float u, float v) const { return texel(column(u), row(v)); }
    Rgba sample(float u, float v) const { return unpack(raw(u, v)); }

    // The first texel of output row y (the drawn frame's own pixels).
    const uint32_t* frameRow(int y) const { return rowPtr(input.frameY + y) + input.frameX; }

private:
    const uint32_t* _px;
    const float* _us;
    const float* _vs;
    std::ptrdiff_t _stride;
    int _w, _h;
    float _fw, _fh;

public:
    const ShaderInput& input;
};

}  // namespace shaders
