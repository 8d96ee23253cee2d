/*
 * Builds the common layout without a link and sets the help link afterwards, ready for the Help
 * button's click.
 */
#include "ui/nodeproperties/PlainProperties.h"

namespace ui::nodeproperties {

std::shared_ptr<PlainProperties> PlainProperties::create(const NodePtr& node, const std::string& helpLink) {
    std::shared_ptr<PlainProperties> panel(new PlainProperties());
    panel->build(node);
    panel->helpLink = helpLink;
    return panel;
}

}  // namespace ui::nodeproperties
