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

float dist3(float tx, float ty, float px, float py) {
    const float dx = tx - px, dy = ty - py;
    const float dz = (1.0f - tx - ty) - (1.0f - px - py);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
}  // namespace

void Hexagonate::run(const Sampler& s, ImageView out) {
    const float sc = scale.at(0);
    // A zero or endless size would divide by zero; a size of 0 pixels counts as 1.
    const float tw = texSize.at(0) != 0.0f ? texSize.at(0) : 1.0f;
    const float th = texSize.at(1) != 0.0f ? texSize.at(1) : 1.0f;
    const float cx = center.at(0), cy = center.at(1);
    // Hexagons of no size leave the picture as it is.
    const bool identity = sc == 0.0f || !std::isfinite(sc);
    for (int y = 0; y < out.height; ++y) {
        uint32_t* dst = out.row(y);
        const float v = s.v(y);
        if (identity) {
            const uint32_t* src = s.frameRow(y);
            for (int x = 0; x < out.width; ++x) dst[x] = src[x];
            continue;
        }
        for (int x = 0; x < out.width; ++x) {
            const float u = s.u(x);
            float tx = (u * tw - cx) / sc;
            float ty = (v * th - cy) / sc;
            ty = ty / kRowStep;
            tx = tx - ty * 0.5f;
            const float fx = std::floor(tx), fy = std::floor(ty);
            const float ex = std::ceil(tx), ey = std::ceil(ty);
            float ax, ay;
            if (tx + ty - fx - fy < 1.0f) {
                ax = fx;
                ay = fy;
            } else {
                ax = ex;
                ay = ey;
            }
            const float la = dist3(tx, ty, ax, ay);
            const float lb = dist3(tx, ty, ex, fy);
            const float lc = dist3(tx, ty, fx, ey);
            float qx, qy;
            if (la < lb) {
                if (la < lc) {
                    qx = ax;
                    qy = ay;
                } else {
                    qx = fx;
                    qy = ey;
                }
            } else if (lb < lc) {
                qx = ex;
                qy = fy;
            } else {
                qx = fx;
                qy = ey;
            }
            qx = qx + qy * 0.5f;
            qy = qy * kRowStep;
            const float pu = qx * sc / tw + cx / tw;
            const float pv = qy * sc / th + cy / th;
            dst[x] = s.raw(finiteOr(pu, u), finiteOr(pv, v));
        }
    }
}

}  // namespace shaders
