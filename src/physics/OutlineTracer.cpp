/*
 * Chains contour tracing, simplification and convex cutting. Each contour goes through cut on its
 * own, so one that fails adds a text to the failures and no pieces, while the rest carry on.
 */
#include "physics/OutlineTracer.h"

#include <box2d/b2_settings.h>

#include "physics/Polygon.h"

namespace physics {

// Appends to pieces, and only once the whole contour has been cut, so a false return leaves the
// list as it was.
bool OutlineTracer::cut(const Contour& contour, double simplification, std::vector<GeomPoly>& pieces,
                        std::string& failure) {
    auto outer = contour.outer.simplify(simplification, &failure);
    if (!outer) return false;
    std::vector<GeomPoly> holes;
    for (const GeomPoly& h : contour.holes) {
        std::string ignored;
        // A hole too small to survive simplification closes up.
        if (auto s = h.simplify(simplification, &ignored); s && s->area() >= Polygon::MIN_PIECE_AREA)
            holes.push_back(std::move(*s));
    }
    auto cut = GeomPoly::convexDecomposition(*outer, holes, b2_maxPolygonVertices, Polygon::MIN_PIECE_AREA, &failure);
    if (!cut && !holes.empty()) {
        // Simplified separately, a hole can end up crossing a thin outline;
        // the exact outlines never cross.
        cut = GeomPoly::convexDecomposition(contour.outer, contour.holes, b2_maxPolygonVertices,
                                            Polygon::MIN_PIECE_AREA, &failure);
    }
    if (!cut) return false;
    for (auto& p : *cut) pieces.push_back(std::move(p));
    return true;
}

OutlineTracer::Result OutlineTracer::trace(const MarchingSquares::IsoFunction& iso, const AABB& bounds,
                                           Vec2 cellSize, int quality, double simplification) {
    Result result;
    for (const Contour& c : MarchingSquares::run(iso, bounds, cellSize, quality)) {
        std::string failure;
        // The text counts only when cut returns false: after a successful second attempt it may
        // still hold the reason the first one failed.
        if (!cut(c, simplification, result.pieces, failure)) result.failures.push_back(failure);
    }
    return result;
}

}  // namespace physics
