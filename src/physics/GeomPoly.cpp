/*
 * Cleans, tests and simplifies polygon outlines and cuts them into convex pieces. For cutting, the
 * outline gets positive order and the holes negative order, the holes are joined into one ring,
 * and that ring is clipped into triangles, improved by edge flips and merged into larger convex
 * pieces. These stages pass indices into the same ring, so it must not change once triangulation
 * starts. Simplification keeps the vertices that stand out from a chord and retries with a finer
 * tolerance when the result crosses itself. Failures come back as an empty optional with an
 * optional text.
 */
#include "physics/GeomPoly.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace physics {

namespace {

// Twice the signed area of triangle abc: positive when a to b to c turns the positive way, zero
// when the three are in line. (0,0), (1,0), (0,1) gives 1.
double orient(Vec2 a, Vec2 b, Vec2 c) { return Vec2::cross(b - a, c - a); }

// Tests only the bounding box of ab, so it answers correctly only for a p already known to be in
// line with a and b.
bool onSegment(Vec2 a, Vec2 b, Vec2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Closed-segment intersection, touching included.
bool segmentsIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    // Each pair of signs tells on which sides of one segment the other's ends lie. Opposite sides
    // both times is a proper crossing; a zero means an end is in line with the other segment and
    // may touch it.
    double o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return true;
    if (o1 == 0 && onSegment(a, b, c)) return true;
    if (o2 == 0 && onSegment(a, b, d)) return true;
    if (o3 == 0 && onSegment(c, d, a)) return true;
    if (o4 == 0 && onSegment(c, d, b)) return true;
    return false;
}

// Strict crossing: the segments cross at a point inside both.
bool segmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    // Ends that merely touch give a zero and do not count, which lets a hole cut start and finish
    // on vertices of the outlines it is tested against.
    double o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    return ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0));
}

double pointSegmentDistance2(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    double len2 = ab.lengthSquared();
    // A segment of no length has no direction to project on, and the division below would be by
    // zero.
    if (len2 == 0) return (p - a).lengthSquared();
    // Clamping keeps the nearest point on the segment: a projection beyond an end is measured to
    // that end instead.
    double t = std::clamp(Vec2::dot(p - a, ab) / len2, 0.0, 1.0);
    return (p - (a + ab * t)).lengthSquared();
}

// Marks the vertices to keep between first and last, which the caller has already marked. The
// vertex farthest from the chord is kept if it lies beyond tol, and both halves are then examined
// the same way; otherwise everything between is dropped.
void simplifyRange(const std::vector<Vec2>& pts, size_t first, size_t last, double tol, std::vector<bool>& keep) {
    // Iterative to keep deep outlines off the call stack.
    std::vector<std::pair<size_t, size_t>> todo{{first, last}};
    while (!todo.empty()) {
        auto [i, j] = todo.back();
        todo.pop_back();
        // Neighbouring indices have nothing between them to examine.
        if (j <= i + 1) continue;
        double best = -1;
        size_t at = i;
        for (size_t k = i + 1; k < j; ++k) {
            double d = pointSegmentDistance2(pts[k], pts[i], pts[j]);
            if (d > best) {
                best = d;
                at = k;
            }
        }
        // Distances are squared, so the tolerance is squared too: with tol 2, a vertex 3 away
        // compares 9 with 4 and is kept.
        if (best > tol * tol) {
            keep[at] = true;
            todo.push_back({i, at});
            todo.push_back({at, j});
        }
    }
}

