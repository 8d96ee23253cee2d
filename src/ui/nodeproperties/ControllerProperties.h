#pragma once
// Settings of a Controller trigger: the controller number, the input (six
// axes, fifteen buttons, or "Connected"; the list index is the input id) and,
// for buttons only, whether the node repeats while the button is held. Every
// change reaches the node at once.

#include <memory>
#include <string>

#include "logic/triggers/Controller.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class ControllerProperties : public NodePanel<logic::triggers::Controller> {
public:
    static std::shared_ptr<ControllerProperties> create(const std::shared_ptr<logic::triggers::Controller>& node);

    std::shared_ptr<widgets::NumericStepper> controllerId;
    std::shared_ptr<widgets::ComboBox> buttonPicker;
    std::shared_ptr<widgets::CheckBox> repeat;

    void populate() override;
    void controllerIdUpdate();
    void buttonSelectHandler();
    void updateRepeat();
    // "Repeating" is offered for buttons only (ids 6-20); otherwise it is
    // disabled and shown unchecked (the node's own flag is left as it is).
    void checkRepeat();

    std::string className() const override { return "ControllerProperties"; }

private:
    friend class NodePanel<logic::triggers::Controller>;
    ControllerProperties() = default;
};

}  // namespace ui::nodeproperties
