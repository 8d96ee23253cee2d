/*
 * Subtracts each colour channel from 1 and multiplies by alpha, which itself is kept: red 0.2 at
 * alpha 0.5 becomes 0.4.
 */
#include "shaders/Invert.h"

#include "shaders/Sampler.h"

namespace shaders {

void Invert::run(const Sampler& s, ImageView out) {
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* src = s.frameRow(y);
        uint32_t* dst = out.row(y);
        for (int x = 0; x < out.width; ++x) {
            const Rgba c = unpack(src[x]);
            dst[x] = pack({(1.0f - c.r) * c.a, (1.0f - c.g) * c.a, (1.0f - c.b) * c.a, c.a});
        }
    }
}

}  // namespace shaders
