/*
 * Creates the panels for two kinds of named-value node, each with its own fixed string; their
 * behaviour comes from the shared base template.
 */
#include "ui/nodeproperties/GlobalProperties.h"

namespace ui::nodeproperties {

std::shared_ptr<GlobalProperties> GlobalProperties::create(const std::shared_ptr<logic::logic::Global>& node) {
    return make<GlobalProperties>(node, "Global");
}

std::shared_ptr<CustomPropertyProperties> CustomPropertyProperties::create(
    const std::shared_ptr<logic::properties::CustomProperty>& node) {
    return make<CustomPropertyProperties>(node, "ObjectValue");
}

}  // namespace ui::nodeproperties
