#pragma once
// The pixels of a display bitmap as a view for tracing. The view points into
// the bitmap: keep the bitmap alive and unchanged while the view is in use.

#include "display/BitmapData.h"
#include "physics/PixelView.h"

namespace physics {

class BitmapPixels {
public:
    // An empty view for a disposed or empty bitmap.
    static PixelView view(const display::BitmapData& bitmap);
};

}  // namespace physics
