#pragma once
// Turns the negative regions of an iso-function (the opaque parts of a sprite,
// through AlphaIso) into convex polygon pieces Box2D accepts: contour, simplify,
// cut. The pieces stay in the function's coordinates.

#include <string>
#include <vector>

#include "physics/AABB.h"
#include "physics/GeomPoly.h"
#include "physics/MarchingSquares.h"

namespace physics {

class OutlineTracer {
public:
    struct Result {
        std::vector<GeomPoly> pieces;
        // One text per outline that could not be simplified or cut; that
        // outline is left out, the others are kept.
        std::vector<std::string> failures;
    };

    static Result trace(const MarchingSquares::IsoFunction& iso, const AABB& bounds, Vec2 cellSize = {4, 4},
                        int quality = 2, double simplification = 1.5);

    // Cuts one contour (already traced) into pieces; the failure text is set
    // when it cannot.
    static bool cut(const Contour& contour, double simplification, std::vector<GeomPoly>& pieces,
                    std::string& failure);
};

}  // namespace physics
