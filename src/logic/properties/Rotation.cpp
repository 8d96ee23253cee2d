/*
 * Sets or adds an angle in whole degrees and sends out the number that the object's rotate call
 * returns, not the input. A signal without an object is passed on with its value but without text
 * or list.
 */
#include "logic/properties/Rotation.h"

#include <cmath>

#include "core/Entity.h"
#include "physics/Body.h"
#include "util/Log.h"

namespace logic::properties {

std::shared_ptr<Rotation> Rotation::make(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto node = std::make_shared<Rotation>(cls);
    node->frame(PATH, "Rotation", "rotation.png", {"set", "add"}, {"out", "out"}, record);
    node->makeClassDynamic();
    return node;
}

void Rotation::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (!entity) {
        fire(entity, index, value, std::nullopt, nullptr);
        return;
    }
    // This must come before the turn, and the body stays kinematic afterwards.
    if (auto body = engineBody(*entity); body && body->get_type() == physics::BodyType::STATIC) {
        LOG("Make static body kinematic so it can rotate");
        body->set_type(physics::BodyType::KINEMATIC);
    }
    // Fractions are cut toward zero, so 90.7 turns by 90 and -90.7 by -90.
    double v = number(value);
    // An angle that is not a number turns nothing.
    int32_t angle = std::isnan(v) ? 0 : entity->rotate(whole(v), index == 1, true);
    fire(entity, index, angle, std::nullopt, nullptr);
}

}  // namespace logic::properties
