/*
 * Writes the signal's number straight into the velocity of the object's physics, then passes the
 * signal on whether or not there was a body to move. The node makes its object class dynamic when
 * built, and validate puts an error text on it if that class does not move.
 */
#include "logic/properties/Physics.h"

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/IPhysics.h"

namespace logic::properties {

std::shared_ptr<Physics> Physics::make(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto node = std::make_shared<Physics>(cls);
    node->frame(PATH, "Velocity", "speedometer.png", {"x", "y", "forward"}, {"out", "out", "out"}, record);
    node->makeClassDynamic();
    return node;
}

void Physics::validate() {
    auto cls = entityClass.lock();
    if (cls && !cls->get_moves())
        errorMessage = "This object is not movable";
    else
        errorMessage.reset();
}

void Physics::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (entity && entity->physics) {
        auto body = entity->physics;
        double v = number(value);
        if (index == 0) {
            body->set_velocityX(v);
        } else if (index == 1) {
            body->set_velocityY(v);
        } else if (index == 2) {
            // Both components are replaced: 10 along a forward of (0.6, 0.8) gives 6 and 8.
            body->set_velocityX(entity->forward.x * v);
            body->set_velocityY(entity->forward.y * v);
        }
    }
    fire(entity, index, value, text, list);
}

}  // namespace logic::properties
