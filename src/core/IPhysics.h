#pragma once
// The body of one placed object, in pixels and whole degrees, as placed
// objects use it. The physics-simulation layer supplies the implementation.

#include <cstdint>
#include <vector>

#include "math/Vector2D.h"
#include "physics/CbType.h"

namespace core {

class IPhysics {
public:
    virtual ~IPhysics() = default;

    // The pending network correction.
    math::Vector2D networkError;
    bool compoundShape = false;
    bool destroyed = false;

    virtual int32_t get_rot() = 0;
    virtual void set_rot(int32_t degrees) = 0;
    virtual void moveTo(double x, double y, bool flag = false) = 0;
    virtual bool hasNetworkError() = 0;
    virtual void updateNetworkError() = 0;
    // Each coordinate follows the body only once it moved a whole pixel.
    virtual math::Vector2D get_pos() = 0;
    // The exact position.
    virtual math::Vector2D get_fastPos() = 0;
    virtual void scale(double sx, double sy) = 0;
    virtual void set_active(bool active) = 0;
    // Linear velocity in game units: one unit is FORCE_SCALE pixels per second.
    virtual double set_velocityX(double v) = 0;
    virtual double set_velocityY(double v) = 0;
    virtual void getLinearVelocity(math::Vector2D& out) = 0;
    virtual void addCbType(const physics::CbType& type) = 0;
    virtual void cleanup() = 0;
};

}  // namespace core
