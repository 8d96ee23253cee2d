#include "ui/nodeproperties/ControllerProperties.h"

#include <vector>

#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/NumericStepper.h"

namespace ui::nodeproperties {

std::shared_ptr<ControllerProperties> ControllerProperties::create(
    const std::shared_ptr<logic::triggers::Controller>& node) {
    return make<ControllerProperties>(node, "Controller");
}

void ControllerProperties::populate() {
    using logic::triggers::Controller;
    addLabel("Controller:");
    controllerId = addStepperLimited(1, std::nullopt, node->get_controllerId(),
                                     on(&ControllerProperties::controllerIdUpdate));
    addLabel("Output:");
    std::vector<std::string> inputs(std::begin(Controller::axisNames), std::end(Controller::axisNames));
    inputs.insert(inputs.end(), std::begin(Controller::btnNames), std::end(Controller::btnNames));
    inputs.push_back("Connected");
    buttonPicker = addCombo("Controller Button", inputs, on(&ControllerProperties::buttonSelectHandler), nullptr,
                            200, 32);
    int32_t id = node->get_buttonId();
    if (id >= 0 && id < static_cast<int32_t>(inputs.size())) buttonPicker->set_selectedItem(inputs[id]);
    repeat = addCheckBox("Repeating", node->repeat, on(&ControllerProperties::updateRepeat));
    checkRepeat();
}

void ControllerProperties::controllerIdUpdate() { node->set_controllerId(util::toInt32(controllerId->get_value())); }

void ControllerProperties::buttonSelectHandler() {
    int32_t index = buttonPicker->get_selectedIndex();
    node->set_buttonId(index);
    LOG(">>> Button Selected Index [", index, "]");
    checkRepeat();
}

void ControllerProperties::updateRepeat() { node->repeat = repeat->get_selected(); }

void ControllerProperties::checkRepeat() {
    int32_t id = node->get_buttonId();
    bool button = id >= 6 && id <= 20;
    repeat->set_enabled(button);
    if (!button) repeat->set_selected(false);
}

}  // namespace ui::nodeproperties
