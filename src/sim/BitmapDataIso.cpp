/*
 * Sets up an iso-function over a bitmap's pixels, with an empty view standing in for a null
 * bitmap.
 */
#include "sim/BitmapDataIso.h"

#include "display/BitmapData.h"
#include "physics/display/BitmapPixels.h"

namespace sim {

// The base is initialised before the member, so bmp is still intact when its pixels are viewed.
BitmapDataIso::BitmapDataIso(std::shared_ptr<display::BitmapData> bmp, double threshold)
    : physics::AlphaIso(bmp ? physics::BitmapPixels::view(*bmp) : physics::PixelView{}, threshold),
      bitmap(std::move(bmp)) {}

}  // namespace sim
