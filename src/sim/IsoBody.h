#pragma once
// Builds a body whose polygon shapes follow the negative regions of an
// iso-function inside a rectangle: contoured on a grid, each outline
// simplified and cut into convex pieces. The shapes stay in the function's
// coordinates (the body origin is their origin).

#include <functional>
#include <memory>

#include "physics/AABB.h"
#include "physics/Body.h"
#include "physics/Vec2.h"

namespace sim {

class IsoBody {
public:
    using IsoFunction = std::function<double(double, double)>;

    static std::shared_ptr<physics::Body> run(const IsoFunction& iso, const physics::AABB& bounds,
                                              physics::Vec2 granularity = {4, 4}, int quality = 2,
                                              double simplification = 1.5);
};

}  // namespace sim
