#pragma once
// Takes a placed object's body out of the level's physics world or puts it back.

#include "logic/properties/PropertyNode.h"

namespace logic::properties {

class Enabled : public PropertyNode {
public:
    using PropertyNode::PropertyNode;
    static constexpr const char* PATH = "logic.properties.Enabled";
    static std::shared_ptr<Enabled> make(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::properties