// Empty when the result is not simple; `tooMany` tells that it kept too many
// vertices (a smaller tolerance would only keep more).
std::optional<GeomPoly> simplifyWith(const std::vector<Vec2>& v, double tol, bool& tooMany) {
    // A closed ring has no natural end points for the chord method, so two vertices are fixed and
    // each half is simplified as an open line.
    size_t n = v.size();
    // Split the ring at its first vertex and the vertex farthest from it.
    size_t far = 0;
    double best = -1;
    for (size_t k = 1; k < n; ++k) {
        double d = (v[k] - v[0]).lengthSquared();
        if (d > best) {
            best = d;
            far = k;
        }
    }
    std::vector<Vec2> ring(v);
    // The first vertex is repeated at index n so that the second half can run back to it; the copy
    // is left out again when the result is collected.
    ring.push_back(v[0]);
    std::vector<bool> keep(ring.size(), false);
    keep[0] = keep[far] = keep[n] = true;
    simplifyRange(ring, 0, far, tol, keep);
    simplifyRange(ring, far, n, tol, keep);
    std::vector<Vec2> out;
    for (size_t k = 0; k < n; ++k)
        if (keep[k]) out.push_back(ring[k]);
    GeomPoly p = GeomPoly(std::move(out)).cleaned();
    tooMany = p.size() > GeomPoly::MAX_VERTICES;
    // The count is tested before isSimple, whose cost grows with the square of it.
    if (p.size() < 3 || tooMany || !p.isSimple()) return std::nullopt;
    return p;
}

bool convexRing(const std::vector<Vec2>& v) {
    size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        // The small negative allowance accepts straight corners and rounding noise. The ring must
        // be in positive order, or ordinary convex corners would count as wrong turns.
        if (orient(v[i], v[(i + 1) % n], v[(i + 2) % n]) < -1e-9) return false;
    }
    return true;
}

bool pointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Positive-area triangle; points on an edge count as inside.
    return orient(a, b, p) >= 0 && orient(b, c, p) >= 0 && orient(c, a, p) >= 0;
}

// Joins each hole to the outline by a two-way cut so that one ring remains.
bool bridgeHoles(std::vector<Vec2>& ring, std::vector<std::vector<Vec2>> holes) {
    // Holes go in from the one reaching farthest right to the one reaching least, and each starts
    // its cut at its own rightmost vertex.
    std::sort(holes.begin(), holes.end(), [](const auto& a, const auto& b) {
        auto mx = [](const std::vector<Vec2>& h) {
            double m = -INFINITY;
            for (auto& p : h) m = std::max(m, p.x);
            return m;
        };
        return mx(a) > mx(b);
    });
    for (size_t h = 0; h < holes.size(); ++h) {
        auto& hole = holes[h];
        size_t mi = 0;
        for (size_t k = 1; k < hole.size(); ++k)
            if (hole[k].x > hole[mi].x) mi = k;
        Vec2 m = hole[mi];
        // Candidate ring vertices, nearest first; take the first whose cut crosses nothing.
        std::vector<size_t> order(ring.size());
        for (size_t k = 0; k < ring.size(); ++k) order[k] = k;
        // Trying near vertices first favours short cuts.
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return (ring[a] - m).lengthSquared() < (ring[b] - m).lengthSquared();
        });
        auto blocked = [&](Vec2 a, Vec2 b) {
            auto crosses = [&](const std::vector<Vec2>& r) {
                for (size_t k = 0; k < r.size(); ++k)
                    if (segmentsCross(a, b, r[k], r[(k + 1) % r.size()])) return true;
                return false;
            };
            if (crosses(ring)) return true;
            // Holes before h are already part of ring, so only this one and those still waiting
            // need testing here.
            for (size_t o = h; o < holes.size(); ++o)
                if (crosses(holes[o])) return true;
            return false;
        };
        size_t chosen = ring.size();
        for (size_t k : order) {
            if (!blocked(m, ring[k])) {
                chosen = k;
                break;
            }
        }
        if (chosen == ring.size()) return false;
        // The cut leaves the ring at the chosen vertex, goes round the hole and returns to the
        // same vertex, so the chosen vertex and the hole's starting vertex both appear twice. A
        // ring of 4 and a hole of 3 become 4 + 3 + 2 = 9 entries.
        std::vector<Vec2> joined(ring.begin(), ring.begin() + static_cast<long>(chosen) + 1);
        for (size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(mi + k) % hole.size()]);
        joined.insert(joined.end(), ring.begin() + static_cast<long>(chosen), ring.end());
        ring = std::move(joined);
    }
    return true;
}

