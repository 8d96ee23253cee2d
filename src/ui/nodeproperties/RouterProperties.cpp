/*
 * Three radio buttons edit the node's mode and a stepper edits its route count. The two settings
 * are written separately: update() handles the mode and step() the count.
 */
#include "ui/nodeproperties/RouterProperties.h"

#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"
#include "widgets/RadioButton.h"

namespace ui::nodeproperties {

std::shared_ptr<RouterProperties> RouterProperties::create(const std::shared_ptr<logic::logic::Router>& node) {
    return make<RouterProperties>(node, "Router");
}

void RouterProperties::populate() {
    none = addRadio("Select specific route", node->mode == 0, on(&RouterProperties::update));
    auto_ = addRadio("Always increment route", node->mode == 1, on(&RouterProperties::update));
    rand = addRadio("Randomize next route", node->mode == 2, on(&RouterProperties::update));
    addLabel("Available Routes:");
    stepper = addStepperLimited(2, 8, node->get_routes(), on(&RouterProperties::step));
    stepper->setSize(116, 32);
}

void RouterProperties::update() {
    // Buttons and modes pair by position, so a selected `rand` stores 2. With no button selected
    // the mode stays as it was.
    if (auto mode = firstSelected({none, auto_, rand}, {0, 1, 2})) node->mode = *mode;
}

// Only the mode is written again here; step() has already stored any change of the route count.
void RouterProperties::commit() { update(); }

void RouterProperties::step() { node->set_routes(util::toInt32(stepper->get_value())); }

}  // namespace ui::nodeproperties
