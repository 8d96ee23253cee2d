#pragma once
// Settings of a Shared number: its label (the tag, written at commit) and its
// start value (a whole number, written on each change and at commit).

#include <memory>
#include <string>

#include "logic/multiplayer/SharedValue.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class SharedValueProperties : public NodePanel<logic::multiplayer::SharedValue> {
public:
    static std::shared_ptr<SharedValueProperties> create(const std::shared_ptr<logic::multiplayer::SharedValue>& node);

    std::shared_ptr<widgets::NumericStepper> stepper;
    std::shared_ptr<widgets::InputText> tagText;

    void populate() override;
    void commit() override;
    void step();

    std::string className() const override { return "SharedValueProperties"; }

private:
    friend class NodePanel<logic::multiplayer::SharedValue>;
    SharedValueProperties() = default;
};

}  // namespace ui::nodeproperties
