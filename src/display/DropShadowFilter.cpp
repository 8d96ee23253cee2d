/*
 * Draws a drop or inner shadow into an image with premultiplied alpha. margins() tells how far the
 * shadow reaches past the object, and apply() then works within the image it is given: it builds a
 * shifted alpha plane, blurs it and blends it with each pixel. Both derive the offset, blur radius
 * and number of passes in the same way, so a change to one must be made in the other or shadows
 * get cut off.
 */
#include "display/DropShadowFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace display {

namespace {

// Radius of a box blur of `blur` pixels (the total width of the kernel).
int boxRadius(double blur) {
    if (!(blur > 1)) return 0;
    return std::min(64, static_cast<int>(blur / 2));
}

// One horizontal then vertical running-sum box blur of an alpha plane.
void boxBlur(std::vector<float>& a, int w, int h, int rx, int ry) {
    // Results go to this buffer first, because the running sum still needs the unblurred values
    // behind it. One buffer serves both passes, hence the longer side.
    std::vector<float> tmp(std::max(w, h));
    if (rx > 0) {
        float inv = 1.0f / float(2 * rx + 1);
        for (int y = 0; y < h; ++y) {
            float* row = &a[size_t(y) * w];
            // The sum starts as the window around pixel 0, then drops one value and takes in one
            // per step, so the cost does not depend on the radius. Pixels outside count as 0 but
            // the divisor stays the same: with radius 1, 0 0 1 0 0 becomes 0 1/3 1/3 1/3 0.
            float sum = 0;
            for (int x = -rx; x <= rx; ++x) sum += (x >= 0 && x < w) ? row[x] : 0;
            for (int x = 0; x < w; ++x) {
                tmp[x] = sum * inv;
                int out = x - rx, in = x + rx + 1;
                if (out >= 0) sum -= row[out];
                if (in < w) sum += row[in];
            }
            std::copy(tmp.begin(), tmp.begin() + w, row);
        }
    }
    if (ry > 0) {
        float inv = 1.0f / float(2 * ry + 1);
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int y = -ry; y <= ry; ++y) sum += (y >= 0 && y < h) ? a[size_t(y) * w + x] : 0;
            for (int y = 0; y < h; ++y) {
                tmp[y] = sum * inv;
                int out = y - ry, in = y + ry + 1;
                if (out >= 0) sum -= a[size_t(out) * w + x];
                if (in < h) sum += a[size_t(in) * w + x];
            }
            for (int y = 0; y < h; ++y) a[size_t(y) * w + x] = tmp[y];
        }
    }
}

}  // namespace

// The top byte of the colour is dropped; opacity comes from alpha and strength.
DropShadowFilter::DropShadowFilter(double distance, double angle, uint32_t color, double alpha, double blurX,
                                   double blurY, double strength, int quality, bool inner, bool knockout,
                                   bool hideObject)
    : distance(distance), angle(angle), color(color & 0xFFFFFF), alpha(alpha), blurX(blurX), blurY(blurY),
      strength(strength), quality(quality), inner(inner), knockout(knockout), hideObject(hideObject) {}

std::shared_ptr<BitmapFilter> DropShadowFilter::clone() const { return std::make_shared<DropShadowFilter>(*this); }

FilterMargins DropShadowFilter::margins() const {
    // An inner shadow stays within the object's alpha and needs no extra room.
    if (inner) return {};
    double rad = angle * M_PI / 180;
    double dx = std::isfinite(distance) ? distance * std::cos(rad) : 0;
    double dy = std::isfinite(distance) ? distance * std::sin(rad) : 0;
    int q = std::clamp(quality, 1, 15);
    // Each pass spreads the shadow by one radius. The added pixel leaves room for apply() rounding
    // the offset to whole pixels.
    int bx = boxRadius(blurX) * q + 1, by = boxRadius(blurY) * q + 1;
    auto clampM = [](double v) { return std::clamp(static_cast<int>(std::ceil(v)), 0, 256); };
    // The offset takes room from the side the shadow moves away from and adds it to the other.
    // With the default values dx is about 2.83 and bx is 3, so the horizontal margins are 1 and 6.
    return {clampM(bx - dx), clampM(by - dy), clampM(bx + dx), clampM(by + dy)};
}