// Ear clipping of a positive-area ring that may touch itself along hole cuts.
bool triangulate(const std::vector<Vec2>& v, std::vector<std::array<int, 3>>& tris) {
    std::vector<int> idx(v.size());
    for (size_t k = 0; k < v.size(); ++k) idx[k] = static_cast<int>(k);
    size_t guard = 0, cursor = 0;
    while (idx.size() > 3) {
        // Each pass removes one index or gives up, so the loop also ends on a ring that cannot be
        // clipped.
        if (++guard > v.size() * v.size() + 16) return false;
        bool clipped = false;
        size_t n = idx.size();
        for (size_t s = 0; s < n; ++s) {
            // Resume next to the last ear: the usual place for the next one.
            size_t i = (cursor + s) % n;
            int a = idx[(i + n - 1) % n], b = idx[i], c = idx[(i + 1) % n];
            // Only a corner with a strictly positive turn can be an ear; flat and inward corners
            // are passed over.
            if (orient(v[a], v[b], v[c]) <= 0) continue;
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k) {
                int p = idx[k];
                if (p == a || p == b || p == c) continue;
                // Hole cuts repeat vertices under different indices. A copy lying on a corner of
                // this ear is compared by position, otherwise it would count as inside and block
                // the ear.
                if (v[p] == v[a] || v[p] == v[b] || v[p] == v[c]) continue;
                if (pointInTriangle(v[p], v[a], v[b], v[c])) empty = false;
            }
            if (!empty) continue;
            tris.push_back({a, b, c});
            idx.erase(idx.begin() + static_cast<long>(i));
            // After the erase, i - 1 is the corner before the clipped one, whose angle has just
            // changed.
            cursor = i == 0 ? 0 : i - 1;
            clipped = true;
            break;
        }
        if (!clipped) {
            // Only flat (zero-turn) vertices left to clip: drop one without a triangle.
            bool dropped = false;
            for (size_t i = 0; i < n; ++i) {
                int a = idx[(i + n - 1) % n], b = idx[i], c = idx[(i + 1) % n];
                // The limit grows with the squared length of ac, so flatness is judged relative to
                // the size of the corner rather than in fixed pixels.
                if (std::abs(orient(v[a], v[b], v[c])) <= 1e-12 * (1 + (v[c] - v[a]).lengthSquared())) {
                    idx.erase(idx.begin() + static_cast<long>(i));
                    dropped = true;
                    break;
                }
            }
            if (!dropped) return false;
        }
    }
    // A flat last triangle is left out, so the later stages receive positive-area triangles only.
    if (idx.size() == 3 && orient(v[idx[0]], v[idx[1]], v[idx[2]]) > 0) tris.push_back({idx[0], idx[1], idx[2]});
    return true;
}

