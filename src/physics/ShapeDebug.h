#pragma once
// Draws the outline of every shape of a space: polygons as their outlines (and
// optionally the convex pieces Box2D is given), circles with a spoke that shows
// the body's turn. Static, sleeping, awake and sensor shapes get their own colours.

#include <cstdint>

#include "physics/DebugCanvas.h"

namespace physics {

class Space;
class Body;

class ShapeDebug {
public:
    double thickness = 1;
    bool drawBodies = true;
    bool drawPieces = false;
    uint32_t staticColour = 0x808080;
    uint32_t awakeColour = 0x3399FF;
    uint32_t sleepingColour = 0x205080;
    uint32_t sensorColour = 0x33CC33;

    // Clears the canvas, then draws the space.
    void draw(const Space& space, DebugCanvas& canvas) const;
    void drawBody(const Body& body, DebugCanvas& canvas) const;
};

}  // namespace physics
