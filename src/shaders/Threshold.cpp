/*
 * Compares the brightness of each frame pixel with one threshold, reading the frame's rows
 * directly instead of through texture coordinates.
 */
#include "shaders/Threshold.h"

#include "shaders/Sampler.h"

namespace shaders {

Threshold::Threshold(std::optional<double> thresh) { this->thresh.value = {thresh.value_or(0.5)}; }

void Threshold::run(const Sampler& s, ImageView out) {
    const float t = thresh.at(0);
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* src = s.frameRow(y);
        uint32_t* dst = out.row(y);
        for (int x = 0; x < out.width; ++x) {
            const Rgba c = unpack(src[x]);
            // The weights sum to 1. Channels are premultiplied, so white at alpha 128 counts as
            // about 0.502.
            const float l = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
            dst[x] = l < t ? 0u : 0xFFFFFFFFu;
        }
    }
}

}  // namespace shaders
