#pragma once
// Contours of the regions where a function of the plane is negative, inside a
// rectangle: the function is sampled on a grid of cells, crossings on cell edges
// are placed by interpolation and refined by `quality` steps along the edge, and
// the pieces join into closed outlines. Regions are cut off at the rectangle's
// sides. Each result is one outer outline with the holes inside it.

#include <functional>
#include <vector>

#include "physics/AABB.h"
#include "physics/GeomPoly.h"

namespace physics {

struct Contour {
    GeomPoly outer;               // positive area
    std::vector<GeomPoly> holes;  // negative area
};

class MarchingSquares {
public:
    using IsoFunction = std::function<double(double x, double y)>;

    // Empty for an empty or non-finite rectangle, a cell size that is not a
    // positive number, or a grid of more than MAX_SAMPLES samples (logged).
    static std::vector<Contour> run(const IsoFunction& iso, const AABB& bounds, Vec2 cellSize = {4, 4},
                                    int quality = 2);

    static constexpr double MAX_SAMPLES = 4.0e6;
};

}  // namespace physics
