/*
 * One stepper edits the node's repeat count; step() truncates or converts its value to a 32-bit
 * integer and stores it.
 */
#include "ui/nodeproperties/RepeaterProperties.h"

#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"

namespace ui::nodeproperties {

std::shared_ptr<RepeaterProperties> RepeaterProperties::create(const std::shared_ptr<logic::logic::Repeater>& node) {
    return make<RepeaterProperties>(node, "Repeater");
}

void RepeaterProperties::populate() {
    addLabel("Repeat count");
    stepper = addStepper(node->repeatCount, std::nullopt, std::nullopt, on(&RepeaterProperties::step));
}

void RepeaterProperties::step() { node->repeatCount = util::toInt32(stepper->get_value()); }

// An untouched stepper is skipped, so opening and closing the panel does not rewrite the stored
// count from the displayed value.
void RepeaterProperties::commit() {
    if (touched(stepper)) step();
}

}  // namespace ui::nodeproperties