// Tells whether d lies inside the circle through a, b and c, which must be in positive order for
// the sign to hold. Four points on one circle, such as the corners of a square, give 0; requiring
// more than 1e-9 keeps such a pair from being flipped back and forth.
bool inCircle(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    double ax = a.x - d.x, ay = a.y - d.y, bx = b.x - d.x, by = b.y - d.y, cx = c.x - d.x, cy = c.y - d.y;
    double det = (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
                 (cx * cx + cy * cy) * (ax * by - bx * ay);
    return det > 1e-9;
}

// Lawson flips: any inner edge whose opposite vertex lies inside the other
// triangle's circumcircle is swapped, which removes most thin slivers.
void delaunayFlips(const std::vector<Vec2>& v, std::vector<std::array<int, 3>>& tris) {
    // The pass limit bounds the work should rounding keep flips going; normally a pass without a
    // flip ends it.
    for (size_t pass = 0; pass < 4 * tris.size() + 8; ++pass) {
        // An inner edge appears once in each direction, because both triangles have the same turn.
        // The two sides of a hole cut use different indices, so they find no partner and are never
        // flipped.
        std::map<std::pair<int, int>, std::pair<size_t, int>> edges;  // directed edge -> (triangle, corner opposite)
        for (size_t t = 0; t < tris.size(); ++t)
            for (int k = 0; k < 3; ++k) edges[{tris[t][k], tris[t][(k + 1) % 3]}] = {t, (k + 2) % 3};
        // Triangles changed in this pass are left alone until the next one,
        // when the edge table is rebuilt.
        std::vector<bool> changed(tris.size(), false);
        bool flipped = false;
        for (auto& [e, info] : edges) {
            auto other = edges.find({e.second, e.first});
            if (other == edges.end()) continue;
            size_t t1 = info.first, t2 = other->second.first;
            // The table still describes these triangles as they were before the flip, so their
            // corner numbers no longer fit.
            if (changed[t1] || changed[t2]) continue;
            int a = e.first, b = e.second;
            int c = tris[t1][info.second], d = tris[t2][other->second.second];
            if (!inCircle(v[a], v[b], v[c], v[d])) continue;
            // The quad a-d-b-c must be strictly convex for the flip to stay valid.
            if (orient(v[c], v[a], v[d]) <= 0 || orient(v[d], v[b], v[c]) <= 0) continue;
            // Replaces the diagonal ab with cd. The turn tests above have shown that both new
            // triangles have positive area.
            tris[t1] = {c, a, d};
            tris[t2] = {d, b, c};
            changed[t1] = changed[t2] = true;
            flipped = true;
        }
        if (!flipped) return;
    }
}

// Greedy merge of neighbouring pieces across shared edges while the union stays
// convex and small enough.
void mergeConvex(const std::vector<Vec2>& v, std::vector<std::vector<int>>& polys, size_t maxVertices) {
    // Neighbours are found by looking up an edge in the opposite direction, so the pieces must all
    // be in positive order.
    std::map<std::pair<int, int>, size_t> owner;  // directed edge -> piece
    for (size_t p = 0; p < polys.size(); ++p)
        for (size_t i = 0; i < polys[p].size(); ++i) owner[{polys[p][i], polys[p][(i + 1) % polys[p].size()]}] = p;
    std::vector<bool> alive(polys.size(), true);
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t p = 0; p < polys.size(); ++p) {
            if (!alive[p]) continue;
            // Keep growing this piece while a neighbour fits.
            for (size_t i = 0; i < polys[p].size(); ++i) {
                const auto& P = polys[p];
                int a = P[i], b = P[(i + 1) % P.size()];
                auto it = owner.find({b, a});
                if (it == owner.end() || it->second == p || !alive[it->second]) continue;
                size_t q = it->second;
                const auto& Q = polys[q];
                // The two ends of the shared edge are counted in both pieces: two triangles join
                // into 3 + 3 - 2 = 4 vertices.
                if (P.size() + Q.size() - 2 > maxVertices) continue;
                size_t j = 0;
                while (j < Q.size() && !(Q[j] == b && Q[(j + 1) % Q.size()] == a)) ++j;
                if (j == Q.size()) continue;
                // P: ... a b ...; Q: ... b a ... -> walk P from b round to a, then Q past a round to b.
                std::vector<int> u;
                // With P = 0 1 2 sharing edge 0-1 with Q = 1 0 3, this gives 1 2 0, and the next
                // line adds 3. The order stays positive and the shared edge is gone.
                for (size_t k = 0; k < P.size(); ++k) u.push_back(P[(i + 1 + k) % P.size()]);
                for (size_t k = 2; k < Q.size(); ++k) u.push_back(Q[(j + k) % Q.size()]);
                std::vector<Vec2> pts;
                for (int id : u) pts.push_back(v[id]);
                if (!convexRing(pts)) continue;
                // The shared edge is now inside the piece and must not be found again. The outer
                // edges, those taken from Q included, are then assigned to p, so later lookups
                // never lead to the absorbed piece.
                owner.erase({a, b});
                owner.erase({b, a});
                for (size_t k = 0; k < u.size(); ++k) owner[{u[k], u[(k + 1) % u.size()]}] = p;
                polys[p] = std::move(u);
                alive[q] = false;
                merged = true;
                // The loop's increment wraps this value round to 0.
                i = static_cast<size_t>(-1);  // the piece changed: look at all its edges again
            }
        }
    }
    std::vector<std::vector<int>> kept;
    for (size_t p = 0; p < polys.size(); ++p)
        if (alive[p]) kept.push_back(std::move(polys[p]));
    polys = std::move(kept);
}

}  // namespace

