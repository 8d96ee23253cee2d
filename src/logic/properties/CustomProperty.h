#pragma once
// The Object Value node: named, typed values of each placed object, bound by a
// tag "name:Type" (Text, Number, NumberList, TextList). "set" stores a value on
// the evaluating object, "get" sends it, "+" adds to it and sends the result.
// Every node with the same tag shares the object's value.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logic/properties/PropertyNode.h"

namespace logic::properties {

class CustomProperty : public PropertyNode {
public:
    using PropertyNode::PropertyNode;
    static constexpr const char* PATH = "logic.properties.CustomProperty";
    static constexpr const char* TAG_SEPARATOR = ":";
    static std::shared_ptr<CustomProperty> make(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    struct Tuple {
        std::optional<std::string> name;
        int32_t type = 2;
    };

    // The objects evaluated since the last reset; gone objects drop out.
    std::map<std::weak_ptr<core::Entity>, bool, std::owner_less<std::weak_ptr<core::Entity>>> entities;

    const std::optional<std::string>& set_tag(const std::optional<std::string>& tag) override;
    // The tag's name part, or "Object Value" when that is empty.
    std::string titleText() const override;
    void onTilemapReady(display::Event& event) override;
    int32_t get_dataType() const { return _dataType; }
    int32_t set_dataType(int32_t type);
    // Removes the links of the typed ports before the panel changes the type.
    void invalidateLinks(int32_t type);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;

    // Splits a tag into its name and type; a missing or unknown type is Number.
    static Tuple parseTuple(const std::string& tag);
    // The first tag of the class or its nearest ancestor whose name matches.
    static std::optional<std::string> tupleForTagName(const std::shared_ptr<core::EntityClass>& cls,
                                                      const std::string& name);
    // Appends the tags of the class, then of its ancestors, that `list` lacks.
    static void allTags(const std::shared_ptr<core::EntityClass>& cls, std::vector<std::string>& list);

private:
    int32_t _dataType = 2;
    // Whether the live view shows this object's signals.
    static bool watching(const EntityPtr& entity);
    void setLiveStatus(const std::string& text, bool anyObject, const EntityPtr& entity);
};

}  // namespace logic::properties
