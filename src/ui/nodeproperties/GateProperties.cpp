/*
 * Builds one toggle button per gate type and makes them behave as a radio group. A button's place
 * in the list equals the number of its gate type, and both populate and select rely on this to
 * find the button to press.
 */
#include "ui/nodeproperties/GateProperties.h"

#include <vector>

#include "display/Event.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"
#include "widgets/RadioButton.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<GateProperties> GateProperties::create(const std::shared_ptr<logic::logic::Gate>& node) {
    auto panel = make<GateProperties>(node, "LogicGate");
    panel->h = 320;
    return panel;
}

void GateProperties::populate() {
    using logic::logic::GateType;
    // The click handlers hold the panel weakly, so its own buttons do not keep it alive.
    std::weak_ptr<GateProperties> weak = selfAs<GateProperties>();
    for (int32_t i = 0; i <= static_cast<int32_t>(GateType::XNOR); ++i) {
        auto type = static_cast<GateType>(i);
        auto button = widgets::PushButton::create(vBox, 0, 0, logic::logic::Gate::typeName(type),
                                                  [weak, type](display::Event&) {
                                                      if (auto p = weak.lock()) p->select(type);
                                                  });
        buttons.push_back(button);
    }
    and_ = buttons[0], or_ = buttons[1], nand = buttons[2], nor = buttons[3], xor_ = buttons[4], xnor = buttons[5];
    for (const auto& button : buttons) {
        button->setSize(150, 40);
        button->set_toggle(true);
        button->set_x(20);
    }
    buttons[static_cast<size_t>(node->get_gateType())]->set_selected(true);
}

void GateProperties::select(logic::logic::GateType type) {
    // Releasing them all and then pressing one leaves one button down, even when the click has
    // just toggled the active button off.
    for (const auto& button : buttons) button->set_selected(false);
    buttons[static_cast<size_t>(type)]->set_selected(true);
    node->set_gateType(type);
}

}  // namespace ui::nodeproperties
