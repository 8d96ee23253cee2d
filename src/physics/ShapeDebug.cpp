/*
 * Walks a space's bodies and strokes their shapes on a canvas in world coordinates. draw() clears
 * the canvas and hands each body to drawBody(), which works out the sine and cosine once and
 * shares them between circle spokes and outline(). drawBody() does not clear, so direct calls add
 * to what is already drawn.
 */
#include "physics/ShapeDebug.h"

#include <cmath>

#include "physics/Body.h"
#include "physics/Circle.h"
#include "physics/Polygon.h"
#include "physics/Space.h"

namespace physics {

namespace {

// Turns the point by the body's rotation, then shifts it: with c = 0, s = 1 and position (10, 5),
// local (2, 0) becomes (10, 7).
Vec2 toWorld(Vec2 local, Vec2 position, double c, double s) {
    return {position.x + c * local.x - s * local.y, position.y + s * local.x + c * local.y};
}

void outline(const std::vector<Vec2>& verts, Vec2 position, double c, double s, DebugCanvas& canvas) {
    if (verts.empty()) return;
    Vec2 first = toWorld(verts[0], position, c, s);
    canvas.moveTo(first.x, first.y);
    for (size_t i = 1; i < verts.size(); ++i) {
        Vec2 p = toWorld(verts[i], position, c, s);
        canvas.lineTo(p.x, p.y);
    }
    canvas.lineTo(first.x, first.y);
}

}  // namespace

void ShapeDebug::draw(const Space& space, DebugCanvas& canvas) const {
    canvas.clear();
    if (!drawBodies) return;
    for (auto& body : space.bodies()) drawBody(*body, canvas);
}

void ShapeDebug::drawBody(const Body& body, DebugCanvas& canvas) const {
    Vec2 position = body.get_position();
    double rotation = body.get_rotation();
    double c = std::cos(rotation), s = std::sin(rotation);
    // Static wins over sleeping, and a sensor shape later overrides either, shape by shape.
    uint32_t bodyColour = body.get_type() == BodyType::STATIC ? staticColour
                          : body.get_isSleeping()             ? sleepingColour
                                                              : awakeColour;
    for (auto& shape : body.shapes()) {
        canvas.lineStyle(thickness, shape->sensorEnabled() ? sensorColour : bodyColour, 1.0);
        if (shape->type() == ShapeType::CIRCLE) {
            auto& circle = static_cast<const Circle&>(*shape);
            Vec2 centre = circle.worldCentre(position, rotation);
            canvas.drawCircle(centre.x, centre.y, circle.radius());
            canvas.moveTo(centre.x, centre.y);
            canvas.lineTo(centre.x + c * circle.radius(), centre.y + s * circle.radius());
        } else {
            auto& poly = static_cast<const Polygon&>(*shape);
            outline(poly.localVerts(), position, c, s, canvas);
            // A single piece is skipped, leaving just the outline drawn above.
            if (drawPieces && poly.pieces().size() > 1)
                for (auto& piece : poly.pieces()) outline(piece.vertices(), position, c, s, canvas);
        }
    }
}

}  // namespace physics
