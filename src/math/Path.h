#pragma once
// A smooth curve as a chain of quadratic Bezier spans, turned into points along
// the curve and into copies offset to either side (the band a behaviour link
// is drawn and hit-tested with). Nodes hold shared vectors: callers move a node
// by writing to them, and a sampled list ends with the last node's own position.

#include <memory>
#include <vector>

#include "math/Vector2D.h"

namespace math {

class Path {
public:
    using Point = std::shared_ptr<Vector2D>;
    using Points = std::vector<Point>;

    struct Node {
        // The point the curve passes through.
        Point position;
        // The control point of the span from this node to the next.
        Point control;
    };
    using Nodes = std::vector<Node>;

    // n nodes, each with a new position and control at (0, 0).
    explicit Path(int n);

    Nodes nodes;

    // Points along the curve, `segments` samples per span (t advancing by
    // repeated addition of 1/segments), then the last node's position itself.
    // Refuses (logs, empty list) no nodes or fewer than one segment.
    Points segmentCurve(int segments, const Nodes& nodes) const;
    Points segmentCurve(const Nodes& nodes) const { return segmentCurve(10, nodes); }

    // A new vector b - a.
    static Vector2D vectTo(const Vector2D& a, const Vector2D& b);
    // Turns v to its perpendicular (v.y, -v.x).
    static void flip(Vector2D& v);

    // Writes into out[i] the point p[i] moved by w along the normal of the
    // direction of travel. out grows as needed; entries past the last index
    // written are left alone.
    static void extrudeVectPath(const Points& points, double w, Points& out);

    // New nodes offset by w from this path's nodes; the path is unchanged.
    Nodes extrude(double w) const;

    // (1-t)^2 start + 2(1-t)t control + t^2 end. The control point comes last.
    static Vector2D quadraticBezier(const Vector2D& start, const Vector2D& end, const Vector2D& control,
                                    double t);
};

}  // namespace math
