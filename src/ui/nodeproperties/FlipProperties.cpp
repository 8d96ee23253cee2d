/*
 * Shows two flags of the node as check boxes and copies them back through one shared handler.
 * Since update reads both boxes whichever was clicked, populate must have created them first;
 * without a click the node keeps its values.
 */
#include "ui/nodeproperties/FlipProperties.h"

#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<FlipProperties> FlipProperties::create(const std::shared_ptr<logic::properties::Flip>& node) {
    return make<FlipProperties>(node, "Flip");
}

void FlipProperties::populate() {
    vertical = addCheckBox("vertical", node->vertical, on(&FlipProperties::update));
    globalAxis = addCheckBox("lock flip axis", node->globalAxis, on(&FlipProperties::update));
}

void FlipProperties::update() {
    node->vertical = vertical->get_selected();
    node->globalAxis = globalAxis->get_selected();
}

}  // namespace ui::nodeproperties
