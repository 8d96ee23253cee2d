#pragma once
// Reads one property of a placed object and sends it out: of the evaluating
// object, or of the object with a given id in the level (found once, then kept
// while it lives). Built-in readings cover position, opacity, rotation,
// velocity, scale, starting value, id and name; any other name reads an
// object value of that name.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "logic/properties/ObjectValue.h"
#include "logic/properties/PropertyNode.h"
#include "math/Vector2D.h"

namespace logic::properties {

class Extractor : public PropertyNode {
public:
    using PropertyNode::PropertyNode;
    static constexpr const char* PATH = "logic.properties.Extractor";
    static constexpr int32_t MAX_PROPS = 10;
    static const std::array<const char*, MAX_PROPS + 1> availableProps;
    // The readings: the built-in ones by their index in availableProps.
    static constexpr int32_t NO_READING = -1;
    static constexpr int32_t CUSTOM_READING = MAX_PROPS + 1;

    static std::shared_ptr<Extractor> make(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // Below 1: the evaluating object; otherwise the id of the object to read.
    int32_t targetId = 0;
    int32_t extractFunc = 0;
    std::optional<std::string> customPropTuple;
    std::map<int32_t, std::weak_ptr<core::Entity>> states;
    math::Vector2D velocityCache;

    const std::optional<std::string>& get_prop() const { return _prop; }
    const std::optional<std::string>& set_prop(const std::optional<std::string>& prop);
    int32_t get_dataType() const { return _dataType; }
    int32_t set_dataType(int32_t type);
    void invalidateLinks();
    void updateStatus();
    // The object with id targetId: from the cache while it lives, else the level.
    EntityPtr cacheTargetEntity();
    // What the chosen reading gives for the object.
    ObjectValue extract(core::Entity& target);

    void syncState() override { updateStatus(); }
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;

private:
    std::optional<std::string> _prop = std::string("x");
    int32_t _dataType = 2;
};

}  // namespace logic::properties
