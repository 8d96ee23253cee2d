/*
 * Edits which button a click trigger answers to and where clicks count. populate sets the controls
 * from two booleans on the node, and commit copies them back.
 */
#include "ui/nodeproperties/MouseClickProperties.h"

#include "widgets/CheckBox.h"
#include "widgets/Label.h"
#include "widgets/RadioButton.h"

namespace ui::nodeproperties {

std::shared_ptr<MouseClickProperties> MouseClickProperties::create(
    const std::shared_ptr<logic::triggers::MouseClick>& node) {
    return make<MouseClickProperties>(node, "MouseClick");
}

void MouseClickProperties::populate() {
    leftClick = addRadio("leftClick", !node->rightClick, on(&MouseClickProperties::update));
    rightClick = addRadio("rightClick", node->rightClick, on(&MouseClickProperties::update));
    // No handler is passed here, unlike for the radio buttons.
    global = addCheckBox("capture clicks anywhere", node->global);
    global->setSize(168, 32);
    global->get_labelWidget()->setSize(168, 32);
}

void MouseClickProperties::update() { commit(); }

void MouseClickProperties::commit() {
    // Left is stored as rightClick being false, so leftClick itself is not read.
    node->rightClick = rightClick->get_selected();
    node->global = global->get_selected();
}

}  // namespace ui::nodeproperties
