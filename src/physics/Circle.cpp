/*
 * Builds circles from checked values, works out their mass data and bounds in pixels, and turns
 * them into one Box2D circle in metres. Values that create, the setters or scale refuse are
 * logged; create then returns null and the others leave the circle as it was. Changes to an
 * existing circle store the new geometry first and call geometryChanged last.
 */
#include "physics/Circle.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "physics/Units.h"
#include "util/Log.h"

namespace physics {

namespace {
bool goodRadius(double r) { return std::isfinite(r) && r > 0 && r <= units::MAX_COORDINATE; }
}  // namespace

std::shared_ptr<Circle> Circle::create(double radius, Vec2 localCOM, const Material& material,
                                       const InteractionFilter& filter) {
    if (!goodRadius(radius)) {
        LOG("ERROR - circle radius refused: ", radius);
        return nullptr;
    }
    if (!units::withinCoordinates(localCOM)) {
        LOG("ERROR - circle centre refused: ", localCOM.x, ",", localCOM.y);
        return nullptr;
    }
    auto c = std::shared_ptr<Circle>(new Circle());
    c->_radius = radius;
    c->_centre = localCOM;
    c->_material = material.sanitized();
    c->_filter = filter;
    return c;
}

void Circle::setRadius(double radius) {
    if (!goodRadius(radius)) {
        LOG("ERROR - circle radius refused: ", radius);
        return;
    }
    _radius = radius;
    geometryChanged();
}

void Circle::setLocalCOM(Vec2 centre) {
    if (!units::withinCoordinates(centre)) {
        LOG("ERROR - circle centre refused: ", centre.x, ",", centre.y);
        return;
    }
    _centre = centre;
    geometryChanged();
}

double Circle::area() const { return M_PI * _radius * _radius; }

void Circle::massData(double& mass, Vec2& centre, double& inertia) const {
    mass = this->mass();
    centre = _centre;
    // Inertia is about the body origin: the disc's own half r squared plus the parallel-axis term
    // for the offset. Mass 10, radius 2 and centre (3,4) give 10 * (2 + 25) = 270.
    inertia = mass * (0.5 * _radius * _radius + _centre.lengthSquared());
}

Vec2 Circle::worldCentre(Vec2 position, double rotation) const {
    double c = std::cos(rotation), s = std::sin(rotation);
    // Turns the centre about the body origin, then adds the position: centre (1,0) after a quarter
    // turn lands at position + (0,1).
    return {position.x + c * _centre.x - s * _centre.y, position.y + s * _centre.x + c * _centre.y};
}

AABB Circle::worldBounds(Vec2 position, double rotation) const {
    Vec2 p = worldCentre(position, rotation);
    return AABB(p.x - _radius, p.y - _radius, 2 * _radius, 2 * _radius);
}

void Circle::translate(Vec2 delta) { setLocalCOM(_centre + delta); }

bool Circle::scale(double fx, double fy) {
    if (!std::isfinite(fx) || !std::isfinite(fy) || fx == 0 || fy == 0) {
        LOG("ERROR - shape scale refused: ", fx, ",", fy);
        return false;
    }
    // Absolute values let a negative factor mirror the centre while the radius stays positive:
    // factors (-2,1) take radius 3 to 6 and centre (1,1) to (-2,1).
    double r = _radius * std::max(std::abs(fx), std::abs(fy));
    Vec2 c(_centre.x * fx, _centre.y * fy);
    // Both results are checked before either is stored, so a refusal never leaves a half-scaled
    // circle.
    if (!goodRadius(r) || !units::withinCoordinates(c)) {
        LOG("ERROR - shape scale refused: ", fx, ",", fy);
        return false;
    }
    _radius = r;
    _centre = c;
    geometryChanged();
    return true;
}

void Circle::rotate(double angle) {
    if (!std::isfinite(angle)) return;
    double c = std::cos(angle), s = std::sin(angle);
    _centre = Vec2(c * _centre.x - s * _centre.y, s * _centre.x + c * _centre.y);
    geometryChanged();
}

std::vector<std::unique_ptr<b2Shape>> Circle::makeB2Shapes() const {
    auto s = std::make_unique<b2CircleShape>();
    s->m_radius = units::toMetres(_radius);
    s->m_p = units::toMetres(_centre);
    std::vector<std::unique_ptr<b2Shape>> out;
    out.push_back(std::move(s));
    return out;
}

}  // namespace physics
