#pragma once
// The area a tutorial step points at, relative to the step's target object: a
// rectangle of w x h at (x, y), or, with h = 0, a circle of radius w centred on
// (x, y). The tutorial asks its hit shape whether a click counts; a plain shape
// accepts every point (a rectangle step takes any click), a Circle only points
// strictly inside it.

#include <cstdint>

namespace ui {

class PointerShape {
public:
    PointerShape(int32_t x, int32_t y, int32_t w, int32_t h = 0) : x(x), y(y), w(w), h(h) {}
    virtual ~PointerShape() = default;

    // True for every point.
    virtual bool contains(int32_t px, int32_t py) const;

    int32_t x, y, w, h;
};

}  // namespace ui
