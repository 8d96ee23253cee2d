#pragma once
// A rigid body that exists apart from any space. It keeps its own pose,
// velocities, flags, shapes and callback types; while it is in a space a Box2D
// body stands for it, created when it joins and destroyed (its state copied back)
// when it leaves, so a body can move between spaces and outlive them.
//
// Changes that Box2D refuses during a step (type, pose, shapes, joining or
// leaving) are held back and applied right after the step when made from inside
// one; values that are not finite numbers are refused with a log line.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "physics/AABB.h"
#include "physics/CbType.h"
#include "physics/InteractionGroup.h"
#include "physics/Material.h"
#include "physics/Shape.h"
#include "physics/Vec2.h"

#include <box2d/b2_math.h>

class b2Body;

namespace physics {

class Space;

enum class BodyType { STATIC, DYNAMIC, KINEMATIC };

class Body : public std::enable_shared_from_this<Body> {
public:
    static std::shared_ptr<Body> create(BodyType type = BodyType::DYNAMIC, Vec2 position = {});
    ~Body();
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    // Creation order; never reused. Query results are sorted by it.
    uint64_t serial() const { return _serial; }

    BodyType get_type() const { return _type; }
    void set_type(BodyType type);

    Vec2 get_position() const;
    void set_position(Vec2 position);
    // Radians, unbounded.
    double get_rotation() const;
    void set_rotation(double radians);
    // Pixels per second, of the centre of mass.
    Vec2 get_velocity() const;
    void set_velocity(Vec2 velocity);
    // Radians per second.
    double get_angularVel() const;
    void set_angularVel(double w);

    bool get_allowRotation() const { return _allowRotation; }
    void set_allowRotation(bool allow);
    // 1 = normal gravity, 0 = gravity does not act on the body.
    double get_gravityScale() const { return _gravityScale; }
    void set_gravityScale(double scale);
    bool get_isBullet() const { return _bullet; }
    void set_isBullet(bool bullet);
    bool get_isSleeping() const;

    // Where the body can stand at `to`, or as near it as it can, pressing no
    // deeper than a resting contact into a body below it that `yieldsTo`
    // names: backed off upwards along the contacts' normals. Only the bodies
    // near enough to touch it now are asked: a move of a few pixels.
    Vec2 clearOf(Vec2 to, const std::function<bool(const Body&)>& yieldsTo) const;

    // Sum of the shapes' masses (density x area / 1000); 0 without shapes.
    double get_mass() const;
    // Impulse in mass x px/s at the centre of mass; wakes the body. Only dynamic
    // bodies respond.
    void applyImpulse(Vec2 impulse);
    void applyAngularImpulse(double impulse);
    // Force in mass x px/s^2 at the centre of mass, acting through the next step.
    void applyForce(Vec2 force);

    const std::vector<std::shared_ptr<Shape>>& shapes() const { return _shapes; }
    // A shape belongs to one body; adding it here takes it from its previous body.
    void addShape(const std::shared_ptr<Shape>& shape);
    bool removeShape(const std::shared_ptr<Shape>& shape);
    // Box around every shape at the body's pose (an empty box at the position
    // when there is none).
    AABB bounds() const;
    void translateShapes(Vec2 delta);
    // Relative scale of every shape about the body origin.
    void scaleShapes(double fx, double fy);
    void rotateShapes(double angle);
    void setShapeMaterials(const Material& material);

    const std::vector<CbType>& cbTypes() const { return _cbTypes; }
    void addCbType(CbType type);
    void removeCbType(CbType type);
    bool hasCbType(CbType type) const;

    const std::shared_ptr<InteractionGroup>& group() const { return _group; }
    void setGroup(std::shared_ptr<InteractionGroup> group);

    std::shared_ptr<Space> get_space() const { return _space.lock(); }
    // Joins the space (leaving any other first); null leaves.
    void set_space(const std::shared_ptr<Space>& space);

    std::map<std::string, std::any> userData;

private:
    Body(BodyType type, Vec2 position);
    friend class Space;
    friend class Shape;

    // The space whose step is running, when changes must wait for it.
    Space* lockedSpace() const;
    void pullState();
    void createB2(Space& space);
    void destroyB2();
    void refreshShape(Shape& shape);
    void refreshMaterial(Shape& shape);
    void refilter();
    void applyDrag();
    // Continuous collision only while the body moves far enough in a slice of
    // `h` seconds to pass through a dynamic body whose thinnest half-width is
    // `other`; a bullet at rest among others would otherwise make every slice
    // search times of impact across the pile.
    void gateBullet(float h, float other);
    // How far the body moves in a slice of `h` seconds: its speed plus its
    // turning times its reach, in metres.
    float travel(float h) const;

    // Re-reads the extents below from the Box2D fixtures.
    void measureExtent();
    // Hands the shapes' mass, centre and inertia to the Box2D body and
    // measures its extent about that centre.
    void applyMass();
    void applyMassData();

    uint64_t _serial;
    BodyType _type;
    Vec2 _position;
    double _rotation = 0;
    Vec2 _velocity;
    double _angularVel = 0;
    bool _allowRotation = true;
    double _gravityScale = 1;
    bool _bullet = false;
    bool _b2Bullet = false;  // what Box2D was last told
    bool _awake = true;
    std::vector<std::shared_ptr<Shape>> _shapes;
    std::vector<CbType> _cbTypes;
    std::shared_ptr<InteractionGroup> _group;

    std::weak_ptr<Space> _space;
    Space* _spaceRaw = nullptr;
    b2Body* _b2 = nullptr;
    // What Box2D was last given, to tell whether it has moved the body since.
    b2Vec2 _b2Position{0.0f, 0.0f};
    float _b2Angle = 0;
    // The thinnest half-width of any shape and the farthest reach from the
    // centre of mass, in metres, as the Box2D fixtures stand.
    float _thin = 0;
    float _reach = 0;
    bool _wasAwake = true;  // for sleep and wake events
    // Space changes queued behind a running step, and the space holding them.
    std::weak_ptr<Space> _pendingIn;
    int _pendingChanges = 0;
};

}  // namespace physics
