/*
 * Shows one check box for a Pause node and copies its state into the node on each click, so there
 * is nothing left to write at commit.
 */
#include "ui/nodeproperties/PauseProperties.h"

#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<PauseProperties> PauseProperties::create(const std::shared_ptr<logic::gameflow::Pause>& node) {
    return make<PauseProperties>(node, "PauseGame");
}

void PauseProperties::populate() {
    rwp = addCheckBox("Don't pause this object", node->get_rwp(), on(&PauseProperties::update));
    rwp->set_width(180);
}

void PauseProperties::update() { node->set_rwp(rwp->get_selected()); }

}  // namespace ui::nodeproperties
