/*
 * Sums each output pixel's nine samples in integer lanes, then weighs the sums. A run first works
 * out which source column and row each neighbour falls on, then fetches three rows of horizontal
 * sums per output row and combines them. The index tables and sums are members kept between runs,
 * so each run sizes and resets them before use.
 */
#include "shaders/Blur.h"

#include <cmath>

#include "shaders/Sampler.h"

namespace shaders {

Blur::Blur(std::optional<double> textureSize) { this->textureSize.value = {textureSize.value_or(256)}; }

namespace {
[[maybe_unused]] inline float lane(uint64_t v, int shift) { return static_cast<float>((v >> shift) & 0xFFFF); }
}  // namespace

void Blur::run(const Sampler& s, ImageView out) {
    // A size of 0 puts the neighbours endlessly far: they read the edges.
    const float d = finiteOr(1.0f / textureSize.at(0), 2.0f);
    _cols.resize(static_cast<std::size_t>(out.width) * 3);
    _rows.resize(static_cast<std::size_t>(out.height) * 3);
    // Slots x * 3, + 1 and + 2 hold the left neighbour, the pixel's own column and the right
    // neighbour.
    for (int x = 0; x < out.width; ++x)
        for (int i = -1; i <= 1; ++i) _cols[x * 3 + i + 1] = s.column(s.u(x) + static_cast<float>(i) * d);
    for (int y = 0; y < out.height; ++y)
        for (int j = -1; j <= 1; ++j) _rows[y * 3 + j + 1] = s.row(s.v(y) + static_cast<float>(j) * d);

    // Weights G(i) G(j) with G(x) = exp(-x^2 / 50): the centre, its four edge
    // neighbours and its four corners each share one weight.
    const float g1 = std::exp(-1.0f / 50.0f);
    const float total = 1.0f + 4.0f * g1 + 4.0f * g1 * g1;
    // The sums are of bytes, so 255 brings the result to 0..1; total is about 8.764, which gives
    // the centre about 0.114 of the colour.
    const float wCentre = 1.0f / (total * 255.0f);
    const float wEdge = g1 * wCentre;
    const float wCorner = g1 * g1 * wCentre;
    const float reach = std::fabs(d) * s.heightF();  // rows between neighbours
    _sums.reset(_cols.data(), out.width, reach < 64.0f ? static_cast<int>(reach) + 1 : -1);
    for (int y = 0; y < out.height; ++y) {
        const int* r = &_rows[y * 3];
        const uint64_t* h0 = _sums.row(s, r[0], r[1], r[2]);
        const uint64_t* h1 = _sums.row(s, r[1], r[0], r[2]);
        const uint64_t* h2 = _sums.row(s, r[2], r[0], r[1]);
        uint32_t* dst = out.row(y);
        for (int x = 0; x < out.width; ++x) {
            const uint64_t centre = h1[2 * x];
            // Entry 2 * x is the column's own texel, 2 * x + 1 its left and right ones summed.
            // Four bytes reach at most 1020, so no 16-bit lane spills into the next.
            const uint64_t edges = h1[2 * x + 1] + h0[2 * x] + h2[2 * x];
            const uint64_t corners = h0[2 * x + 1] + h2[2 * x + 1];
#if defined(__SSE2__)
            dst[x] = packLanes(_mm_add_ps(_mm_add_ps(_mm_mul_ps(lanes(centre), _mm_set1_ps(wCentre)),
                                                     _mm_mul_ps(lanes(edges), _mm_set1_ps(wEdge))),
                                          _mm_mul_ps(lanes(corners), _mm_set1_ps(wCorner))));
#else
            auto ch = [&](int shift) {
                return lane(centre, shift) * wCentre + lane(edges, shift) * wEdge + lane(corners, shift) * wCorner;
            };
            dst[x] = pack({ch(32), ch(16), ch(0), ch(48)});
#endif
        }
    }
}

}  // namespace shaders
