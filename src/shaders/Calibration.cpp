/*
 * Applies one linear colour change per pixel, with no state carried between pixels, and passes
 * alpha through.
 */
#include "shaders/Calibration.h"

#include "shaders/Sampler.h"

namespace shaders {

Calibration::Calibration(std::optional<double> brightness, std::optional<double> contrast,
                         std::optional<double> saturation) {
    this->brightness.value = {brightness.value_or(0.15)};
    this->contrast.value = {contrast.value_or(1.2)};
    this->saturation.value = {saturation.value_or(1.5)};
}

void Calibration::run(const Sampler& s, ImageView out) {
    const float b = brightness.at(0), k = contrast.at(0), sat = saturation.at(0);
    // Keeps mid-grey fixed under contrast: at 1.2 this is -0.1, and 1.2 * 0.5 - 0.1 = 0.5. The
    // default brightness then lifts an opaque mid-grey to 0.65.
    const float t = (1.0f - k) / 2.0f;
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* src = s.frameRow(y);
        uint32_t* dst = out.row(y);
        for (int x = 0; x < out.width; ++x) {
            const Rgba c = unpack(src[x]);
            // The weights sum to 1, so saturation leaves a grey pixel unchanged.
            const float lum = 0.3086f * c.r + 0.6094f * c.g + 0.0820f * c.b;
            const float grey = (1.0f - sat) * lum;
            const float off = t * c.a + b * c.a;
            dst[x] = pack({k * (sat * c.r + grey) + off, k * (sat * c.g + grey) + off,
                           k * (sat * c.b + grey) + off, c.a});
        }
    }
}

}  // namespace shaders
