/*
 * Chooses how the node changes a list, by three radio buttons for modes 1 to 3 and a check box for
 * copying first. All four share update, which writes both settings whichever was clicked.
 */
#include "ui/nodeproperties/ListModifyProperties.h"

#include "widgets/CheckBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/TextArea.h"

namespace ui::nodeproperties {

std::shared_ptr<ListModifyProperties> ListModifyProperties::create(
    const std::shared_ptr<logic::data::ListModify>& node) {
    return make<ListModifyProperties>(node, "ListModify");
}

void ListModifyProperties::populate() {
    insert = addRadio("Insert into list", node->get_mode() == 1, on(&ListModifyProperties::update));
    remove = addRadio("Remove from list", node->get_mode() == 2, on(&ListModifyProperties::update));
    replace = addRadio("Replace item in list", node->get_mode() == 3, on(&ListModifyProperties::update));
    copy = addCheckBox("Copy before modifying", node->copy, on(&ListModifyProperties::update));
}

void ListModifyProperties::update() {
    node->copy = copy->get_selected();
    // The values follow the order of the buttons, so Replace, third, gives 3. If the stored mode
    // matched no button and none was clicked, the mode is kept.
    if (auto mode = firstSelected({insert, remove, replace}, {1, 2, 3})) node->set_mode(*mode);
}

void ListModifyProperties::commit() { update(); }

}  // namespace ui::nodeproperties
