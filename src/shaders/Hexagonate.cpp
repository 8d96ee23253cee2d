#include "shaders/Hexagonate.h"

#include <cmath>

#include "shaders/Sampler.h"
#include "shaders/ViewContext.h"

namespace shaders {

Hexagonate::Hexagonate(std::optional<double> scale) {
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
    const float dz = (1.0f - tx - ty) - (1.0f - px - py);
    return dx * dx + dy * dy + dz * dz;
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
    const float inv = 1.0f / sc, backX = sc / tw, backY = sc / th;
    const float offU = cx / tw, offV = cy / th;
    for (int y = 0; y < out.height; ++y) {
        uint32_t* dst = out.row(y);
        const float v = s.v(y);
        const float ty = (v * th - cy) * inv / kRowStep;
        const float fy = fastFloor(ty), ey = fastCeil(ty);
        for (int x = 0; x < out.width; ++x) {
            const float u = s.u(x);
            const float tx = (u * tw - cx) * inv - ty * 0.5f;
            const float fx = fastFloor(tx), ex = fastCeil(tx);
            const bool low = tx + ty - fx - fy < 1.0f;
            const float ax = low ? fx : ex, ay = low ? fy : ey;
            const float la = dist3(tx, ty, ax, ay);
            const float lb = dist3(tx, ty, ex, fy);
            const float lc = dist3(tx, ty, fx, ey);
            // a when nearest, else b when nearer than c, else c; ties never pick a over b.
            const bool pickA = la < lb && la < lc;
            const bool pickB = !(la < lb) && lb < lc;
            float qx = pickA ? ax : (pickB ? ex : fx);
            float qy = pickA ? ay : (pickB ? fy : ey);
            qx = qx + qy * 0.5f;
            qy = qy * kRowStep;
            const float pu = qx * backX + offU;
            const float pv = qy * backY + offV;
            dst[x] = s.raw(finiteOr(pu, u), finiteOr(pv, v));
        }
    }
}

}  // namespace shaders
