/*
 * Lets the user pick the level to load by name. populate offers three fixed choices followed by
 * the world's levels, and commit copies the shown text to the node and its status.
 */
#include "ui/nodeproperties/NextLevelProperties.h"

#include "game/Level.h"
#include "game/World.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<NextLevelProperties> NextLevelProperties::create(
    const std::shared_ptr<logic::gameflow::NextLevel>& node) {
    return make<NextLevelProperties>(node, "LoadLevel");
}

void NextLevelProperties::populate() {
    picker = addCombo("Pick Level", {"Restart Current", "Next Level", "Previous Level"}, nullptr, nullptr, 180, 32);
    if (node->levelName == "Restart Current") picker->set_selectedItem(std::string("Restart Current"));
    for (const auto& level : game::World::get_instance()->levels) {
        // Empty slots in the level list are skipped, as their name could not be read.
        if (!level) continue;
        std::string name = level->get_name();
        picker->addItem(name);
        if (node->levelName == name) picker->set_selectedItem(name);
    }
}

void NextLevelProperties::commit() {
    std::string chosen = shownItem(*picker);
    // With no text shown, the node keeps its previous level name and status; the list is removed
    // either way.
    if (!chosen.empty()) {
        node->levelName = chosen;
        node->set_status(chosen);
    }
    picker->removeList();
}

}  // namespace ui::nodeproperties
