#pragma once
// One colour in the kernels: premultiplied channels as floats, 0 to 1.

#include <cstdint>

namespace shaders {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

namespace detail {
// Byte to 0..1; a table beats a divide in the per-pixel loops.
struct ByteToUnit {
    float v[256];
    constexpr ByteToUnit() : v() {
        for (int i = 0; i < 256; ++i) v[i] = static_cast<float>(i) / 255.0f;
    }
};
inline constexpr ByteToUnit kByteToUnit{};

// Clamps to 0..1 the way a render target stores a channel; NaN stores 0.
inline uint32_t toByte(float x) {
    if (!(x > 0.0f)) return 0;
    if (x >= 1.0f) return 255;
    return static_cast<uint32_t>(x * 255.0f + 0.5f);
}
}  // namespace detail

inline Rgba unpack(uint32_t p) {
    const float* t = detail::kByteToUnit.v;
    return {t[(p >> 16) & 255], t[(p >> 8) & 255], t[p & 255], t[p >> 24]};
}

inline uint32_t pack(const Rgba& c) {
    return (detail::toByte(c.a) << 24) | (detail::toByte(c.r) << 16) | (detail::toByte(c.g) << 8) |
           detail::toByte(c.b);
}

}  // namespace shaders
