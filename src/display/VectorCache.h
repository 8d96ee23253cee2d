#pragma once
// The cached device-space raster of one VectorPainter, owned by the object that
// paints (so it dies with it). Only the compositor reads or fills it.

#include <cstdint>
#include <memory>

#include "display/Matrix.h"

namespace display {

class Surface;

class VectorCache {
public:
    VectorCache();
    VectorCache(const VectorCache&) = delete;
    VectorCache& operator=(const VectorCache&) = delete;
    ~VectorCache();

    // Drops the raster (next draw re-rasterises).
    void clear();

private:
    friend class Renderer;
    std::shared_ptr<Surface> _surface;  // premultiplied, device pixels
    int _originX = 0, _originY = 0;     // raster top-left relative to floor(matrix translation)
    uint64_t _version = 0;
    Matrix _matrix;                     // device matrix with the integer part of the translation removed
    bool _antialias = true;
    bool _partial = false;              // clipped to the view: valid only at the same position
    double _tx = 0, _ty = 0;
};

}  // namespace display
