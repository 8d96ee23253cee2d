#pragma once
// Scales the red, green, blue or alpha channel of a placed object's tile.

#include "logic/properties/PropertyNode.h"

namespace logic::properties {

class Colors : public PropertyNode {
public:
    using PropertyNode::PropertyNode;
    static constexpr const char* PATH = "logic.properties.Colors";
    static std::shared_ptr<Colors> make(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::properties
