#pragma once
// Settings of a Position node: pixels or grid cells, and whether moving the
// object resets its speed. Both are written on any click.

#include <memory>
#include <string>

#include "logic/properties/Position.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class PositionProperties : public NodePanel<logic::properties::Position> {
public:
    static std::shared_ptr<PositionProperties> create(const std::shared_ptr<logic::properties::Position>& node);

    std::shared_ptr<widgets::RadioButton> pixels;
    std::shared_ptr<widgets::RadioButton> grid;
    std::shared_ptr<widgets::CheckBox> resetVelocity;

    void populate() override;
    void update();

    std::string className() const override { return "PositionProperties"; }

private:
    friend class NodePanel<logic::properties::Position>;
    PositionProperties() = default;
};

}  // namespace ui::nodeproperties
