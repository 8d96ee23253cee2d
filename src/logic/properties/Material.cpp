/*
 * Converts a signal's number to the engine's units and writes it to each shape of the object's
 * body, one property per input. Without an engine body, or with a value that is not finite,
 * nothing is set, but the signal still goes on unchanged.
 */
#include "logic/properties/Material.h"

#include <algorithm>
#include <cmath>

#include "core/Entity.h"
#include "physics/Body.h"
#include "physics/Shape.h"

namespace logic::properties {

namespace {
// Elasticity given to a bounce of 1, as when a body's material is first built.
constexpr double BOUNCE_FACTOR = 2.05;
}  // namespace

std::shared_ptr<Material> Material::make(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto node = std::make_shared<Material>(cls);
    node->frame(PATH, "Material", "soil_layers.png", {"friction", "bounce", "density"}, {"out", "out", "out"},
                record);
    return node;
}

void Material::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    auto body = entity ? engineBody(*entity) : nullptr;
    double v = number(value);
    // The engine takes no negative friction or elasticity, and nothing non-finite.
    if (body && std::isfinite(v) && index >= 0 && index <= 2) {
        v = std::max(0.0, v);
        for (const auto& shape : body->shapes()) {
            // This is a copy, so the properties that the input does not name keep their values
            // when it is written back.
            physics::Material m = shape->material();
            // An input of 50 gives dynamic friction 0.5, static 1.0 and rolling 0.0005.
            if (index == 0) {
                m.dynamicFriction = v / 100;
                m.staticFriction = 2 * (v / 100);
                m.rollingFriction = (v / 100) * 0.001;
            } else if (index == 1) {
                m.elasticity = (v / 100) * BOUNCE_FACTOR;
            } else {
                // 100 gives density 2; inputs below 5 all end at the floor of 0.1.
                m.density = std::max(0.1, v / 50);
            }
            if (!(m == shape->material())) shape->setMaterial(m);
        }
    }
    fire(entity, index, value, text, list);
}

}  // namespace logic::properties
