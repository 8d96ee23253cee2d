#pragma once
// The plain drawing rule that the base programs share: a transparent texel stays
// transparent black; otherwise the colour transform (when there is one) works on
// the un-premultiplied colour, and the object's alpha scales the result.

#include "shaders/Rgba.h"
#include "shaders/Sampler.h"

namespace shaders {

// multiplier: r, g, b, a; offset: r, g, b, a in 0..255. With keepAlpha the
// multiplier's alpha is not applied.
inline Rgba baseFragment(Rgba c, float alpha, bool hasColorTransform, const float* multiplier,
                         const float* offset, bool keepAlpha = false) {
    if (c.a == 0.0f) return {};
    if (!hasColorTransform) return {c.r * alpha, c.g * alpha, c.b * alpha, c.a * alpha};
    auto clamp01 = [](float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; };
    const float inv = 1.0f / c.a;
    const float ma = keepAlpha ? 1.0f : multiplier[3];
    Rgba v{clamp01(c.r * inv * multiplier[0] + offset[0] / 255.0f),
           clamp01(c.g * inv * multiplier[1] + offset[1] / 255.0f),
           clamp01(c.b * inv * multiplier[2] + offset[2] / 255.0f),
           clamp01(c.a * ma + offset[3] / 255.0f)};
    if (!(v.a > 0.0f)) return {};
    const float k = v.a * alpha;
    return {v.r * k, v.g * k, v.b * k, k};
}

// Draws the sampled frame through the plain rule with the object's alpha and
// colour transform: what the base programs run when no effect replaces them.
inline void drawBaseFragment(const Sampler& s, ImageView out) {
    const ShaderInput& in = s.input;
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* src = s.frameRow(y);
        uint32_t* dst = out.row(y);
        for (int x = 0; x < out.width; ++x)
            dst[x] = pack(baseFragment(unpack(src[x]), in.alpha, in.hasColorTransform, in.colorMultiplier,
                                       in.colorOffset));
    }
}

}  // namespace shaders
