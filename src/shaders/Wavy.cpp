/*
 * Ripples the picture by shifting each read position with a sine of its distance from the texture
 * origin. The run method derives the phase from time and picks one of two wrappers around the same
 * row loop. In each row, a first pass computes sine arguments and source positions into scratch
 * lanes, and a second corrects positions the lane sine does not cover before fetching the texels.
 */
#include "shaders/Wavy.h"

#include <cmath>

#include "shaders/Lanes.h"
#include "shaders/Sampler.h"

namespace shaders {

Wavy::Wavy(std::optional<double> speed, std::optional<double> wavy, std::optional<double> depth) {
    this->speed.value = {speed.value_or(10)};
    this->wavy.value = {wavy.value_or(10)};
    this->depth.value = {depth.value_or(0.01)};
}

namespace {
[[gnu::always_inline]] inline void wavyRows(const Sampler& s, ImageView out, float phase, float waves, float d,
                                            perlane::RowLanes& lanes) {
    const float* us = s.us();
    const float fw = s.widthF(), fh = s.heightF();
    const int w = out.width, iw = s.width(), ih = s.height();
    lanes.resize(w);
    int32_t* cols = lanes.col.data();
    int32_t* rows = lanes.row.data();
    float* arg = lanes.a.data();
    for (int y = 0; y < out.height; ++y) {
        uint32_t* dst = out.row(y);
        const float v = s.v(y);
        for (int x = 0; x < w; ++x) {
            const float u = us[x];
            const float r = std::sqrt(u * u + v * v);
            // In radians: with wavy 10, a distance of 1 spans 10 / 6.28, about 1.6 waves.
            arg[x] = phase + r * waves;
            const float o = d * perlane::sinLane(arg[x]);
            // Both axes get the same offset, so texels shift diagonally; a depth of 0.01 moves a
            // 960 wide image by up to 9.6 columns.
            cols[x] = perlane::indexLane(u + o, fw, iw);
            rows[x] = perlane::indexLane(v + o, fh, ih);
        }
        for (int x = 0; x < w; ++x) {
            // The argument is kept from the first pass so that fastSin can redo it here; this has
            // to precede the fetch, which uses the corrected indices.
            if (!perlane::sinCovers(arg[x])) [[unlikely]] {
                const float o = d * fastSin(arg[x]);
                cols[x] = s.column(us[x] + o);
                rows[x] = s.row(v + o);
            }
            dst[x] = s.texel(cols[x], rows[x]);
        }
    }
}

PEBBLE_WIDE_LANES void wavyRowsWide(const Sampler& s, ImageView out, float phase, float waves, float d,
                                    perlane::RowLanes& lanes) {
    wavyRows(s, out, phase, waves, d, lanes);
}

void wavyRowsBase(const Sampler& s, ImageView out, float phase, float waves, float d, perlane::RowLanes& lanes) {
    wavyRows(s, out, phase, waves, d, lanes);
}
}  // namespace

void Wavy::run(const Sampler& s, ImageView out) {
    // With speed 10 the phase advances 1.5 radians per unit of uTime, a full cycle in about 4.2.
    const float phase = 0.15f * (speed.at(0) * uTime.at(0));
    const float waves = wavy.at(0), d = depth.at(0);
    if (perlane::wide()) wavyRowsWide(s, out, phase, waves, d, _lanes);
    else wavyRowsBase(s, out, phase, waves, d, _lanes);
}

}  // namespace shaders
