#pragma once
// Sets a placed object's scale, on both axes or one, as a percentage of the
// scale it was placed with; its body follows at the next draw.

#include "logic/properties/PropertyNode.h"

namespace logic::properties {

class Scale : public PropertyNode {
public:
    using PropertyNode::PropertyNode;
    static constexpr const char* PATH = "logic.properties.Scale";
    static std::shared_ptr<Scale> make(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::properties
