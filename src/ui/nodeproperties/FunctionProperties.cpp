/*
 * Lets the user pick the node's mode from a drop-down. The combo box has no change handler, so a
 * choice stays in the widget until commit writes it.
 */
#include "ui/nodeproperties/FunctionProperties.h"

#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"
#include "widgets/RadioButton.h"

namespace ui::nodeproperties {

std::shared_ptr<FunctionProperties> FunctionProperties::create(const std::shared_ptr<logic::logic::Function>& node) {
    return make<FunctionProperties>(node, "logic-math-function");
}

void FunctionProperties::populate() {
    mode = addCombo("Only Allow", {});
    for (const char* m : logic::logic::Function::modes) mode->addItem(m);
    selectEntry(*mode, logic::logic::Function::modes, node->get_mode());
}

void FunctionProperties::commit() {
    std::string chosen = shownItem(*mode);
    // With no entry shown, the stored mode is kept.
    if (!chosen.empty()) node->set_mode(chosen);
    mode->removeList();
    // Comes after set_mode so that the status update finds the new mode.
    node->updateStatus();
}

}  // namespace ui::nodeproperties
