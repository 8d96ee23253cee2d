#include "shaders/Hq2x.h"

#include "shaders/Sampler.h"

namespace shaders {

namespace {
// Channels spread into 16-bit lanes, so nine texels add up without carries.
inline uint64_t spread(uint32_t p) {
    return (p & 0xFFu) | ((p & 0xFF00u) << 8) | (static_cast<uint64_t>(p & 0xFF0000u) << 16) |
           (static_cast<uint64_t>(p & 0xFF000000u) << 24);
}
}  // namespace

void Hq2x::run(const Sampler& s, ImageView out) {
    const float dx = 1.0f / s.widthF(), dy = 1.0f / s.heightF();
    // The neighbours of a pixel depend on x alone and on y alone.
    _cols.resize(static_cast<std::size_t>(out.width) * 3);
    _rows.resize(static_cast<std::size_t>(out.height) * 3);
    for (int x = 0; x < out.width; ++x)
        for (int i = -1; i <= 1; ++i) _cols[x * 3 + i + 1] = s.column(s.u(x) + static_cast<float>(i) * dx);
    for (int y = 0; y < out.height; ++y)
        for (int j = -1; j <= 1; ++j) _rows[y * 3 + j + 1] = s.row(s.v(y) + static_cast<float>(j) * dy);

    const float k = 1.0f / (9.0f * 255.0f);
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* r0 = s.rowPtr(_rows[y * 3]);
        const uint32_t* r1 = s.rowPtr(_rows[y * 3 + 1]);
        const uint32_t* r2 = s.rowPtr(_rows[y * 3 + 2]);
        uint32_t* dst = out.row(y);
        for (int x = 0; x < out.width; ++x) {
            const int* c = &_cols[x * 3];
            const uint64_t sum = spread(r0[c[0]]) + spread(r0[c[1]]) + spread(r0[c[2]]) + spread(r1[c[0]]) +
                                 spread(r1[c[1]]) + spread(r1[c[2]]) + spread(r2[c[0]]) + spread(r2[c[1]]) +
                                 spread(r2[c[2]]);
            dst[x] = pack({static_cast<float>((sum >> 32) & 0xFFFF) * k, static_cast<float>((sum >> 16) & 0xFFFF) * k,
                           static_cast<float>(sum & 0xFFFF) * k, static_cast<float>(sum >> 48) * k});
        }
    }
}

}  // namespace shaders
