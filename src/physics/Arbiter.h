#pragma once
// One touching shape pair of an interaction, as its listeners see it.

#include <memory>

#include "physics/Vec2.h"

namespace physics {

class Shape;

struct Arbiter {
    bool isSensor = false;
    // Unit contact normal pointing from the first body's shape to the second's
    // (zero for sensor pairs).
    Vec2 normal;
    std::shared_ptr<Shape> shape1;
    std::shared_ptr<Shape> shape2;

    bool isCollisionArbiter() const { return !isSensor; }
    bool isSensorArbiter() const { return isSensor; }
};

}  // namespace physics
