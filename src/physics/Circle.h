#pragma once
// A circle shape, centred at localCOM in the body frame.

#include "physics/Shape.h"

namespace physics {

class Circle : public Shape {
public:
    // Null, with a log line, for a radius that is not a positive finite number.
    static std::shared_ptr<Circle> create(double radius, Vec2 localCOM = {}, const Material& material = {},
                                          const InteractionFilter& filter = {});

    double radius() const { return _radius; }
    void setRadius(double radius);
    Vec2 localCOM() const { return _centre; }
    void setLocalCOM(Vec2 centre);

    double area() const override;
    void massData(double& mass, Vec2& centre, double& inertia) const override;
    AABB worldBounds(Vec2 position, double rotation) const override;
    bool valid() const override { return true; }
    void translate(Vec2 delta) override;
    // A circle stays round: an uneven scale grows the radius by the larger factor.
    bool scale(double fx, double fy) override;
    void rotate(double angle) override;

    // The centre in world pixels for a body pose.
    Vec2 worldCentre(Vec2 position, double rotation) const;

private:
    Circle() : Shape(ShapeType::CIRCLE) {}
    std::vector<std::unique_ptr<b2Shape>> makeB2Shapes() const override;

    double _radius = 1;
    Vec2 _centre;
};

}  // namespace physics
