#pragma once
// Three-texel horizontal sums of source rows for the 3 x 3 kernels, each row
// summed once and kept while the output rows below still read it. Channels are
// spread into 16-bit lanes so nine texels add up without carries.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "shaders/Sampler.h"

namespace shaders {

inline uint64_t spread(uint32_t p) {
    return (p & 0xFFu) | ((p & 0xFF00u) << 8) | (static_cast<uint64_t>(p & 0xFF0000u) << 16) |
           (static_cast<uint64_t>(p & 0xFF000000u) << 24);
}

#if defined(__SSE2__)
// The four 16-bit lanes of a spread sum as floats: b, g, r, a.
inline __m128 lanes(uint64_t v) {
    const __m128i i = _mm_cvtsi64_si128(static_cast<long long>(v));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(i, _mm_setzero_si128()));
}
#endif

class RowSums {
public:
    // cols: three source columns per output column (left, centre, right).
    // reach: how many rows apart the rows one output row reads lie, which sets
    // how many summed rows are worth keeping for the output rows that follow.
    void reset(const int* cols, int width, int reach) {
        _cols = cols;
        _width = width;
        const int slots = reach < 0 || reach > 6 ? 16 : 2 * reach + 4;
        _tags.assign(static_cast<std::size_t>(slots), -1);
        _sums.resize(static_cast<std::size_t>(width) * 2 * slots);
    }

    // Per output column: [centre, left + right] of source row r. The rows in
    // keepA and keepB stay cached (the other rows the current output row reads).
    const uint64_t* row(const Sampler& s, int r, int keepA, int keepB) {
        const int n = static_cast<int>(_tags.size());
        for (int i = 0; i < n; ++i)
            if (_tags[i] == r) return &_sums[static_cast<std::size_t>(i) * _width * 2];
        // Replace an empty slot, else the row farthest from this one.
        int slot = -1, far = -1;
        for (int i = 0; i < n; ++i) {
            if (_tags[i] == keepA || _tags[i] == keepB) continue;
            const int d = _tags[i] < 0 ? 0x7fffffff : (_tags[i] > r ? _tags[i] - r : r - _tags[i]);
            if (d > far) far = d, slot = i;
        }
        _tags[slot] = r;
        uint64_t* out = &_sums[static_cast<std::size_t>(slot) * _width * 2];
        const uint32_t* src = s.rowPtr(r);
        for (int x = 0; x < _width; ++x) {
            const int* c = _cols + x * 3;
            out[2 * x] = spread(src[c[1]]);
            out[2 * x + 1] = spread(src[c[0]]) + spread(src[c[2]]);
        }
        return out;
    }

private:
    const int* _cols = nullptr;
    int _width = 0;
    std::vector<int> _tags;
    std::vector<uint64_t> _sums;
};

}  // namespace shaders
