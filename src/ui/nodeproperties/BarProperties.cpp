/*
 * Edits a Bar node live: both steppers report to step, and each colour row writes through its own
 * callback. Commit therefore has no values left to save and, like cleanup, only cancels the colour
 * picker.
 */
#include "ui/nodeproperties/BarProperties.h"

#include "display/Sprite.h"
#include "ui/ColorChooserEnhanced.h"
#include "util/Numbers.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<BarProperties> BarProperties::create(const std::shared_ptr<logic::hud::Bar>& node) {
    auto panel = make<BarProperties>(node, "Bar");
    panel->h = 190;
    panel->fadeBG = true;
    return panel;
}

void BarProperties::populate() {
    label = addLabel("Current value:");
    barValue = addStepper(node->get_val(), std::nullopt, std::nullopt, on(&BarProperties::step));
    label2 = addLabel("Max value:");
    barMax = addStepper(node->get_max(), std::nullopt, std::nullopt, on(&BarProperties::step));
    // The callbacks capture this copy of the node pointer and not the panel.
    auto bar = node;
    frameColor = addColorRow("Frame:", 50, node->get_frameColor(), [bar](int32_t c) { bar->set_frameColor(c); });
    barColor = addColorRow("Bar:", 50, node->get_barColor(), [bar](int32_t c) { bar->set_barColor(c); });
}

void BarProperties::step() {
    // One handler serves both steppers, so each value is written only if its own stepper was
    // touched; changing the maximum alone does not rewrite the current value.
    if (touched(barValue)) node->set_val(util::toInt32(barValue->get_value()));
    if (touched(barMax)) node->set_max(util::toInt32(barMax->get_value()));
}

void BarProperties::commit() { cancelColorPicker(); }

void BarProperties::cleanup() { cancelColorPicker(); }

}  // namespace ui::nodeproperties
