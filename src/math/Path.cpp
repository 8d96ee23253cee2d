/*
 * Samples chains of quadratic spans into points, and builds offset copies of either a point list
 * or the path's own nodes. Both kinds of offset go through normalOf(), whose unit length makes w a
 * distance in the units of the points; a negative w goes to the other side. segmentCurve() works
 * on the node list it is given, so the result of extrude() can be sampled directly.
 */
#include "math/Path.h"

#include "util/Log.h"

namespace math {
namespace {

// A node whose vector a caller dropped reads as the origin rather than crashing.
const Vector2D& at(const Path::Point& p) { return p ? *p : Vector2D::ORIGIN; }

// The unit direction turned to (d.y, -d.x); a zero direction stays zero.
Vector2D normalOf(Vector2D d) {
    d.normalize();
    Path::flip(d);
    return d;
}

}  // namespace

Path::Path(int n) {
    for (int i = 0; i < n; ++i)
        nodes.push_back(Node{std::make_shared<Vector2D>(), std::make_shared<Vector2D>()});
}

Path::Points Path::segmentCurve(int segments, const Nodes& list) const {
    Points result;
    if (list.empty() || segments < 1) {
        LOG("ERROR - cannot segment a curve of ", list.size(), " nodes in ", segments, " segments");
        return result;
    }
    double step = 1.0 / segments;
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        const Vector2D& p0 = at(list[i].position);
        const Vector2D& p1 = at(list[i + 1].position);
        const Vector2D& c0 = at(list[i].control);
        double t = 0;
        // The span's end is left to the next span's t = 0 or to the final push. With 4 segments t
        // takes 0, 0.25, 0.5 and 0.75; with 10 the rounded sum stops just short of 1, which adds
        // an eleventh sample beside the end.
        do {
            result.push_back(std::make_shared<Vector2D>(quadraticBezier(p0, p1, c0, t)));
            t = t + step;
        } while (t < 1);
    }
    const Point& last = list.back().position;
    // A dropped position is replaced by a new origin point, so the list holds no null.
    result.push_back(last ? last : std::make_shared<Vector2D>());
    return result;
}

Vector2D Path::vectTo(const Vector2D& a, const Vector2D& b) { return Vector2D{b.x - a.x, b.y - a.y}; }

void Path::flip(Vector2D& v) {
    double ox = v.x;
    v.x = v.y;
    v.y = -ox;
}

void Path::extrudeVectPath(const Points& points, double w, Points& out) {
    const size_t m = points.size();
    if (m == 0) return;
    if (m < 3) LOG("ERROR - extruding a path of ", m, " points");
    if (out.size() < m) out.resize(m);
    for (size_t i = 0; i < m; ++i) {
        const Vector2D& p = at(points[i]);
        // First half looks ahead, second half looks back with the width turned
        // round, so every point lands on the same side of the direction of travel.
        bool ahead = static_cast<double>(i) <= static_cast<double>(m) * 0.5;
        if (ahead && i + 1 >= m) ahead = false;  // short lists: no point ahead
        if (!ahead && i == 0) {
            out[i] = std::make_shared<Vector2D>(p);  // a lone point has no direction
            continue;
        }
        // With 5 points, indexes 0 to 2 look ahead and 3 and 4 look back.
        const Vector2D& neighbour = at(points[ahead ? i + 1 : i - 1]);
        double signedWidth = ahead ? w : -w;
        // Travel along +x has the normal (0, -1), so a width of 2 moves (0, 0) to (0, -2).
        Vector2D n = normalOf(vectTo(p, neighbour));
        out[i] = std::make_shared<Vector2D>(Vector2D{p.x + signedWidth * n.x, p.y + signedWidth * n.y});
    }
}

Path::Nodes Path::extrude(double w) const {
    Nodes result;
    const size_t n = nodes.size();
    if (n < 2) LOG("ERROR - extruding a path of ", n, " nodes");
    for (size_t i = 0; i < n; ++i) {
        const Vector2D& p = at(nodes[i].position);
        const Vector2D& c = at(nodes[i].control);
        Vector2D a;
        Vector2D b;
        if (i == 0) {
            // A single node keeps a and b at zero; their normals are zero too, and the copy is not
            // displaced.
            if (n > 1) {
                a = vectTo(p, c);
                b = vectTo(p, at(nodes[1].position));
            }
        } else if (i < n - 1) {
            // The two tangents add up to c minus the previous control, so the node moves square to
            // the line joining the controls on either side of it.
            a = vectTo(p, c).add(vectTo(at(nodes[i - 1].control), p));
            // The control moves square to the chord of its own span, not to the tangent at the
            // node.
            b = vectTo(p, at(nodes[i + 1].position));
        } else {
            // No span follows the last node, so both directions come from the one before;
            // segmentCurve() does not read this node's control.
            a = vectTo(at(nodes[i - 1].control), p);
            b = vectTo(at(nodes[i - 1].position), p);
        }
        Vector2D na = normalOf(a);
        Vector2D nb = normalOf(b);
        auto position = std::make_shared<Vector2D>(Vector2D{na.x * w + p.x, na.y * w + p.y});
        auto control = std::make_shared<Vector2D>(Vector2D{nb.x * w + c.x, nb.y * w + c.y});
        result.push_back(Node{std::move(position), std::move(control)});
    }
    return result;
}

Vector2D Path::quadraticBezier(const Vector2D& start, const Vector2D& end, const Vector2D& control, double t) {
    double h = 1 - t;
    // This is 2t(1-t): at t = 0.5 the weights of start, control and end are 0.25, 0.5 and 0.25.
    double g = (2 - (t + t)) * t;
    double k = t * t;
    return Vector2D{(start.x * h * h + control.x * g) + end.x * k, (start.y * h * h + control.y * g) + end.y * k};
}

}  // namespace math
