/*
 * Creates and destroys the cache, and clear() releases just its raster.
 */
#include "display/VectorCache.h"

#include "display/Surface.h"

namespace display {

VectorCache::VectorCache() = default;
VectorCache::~VectorCache() = default;

void VectorCache::clear() { _surface.reset(); }

}  // namespace display
