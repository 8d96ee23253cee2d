#include "ui/nodeproperties/FlipFlopProperties.h"

#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"

namespace ui::nodeproperties {

std::shared_ptr<FlipFlopProperties> FlipFlopProperties::create(const std::shared_ptr<logic::logic::FlipFlop>& node) {
    return make<FlipFlopProperties>(node, "Toggle");
}

void FlipFlopProperties::populate() {
    loop = addCheckBox("loop", node->loop, on(&FlipFlopProperties::update));
    radio1 = addRadio("Start at 1", node->initialState == 0, on(&FlipFlopProperties::update));
    radio2 = addRadio("Start at 2", node->initialState == 1, on(&FlipFlopProperties::update));
}

void FlipFlopProperties::update() {
    node->loop = loop->get_selected();
    // A stored start that neither button shows stays until one is clicked.
    if (touchedAny({radio1, radio2})) node->initialState = radio1->get_selected() ? 0 : 1;
    LOG("setting initial state", node->initialState);
}

}  // namespace ui::nodeproperties
