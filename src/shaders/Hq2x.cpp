/*
 * Averages nine texels per pixel with packed integer sums. run first tabulates the neighbour
 * columns and rows, then adds three rows of sums from _sums for each output row and scales the
 * total once.
 */
#include "shaders/Hq2x.h"

#include "shaders/Sampler.h"

namespace shaders {

void Hq2x::run(const Sampler& s, ImageView out) {
    const float dx = 1.0f / s.widthF(), dy = 1.0f / s.heightF();
    // The neighbours of a pixel depend on x alone and on y alone.
    _cols.resize(static_cast<std::size_t>(out.width) * 3);
    _rows.resize(static_cast<std::size_t>(out.height) * 3);
    // Reads past a border clamp to the edge, so edge texels count more than once and the divisor
    // stays nine.
    for (int x = 0; x < out.width; ++x)
        for (int i = -1; i <= 1; ++i) _cols[x * 3 + i + 1] = s.column(s.u(x) + static_cast<float>(i) * dx);
    for (int y = 0; y < out.height; ++y)
        for (int j = -1; j <= 1; ++j) _rows[y * 3 + j + 1] = s.row(s.v(y) + static_cast<float>(j) * dy);

    const float k = 1.0f / (9.0f * 255.0f);
    _sums.reset(_cols.data(), out.width, 1);
    for (int y = 0; y < out.height; ++y) {
        const int* r = &_rows[y * 3];
        // All three rows are read together below, so each pointer must outlive the later calls.
        const uint64_t* h0 = _sums.row(s, r[0], r[1], r[2]);
        const uint64_t* h1 = _sums.row(s, r[1], r[0], r[2]);
        const uint64_t* h2 = _sums.row(s, r[2], r[0], r[1]);
        uint32_t* dst = out.row(y);
        for (int x = 0; x < out.width; ++x) {
            // Four 16-bit channel sums share a word. Nine bytes reach at most 9 * 255 = 2295, so
            // no channel carries into the next.
            const uint64_t sum = h0[2 * x] + h0[2 * x + 1] + h1[2 * x] + h1[2 * x + 1] + h2[2 * x] + h2[2 * x + 1];
#if defined(__SSE2__)
            dst[x] = packLanes(_mm_mul_ps(lanes(sum), _mm_set1_ps(k)));
#else
            dst[x] = pack({static_cast<float>((sum >> 32) & 0xFFFF) * k, static_cast<float>((sum >> 16) & 0xFFFF) * k,
                           static_cast<float>(sum & 0xFFFF) * k, static_cast<float>(sum >> 48) * k});
#endif
        }
    }
}

}  // namespace shaders
