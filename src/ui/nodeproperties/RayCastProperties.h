#pragma once
// Settings of a RayCast node: the class its ray looks for (written at commit),
// the ray's angle (0-360) and length (8-10000 pixels), and whether it stops at
// the first object (written at once). While open, the level editor shows the
// ray. A stored angle outside 0-360 shows as the same direction within it (-90
// as 270); a stored value is rewritten only when the user changes its control.

#include <memory>
#include <string>

#include "logic/components/RayCast.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class RayCastProperties : public NodePanel<logic::components::RayCast> {
public:
    static std::shared_ptr<RayCastProperties> create(const std::shared_ptr<logic::components::RayCast>& node);

    std::shared_ptr<widgets::ComboBox> entityClassPicker;
    std::shared_ptr<widgets::NumericStepper> direction;
    std::shared_ptr<widgets::NumericStepper> length;
    std::shared_ptr<widgets::CheckBox> earlyOut;

    void populate() override;
    void commit() override;
    void updateRay();

    std::string className() const override { return "RayCastProperties"; }

private:
    friend class NodePanel<logic::components::RayCast>;
    RayCastProperties() = default;
};

}  // namespace ui::nodeproperties
