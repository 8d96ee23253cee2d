#pragma once
// One shape of a body, in the body's own pixel frame. The shape keeps its
// geometry and settings itself; Box2D fixtures exist only while the body is in a
// space, and are rebuilt from the kept geometry whenever it changes, since Box2D
// cannot move or rescale a fixture.

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "physics/AABB.h"
#include "physics/InteractionFilter.h"
#include "physics/InteractionGroup.h"
#include "physics/Material.h"
#include "physics/Vec2.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace physics {

class Body;

enum class ShapeType { CIRCLE, POLYGON };

class Shape : public std::enable_shared_from_this<Shape> {
public:
    virtual ~Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    ShapeType type() const { return _type; }
    // The body the shape belongs to, or null.
    std::shared_ptr<Body> body() const { return _body.lock(); }

    const Material& material() const { return _material; }
    void setMaterial(const Material& material);
    bool sensorEnabled() const { return _sensor; }
    void setSensorEnabled(bool sensor);
    const InteractionFilter& filter() const { return _filter; }
    void setFilter(const InteractionFilter& filter);
    // Overrides the body's group for this shape.
    const std::shared_ptr<InteractionGroup>& group() const { return _group; }
    void setGroup(std::shared_ptr<InteractionGroup> group);

    // Area in px^2 and mass (density x area / 1000) of what Box2D is given.
    virtual double area() const = 0;
    double mass() const { return area() * _material.density * 1e-3; }
    // Mass, centre of mass and moment of inertia about the body origin (px units).
    virtual void massData(double& mass, Vec2& centre, double& inertia) const = 0;
    // Box around the shape with its body at the given pose.
    virtual AABB worldBounds(Vec2 position, double rotation) const = 0;
    // Whether the shape currently has a form Box2D can take.
    virtual bool valid() const = 0;

    // Geometry changes in the body frame: a move, a scale about the body origin
    // (factors must be finite and non-zero) and a turn about the body origin.
    virtual void translate(Vec2 delta) = 0;
    virtual bool scale(double fx, double fy) = 0;
    virtual void rotate(double angle) = 0;

    std::map<std::string, std::any> userData;

protected:
    explicit Shape(ShapeType type) : _type(type) {}
    friend class Body;
    friend class Space;

    // The Box2D shapes (in metres) this shape turns into.
    virtual std::vector<std::unique_ptr<b2Shape>> makeB2Shapes() const = 0;
    // The geometry changed: rebuild the fixtures if the body is in a space.
    void geometryChanged();

    void attach(b2Body* body);
    void detach();

    ShapeType _type;
    std::weak_ptr<Body> _body;
    std::vector<b2Fixture*> _fixtures;
    Material _material;
    bool _sensor = false;
    InteractionFilter _filter;
    std::shared_ptr<InteractionGroup> _group;
};

}  // namespace physics
