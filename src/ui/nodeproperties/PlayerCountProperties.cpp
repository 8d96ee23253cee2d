/*
 * Shows one check box holding a Player Count node's level restriction; clicks change only the box
 * until commit() runs.
 */
#include "ui/nodeproperties/PlayerCountProperties.h"

#include "display/Event.h"
#include "display/TextField.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"

namespace ui::nodeproperties {

std::shared_ptr<PlayerCountProperties> PlayerCountProperties::create(
    const std::shared_ptr<logic::multiplayer::PlayerCount>& node) {
    return make<PlayerCountProperties>(node, "");
}

void PlayerCountProperties::populate() {
    levelOnly = addCheckBox("Current level only", node->levelOnly);
    levelOnly->setSize(180, 32);
}

// Reads the box created in populate(), so the panel must have been built first.
void PlayerCountProperties::commit() { node->levelOnly = levelOnly->get_selected(); }

}  // namespace ui::nodeproperties
