#pragma once
// Sets the opacity of a placed object's sprite, in percent.

#include "logic/properties/PropertyNode.h"

namespace logic::properties {

class Alpha : public PropertyNode {
public:
    using PropertyNode::PropertyNode;
    static constexpr const char* PATH = "logic.properties.Alpha";
    static std::shared_ptr<Alpha> make(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::properties
