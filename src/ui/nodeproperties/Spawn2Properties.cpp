/*
 * Offers a class list and two coordinate steppers for a spawn node. populate() picks the list by
 * the layer of the node's own class, and commit() copies the choices back; the steppers have no
 * change callback, so nothing reaches the node earlier.
 */
#include "ui/nodeproperties/Spawn2Properties.h"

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

std::shared_ptr<Spawn2Properties> Spawn2Properties::create(const std::shared_ptr<logic::components::Spawn2>& node) {
    auto panel = make<Spawn2Properties>(node, "Spawn");
    panel->h = 120;
    return panel;
}

void Spawn2Properties::populate() {
    std::vector<std::shared_ptr<core::EntityClass>> classes;
    // The node holds its class weakly. If that class is gone, `own` is null and the game-layer
    // list is used.
    auto own = node->entityClass.lock();
    // Without a library the class list stays empty, but the picker is still built.
    if (auto library = game::World::get_instance()->library)
        classes = own && own->uiGlobalLayer ? library->get_allUI() : library->get_allFG();
    picker = Pickers::classList(vBox, "Type to Spawn", classes, node->get_entityClassId());
    auto xRow = addRow();
    addLabel("Spawn X:", 80, 32, xRow, 0, 6);
    xStepper = addStepper(node->spawnX, std::nullopt, std::nullopt, nullptr, xRow);
    auto yRow = addRow();
    addLabel("Spawn Y:", 80, 32, yRow, 0, 6);
    yStepper = addStepper(node->spawnY, std::nullopt, std::nullopt, nullptr, yRow);
}

void Spawn2Properties::commit() {
    picker->removeList();
    if (auto id = Pickers::selectedClassId(picker)) node->set_entityClassId(*id);
    // Each coordinate is checked separately, so changing X does not rewrite Y.
    if (touched(xStepper)) node->spawnX = util::toInt32(xStepper->get_value());
    if (touched(yStepper)) node->spawnY = util::toInt32(yStepper->get_value());
}

}  // namespace ui::nodeproperties