double GeomPoly::signedArea() const {
    double a = 0;
    size_t n = _vertices.size();
    // The unit square (0,0), (1,0), (1,1), (0,1) sums to 0 + 1 + 1 + 0 = 2, halved to 1. An empty
    // outline gives 0.
    for (size_t i = 0; i < n; ++i) a += Vec2::cross(_vertices[i], _vertices[(i + 1) % n]);
    return a / 2;
}

double GeomPoly::area() const { return std::abs(signedArea()); }

bool GeomPoly::finite() const {
    return std::all_of(_vertices.begin(), _vertices.end(), [](const Vec2& p) { return p.finite(); });
}

bool GeomPoly::isSimple() const {
    size_t n = _vertices.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = _vertices[i], b = _vertices[(i + 1) % n];
        for (size_t j = i + 1; j < n; ++j) {
            // The last edge meets the first at vertex 0, so that pair counts as neighbours too.
            bool adjNext = j == i + 1, adjWrap = i == 0 && j == n - 1;
            if (adjNext || adjWrap) {
                // Neighbours may share their common vertex but not fold back over each other.
                Vec2 s = adjNext ? _vertices[j] : _vertices[0];
                Vec2 p = adjNext ? _vertices[i] : _vertices[1];
                Vec2 q = adjNext ? _vertices[(j + 1) % n] : _vertices[n - 1];
                // p and q are the far ends of the two edges seen from their shared vertex s. In
                // line and on the same side of s means the edges overlap; on opposite sides they
                // merely run straight on, which is allowed.
                if (orient(s, p, q) == 0 && Vec2::dot(p - s, q - s) > 0) return false;
                continue;
            }
            if (segmentsIntersect(a, b, _vertices[j], _vertices[(j + 1) % n])) return false;
        }
    }
    return true;
}

bool GeomPoly::isConvex() const {
    // convexRing expects positive order, so the stored direction does not affect the answer.
    GeomPoly p = oriented();
    return p.size() >= 3 && convexRing(p._vertices);
}

bool GeomPoly::contains(Vec2 p) const {
    // Counts the edges crossed by a ray going right from p; an odd count means inside. Points
    // exactly on the outline may come out either way.
    bool in = false;
    size_t n = _vertices.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 a = _vertices[i], b = _vertices[j];
        // Counting just one end as above the ray makes a vertex at p's height count consistently,
        // and skips horizontal edges, so the division never meets b.y equal to a.y.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

GeomPoly GeomPoly::cleaned(double weld) const {
    std::vector<Vec2> v;
    for (const Vec2& p : _vertices)
        if (v.empty() || (p - v.back()).length() > weld) v.push_back(p);
    while (v.size() > 1 && (v.front() - v.back()).length() <= weld) v.pop_back();
    // Remove straight-through vertices until none is left.
    bool changed = true;
    while (changed && v.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < v.size() && v.size() >= 3; ++i) {
            Vec2 a = v[(i + v.size() - 1) % v.size()], b = v[i], c = v[(i + 1) % v.size()];
            Vec2 ab = b - a, bc = c - b;
            double scale = ab.length() * bc.length();
            // The cross product is compared with the product of the lengths, which makes this a
            // limit on the angle whatever the size. The positive dot product spares spikes that
            // turn straight back.
            if (std::abs(Vec2::cross(ab, bc)) <= 1e-9 * scale && Vec2::dot(ab, bc) > 0) {
                // The next vertex moves into slot i and the increment passes over it; the outer
                // loop comes round again to examine it.
                v.erase(v.begin() + static_cast<long>(i));
                changed = true;
            }
        }
    }
    return GeomPoly(std::move(v));
}

GeomPoly GeomPoly::oriented(bool positive) const {
    GeomPoly p = *this;
    // Reversal flips the sign of the area: a negative outline is reversed when positive order is
    // wanted, and a positive one when it is not.
    if ((signedArea() < 0) == positive) std::reverse(p._vertices.begin(), p._vertices.end());
    return p;
}

