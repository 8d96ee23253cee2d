/*
 * Edits the node's buffer with one stepper that starts at the stored value, has a minimum of 0 and
 * no maximum. Only a change of the stepper writes, as there is no commit.
 */
#include "ui/nodeproperties/InViewProperties.h"

#include "util/Numbers.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"

namespace ui::nodeproperties {

std::shared_ptr<InViewProperties> InViewProperties::create(const std::shared_ptr<logic::triggers::InView>& node) {
    return make<InViewProperties>(node, "InView");
}

void InViewProperties::populate() {
    label = addLabel("view buffer pixels:");
    stepper = addStepperLimited(0, std::nullopt, node->buffer, on(&InViewProperties::step));
}

void InViewProperties::step() { node->buffer = util::toInt32(stepper->get_value()); }

}  // namespace ui::nodeproperties
