#pragma once
// The iso-function of a bitmap's alpha: threshold - alpha, interpolated between
// the four pixels around a point. Negative over opaque pixels, positive over
// transparent ones, zero on the outline. Points outside the bitmap extrapolate
// from the edge pixels.

#include "physics/AABB.h"
#include "physics/PixelView.h"

namespace physics {

class AlphaIso {
public:
    explicit AlphaIso(PixelView view, double alphaThreshold = 128);

    double iso(double x, double y) const;
    double operator()(double x, double y) const { return iso(x, y); }

    const PixelView& view() const { return _view; }
    double alphaThreshold = 128;
    // The area to trace: the whole bitmap unless the caller narrows it.
    AABB bounds;

private:
    PixelView _view;
};

}  // namespace physics
