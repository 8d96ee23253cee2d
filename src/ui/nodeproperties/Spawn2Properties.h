#pragma once
// Settings of a Spawn node: the class to spawn (game-layer classes, or the
// interface classes when the node's own class is on the interface layer) and
// the spawn position; written at commit. Nothing chosen leaves the class.

#include <memory>
#include <string>

#include "logic/components/Spawn2.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class Spawn2Properties : public NodePanel<logic::components::Spawn2> {
public:
    static std::shared_ptr<Spawn2Properties> create(const std::shared_ptr<logic::components::Spawn2>& node);

    std::shared_ptr<widgets::ComboBox> picker;
    std::shared_ptr<widgets::NumericStepper> xStepper, yStepper;

    void populate() override;
    void commit() override;

    std::string className() const override { return "Spawn2Properties"; }

private:
    friend class NodePanel<logic::components::Spawn2>;
    Spawn2Properties() = default;
};

}  // namespace ui::nodeproperties
