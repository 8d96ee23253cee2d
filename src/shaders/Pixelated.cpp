#include "shaders/Pixelated.h"

#include <cmath>

#include "shaders/Sampler.h"

namespace shaders {

Pixelated::Pixelated(std::optional<double> pixelization) {
    this->pixelization.value = {pixelization.value_or(2048)};
}

namespace {
// The cell corner along one axis. A pixelization of 0 makes one endless cell
// (its corner is 0); an endless pixelization makes cells of no size (no change).
float corner(float uv, float cell) {
    if (!std::isfinite(cell)) return 0.0f;
    if (cell == 0.0f) return uv;
    return cell * fastFloor(uv / cell);
}
}  // namespace

void Pixelated::run(const Sampler& s, ImageView out) {
    const float p = pixelization.at(0);
    const float dx = 15.0f * (1.0f / p);
    const float dy = 10.0f * (1.0f / p);
    // The read position depends on x alone and on y alone.
    _cols.resize(out.width);
    _rows.resize(out.height);
    for (int x = 0; x < out.width; ++x) _cols[x] = s.column(corner(s.u(x), dx));
    for (int y = 0; y < out.height; ++y) _rows[y] = s.row(corner(s.v(y), dy));
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* src = s.rowPtr(_rows[y]);
        uint32_t* dst = out.row(y);
        for (int x = 0; x < out.width; ++x) dst[x] = src[_cols[x]];
    }
}

}  // namespace shaders
