/*
 * Offers two radio buttons for the unit and a check box for the speed reset. All three share
 * update(), which copies the whole state into the node, so one click writes both settings.
 */
#include "ui/nodeproperties/PositionProperties.h"

#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<PositionProperties> PositionProperties::create(
    const std::shared_ptr<logic::properties::Position>& node) {
    return make<PositionProperties>(node, "Position");
}

void PositionProperties::populate() {
    pixels = addRadio("use pixels", node->pixelUnits, on(&PositionProperties::update));
    grid = addRadio("use grid", !node->pixelUnits, on(&PositionProperties::update));
    resetVelocity = addCheckBox("Reset speed on update", node->resetVelocity, on(&PositionProperties::update));
    resetVelocity->setSize(180, 32);
}

void PositionProperties::update() {
    // Only the pixels button is read: not selected means grid, mirroring how populate() set the
    // pair.
    node->pixelUnits = pixels->get_selected();
    node->resetVelocity = resetVelocity->get_selected();
}

}  // namespace ui::nodeproperties
