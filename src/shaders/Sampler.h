#pragma once
// Reads of the bound image the way an effect's program sees it: texture
// coordinates 0..1 across the whole image, nearest texel, reads outside clamped
// to the edge. Coordinates that are NaN or infinite still land on a texel, so no
// parameter value can make a kernel read outside the image.

#include <cstddef>
#include <cstdint>

#include "shaders/Rgba.h"
#include "shaders/ShaderInput.h"

namespace shaders {

// x, or the fallback when x is NaN or infinite.
inline float finiteOr(float x, float fallback) {
    return (x - x == 0.0f) ? x : fallback;
}

class Sampler {
public:
    explicit Sampler(const ShaderInput& in)
        : _px(in.pixels),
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

    // Texture coordinate of the centre of output pixel x / y. Divided rather
    // than multiplied by the inverse, so the middle of an odd size is exactly 0.5.
    float u(int x) const { return (static_cast<float>(input.frameX + x) + 0.5f) / _fw; }
    float v(int y) const { return (static_cast<float>(input.frameY + y) + 0.5f) / _fh; }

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
    std::ptrdiff_t _stride;
    int _w, _h;
    float _fw, _fh;

public:
    const ShaderInput& input;
};

}  // namespace shaders
