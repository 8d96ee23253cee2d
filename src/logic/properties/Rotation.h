#pragma once
// Sets or turns a placed object by whole degrees, with the attached objects that
// turn with it, and reports the new angle.

#include "logic/properties/PropertyNode.h"

namespace logic::properties {

class Rotation : public PropertyNode {
public:
    using PropertyNode::PropertyNode;
    static constexpr const char* PATH = "logic.properties.Rotation";
    static std::shared_ptr<Rotation> make(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::properties
