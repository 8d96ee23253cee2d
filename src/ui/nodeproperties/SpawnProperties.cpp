/*
 * Offers the game-layer classes and a spawn position, laid out as a column of captions beside a
 * column of steppers. populate() fills the controls from the node, and nothing is written back
 * until commit().
 */
#include "ui/nodeproperties/SpawnProperties.h"

#include <vector>

#include "core/EntityClass.h"
#include "game/Library.h"
#include "game/World.h"
#include "ui/nodeproperties/Pickers.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<SpawnProperties> SpawnProperties::create(const std::shared_ptr<logic::components::Spawn>& node) {
    auto panel = make<SpawnProperties>(node, "attacher");
    panel->h = 120;
    return panel;
}

void SpawnProperties::populate() {
    std::vector<std::shared_ptr<core::EntityClass>> classes;
    // Without a library the picker is created with an empty list.
    if (auto library = game::World::get_instance()->library) classes = library->get_allFG();
    picker = Pickers::classList(vBox, "Type to Spawn", classes, node->get_entityClassId());
    auto row = addRow();
    // The caption column is created first so that it comes before the steppers in the row.
    // Captions and steppers must be added in the same order, X then Y, as only their position in
    // the columns links them.
    auto captions = widgets::VBox::create(row, 0, 0);
    auto fields = widgets::VBox::create(row, 0, 0);
    for (const auto& box : {fields, captions}) box->set_height(40);
    row->set_height(40);
    addLabel("Spawn X:", 80, 32, captions);
    addLabel("Spawn Y:", 80, 32, captions);
    xStepper = addStepper(node->spawnX, std::nullopt, std::nullopt, nullptr, fields);
    yStepper = addStepper(node->spawnY, std::nullopt, std::nullopt, nullptr, fields);
    // A column does not announce its new size: the row lays out once both
    // are filled, as the first draw pass would.
    captions->draw();
    fields->draw();
    row->draw();
}

void SpawnProperties::commit() {
    picker->removeList();
    // An empty result means that there is no class to store, so the node keeps its id.
    if (auto id = Pickers::selectedClassId(picker)) node->set_entityClassId(*id);
    // A coordinate whose stepper was not touched is left exactly as stored.
    if (touched(xStepper)) node->spawnX = util::toInt32(xStepper->get_value());
    if (touched(yStepper)) node->spawnY = util::toInt32(yStepper->get_value());
}

}  // namespace ui::nodeproperties
