/*
 * Edits a ray-cast node's target class, angle, length and stop-at-first option, drawing the ray
 * through the static GridPreviews indicator. The steppers and the tick box share updateRay(),
 * which writes the touched values and redraws; the class waits for commit(), which also resets the
 * indicator.
 */
#include "ui/nodeproperties/RayCastProperties.h"

#include <algorithm>

#include "display/Event.h"
#include "display/Listener.h"
#include "ui/GridPreviews.h"
#include "ui/nodeproperties/Pickers.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<RayCastProperties> RayCastProperties::create(const std::shared_ptr<logic::components::RayCast>& node) {
    auto panel = make<RayCastProperties>(node, "RayCast");
    panel->h = 160;
    return panel;
}

void RayCastProperties::populate() {
    entityClassPicker = Pickers::classPicker(vBox, -1, node->targetClassId, Pickers::ANY_TYPE);
    watch(entityClassPicker, "select");
    auto angleRow = addRow();
    auto angleLabel = addLabel("ray angle", 60, 32, angleRow, 0, 8);
    // Folds the saved angle into 0-359, since the stepper refuses values outside 0-360. The second
    // remainder is needed because % keeps the sign: -90 stays -90, then becomes 270, while 450
    // gives 90, then 450, then 90 again.
    int32_t shownAngle = ((node->direction % 360) + 360) % 360;
    // A whole turn shows as 360 rather than 0: 720 folds to 0 and becomes 360, while a saved 0
    // stays 0.
    if (node->direction != 0 && shownAngle == 0 && node->direction % 360 == 0) shownAngle = 360;
    direction = addStepperLimited(0, 360, shownAngle, on(&RayCastProperties::updateRay), angleRow);
    auto lengthRow = addRow();
    auto lengthLabel = addLabel("ray length", 60, 32, lengthRow, 0, 8);
    // Both steppers in one column, whichever caption had to widen.
    const double captionW = std::max(angleLabel->get_width(), lengthLabel->get_width());
    angleLabel->setSize(captionW, 32);
    lengthLabel->setSize(captionW, 32);
    length = addStepperLimited(8, 10000, node->length, on(&RayCastProperties::updateRay), lengthRow);
    earlyOut = addCheckBox("Stop at first object", node->earlyOut, on(&RayCastProperties::updateRay));
    earlyOut->set_width(180);
    vBox->set_spacing(8);
    ui::GridPreviews::rayCastIndicator(node->length, node->direction);
    fadeBG = true;
}

void RayCastProperties::updateRay() {
    // Each value has its own check, so ticking the box does not turn a saved -90 into the 270
    // shown.
    if (touched(earlyOut)) node->earlyOut = earlyOut->get_selected();
    if (touched(direction)) node->direction = util::toInt32(direction->get_value());
    if (touched(length)) node->length = util::toInt32(length->get_value());
    ui::GridPreviews::rayCastIndicator(node->length, node->direction);
}

void RayCastProperties::commit() {
    if (auto classId = Pickers::selectedClassId(entityClassPicker); classId && touched(entityClassPicker))
        node->targetClassId = *classId;
    entityClassPicker->removeList();
    // updateRay() draws the ray again, so the indicator has to be reset after it.
    updateRay();
    ui::GridPreviews::rayCastIndicator(0, 0);
}

}  // namespace ui::nodeproperties
