/*
 * Splits each colour into a part along the grey axis, which is kept, and a part across it, which
 * is turned by theta. Sine and cosine are computed once per draw, and alpha passes through.
 */
#include "shaders/HueShift.h"

#include <cmath>

#include "shaders/Sampler.h"

namespace shaders {

HueShift::HueShift(std::optional<double> colorShift) { this->colorShift.value = {colorShift.value_or(0.5)}; }

void HueShift::run(const Sampler& s, ImageView out) {
    // Slightly shorter than a unit vector, so some angles change brightness.
    const float k = 0.55735f;
    const float theta = colorShift.at(0) * 6.2832f;
    const float cs = std::cos(theta), sn = std::sin(theta);
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* src = s.frameRow(y);
        uint32_t* dst = out.row(y);
        for (int x = 0; x < out.width; ++x) {
            const Rgba c = unpack(src[x]);
            const float d = k * c.r + k * c.g + k * c.b;
            // White gives d = 1.672 and pr = 0.932, leaving 0.068 in ur; half a turn negates that
            // and yields 0.864.
            const float pr = k * d, pg = k * d, pb = k * d;
            const float ur = c.r - pr, ug = c.g - pg, ub = c.b - pb;
            // k x U
            const float vr = k * ub - k * ug, vg = k * ur - k * ub, vb = k * ug - k * ur;
            dst[x] = pack({ur * cs + vr * sn + pr, ug * cs + vg * sn + pg, ub * cs + vb * sn + pb, c.a});
        }
    }
}

}  // namespace shaders
