#include "ui/nodeproperties/FilterProperties.h"

#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"
#include "widgets/RadioButton.h"

namespace ui::nodeproperties {

std::shared_ptr<FilterProperties> FilterProperties::create(const std::shared_ptr<logic::logic::Filter>& node) {
    return make<FilterProperties>(node, "Filter");
}

void FilterProperties::populate() {
    mode = addCombo("Only Allow", {}, nullptr, nullptr, 160, 30);
    stepper = addStepper(node->gateVal, std::nullopt, std::nullopt, on(&FilterProperties::commit));
    stepper->set_labelPrecision(4);
    for (const auto& m : logic::logic::Filter::modes) mode->addItem(m);
    if (node->get_mode()) selectEntry(*mode, logic::logic::Filter::modes, *node->get_mode());
}

void FilterProperties::commit() {
    if (touched(stepper)) node->gateVal = stepper->get_value();
    std::string chosen = shownItem(*mode);
    if (!chosen.empty()) node->set_mode(chosen);
    node->updateStatus(node->gateVal);
    mode->removeList();
}

}  // namespace ui::nodeproperties
