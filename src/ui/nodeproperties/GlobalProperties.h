/*
 * Declares two panels that differ in the node type they edit and in their class name. Neither adds
 * widgets or overrides the handling of values, so a change to the NamedValuePanel template reaches
 * both.
 */
#pragma once
// The settings panels of the Global and Object Value nodes (see NamedValuePanel).

#include <memory>
#include <string>

#include "logic/logic/Global.h"
#include "logic/properties/CustomProperty.h"
#include "ui/nodeproperties/NamedValuePanel.h"

namespace ui::nodeproperties {

class GlobalProperties : public NamedValuePanel<logic::logic::Global> {
public:
    static std::shared_ptr<GlobalProperties> create(const std::shared_ptr<logic::logic::Global>& node);
    std::string className() const override { return "GlobalProperties"; }

private:
    // Friendship is not inherited, so NodePanel is named here although the direct base is
    // NamedValuePanel.
    friend class NodePanel<logic::logic::Global>;
    GlobalProperties() = default;
};

class CustomPropertyProperties : public NamedValuePanel<logic::properties::CustomProperty> {
public:
    static std::shared_ptr<CustomPropertyProperties> create(
        const std::shared_ptr<logic::properties::CustomProperty>& node);
    std::string className() const override { return "CustomPropertyProperties"; }

private:
    friend class NodePanel<logic::properties::CustomProperty>;
    CustomPropertyProperties() = default;
};

}  // namespace ui::nodeproperties
