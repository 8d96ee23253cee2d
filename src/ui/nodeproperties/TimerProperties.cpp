/*
 * Edits a timer's delay and repeat count, where a stored count of 0 stands for repeating without
 * end. Both steppers, the tick box and commit go through step, which writes only what the user
 * changed.
 */
#include "ui/nodeproperties/TimerProperties.h"

#include "display/Event.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"

namespace ui::nodeproperties {

std::shared_ptr<TimerProperties> TimerProperties::create(const std::shared_ptr<logic::triggers::Timer>& node) {
    auto panel = make<TimerProperties>(node, "Timer");
    panel->h = 140;
    return panel;
}

void TimerProperties::populate() {
    label = addLabel("Delay (1/10th of a second):", 145, 18);
    delay = addStepper(node->get_delay(), 0, std::nullopt, on(&TimerProperties::step));
    infinite = addCheckBox("Repeat Forever", node->get_count() == 0, on(&TimerProperties::setRepeat));
    hBox = addRow();
    label2 = addLabel("Repeat:", 48, 32, hBox, 0, 6);
    count = addStepper(node->get_count(), 1, std::nullopt, on(&TimerProperties::step), hBox);
    hBox->set_visible(!infinite->get_selected());
}

void TimerProperties::step() {
    if (touched(delay)) node->set_delay(delay->get_value());
    // A change of the tick box alone is enough to write: with a stored count of 0 the stepper
    // starts at its minimum 1, so unticking stores 1, and ticking again stores 0.
    if (touchedAny({count, infinite})) node->set_count(infinite->get_selected() ? 0 : util::toInt32(count->get_value()));
}

// Visibility is set before requestLayout so that the new layout sees the row as it will be shown.
void TimerProperties::setRepeat() {
    hBox->set_visible(!infinite->get_selected());
    step();
    requestLayout();
}

void TimerProperties::commit() { step(); }

}  // namespace ui::nodeproperties
