#include "shaders/Blur.h"

#include <cmath>

#include "shaders/Sampler.h"

namespace shaders {

Blur::Blur(std::optional<double> textureSize) { this->textureSize.value = {textureSize.value_or(256)}; }

namespace {
inline uint64_t spread(uint32_t p) {
    return (p & 0xFFu) | ((p & 0xFF00u) << 8) | (static_cast<uint64_t>(p & 0xFF0000u) << 16) |
           (static_cast<uint64_t>(p & 0xFF000000u) << 24);
}
inline float lane(uint64_t v, int shift) { return static_cast<float>((v >> shift) & 0xFFFF); }
}  // namespace

void Blur::run(const Sampler& s, ImageView out) {
    // A size of 0 puts the neighbours endlessly far: they read the edges.
    const float d = finiteOr(1.0f / textureSize.at(0), 2.0f);
    _cols.resize(static_cast<std::size_t>(out.width) * 3);
    _rows.resize(static_cast<std::size_t>(out.height) * 3);
    for (int x = 0; x < out.width; ++x)
        for (int i = -1; i <= 1; ++i) _cols[x * 3 + i + 1] = s.column(s.u(x) + static_cast<float>(i) * d);
    for (int y = 0; y < out.height; ++y)
        for (int j = -1; j <= 1; ++j) _rows[y * 3 + j + 1] = s.row(s.v(y) + static_cast<float>(j) * d);

    // Weights G(i) G(j) with G(x) = exp(-x^2 / 50): the centre, its four edge
    // neighbours and its four corners each share one weight.
    const float g1 = std::exp(-1.0f / 50.0f);
    const float total = 1.0f + 4.0f * g1 + 4.0f * g1 * g1;
    const float wCentre = 1.0f / (total * 255.0f);
    const float wEdge = g1 * wCentre;
    const float wCorner = g1 * g1 * wCentre;
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* r0 = s.rowPtr(_rows[y * 3]);
        const uint32_t* r1 = s.rowPtr(_rows[y * 3 + 1]);
        const uint32_t* r2 = s.rowPtr(_rows[y * 3 + 2]);
        uint32_t* dst = out.row(y);
        for (int x = 0; x < out.width; ++x) {
            const int* c = &_cols[x * 3];
            const uint64_t centre = spread(r1[c[1]]);
            const uint64_t edges = spread(r0[c[1]]) + spread(r2[c[1]]) + spread(r1[c[0]]) + spread(r1[c[2]]);
            const uint64_t corners = spread(r0[c[0]]) + spread(r0[c[2]]) + spread(r2[c[0]]) + spread(r2[c[2]]);
            auto ch = [&](int shift) {
                return lane(centre, shift) * wCentre + lane(edges, shift) * wEdge + lane(corners, shift) * wCorner;
            };
            dst[x] = pack({ch(32), ch(16), ch(0), ch(48)});
        }
    }
}

}  // namespace shaders
