/*
 * Edits a bundle's name and menu setting and opens its inner canvas. Both click handlers run
 * commit first, so a freshly typed name is applied before they act.
 */
#include "ui/nodeproperties/NodeGroupProperties.h"

#include "display/Event.h"
#include "display/TextField.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<NodeGroupProperties> NodeGroupProperties::create(const std::shared_ptr<logic::NodeGroup>& node) {
    return make<NodeGroupProperties>(node, "NewBundle");
}

void NodeGroupProperties::populate() {
    addLabel("Label:");
    groupName = addInput(node->name, nullptr, nullptr, 180, 32);
    groupName->set_maxChars(24);
    showInMenu = addCheckBox("add to menu", node->isMenuItem, on(&NodeGroupProperties::onShowInMenuClick));
    openBtn = widgets::PushButton::create(vBox, 0, 0, "Open Bundle", on(&NodeGroupProperties::onOpenClick), 180, 32);
}

void NodeGroupProperties::commit() {
    // An unchanged name skips updateName, so repeated commits do not rename again.
    if (groupName->get_text() != node->name) node->updateName(groupName->get_text());
}

void NodeGroupProperties::onShowInMenuClick() {
    // The name and the flag must both be current before updateLibrary runs.
    commit();
    node->isMenuItem = showInMenu->get_selected();
    node->updateLibrary();
}

void NodeGroupProperties::onOpenClick() {
    // Holds the panel alive to the end of the method, even if zoomIn or a "close" listener drops
    // the last other pointer.
    auto me = selfAs<NodeGroupProperties>();
    commit();
    node->zoomIn();
    dispatchEvent(std::make_shared<display::Event>("close"));
}

}  // namespace ui::nodeproperties
