/*
 * Lays film grain and scan lines over the frame, row by row. Each row first gets its grain from a
 * fast sine, then has the doubtful columns computed again with the library's sine, and is shaded
 * last, since shading reads the finished grain. The same row code is built into a wide and a base
 * function, and the run picks one of them.
 */
#include "shaders/FilmShader.h"

#include <cmath>

#include "shaders/Lanes.h"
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
struct FilmRowParams {
    float t, si, count, ni;
    bool grey;
};

// One row's colours from its grain and lines; grey as a template argument
// keeps the loop free of branches.
template <bool kGrey>
[[gnu::always_inline]] inline void filmShade(const uint32_t* src, uint32_t* dst, const float* grain, int w, float la,
                                             float lb, float ni) {
    for (int x = 0; x < w; ++x) {
        const uint32_t px = src[x];
        const float cr = detail::toUnit((px >> 16) & 255), cg = detail::toUnit((px >> 8) & 255);
        const float cb = detail::toUnit(px & 255), ca = detail::toUnit(px >> 24);
        const float gr = grain[x];
        // Red and blue take the sine line and green the cosine one, so the lines are tinted. All
        // terms scale with the colour, so black stays black.
        float r = cr + cr * gr + cr * la;
        float g = cg + cg * gr + cg * lb;
        float b = cb + cb * gr + cb * la;
        r = cr + ni * (r - cr);
        g = cg + ni * (g - cg);
        b = cb + ni * (b - cb);
        if constexpr (kGrey) r = g = b = 0.3f * r + 0.59f * g + 0.11f * b;
        const uint32_t shaded = perlane::packLane(r, g, b, ca);
        // Shaded first and chosen afterwards, so a transparent texel costs no branch around the
        // work.
        dst[x] = (px >> 24) == 0 ? 0u : shaded;
    }
}

[[gnu::always_inline]] inline void filmRows(const Sampler& s, ImageView out, const FilmRowParams& p,
                                            perlane::RowLanes& lanes) {
    const int w = out.width;
    const float* us = s.us();
    // Must come before the pointers below are taken, as growing the buffers may move them.
    lanes.resize(w);
    float* arg = lanes.a.data();
    float* grain = lanes.b.data();
    float* fix = lanes.c.data();
    int32_t* redo = lanes.col.data();
    const float t = p.t, si = p.si, count = p.count, ni = p.ni;
    const bool grey = p.grey;
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* src = s.frameRow(y);
        uint32_t* dst = out.row(y);
        const float v = s.v(y);
        // The lines depend on the row alone.
        const float la = std::sin(v * count) * si, lb = std::cos(v * count) * si;
        const float ny = (v + t) * 78.233f;
        // The grain hashes the coordinates through a sine scaled so far up
        // that its last bit shows: the sine must be the library's, bit for bit.
        for (int x = 0; x < w; ++x) {
            arg[x] = (us[x] + t) * 12.9898f + ny;
            const double d = perlane::sinDoubleLane(arg[x]);
            const float sn = static_cast<float>(d);
            // A column is redone when the double lies too near the midpoint of two floats for its
            // rounding to be trusted, or when the argument is outside the range the fast sine
            // covers.
            const int redoLane =
                static_cast<int>(perlane::nearMidpoint(d, sn) != 0.0f) | static_cast<int>(!perlane::sinCovers(arg[x]));
            fix[x] = static_cast<float>(redoLane);
            // |h| < 2^23, so the truncation is exact and gives the floor.
            const float h = sn * 43758.5453f;
            // Truncation rounds towards zero, so a negative h needs one less: -2.3 truncates to
            // -2, which is above h, so the floor is -3 and the fraction 0.7.
            const float tr = static_cast<float>(static_cast<int>(h));
            const float g = 0.1f + (h - (tr > h ? tr - 1.0f : tr));
            grain[x] = g > 0.0f ? (g < 1.0f ? g : 1.0f) : 0.0f;
        }
        // Listed without branches (about one column in seven, at random).
        int n = 0;
        // Every column is written to slot n, but n moves on only for a flagged one, so the next
        // column overwrites an unflagged one. As n never passes x, the list fits in the row's
        // width.
        for (int x = 0; x < w; ++x) {
            redo[n] = x;
            n += static_cast<int>(fix[x]);
        }
        for (int i = 0; i < n; ++i) {
            const int x = redo[i];
            // Must stay the same formula as in the loop above, or the redone columns would stand
            // out from their neighbours.
            const float h = std::sin(arg[x]) * 43758.5453f;
            const float g = 0.1f + (h - fastFloor(h));
            grain[x] = g > 0.0f ? (g < 1.0f ? g : 1.0f) : 0.0f;
        }
        if (grey) filmShade<true>(src, dst, grain, w, la, lb, ni);
        else filmShade<false>(src, dst, grain, w, la, lb, ni);
    }
}

// The shared body is forced inline so that it is compiled under this function's attributes, not as
// one common copy.
PEBBLE_WIDE_LANES void filmRowsWide(const Sampler& s, ImageView out, const FilmRowParams& p, perlane::RowLanes& lanes) {
    filmRows(s, out, p, lanes);
}

void filmRowsBase(const Sampler& s, ImageView out, const FilmRowParams& p, perlane::RowLanes& lanes) {
    filmRows(s, out, p, lanes);
}
}  // namespace

void FilmShader::run(const Sampler& s, ImageView out) {
    const float ni = nIntensity.at(0);
    // The intensity is clamped to 0..1 with comparisons that also turn NaN into 0.
    const FilmRowParams p{uTime.at(0), sIntensity.at(0), sCount.at(0), ni > 0.0f ? (ni < 1.0f ? ni : 1.0f) : 0.0f,
                          grayscale.at(0) != 0.0f};
    if (perlane::wide()) filmRowsWide(s, out, p, _lanes);
    else filmRowsBase(s, out, p, _lanes);
}

}  // namespace shaders
