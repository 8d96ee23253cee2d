/*
 * Greys each pixel after the base fragment rule, taking alpha and the colour transform from the
 * sampler's input, not from shader parameters.
 */
#include "shaders/GrayScale.h"

#include "shaders/BaseFragment.h"
#include "shaders/Sampler.h"

namespace shaders {

void GrayScale::run(const Sampler& s, ImageView out) {
    const ShaderInput& in = s.input;
    const float alpha = in.alpha;
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* src = s.frameRow(y);
        uint32_t* dst = out.row(y);
        for (int x = 0; x < out.width; ++x) {
            // The multiplier's alpha is ignored here, unlike the plain rule.
            const Rgba f = baseFragment(unpack(src[x]), alpha, in.hasColorTransform, in.colorMultiplier,
                                        in.colorOffset, true);
            const float m = (f.r + f.g + f.b) / 3.0f * alpha;
            // Grey and alpha take the same second factor, so their ratio holds, as premultiplied
            // pixels need.
            dst[x] = pack({m, m, m, f.a * alpha});
        }
    }
}

}  // namespace shaders