std::optional<GeomPoly> GeomPoly::simplify(double tolerance, std::string* error) const {
    auto fail = [&](const char* text) -> std::optional<GeomPoly> {
        if (error) *error = text;
        return std::nullopt;
    };
    // This has to come before cleaning, since a distance to a NaN vertex compares as false and the
    // vertex would vanish unreported.
    if (!finite()) return fail("polygon has a vertex that is not a number");
    GeomPoly base = cleaned();
    if (base.size() < 3) return fail("polygon has fewer than three distinct vertices");
    // Written as a negation so that NaN also becomes 0; the loop below is then skipped and the
    // cleaned outline itself is tested.
    if (!(tolerance >= 0) || !std::isfinite(tolerance)) tolerance = 0;
    // A coarse result may cross itself where the outline runs close to itself;
    // halve the tolerance until it does not.
    for (double t = tolerance; t > 1e-3; t /= 2) {
        bool tooMany = false;
        if (auto p = simplifyWith(base._vertices, t, tooMany)) return p;
        if (tooMany) return fail("polygon has too many vertices");
    }
    if (base.size() > MAX_VERTICES) return fail("polygon has too many vertices");
    if (base.isSimple()) return base;
    return fail("polygon is not simple");
}

std::optional<std::vector<GeomPoly>> GeomPoly::convexDecomposition(const GeomPoly& outer,
                                                                   const std::vector<GeomPoly>& holes,
                                                                   size_t maxVertices, double minArea,
                                                                   std::string* error) {
    auto fail = [&](const char* text) -> std::optional<std::vector<GeomPoly>> {
        if (error) *error = text;
        return std::nullopt;
    };
    if (maxVertices < 3) maxVertices = 3;
    GeomPoly o = outer.cleaned();
    if (!o.finite()) return fail("polygon has a vertex that is not a number");
    if (o.size() < 3 || o.area() <= 0) return fail("polygon has no area");
    size_t total = o.size();
    for (const GeomPoly& h : holes) total += h.size();
    // Checked before the simplicity, hole and cutting steps, whose cost grows at least with the
    // square of the count.
    if (total > MAX_VERTICES) return fail("polygon has too many vertices");
    if (!o.isSimple()) return fail("polygon is not simple");
    std::vector<Vec2> ring = o.oriented(true)._vertices;
    std::vector<std::vector<Vec2>> hs;
    for (const GeomPoly& h : holes) {
        GeomPoly c = h.cleaned();
        // A hole without area takes nothing away from the polygon, so it is skipped rather than
        // refused.
        if (c.size() < 3 || !c.finite() || c.area() <= 0) continue;
        // Running opposite to the outline keeps the solid on the same side all along the joined
        // ring, which ear clipping relies on.
        hs.push_back(c.oriented(false)._vertices);
    }
    for (const auto& h : hs) {
        // A hole must lie inside the outline without touching it.
        if (!o.contains(h[0])) return fail("hole lies outside its outline");
        for (size_t i = 0; i < h.size(); ++i)
            for (size_t k = 0; k < ring.size(); ++k)
                if (segmentsIntersect(h[i], h[(i + 1) % h.size()], ring[k], ring[(k + 1) % ring.size()]))
                    return fail("hole touches its outline");
    }
    if (!hs.empty() && !bridgeHoles(ring, hs)) return fail("hole cannot be joined to its outline");

    std::vector<std::array<int, 3>> tris;
    if (!triangulate(ring, tris)) return fail("polygon cannot be triangulated");
    delaunayFlips(ring, tris);
    std::vector<std::vector<int>> polys;
    for (auto& t : tris) polys.push_back({t[0], t[1], t[2]});
    mergeConvex(ring, polys, maxVertices);

    std::vector<GeomPoly> out;
    for (auto& p : polys) {
        std::vector<Vec2> pts;
        for (int id : p) pts.push_back(ring[id]);
        // Merging can leave straight-through vertices where pieces met, so each piece is cleaned
        // before its vertex count and area are judged.
        GeomPoly piece = GeomPoly(std::move(pts)).cleaned();
        if (piece.size() < 3 || piece.area() < minArea) continue;
        out.push_back(piece.oriented(true));
    }
    // The list can be empty without a failure, when every piece was smaller than minArea.
    return out;
}

}  // namespace physics
