/*
 * Wraps a bitmap's pixels without copying; the disposed test comes first, before size or pixels
 * are read.
 */
#include "physics/display/BitmapPixels.h"

namespace physics {

PixelView BitmapPixels::view(const display::BitmapData& bitmap) {
    if (bitmap.isDisposed() || bitmap.get_width() <= 0 || bitmap.get_height() <= 0) return PixelView();
    return PixelView(bitmap.get_width(), bitmap.get_height(), bitmap.pixels());
}

}  // namespace physics
