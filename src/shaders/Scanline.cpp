#include "shaders/Scanline.h"

#include <cmath>

#include "shaders/Sampler.h"

namespace shaders {

Scanline::Scanline(std::optional<double> scanlines, std::optional<double> curve) {
    this->scanlines.value = {scanlines.value_or(100)};
    this->curve.value = {curve.value_or(6)};
}

void Scanline::run(const Sampler& s, ImageView out) {
    // A curve of 0 divides by zero. The smallest curve used instead already
    // bends every pixel off the middle lines out to the picture's edge.
    float cv = curve.at(0);
    if (std::isnan(cv)) cv = INFINITY;
    if (std::fabs(cv) < 1e-3f) cv = std::signbit(cv) ? -1e-3f : 1e-3f;
    const float inv = 1.0f / cv;
    const float freq = scanlines.at(0) * 3.14159f * 2.0f;
    for (int y = 0; y < out.height; ++y) {
        uint32_t* dst = out.row(y);
        const float qy0 = (s.v(y) - 0.5f) * 2.0f;
        const float by = std::fabs(qy0) * inv;
        const float bendX = 1.0f + by * by;
        for (int x = 0; x < out.width; ++x) {
            const float qx = (s.u(x) - 0.5f) * 2.0f * bendX;
            const float bx = std::fabs(qx) * inv;
            const float qy = qy0 * (1.0f + bx * bx);
            const float fu = qx / 2.0f + 0.5f;
            const float fv = qy / 2.0f + 0.5f;
            const Rgba c = s.sample(fu, fv);
            if (c.a == 0.0f) {
                dst[x] = 0;
                continue;
            }
            float k = fastSin(fv * freq);
            k = (k * 0.5f + 0.5f) * 0.9f + 0.1f;
            k = std::sqrt(std::sqrt(k));
            dst[x] = pack({c.r * k, c.g * k, c.b * k, c.a});
        }
    }
}

}  // namespace shaders
