/*
 * Edits the node's delay with a stepper whose minimum is 0; a value of 5 means half a second.
 */
#include "ui/nodeproperties/ListEachProperties.h"

#include "widgets/CheckBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/TextArea.h"

namespace ui::nodeproperties {

std::shared_ptr<ListEachProperties> ListEachProperties::create(const std::shared_ptr<logic::data::ListEach>& node) {
    return make<ListEachProperties>(node, "ListEach");
}

void ListEachProperties::populate() {
    label = addLabel("Delay (1/10th of a second):", 145, 18);
    delay = addStepper(node->delay, 0, std::nullopt, on(&ListEachProperties::step));
}

void ListEachProperties::step() {
    node->delay = delay->get_value();
}

void ListEachProperties::commit() {
    // An unconditional step would replace a stored -3 with the 0 on display; an untouched stepper
    // therefore writes nothing.
    if (touched(delay)) step();
}

}  // namespace ui::nodeproperties
