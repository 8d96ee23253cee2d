#pragma once
// Sets or adds to a placed object's x and y, in pixels or grid cells, and
// reports the new position. Bodies are moved; an object without a body moves
// through its run-time position.

#include "logic/properties/PropertyNode.h"

namespace logic::properties {

class Position : public PropertyNode {
public:
    using PropertyNode::PropertyNode;
    static constexpr const char* PATH = "logic.properties.Position";
    static std::shared_ptr<Position> make(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    bool pixelUnits = true;
    bool resetVelocity = false;

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;

private:
    void moveBody(core::Entity& entity, int32_t index, double v);
    void moveSprite(const EntityPtr& entity, int32_t index, double v, const Value& value);
};

}  // namespace logic::properties
