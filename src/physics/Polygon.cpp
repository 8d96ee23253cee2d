/*
 * Turns an outline in pixels into convex pieces and derives the rest from these two: mass and
 * Box2D shapes from the pieces, bounds from the outline. Creation and every later edit go through
 * validOutline. An edit changes the outline in place, calls recut, and puts the old vertices back
 * if that refuses. Outline and pieces are replaced together, and only then are the fixtures told
 * to rebuild.
 */
#include "physics/Polygon.h"

#include <box2d/box2d.h>

#include <cmath>

#include "physics/Units.h"
#include "util/Log.h"

namespace physics {

namespace {

// Box2D computes a piece's area in floats relative to its first vertex and
// asserts that it is positive; pieces far from the body origin lose precision,
// so the check is made the same way before Box2D sees the piece.
bool floatAreaOk(const GeomPoly& piece) {
    const auto& v = piece.vertices();
    b2Vec2 s = units::toMetres(v[0]);
    float area = 0;
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        b2Vec2 e1 = units::toMetres(v[i]) - s, e2 = units::toMetres(v[i + 1]) - s;
        area += 0.5f * b2Cross(e1, e2);
    }
    // The sum is signed, so a piece wound the other way fails just as a sliver does. The bound is
    // about 1.9e-6 square metres.
    return area > 16 * b2_epsilon;
}

// Returns the reason for a refusal, or an empty text on success. outline is overwritten before the
// later checks run, so callers pass locals and move them into the polygon only on success.
std::string validOutline(const std::vector<Vec2>& vertices, GeomPoly& outline, std::vector<GeomPoly>& pieces) {
    if (vertices.size() > GeomPoly::MAX_VERTICES) return "too many vertices";
    for (const Vec2& p : vertices)
        if (!units::withinCoordinates(p)) return "vertex is not a number or too far out";
    outline = GeomPoly(vertices).cleaned();
    if (outline.size() < 3) return "fewer than three distinct vertices";
    if (outline.area() < Polygon::MIN_PIECE_AREA) return "no area";
    if (!outline.isSimple()) return "outline crosses itself";
    std::string error;
    auto cut = GeomPoly::convexDecomposition(outline, {}, b2_maxPolygonVertices, Polygon::MIN_PIECE_AREA, &error);
    if (!cut) return error;
    pieces.clear();
    // A piece too thin in floats is dropped by itself; the polygon is refused only when none
    // remain. Area and mass are summed over the kept pieces, so they can come out slightly below
    // the outline's.
    for (auto& p : *cut)
        if (floatAreaOk(p)) pieces.push_back(std::move(p));
    if (pieces.empty()) return "no area";
    return {};
}

}  // namespace

std::shared_ptr<Polygon> Polygon::create(const std::vector<Vec2>& vertices, const Material& material,
                                         const InteractionFilter& filter) {
    GeomPoly outline;
    std::vector<GeomPoly> pieces;
    std::string why = validOutline(vertices, outline, pieces);
    if (!why.empty()) {
        LOG("ERROR - degenerate polygon refused (", why, ") with ", static_cast<int>(vertices.size()), " vertices");
        return nullptr;
    }
    auto p = std::shared_ptr<Polygon>(new Polygon());
    p->_outline = std::move(outline);
    p->_pieces = std::move(pieces);
    p->_material = material.sanitized();
    p->_filter = filter;
    return p;
}

