#pragma once
// Mirrors a placed object's sprite, left to right or top to bottom, and turns
// the object around so that its forward direction follows the mirror; the
// attached objects that turn with it are mirrored too.

#include "logic/properties/PropertyNode.h"

namespace logic::properties {

class Flip : public PropertyNode {
public:
    using PropertyNode::PropertyNode;
    static constexpr const char* PATH = "logic.properties.Flip";
    static std::shared_ptr<Flip> make(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    bool vertical = false;
    bool globalAxis = false;

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    // Turns the object around after its sprite was mirrored.
    void rotatePhysics(core::Entity& entity);
};

}  // namespace logic::properties
