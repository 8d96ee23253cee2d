/*
 * Edits the two bounds of a Random node live: each stepper writes its own bound at once, then both
 * numbers go to the node's range display. The panel has no commit() of its own, since no edit is
 * held back.
 */
#include "ui/nodeproperties/RandomProperties.h"

#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"

namespace ui::nodeproperties {

std::shared_ptr<RandomProperties> RandomProperties::create(const std::shared_ptr<logic::logic::Random>& node) {
    return make<RandomProperties>(node, "Random");
}

void RandomProperties::populate() {
    labelMin = addLabel("Min value:");
    // Without limits the stepper accepts negative numbers, and a stored bound shows unclamped.
    stepperMin = addStepper(node->min, std::nullopt, std::nullopt, on(&RandomProperties::stepMin));
    labelMax = addLabel("Max value:");
    stepperMax = addStepper(node->max, std::nullopt, std::nullopt, on(&RandomProperties::stepMax));
}

void RandomProperties::stepMin() {
    node->min = util::toInt32(stepperMin->get_value());
    showRange();
}

void RandomProperties::stepMax() {
    node->max = util::toInt32(stepperMax->get_value());
    showRange();
}

// Reads both steppers, so it may run only after populate() has made the second one.
void RandomProperties::showRange() {
    node->showRange(util::toInt32(stepperMin->get_value()), util::toInt32(stepperMax->get_value()));
}

}  // namespace ui::nodeproperties
