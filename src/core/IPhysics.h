#pragma once
// The body of one placed object or particle, as the rest of the system sees
// it: positions in level pixels, rotation in whole degrees, velocities and
// impulses in game units.

#include <cstdint>
#include <functional>

#include "math/Vector2D.h"
#include "physics/CbType.h"

namespace display {
class DisplayObject;
}

namespace core {

class Entity;

class IPhysics {
public:
    virtual ~IPhysics() = default;

    // The display correction after a position jump received over the network.
    math::Vector2D networkError;
    // Rotation reads return the last rotation set instead of the body's angle.
    bool compoundShape = false;
    // The physics world has taken the body out of its space.
    bool destroyed = false;

    virtual void updateImageContainer(display::DisplayObject& container) = 0;
    virtual int32_t get_rot() = 0;
    virtual int32_t set_rot(int32_t degrees) = 0;
    virtual void moveTo(double x, double y, bool zeroVelocity = false) = 0;
    virtual void updateNetworkError() = 0;
    virtual bool hasNetworkError() = 0;
    virtual void applyState(double x, double y, int32_t rot, double vx, double vy, double angularVelocity,
                            bool skipPosition) = 0;
    // Holds the body still at (x, y), pushed by nothing, until released: a
    // copy whose owner names it at rest stands where the owner has it.
    virtual void holdAt(double x, double y) { moveTo(x, y, true); }
    virtual void release() {}
    virtual bool isHeld() const { return false; }
    // Where the body can stand at (x, y), or backed off upwards from there,
    // without pressing down into a body that `yieldsTo` names: (x, y) itself
    // when nothing is in the way.
    virtual math::Vector2D givingWay(double x, double y, const std::function<bool(const Entity&)>& /*yieldsTo*/) {
        return {x, y};
    }
    virtual void registerCallbacks() = 0;
    virtual void unregisterCallbacks() = 0;
    // Each coordinate follows the body only once it moved a whole pixel.
    virtual math::Vector2D get_pos() = 0;
    // The exact position.
    virtual math::Vector2D get_fastPos() = 0;
    // True when the shapes were rescaled.
    virtual bool scale(double sx, double sy) = 0;
    virtual bool get_sleeping() = 0;
    virtual void applyForce(double fx, double fy) = 0;
    virtual void applyImpulse(double ix, double iy) = 0;
    virtual bool set_bullet(bool flag) = 0;
    virtual void getLinearVelocity(math::Vector2D& out) = 0;
    virtual double getAngularVelocity() = 0;
    virtual void setAngularVelocity(double w) = 0;
    virtual double set_velocityX(double v) = 0;
    virtual double set_velocityY(double v) = 0;
    virtual void reset() = 0;
    virtual bool set_active(bool active) = 0;
    virtual bool get_active() = 0;
    virtual void cleanup() = 0;
    // Adds a collision callback type to the body (a type registered for the
    // object's id before its body existed).
    virtual void addCbType(const physics::CbType& type) = 0;
};

}  // namespace core
