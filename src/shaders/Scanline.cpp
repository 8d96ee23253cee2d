/*
 * Bends the picture like the face of a tube and dims it in sine-shaped lines. The run method turns
 * the two parameters into an inverse curve and an angular frequency, then passes them to one of
 * two wrappers around the same row loop. For each row, a first pass fills scratch lanes with
 * source positions, phases and gains, a second fetches the texels and redoes gains the lane sine
 * does not cover, and a third multiplies colour by gain.
 */
#include "shaders/Scanline.h"

#include <cmath>

#include "shaders/Lanes.h"
#include "shaders/Sampler.h"

namespace shaders {

Scanline::Scanline(std::optional<double> scanlines, std::optional<double> curve) {
    this->scanlines.value = {scanlines.value_or(100)};
    this->curve.value = {curve.value_or(6)};
}

namespace {
// The rows of the picture, with the curve's inverse and the lines' frequency.
[[gnu::always_inline]] inline void scanRows(const Sampler& s, ImageView out, float inv, float freq,
                                            perlane::RowLanes& lanes) {
    const float* us = s.us();
    const float fw = s.widthF(), fh = s.heightF();
    const int w = out.width, iw = s.width(), ih = s.height();
    lanes.resize(w);
    int32_t* cols = lanes.col.data();
    int32_t* rows = lanes.row.data();
    float* phase = lanes.a.data();
    float* gain = lanes.b.data();
    for (int y = 0; y < out.height; ++y) {
        uint32_t* dst = out.row(y);
        const float qy0 = (s.v(y) - 0.5f) * 2.0f;
        const float by = std::fabs(qy0) * inv;
        // Columns stretch more the farther the row lies from the middle: with curve 6 the
        // outermost rows get about 1 + (1/6)^2 = 1.028, the middle row exactly 1.
        const float bendX = 1.0f + by * by;
        // Where each column reads, and its scan-line gain.
        for (int x = 0; x < w; ++x) {
            const float qx = (us[x] - 0.5f) * 2.0f * bendX;
            const float bx = std::fabs(qx) * inv;
            // Uses the already bent qx, so the order of these two bends shapes the corners.
            const float qy = qy0 * (1.0f + bx * bx);
            const float fu = qx / 2.0f + 0.5f;
            const float fv = qy / 2.0f + 0.5f;
            cols[x] = perlane::indexLane(fu, fw, iw);
            rows[x] = perlane::indexLane(fv, fh, ih);
            phase[x] = fv * freq;
            float k = perlane::sinLane(phase[x]);
            // Maps the sine from -1..1 to 0.1..1; the double square root then lifts the darkest
            // gain to about 0.56.
            k = (k * 0.5f + 0.5f) * 0.9f + 0.1f;
            gain[x] = std::sqrt(std::sqrt(k));
        }
        for (int x = 0; x < w; ++x) {
            dst[x] = s.texel(cols[x], rows[x]);
            if (!perlane::sinCovers(phase[x])) [[unlikely]] {
                float k = fastSin(phase[x]);
                k = (k * 0.5f + 0.5f) * 0.9f + 0.1f;
                gain[x] = std::sqrt(std::sqrt(k));
            }
        }
        for (int x = 0; x < w; ++x) {
            const uint32_t p = dst[x];
            const float k = gain[x];
            const uint32_t shaded =
                perlane::packLane(detail::toUnit((p >> 16) & 255) * k, detail::toUnit((p >> 8) & 255) * k,
                                detail::toUnit(p & 255) * k, detail::toUnit(p >> 24));
            // Alpha is kept unscaled, and a texel with zero alpha stores plain 0 whatever its
            // colour bits hold.
            dst[x] = (p >> 24) == 0 ? 0u : shaded;
        }
    }
}

PEBBLE_WIDE_LANES void scanRowsWide(const Sampler& s, ImageView out, float inv, float freq, perlane::RowLanes& lanes) {
    scanRows(s, out, inv, freq, lanes);
}

void scanRowsBase(const Sampler& s, ImageView out, float inv, float freq, perlane::RowLanes& lanes) {
    scanRows(s, out, inv, freq, lanes);
}
}  // namespace

void Scanline::run(const Sampler& s, ImageView out) {
    // A curve of 0 divides by zero. The smallest curve used instead already
    // bends every pixel off the middle lines out to the picture's edge.
    float cv = curve.at(0);
    // An infinite curve gives an inverse of 0, which leaves the picture flat.
    if (std::isnan(cv)) cv = INFINITY;
    if (std::fabs(cv) < 1e-3f) cv = std::signbit(cv) ? -1e-3f : 1e-3f;
    const float inv = 1.0f / cv;
    // The phase is this times the vertical coordinate, so 100 gives about 100 full sine periods
    // over the image height.
    const float freq = scanlines.at(0) * 3.14159f * 2.0f;
    if (perlane::wide()) scanRowsWide(s, out, inv, freq, _lanes);
    else scanRowsBase(s, out, inv, freq, _lanes);
}

}  // namespace shaders
