#pragma once
// The alpha iso-function of a sprite's bitmap for outline tracing; it holds
// the bitmap so its pixels stay alive while the tracer reads them.

#include <memory>

#include "physics/AlphaIso.h"

namespace display {
class BitmapData;
}

namespace sim {

class BitmapDataIso : public physics::AlphaIso {
public:
    explicit BitmapDataIso(std::shared_ptr<display::BitmapData> bitmap, double alphaThreshold = 128);

    std::shared_ptr<display::BitmapData> bitmap;
};

}  // namespace sim
