#include "shaders/Invert.h"

#include "shaders/Lanes.h"
#include "shaders/Sampler.h"

namespace shaders {

void Invert::run(const Sampler& s, ImageView out) {
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* src = s.frameRow(y);
        uint32_t* dst = out.row(y);
        // Channel by channel, so the loop vectorises.
        for (int x = 0; x < out.width; ++x) {
            const uint32_t p = src[x];
            const float r = detail::toUnit((p >> 16) & 255), g = detail::toUnit((p >> 8) & 255);
            const float b = detail::toUnit(p & 255), a = detail::toUnit(p >> 24);
            dst[x] = perlane::packLane((1.0f - r) * a, (1.0f - g) * a, (1.0f - b) * a, a);
        }
    }
}

}  // namespace shaders
