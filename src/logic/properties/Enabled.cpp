/*
 * Input 0 makes the object's physics body active and the other input makes it inactive. The signal
 * leaves by the output of the same number even when there is no body or it is already destroyed.
 */
#include "logic/properties/Enabled.h"

#include "core/Entity.h"
#include "core/IPhysics.h"

namespace logic::properties {

std::shared_ptr<Enabled> Enabled::make(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto node = std::make_shared<Enabled>(cls);
    node->frame(PATH, "Enabled", "enabled.png", {"true", "false"}, {"out", "out"}, record);
    return node;
}

void Enabled::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (entity && entity->physics && !entity->physics->destroyed) entity->physics->set_active(index == 0);
    fire(entity, index, value, text, list);
}

}  // namespace logic::properties
