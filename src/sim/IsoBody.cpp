/*
 * Traces an iso-function into outlines, cuts them into pieces and adds a polygon to one body for
 * each piece that yields a shape. The body is returned without being placed in a space; setting
 * its type, material and position is left to the caller.
 */
#include "sim/IsoBody.h"

#include <string>
#include <vector>

#include "physics/MarchingSquares.h"
#include "physics/OutlineTracer.h"
#include "physics/Polygon.h"
#include "util/Log.h"

namespace sim {

std::shared_ptr<physics::Body> IsoBody::run(const IsoFunction& iso, const physics::AABB& bounds,
                                            physics::Vec2 granularity, int quality, double simplification) {
    // If nothing could be traced or cut, the body comes back without shapes rather than null, so
    // callers have to test shapes().
    auto body = physics::Body::create();
    for (const auto& contour : physics::MarchingSquares::run(iso, bounds, granularity, quality)) {
        std::vector<physics::GeomPoly> pieces;
        std::string failure;
        // An outline that cannot be simplified or cut is left out; the others stay.
        if (!physics::OutlineTracer::cut(contour, simplification, pieces, failure)) {
            LOG("Error in simplification!:", failure);
            continue;
        }
        // A piece that makes no valid polygon is skipped, and its neighbours are kept.
        for (const auto& piece : pieces)
            if (auto shape = physics::Polygon::create(piece.vertices())) body->addShape(shape);
    }
    return body;
}

}  // namespace sim
