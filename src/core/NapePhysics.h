#pragma once
// The body of a placed object over the rigid-body layer. Callers work in the
// game's units: whole degrees, and velocities and impulses scaled by
// FORCE_SCALE. A static body turns kinematic as soon as something moves,
// rescales or pushes it. The reported position follows the body only in whole
// pixel steps, so sub-pixel creeping does not show. On a networked peer the
// wrapper also carries the display correction of position jumps received from
// the host, and snaps drifting bodies back when the space falls asleep.

#include <cstdint>
#include <memory>
#include <optional>

#include "core/IPhysics.h"
#include "physics/Body.h"
#include "physics/BodyListener.h"

namespace physics {
class Space;
}

namespace core {

class NapePhysics : public IPhysics, public std::enable_shared_from_this<NapePhysics> {
public:
    static constexpr double FORCE_SCALE = 27.3;
    static constexpr double MOTOR_SCALE = 0.71842105263;
    static constexpr double NETWORK_ERROR_SCALE = 0.9;
    static constexpr double NETWORK_ERROR_EPSILON = 1.0;
    static constexpr double NETWORK_DESYNCH_EPSILON = 2.0;
    static constexpr int32_t NETWORK_ERROR_LIMIT = 10;
    static constexpr int32_t PHYS_SCALE = 30;

    // At (x, y) in pixels, without a body until the physics world gives it one.
    NapePhysics(int32_t x, int32_t y);
    ~NapePhysics() override;

    math::Vector2D _pos;
    math::Vector2D _origin;
    std::optional<math::Vector2D> lastNetPos;
    // Held by holdAt: a moving body made kinematic, dynamic again on release.
    bool held = false;
    int32_t _rot = 0;
    // Where reset puts the body, read as pixels. The constructor stores it in
    // units of PHYS_SCALE pixels; the particle emitter, reset's only caller,
    // always writes pixels into it first.
    std::optional<math::Vector2D> initialPosition;
    std::shared_ptr<physics::Body> body;
    double lastScaleX = 1;
    double lastScaleY = 1;
    std::shared_ptr<physics::BodyListener> sleepListener;

    void updateImageContainer(display::DisplayObject& container) override;
    int32_t get_rot() override;
    int32_t set_rot(int32_t degrees) override;
    void moveTo(double x, double y, bool zeroVelocity = false) override;
    void updateNetworkError() override;
    bool hasNetworkError() override { return networkError.x != 0 || networkError.y != 0; }
    void applyState(double x, double y, int32_t rot, double vx, double vy, double angularVelocity,
                    bool skipPosition) override;
    void holdAt(double x, double y) override;
    void release() override;
    bool isHeld() const override { return held; }
    math::Vector2D givingWay(double x, double y, const std::function<bool(const Entity&)>& yieldsTo) override;
    void registerCallbacks() override;
    void unregisterCallbacks() override;
    math::Vector2D get_pos() override;
    math::Vector2D get_fastPos() override;
    bool scale(double sx, double sy) override;
    bool get_sleeping() override;
    void applyForce(double fx, double fy) override;
    void applyImpulse(double ix, double iy) override;
    bool set_bullet(bool flag) override;
    void getLinearVelocity(math::Vector2D& out) override;
    double getAngularVelocity() override;
    void setAngularVelocity(double w) override;
    double set_velocityX(double v) override;
    double set_velocityY(double v) override;
    void reset() override;
    bool set_active(bool active) override;
    bool get_active() override;
    void cleanup() override;
    void addCbType(const physics::CbType& type) override;

    // The sleep handler: on a peer, a body that drifted more than
    // NETWORK_DESYNCH_EPSILON pixels from its last received position jumps back.
    void onSleep(const physics::BodyCallback& cb);

private:
    void promote();
    // The space the sleep listener was added to, so it is removed from that one.
    std::weak_ptr<physics::Space> _listenerSpace;
};

}  // namespace core
