#pragma once
// A polygon shape. Any simple outline is accepted: it is cut into convex pieces
// of at most Box2D's eight vertices, one fixture each. Outlines that are not
// simple, have no area or hold values that are not numbers are refused.

#include "physics/GeomPoly.h"
#include "physics/Shape.h"

namespace physics {

class Polygon : public Shape {
public:
    // Null, with a log line, for a degenerate outline.
    static std::shared_ptr<Polygon> create(const std::vector<Vec2>& vertices, const Material& material = {},
                                           const InteractionFilter& filter = {});
    // The four corners of the rectangle (x, y, w, h), clockwise on screen.
    static std::vector<Vec2> rect(double x, double y, double width, double height);
    // A box of the given size centred on the body origin.
    static std::vector<Vec2> box(double width, double height);

    const std::vector<Vec2>& localVerts() const { return _outline.vertices(); }
    // The convex pieces Box2D is given (empty when the outline degenerated).
    const std::vector<GeomPoly>& pieces() const { return _pieces; }

    double area() const override;
    void massData(double& mass, Vec2& centre, double& inertia) const override;
    AABB worldBounds(Vec2 position, double rotation) const override;
    bool valid() const override { return !_pieces.empty(); }
    void translate(Vec2 delta) override;
    bool scale(double fx, double fy) override;
    void rotate(double angle) override;

    // Smallest piece area kept, in px^2.
    static constexpr double MIN_PIECE_AREA = 0.01;

private:
    Polygon() : Shape(ShapeType::POLYGON) {}
    std::vector<std::unique_ptr<b2Shape>> makeB2Shapes() const override;
    // Recuts the outline; returns the failure text or empty.
    std::string recut();

    GeomPoly _outline;
    std::vector<GeomPoly> _pieces;
};

}  // namespace physics
