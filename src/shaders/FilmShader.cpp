#include "shaders/FilmShader.h"

#include <cmath>

#include "shaders/Sampler.h"

namespace shaders {

FilmShader::FilmShader(std::optional<double> nIntensity, std::optional<double> sIntensity,
                       std::optional<double> sCount, std::optional<bool> grayscale) {
    this->nIntensity.value = {nIntensity.value_or(0.5)};
    this->sIntensity.value = {sIntensity.value_or(0.3)};
    this->sCount.value = {sCount.value_or(400)};
    this->grayscale.value = {grayscale.value_or(false) ? 1.0 : 0.0};
}

namespace {
float fract(float x) { return x - fastFloor(x); }
float clamp01(float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }
}  // namespace

void FilmShader::run(const Sampler& s, ImageView out) {
    const float t = uTime.at(0);
    const float si = sIntensity.at(0), count = sCount.at(0);
    const float ni = clamp01(nIntensity.at(0));
    const bool grey = grayscale.at(0) != 0.0f;
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* src = s.frameRow(y);
        uint32_t* dst = out.row(y);
        const float v = s.v(y);
        // The lines depend on the row alone.
        const float la = std::sin(v * count) * si, lb = std::cos(v * count) * si;
        const float ny = (v + t) * 78.233f;
        for (int x = 0; x < out.width; ++x) {
            const Rgba c = unpack(src[x]);
            if (c.a == 0.0f) {
                dst[x] = 0;
                continue;
            }
            const float n = fract(std::sin((s.u(x) + t) * 12.9898f + ny) * 43758.5453f);
            const float grain = clamp01(0.1f + n);
            float r = c.r + c.r * grain + c.r * la;
            float g = c.g + c.g * grain + c.g * lb;
            float b = c.b + c.b * grain + c.b * la;
            r = c.r + ni * (r - c.r);
            g = c.g + ni * (g - c.g);
            b = c.b + ni * (b - c.b);
            if (grey) r = g = b = 0.3f * r + 0.59f * g + 0.11f * b;
            dst[x] = pack({r, g, b, c.a});
        }
    }
}

}  // namespace shaders
