#pragma once
// Sets a body's velocity along x, along y or along the object's forward direction.

#include "logic/properties/PropertyNode.h"

namespace logic::properties {

class Physics : public PropertyNode {
public:
    using PropertyNode::PropertyNode;
    static constexpr const char* PATH = "logic.properties.Physics";
    static std::shared_ptr<Physics> make(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void validate() override;
};

}  // namespace logic::properties
