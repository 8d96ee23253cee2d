#pragma once
// One colour in the kernels: premultiplied channels as floats, 0 to 1.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace shaders {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

namespace detail {
// Clamps to 0..1 the way a render target stores a channel; NaN stores 0.
// Written without branches so the per-pixel loops vectorise.
inline uint32_t toByte(float x) {
    x = x > 0.0f ? x : 0.0f;  // NaN fails the test and becomes 0
    x = x < 1.0f ? x : 1.0f;
    return static_cast<uint32_t>(static_cast<int>(x * 255.0f + 0.5f));
}
inline float toUnit(uint32_t byte) { return static_cast<float>(static_cast<int>(byte)) * (1.0f / 255.0f); }
}  // namespace detail

inline Rgba unpack(uint32_t p) {
    return {detail::toUnit((p >> 16) & 255), detail::toUnit((p >> 8) & 255), detail::toUnit(p & 255),
            detail::toUnit(p >> 24)};
}

#if defined(__SSE2__)
// Lanes b, g, r, a (low to high), stored clamped as one pixel.
inline uint32_t packLanes(__m128 v) {
    v = _mm_max_ps(v, _mm_setzero_ps());  // NaN takes the second operand: 0
    v = _mm_min_ps(v, _mm_set1_ps(1.0f));
    __m128i i = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    i = _mm_packs_epi32(i, i);
    i = _mm_packus_epi16(i, i);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(i));
}
#endif

inline uint32_t pack(const Rgba& c) {
#if defined(__SSE2__)
    // All four channels at once and without branches: a mispredicted clamp per
    // channel costs more than the rest of most kernels.
    return packLanes(_mm_set_ps(c.a, c.r, c.g, c.b));
#else
    return (detail::toByte(c.a) << 24) | (detail::toByte(c.r) << 16) | (detail::toByte(c.g) << 8) |
           detail::toByte(c.b);
#endif
}

}  // namespace shaders
