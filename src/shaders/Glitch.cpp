/*
 * Draws in one of two ways, chosen by a hash of the current time step: a plain copy of the frame,
 * or horizontal bands each read with its own sideways offset. The constructor fills in defaults,
 * and run reads the parameters afresh at each draw. Nothing is kept between draws, so the same
 * parameters and input give the same picture.
 */
#include "shaders/Glitch.h"

#include <cmath>

#include "shaders/Sampler.h"

namespace shaders {

Glitch::Glitch(std::optional<double> shake_power, std::optional<double> shake_rate,
               std::optional<double> shake_speed, std::optional<double> shake_block_size,
               std::optional<double> shake_color_rate) {
    uTime.value = {0};
    this->shake_power.value = {shake_power.value_or(0.03)};
    this->shake_rate.value = {shake_rate.value_or(0.2)};
    this->shake_speed.value = {shake_speed.value_or(5)};
    this->shake_block_size.value = {shake_block_size.value_or(30)};
    this->shake_color_rate.value = {shake_color_rate.value_or(0.02)};
}

namespace {
// The fraction of a large sine, a repeatable hash between 0 and 1; s = 0 gives 0.
float random(float s) {
    const float x = 543.2543f * std::sin(s * 3525.46f + s * -54.3415f);
    return x - fastFloor(x);
}
}  // namespace

void Glitch::run(const Sampler& s, ImageView out) {
    const float t = uTime.at(0);
    // The hash holds for a whole step. At speed 5, uTime from 0 up to 0.2 is step 0, whose hash is
    // 0, so there a positive rate shakes.
    const bool shake = random(std::floor(t * shake_speed.at(0))) < shake_rate.at(0);
    if (!shake) {
        for (int y = 0; y < out.height; ++y) {
            const uint32_t* src = s.frameRow(y);
            uint32_t* dst = out.row(y);
            for (int x = 0; x < out.width; ++x) dst[x] = src[x];
        }
        return;
    }
    const float power = shake_power.at(0), blocks = shake_block_size.at(0);
    const float split = shake_color_rate.at(0);
    for (int y = 0; y < out.height; ++y) {
        uint32_t* dst = out.row(y);
        const float v = s.v(y);
        // With no bands (a size of 0) the whole picture is one band.
        const float band = finiteOr(std::floor(v * blocks) / blocks, 0.0f);
        // Centred on zero: a power of 0.03 moves a band by at most 0.015 of the width. t is not
        // floored here, so offsets change within a step.
        const float shift = (random(band + t) - 0.5f) * power;
        const int r = s.row(v);
        const uint32_t* src = s.rowPtr(r);
        for (int x = 0; x < out.width; ++x) {
            const float fu = s.u(x) + shift;
            uint32_t px = src[s.column(fu)];
            if (split > 0.0f) {
                const uint32_t red = src[s.column(fu + split)];
                const uint32_t blue = src[s.column(fu - split)];
                // Green and alpha stay from the middle read; only red and blue come from the
                // sides.
                px = (px & 0xFF00FF00u) | (red & 0x00FF0000u) | (blue & 0x000000FFu);
            }
            dst[x] = px;
        }
    }
}

}  // namespace shaders