std::vector<Vec2> Polygon::rect(double x, double y, double width, double height) {
    return {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
}

std::vector<Vec2> Polygon::box(double width, double height) { return rect(-width / 2, -height / 2, width, height); }

double Polygon::area() const {
    double a = 0;
    for (auto& p : _pieces) a += p.area();
    return a;
}

void Polygon::massData(double& mass, Vec2& centre, double& inertia) const {
    double density = _material.density * 1e-3;
    double area = 0, cx = 0, cy = 0, inertiaSum = 0;
    for (const GeomPoly& piece : _pieces) {
        const auto& v = piece.vertices();
        // Each edge forms a signed triangle with the body origin, and the parts outside the piece
        // cancel. A 10 by 4 box centred on the origin has four cross products of 20, so its area
        // is 40; with density 1 its mass is 0.04 and its inertia about 0.387.
        for (size_t i = 0; i < v.size(); ++i) {
            Vec2 p = v[i], q = v[(i + 1) % v.size()];
            double cr = Vec2::cross(p, q);
            area += cr / 2;
            cx += (p.x + q.x) * cr / 6;
            cy += (p.y + q.y) * cr / 6;
            inertiaSum += cr * (Vec2::dot(p, p) + Vec2::dot(p, q) + Vec2::dot(q, q)) / 12;
        }
    }
    mass = area * density;
    centre = area > 0 ? Vec2(cx / area, cy / area) : Vec2();
    inertia = inertiaSum * density;
}

AABB Polygon::worldBounds(Vec2 position, double rotation) const {
    double c = std::cos(rotation), s = std::sin(rotation);
    AABB box;
    bool empty = true;
    for (const Vec2& v : _outline.vertices())
        box.extend({position.x + c * v.x - s * v.y, position.y + s * v.x + c * v.y}, empty);
    if (empty) box = AABB(position.x, position.y, 0, 0);
    return box;
}

// On failure this changes nothing, but the caller has already altered _outline and must restore
// it.
std::string Polygon::recut() {
    GeomPoly outline;
    std::vector<GeomPoly> pieces;
    std::string why = validOutline(_outline.vertices(), outline, pieces);
    if (!why.empty()) return why;
    _outline = std::move(outline);
    _pieces = std::move(pieces);
    geometryChanged();
    return {};
}

void Polygon::translate(Vec2 delta) {
    if (!delta.finite()) return;
    std::vector<Vec2> before = _outline.vertices();
    for (Vec2& v : _outline.vertices()) v = v + delta;
    if (std::string why = recut(); !why.empty()) {
        LOG("ERROR - polygon move refused (", why, ")");
        // recut left _pieces alone, so restoring the vertices makes both agree again and no
        // fixture needs rebuilding.
        _outline = GeomPoly(std::move(before));
    }
}

bool Polygon::scale(double fx, double fy) {
    if (!std::isfinite(fx) || !std::isfinite(fy) || fx == 0 || fy == 0) {
        LOG("ERROR - shape scale refused: ", fx, ",", fy);
        return false;
    }
    std::vector<Vec2> before = _outline.vertices();
    // Finite factors can still carry a vertex out of range or squash the area below the minimum,
    // so the result is judged by recut and not by the factors alone.
    for (Vec2& v : _outline.vertices()) v = Vec2(v.x * fx, v.y * fy);
    if (std::string why = recut(); !why.empty()) {
        // A scale that would flatten the outline is refused so that it can still
        // be scaled back later.
        LOG("ERROR - shape scale refused: ", fx, ",", fy, " (", why, ")");
        _outline = GeomPoly(std::move(before));
        return false;
    }
    return true;
}

void Polygon::rotate(double angle) {
    if (!std::isfinite(angle)) return;
    double c = std::cos(angle), s = std::sin(angle);
    std::vector<Vec2> before = _outline.vertices();
    // Turns the current vertices, not a kept original, so rounding from many small turns adds up.
    for (Vec2& v : _outline.vertices()) v = Vec2(c * v.x - s * v.y, s * v.x + c * v.y);
    if (std::string why = recut(); !why.empty()) _outline = GeomPoly(std::move(before));
}

std::vector<std::unique_ptr<b2Shape>> Polygon::makeB2Shapes() const {
    std::vector<std::unique_ptr<b2Shape>> out;
    for (const GeomPoly& piece : _pieces) {
        auto s = std::make_unique<b2PolygonShape>();
        const auto& v = piece.vertices();
        int n = static_cast<int>(v.size());
        // The fields are filled by hand in place of b2PolygonShape::Set, which would weld close
        // vertices and rebuild the hull. The fixed arrays are large enough because validOutline
        // cuts to at most b2_maxPolygonVertices.
        s->m_count = n;
        double cx = 0, cy = 0, a = 0;
        for (int i = 0; i < n; ++i) {
            s->m_vertices[i] = units::toMetres(v[i]);
            Vec2 p = v[i], q = v[(i + 1) % n];
            double cr = Vec2::cross(p, q);
            a += cr;
            cx += (p.x + q.x) * cr;
            cy += (p.y + q.y) * cr;
        }
        for (int i = 0; i < n; ++i) {
            b2Vec2 edge = s->m_vertices[(i + 1) % n] - s->m_vertices[i];
            // An edge along (1, 0) gives (0, -1), which points outward when the piece has positive
            // signed area.
            b2Vec2 normal = b2Cross(edge, 1.0f);
            normal.Normalize();
            s->m_normals[i] = normal;
        }
        // a holds twice the area, so the usual division by six areas becomes 3 * a. The sums stay
        // in double pixels and are converted to metres once, at the end.
        s->m_centroid = units::toMetres(Vec2(cx / (3 * a), cy / (3 * a)));
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace physics
