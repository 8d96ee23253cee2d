#include "physics/Shape.h"

#include <box2d/box2d.h>

#include "physics/Body.h"
#include "physics/Units.h"

namespace physics {

Shape::~Shape() = default;

void Shape::setMaterial(const Material& material) {
    Material m = material.sanitized();
    if (m == _material) return;
    _material = m;
    if (auto b = body()) b->refreshMaterial(*this);
}

void Shape::setSensorEnabled(bool sensor) {
    if (sensor == _sensor) return;
    _sensor = sensor;
    // A fixture's sensor flag decides how its contacts are counted, so it is
    // rebuilt rather than flipped in place.
    geometryChanged();
}

void Shape::setFilter(const InteractionFilter& filter) {
    if (filter == _filter) return;
    _filter = filter;
    if (auto b = body()) b->refilter();
}

void Shape::setGroup(std::shared_ptr<InteractionGroup> group) {
    if (group == _group) return;
    _group = std::move(group);
    if (auto b = body()) b->refilter();
}

void Shape::geometryChanged() {
    if (auto b = body()) b->refreshShape(*this);
}

void Shape::attach(b2Body* body) {
    for (auto& s : makeB2Shapes()) {
        b2FixtureDef def;
        def.shape = s.get();
        // The body's mass is computed by the layer in doubles and handed over
        // whole: Box2D's float sums can cancel to a non-positive inertia for
        // small shapes far from the body origin, which it asserts on.
        def.density = 0;
        def.friction = static_cast<float>(_material.dynamicFriction);
        def.restitution = static_cast<float>(Material::mixElasticity(_material.elasticity, _material.elasticity));
        def.isSensor = _sensor;
        def.userData.pointer = reinterpret_cast<uintptr_t>(this);
        _fixtures.push_back(body->CreateFixture(&def));
    }
}

void Shape::detach() {
    for (b2Fixture* f : _fixtures) f->GetBody()->DestroyFixture(f);
    _fixtures.clear();
}

}  // namespace physics
