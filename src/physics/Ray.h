#pragma once
// A ray cast from origin along direction (any length but zero), up to maxDistance pixels.

#include <cmath>
#include <memory>

#include "physics/Vec2.h"

namespace physics {

class Shape;

struct Ray {
    Vec2 origin;
    Vec2 direction;
    double maxDistance = INFINITY;
};

struct RayResult {
    std::shared_ptr<Shape> shape;
    double distance = 0;
    Vec2 normal;
};

}  // namespace physics
