#pragma once
// The one place where pixels meet Box2D's metres. Box2D is tuned for moving
// objects of 0.1 to 10 m; at 30 px per metre a 32-px tile is about 1 m and
// sprites of 3 to 300 px stay in range. Box2D moves a body at most 2 m per step,
// i.e. 60 px per step: steps are cut into sub-steps of at most 1/30 s, so speeds
// up to 1800 px/s are always simulated faithfully (3600 px/s at 60 steps a second).

#include <box2d/b2_math.h>

#include "physics/Vec2.h"

namespace physics::units {

inline constexpr double PIXELS_PER_METRE = 30.0;
// Mass is density x area in px^2 / 1000, computed by the layer and handed to
// Box2D as is (kilograms on both sides), so impulses convert by length only.
// Longest simulated slice of one step.
inline constexpr double MAX_SUB_STEP = 1.0 / 30.0;
// Coordinates, lengths and speeds beyond these are refused: Box2D computes in
// floats and asserts on what overflows them.
inline constexpr double MAX_COORDINATE = 1.0e7;
inline constexpr double MAX_SPEED = 1.0e6;

inline float toMetres(double px) { return static_cast<float>(px / PIXELS_PER_METRE); }
inline b2Vec2 toMetres(Vec2 p) { return b2Vec2(toMetres(p.x), toMetres(p.y)); }
inline double toPixels(float m) { return static_cast<double>(m) * PIXELS_PER_METRE; }
inline Vec2 toPixels(b2Vec2 m) { return Vec2(toPixels(m.x), toPixels(m.y)); }

inline bool withinCoordinates(Vec2 p) {
    return p.finite() && std::abs(p.x) <= MAX_COORDINATE && std::abs(p.y) <= MAX_COORDINATE;
}

}  // namespace physics::units
