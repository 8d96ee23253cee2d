#pragma once
// A circular hit area of a tutorial step: centre (x, y), radius w, h = 0.
// contains() logs every test ("contains:" ...) and is true only strictly inside.

#include <cstdint>

#include "ui/PointerShape.h"

namespace ui {

class Circle : public PointerShape {
public:
    Circle(int32_t x, int32_t y, int32_t radius) : PointerShape(x, y, radius, 0) {}

    // A point on the rim is outside; a circle of radius 0 holds no point.
    bool contains(int32_t px, int32_t py) const override;
};

}  // namespace ui
