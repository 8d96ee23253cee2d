#pragma once
// The physics world of one level: its rigid-body space, the bodies of its
// placed objects and particles, the merged static colliders of its tiles, ray
// casts for behaviours, the friction rule of "player" bodies and a debug
// overlay. It is a display sprite so that the level can show the overlay.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "display/Shape.h"
#include "display/Sprite.h"
#include "physics/Body.h"
#include "physics/CbType.h"
#include "physics/Material.h"
#include "physics/PreListener.h"
#include "physics/Ray.h"
#include "physics/ShapeDebug.h"
#include "physics/Space.h"
#include "sim/ISim.h"

namespace sim {

class NapeSim : public display::Sprite, public ISim {
public:
    // Pixels per second squared per unit of the game's gravity setting.
    static constexpr int32_t GRAVITY_FACTOR = 30;
    // Elasticity = bounce x BOUNCE_FACTOR.
    static constexpr double BOUNCE_FACTOR = 2.05;
    // The game's drag setting is this many times the engine's.
    static constexpr double DRAG_FACTOR = 10;
    // The engine drag (linear and angular) every new space gets.
    static double _drag;
    // The game's drag setting, 0 to 600.
    static double get_drag() { return _drag * DRAG_FACTOR; }
    // Clamps to 0..600 (below 0 or not a number: 0); a change also reaches the
    // current level's space. Returns the clamped value.
    static double set_drag(double value);
    // Most bodies one level's world takes (placed objects, spawned ones and
    // particles together); past it an object is shown without a body and one
    // log line per level says so.
    static constexpr size_t MAX_BODIES = 5000;
    // Carried by every colliding body of every level.
    static const physics::CbType collisionAny;

    // Makes every level built from now on get a physics world of this kind;
    // the program calls it once at start-up.
    static void install();

    // Reads the game's gravity once, here: later settings reach later levels.
    NapeSim();
    ~NapeSim() override;

    std::shared_ptr<physics::Space> space;
    physics::ShapeDebug debug;
    // Where the debug overlay is drawn; the sprite's only child.
    std::shared_ptr<display::Shape> debugDisplay;
    // No friction, no bounce: the head and middle of capsule bodies.
    physics::Material emptySLickMat{0, 0, 0, 0.2, 0};
    // Made with the first "player" body of this world.
    std::optional<physics::CbType> capsuleFrictionType;
    physics::Ray ray;
    std::vector<physics::RayResult> rayResultList;

    void addParticle(const std::shared_ptr<core::Particle>& particle, bool collides = true,
                     bool solid = true) override;
    void addBody(const std::shared_ptr<core::Entity>& entity, bool collides = true, bool solid = true) override;
    std::shared_ptr<core::Entity> raycast2(const math::Vector2D& origin, const math::Vector2D& direction,
                                           double maxDistance, int32_t targetClassId, int32_t ignoreEntityId,
                                           bool stopAtFirst) override;
    void cleanup() override;
    void destroyPhysics(const std::shared_ptr<core::IPhysics>& physics) override;
    void update() override;
    void render() override;

    // Takes dynamic friction away from wall contacts and from head contacts of
    // "player" bodies; every contact still takes place.
    static physics::PreFlag capsuleFrictionHandler(physics::PreCallback& cb);

    // The placed object a body stands for, or null (none stored, or it is gone).
    static std::shared_ptr<core::Entity> entityOf(const physics::Body& body);
    static void setEntity(physics::Body& body, const std::shared_ptr<core::Entity>& entity);

    std::string className() const override { return "NapeSim"; }

private:
    std::shared_ptr<physics::PreListener> _capsuleListener;
    bool _bodyLimitLogged = false;
};

}  // namespace sim
