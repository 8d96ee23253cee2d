#pragma once
// A closed polygon outline in pixels, with the operations that turn traced or
// hand-made outlines into pieces Box2D accepts: cleaning, simplification and
// decomposition into convex pieces of a bounded vertex count.

#include <optional>
#include <string>
#include <vector>

#include "physics/Vec2.h"

namespace physics {

class GeomPoly {
public:
    GeomPoly() = default;
    explicit GeomPoly(std::vector<Vec2> vertices) : _vertices(std::move(vertices)) {}

    const std::vector<Vec2>& vertices() const { return _vertices; }
    std::vector<Vec2>& vertices() { return _vertices; }
    size_t size() const { return _vertices.size(); }
    bool empty() const { return _vertices.empty(); }

    // Shoelace area: positive when the vertices turn counter-clockwise in a y-up
    // frame (clockwise on a y-down screen).
    double signedArea() const;
    double area() const;
    bool finite() const;
    // No two edges cross or touch, apart from neighbours sharing their vertex.
    bool isSimple() const;
    // Every turn goes the same way (collinear turns allowed).
    bool isConvex() const;
    bool contains(Vec2 p) const;

    // Drops repeated vertices (closer than weld) and straight-through vertices.
    GeomPoly cleaned(double weld = 1e-3) const;
    // Vertices in positive-area order.
    GeomPoly oriented(bool positive = true) const;

    // Closed-outline simplification: no vertex of the original lies farther than
    // tolerance from the result. Fails with a text when no simple result with at
    // least three vertices exists.
    std::optional<GeomPoly> simplify(double tolerance, std::string* error = nullptr) const;

    // Cuts a simple outline (and optional holes inside it) into convex pieces of
    // at most maxVertices vertices, triangulating, improving the triangles
    // towards Delaunay, then merging them while they stay convex. Pieces are
    // positive-area ordered and cleaned; slivers below minArea are dropped.
    // Fails with a text for outlines it cannot cut.
    static std::optional<std::vector<GeomPoly>> convexDecomposition(const GeomPoly& outer,
                                                                     const std::vector<GeomPoly>& holes,
                                                                     size_t maxVertices, double minArea,
                                                                     std::string* error = nullptr);

    // Outlines with more vertices than this are refused by the cutting and
    // simplicity checks, whose cost grows with the square of the count.
    static constexpr size_t MAX_VERTICES = 1024;

private:
    std::vector<Vec2> _vertices;
};

}  // namespace physics
