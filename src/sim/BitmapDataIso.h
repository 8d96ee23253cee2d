#pragma once
// The iso-function of a bitmap's alpha for outline tracing: threshold minus
// alpha, interpolated between the four pixels around a point. Negative over
// opaque pixels, positive over transparent ones, zero on the outline.

#include <memory>

#include "physics/AABB.h"
#include "physics/PixelView.h"

namespace display {
class BitmapData;
}

namespace sim {

class BitmapDataIso {
public:
    explicit BitmapDataIso(std::shared_ptr<display::BitmapData> bitmap, double alphaThreshold = 128);

    // Kept alive while the tracer reads it.
    std::shared_ptr<display::BitmapData> bitmap;
    double alphaThreshold = 128;
    // The area to trace; the whole bitmap unless the caller narrows it.
    physics::AABB bounds;

    double iso(double x, double y) const;

private:
    physics::PixelView _view;
};

}  // namespace sim
