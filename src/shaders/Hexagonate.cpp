/*
 * Replaces each pixel by the texel at the nearest point of a triangular lattice, which cuts the
 * picture into hexagons. run turns the parameters into constants for the draw; hexRows then takes
 * each row in two passes, computing read positions into the lane buffers and then gathering texels
 * from them. The lattice is skewed so that its points are whole number pairs, and the chosen point
 * is unskewed on the way back.
 */
#include "shaders/Hexagonate.h"

#include <cmath>

#include "shaders/Lanes.h"
#include "shaders/Sampler.h"
#include "shaders/ViewContext.h"

namespace shaders {

Hexagonate::Hexagonate(std::optional<double> scale) {
    // The view size is taken once, here; a later change of view does not reach texSize by itself.
    const ViewContext::State view = ViewContext::current();
    this->scale.value = {scale.value_or(5)};
    center.value = {0, 0};
    texSize.value = {view.viewWidth, view.viewHeight};
}

namespace {
constexpr float kRowStep = 0.866025404f;  // sqrt(3) / 2

// Squared: only the order of the distances matters.
float dist3(float tx, float ty, float px, float py) {
    const float dx = tx - px, dy = ty - py;
    // The third axis makes all six neighbours equally far: a step of (1, 0) gives 1 + 0 + 1 = 2,
    // and (1, -1) gives 1 + 1 + 0 = 2.
    const float dz = (1.0f - tx - ty) - (1.0f - px - py);
    return dx * dx + dy * dy + dz * dz;
}

// Constants of one draw: cx, cy and inv lead from view pixels to lattice units, the back and off
// values from there to texture coordinates.
struct HexParams {
    float tw, th, cx, cy, inv, backX, backY, offU, offV;
};

void hexRows(const Sampler& s, ImageView out, const HexParams& p,
                                           perlane::RowLanes& lanes) {
    const float tw = p.tw, th = p.th, cx = p.cx, cy = p.cy, inv = p.inv;
    const float backX = p.backX, backY = p.backY, offU = p.offU, offV = p.offV;
    const float* us = s.us();
    const float fw = s.widthF(), fh = s.heightF();
    const int w = out.width, iw = s.width(), ih = s.height();
    // Must come before data(), as growing may move the storage.
    lanes.resize(w);
    int32_t* cols = lanes.col.data();
    int32_t* rows = lanes.row.data();
    for (int y = 0; y < out.height; ++y) {
        uint32_t* dst = out.row(y);
        const float v = s.v(y);
        const float ty = (v * th - cy) * inv / kRowStep;
        const float fy = fastFloor(ty), ey = fastCeil(ty);
        for (int x = 0; x < w; ++x) {
            const float u = us[x];
            // Each lattice row is shifted by half a cell; qy * 0.5f below undoes this.
            const float tx = (u * tw - cx) * inv - ty * 0.5f;
            const float fx = perlane::floorLane(tx), ex = perlane::ceilLane(tx);
            // Tells which triangle of the lattice cell holds the point. Fractions 0.2 and 0.3 sum
            // to 0.5 and take corner (fx, fy); 0.8 and 0.6 sum to 1.4 and take (ex, ey). The other
            // two corners belong to both triangles.
            const bool low = tx + ty - fx - fy < 1.0f;
            const float ax = low ? fx : ex, ay = low ? fy : ey;
            const float la = dist3(tx, ty, ax, ay);
            const float lb = dist3(tx, ty, ex, fy);
            const float lc = dist3(tx, ty, fx, ey);
            // a when nearest, else b when nearer than c, else c; ties never pick a over b.
            const bool pickA = static_cast<int>(la < lb) & static_cast<int>(la < lc);
            const bool pickB = static_cast<int>(!(la < lb)) & static_cast<int>(lb < lc);
            float qx = pickA ? ax : (pickB ? ex : fx);
            float qy = pickA ? ay : (pickB ? fy : ey);
            qx = qx + qy * 0.5f;
            qy = qy * kRowStep;
            const float pu = qx * backX + offU;
            const float pv = qy * backY + offV;
            // A position that is not finite falls back to the pixel's own coordinate.
            cols[x] = perlane::indexLane(finiteOr(pu, u), fw, iw);
            rows[x] = perlane::indexLane(finiteOr(pv, v), fh, ih);
        }
        for (int x = 0; x < w; ++x) dst[x] = s.texel(cols[x], rows[x]);
    }
}
}  // namespace

void Hexagonate::run(const Sampler& s, ImageView out) {
    const float sc = scale.at(0);
    // A zero or endless size would divide by zero; a size of 0 pixels counts as 1.
    const float tw = texSize.at(0) != 0.0f ? texSize.at(0) : 1.0f;
    const float th = texSize.at(1) != 0.0f ? texSize.at(1) : 1.0f;
    const float cx = center.at(0), cy = center.at(1);
    // Hexagons of no size leave the picture as it is.
    if (sc == 0.0f || !std::isfinite(sc)) {
        for (int y = 0; y < out.height; ++y) {
            const uint32_t* src = s.frameRow(y);
            uint32_t* dst = out.row(y);
            for (int x = 0; x < out.width; ++x) dst[x] = src[x];
        }
        return;
    }
    // At scale 5 and a width of 1280, backX is 5 / 1280, so one lattice step moves the read by 5
    // view pixels.
    const float inv = 1.0f / sc, backX = sc / tw, backY = sc / th;
    const float offU = cx / tw, offV = cy / th;
    const HexParams p{tw, th, cx, cy, inv, backX, backY, offU, offV};
    // No wide copy: the compiler keeps the wide form of the floors branchy.
    hexRows(s, out, p, _lanes);
}

}  // namespace shaders
