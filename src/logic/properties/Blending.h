#pragma once
// Chooses how a placed object's tile is blended with what lies below it.

#include <array>

#include "logic/properties/PropertyNode.h"

namespace logic::properties {

class Blending : public PropertyNode {
public:
    using PropertyNode::PropertyNode;
    static constexpr const char* PATH = "logic.properties.Blending";
    static std::shared_ptr<Blending> make(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // The labels the property panel lists, by mode number.
    static const std::array<const char*, 5> modeNames;
    // The blend modes by number; numbers past the end mean the tile map's own.
    std::vector<std::string> modeList;

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::properties
