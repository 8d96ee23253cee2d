#pragma once
// Sets the surface of a body's shapes: friction, bounce and density.

#include "logic/properties/PropertyNode.h"

namespace logic::properties {

class Material : public PropertyNode {
public:
    using PropertyNode::PropertyNode;
    static constexpr const char* PATH = "logic.properties.Material";
    static std::shared_ptr<Material> make(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::properties
