#pragma once
// Settings of the older Spawn node: the game-layer class to spawn and the
// spawn position; written at commit.

#include <memory>
#include <string>

#include "logic/components/Spawn.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class SpawnProperties : public NodePanel<logic::components::Spawn> {
public:
    static std::shared_ptr<SpawnProperties> create(const std::shared_ptr<logic::components::Spawn>& node);

    std::shared_ptr<widgets::ComboBox> picker;
    std::shared_ptr<widgets::NumericStepper> xStepper, yStepper;

    void populate() override;
    void commit() override;

    std::string className() const override { return "SpawnProperties"; }

private:
    friend class NodePanel<logic::components::Spawn>;
    SpawnProperties() = default;
};

}  // namespace ui::nodeproperties
