/*
 * Displaces the picture in a ring that grows around a centre. The centre is converted from view
 * pixels to texture fractions when it is set, not on each draw. The kernel takes the radius as
 * time times speed and shifts the read position of pixels within 0.1 of it; the others read their
 * own texel.
 */
#include "shaders/Shockwave.h"

#include <cmath>

#include "shaders/Sampler.h"
#include "shaders/ViewContext.h"

namespace shaders {

Shockwave::Shockwave(std::optional<double> x, std::optional<double> y, std::optional<double> sx,
                     std::optional<double> sy, std::optional<double> speed) {
    uTime.value = {0};
    setCenter(x.value_or(0), y.value_or(0));
    this->sx.value = {sx.value_or(10)};
    this->sy.value = {sy.value_or(0.8)};
    this->speed.value = {speed.value_or(1)};
}

void Shockwave::setCenter(double x, double y) {
    const ViewContext::State view = ViewContext::current();
    // A view of no size would put the centre at infinity.
    const double w = view.viewWidth >= 1 ? view.viewWidth : 1;
    const double h = view.viewHeight >= 1 ? view.viewHeight : 1;
    // In a 960 x 640 view without scroll, (480, 160) becomes (0.5, 0.25).
    center.value = {(x + view.scrollX) / w, (y + view.scrollY) / h};
}

void Shockwave::run(const Sampler& s, ImageView out) {
    const float cx = center.at(0), cy = center.at(1);
    const float radius = uTime.at(0) * speed.at(0);
    const float ksx = sx.at(0), ksy = sy.at(0);
    for (int y = 0; y < out.height; ++y) {
        uint32_t* dst = out.row(y);
        const float v = s.v(y);
        const float dy = v - cy;
        for (int x = 0; x < out.width; ++x) {
            const float u = s.u(x);
            const float dx = u - cx;
            const float d = std::sqrt(dx * dx + dy * dy);
            float pu = u, pv = v;
            if (radius - 0.1f <= d && d <= radius + 0.1f && d > 0.0f) {
                // At the centre itself there is no direction to move in.
                const float diff = d - radius;
                // With sx 10 and sy 0.8 the shift fades out at the ring's edges, where 0.1 * 10 =
                // 1 gives w = 0. At diff 0.05, w is about 0.43 and the read moves about 0.021
                // outwards.
                const float w = 1.0f - std::pow(std::fabs(diff * ksx), ksy);
                const float m = diff * w / d;
                // A negative sy makes the power infinite at diff 0 and the product NaN; the pixel
                // then reads its own position.
                pu = finiteOr(u + dx * m, u);
                pv = finiteOr(v + dy * m, v);
            }
            dst[x] = s.raw(pu, pv);
        }
    }
}

}  // namespace shaders