void DropShadowFilter::apply(FilterImage& image) {
    int w = image.width, h = image.height;
    if (w <= 0 || h <= 0) return;
    double rad = angle * M_PI / 180;
    int dx = std::isfinite(distance) ? static_cast<int>(std::lround(distance * std::cos(rad))) : 0;
    int dy = std::isfinite(distance) ? static_cast<int>(std::lround(distance * std::sin(rad))) : 0;
    // At a shift of a full width or height the shadow has left the image, so larger offsets change
    // nothing.
    dx = std::clamp(dx, -w, w);
    dy = std::clamp(dy, -h, h);
    // The shadow's coverage: the object's alpha (inverted for an inner shadow), shifted.
    std::vector<float> a(size_t(w) * h, 0.0f);
    for (int y = 0; y < h; ++y) {
        int sy = y - dy;
        for (int x = 0; x < w; ++x) {
            int sx = x - dx;
            // Pixels shifted in from outside the image count as empty, which an inner shadow turns
            // into full coverage.
            float v = (sx >= 0 && sx < w && sy >= 0 && sy < h) ? float(image.at(sx, sy) >> 24) / 255.0f : 0.0f;
            a[size_t(y) * w + x] = inner ? 1.0f - v : v;
        }
    }
    int q = std::clamp(quality, 1, 15);
    // Repeating a box blur brings it close to a Gaussian one.
    for (int i = 0; i < q; ++i) boxBlur(a, w, h, boxRadius(blurX), boxRadius(blurY));
    double k = std::clamp(alpha, 0.0, 1.0) * std::max(0.0, strength);
    uint32_t cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t& px = image.at(x, y);
            double objA = double(px >> 24) / 255.0;
            // Strength may push the product past 1, which hardens the blurred edge: coverage 0.5
            // at strength 3 gives 1.5 and is cut to 1.
            double s = std::min(1.0, a[size_t(y) * w + x] * k);
            if (inner) s *= objA;  // only inside the object
            // Premultiplied shadow pixel.
            double sa = s;
            double sr = cr / 255.0 * sa, sg = cg / 255.0 * sa, sb = cb / 255.0 * sa;
            double orr = double((px >> 16) & 0xFF) / 255.0, og = double((px >> 8) & 0xFF) / 255.0,
                   ob = double(px & 0xFF) / 255.0;
            double ra, rr, rg, rb;
            bool showObject = !hideObject && !knockout;
            if (inner) {
                // Shadow over the object's colour, inside its alpha.
                ra = showObject ? objA : sa;
                rr = showObject ? sr + orr * (1 - sa) : sr;
                rg = showObject ? sg + og * (1 - sa) : sg;
                rb = showObject ? sb + ob * (1 - sa) : sb;
            } else if (showObject) {
                // The object lies over the shadow, which shows only through what the object leaves
                // open: 0.5 over 0.5 gives alpha 0.75, and an opaque pixel hides it.
                ra = objA + sa * (1 - objA);
                rr = orr + sr * (1 - objA);
                rg = og + sg * (1 - objA);
                rb = ob + sb * (1 - objA);
            } else {
                // Knockout cuts the object's shape out of the shadow, also when hideObject is set;
                // hideObject alone keeps the whole shadow.
                double keep = knockout ? (1 - objA) : 1.0;
                ra = sa * keep;
                rr = sr * keep;
                rg = sg * keep;
                rb = sb * keep;
            }
            auto to8 = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
            px = (to8(ra) << 24) | (to8(rr) << 16) | (to8(rg) << 8) | to8(rb);
        }
    }
}

// Covers each field that apply() reads. A new one must be added here, or filters that differ only
// in it would hash alike.
void DropShadowFilter::hashState(RenderHash& h) const {
    for (double v : {distance, angle, alpha, blurX, blurY, strength}) h.add(v);
    h.add(uint64_t(color));
    h.add(quality);
    h.add(inner);
    h.add(knockout);
    h.add(hideObject);
}

}  // namespace display
