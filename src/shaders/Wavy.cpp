#include "shaders/Wavy.h"

#include <cmath>

#include "shaders/Sampler.h"

namespace shaders {

Wavy::Wavy(std::optional<double> speed, std::optional<double> wavy, std::optional<double> depth) {
    this->speed.value = {speed.value_or(10)};
    this->wavy.value = {wavy.value_or(10)};
    this->depth.value = {depth.value_or(0.01)};
}

void Wavy::run(const Sampler& s, ImageView out) {
    const float phase = 0.15f * (speed.at(0) * uTime.at(0));
    const float w = wavy.at(0), d = depth.at(0);
    for (int y = 0; y < out.height; ++y) {
        uint32_t* dst = out.row(y);
        const float v = s.v(y);
        for (int x = 0; x < out.width; ++x) {
            const float u = s.u(x);
            const float r = std::sqrt(u * u + v * v);
            const float o = d * fastSin(phase + r * w);
            dst[x] = s.raw(u + o, v + o);
        }
    }
}

}  // namespace shaders
