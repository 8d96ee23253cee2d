#pragma once
// Where debug outlines are drawn: a small vector-drawing surface in pixels. A
// display layer's Graphics fits behind it with a thin adapter.

#include <cstdint>

namespace physics {

class DebugCanvas {
public:
    virtual ~DebugCanvas() = default;
    virtual void clear() = 0;
    // Colour is 0xRRGGBB; alpha 0..1.
    virtual void lineStyle(double thickness, uint32_t colour, double alpha) = 0;
    virtual void moveTo(double x, double y) = 0;
    virtual void lineTo(double x, double y) = 0;
    virtual void drawCircle(double x, double y, double radius) = 0;
};

}  // namespace physics
