#pragma once
// Settings of a Flip node: vertical instead of horizontal, and "lock flip
// axis". Both are written on a click on either box.

#include <memory>
#include <string>

#include "logic/properties/Flip.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class FlipProperties : public NodePanel<logic::properties::Flip> {
public:
    static std::shared_ptr<FlipProperties> create(const std::shared_ptr<logic::properties::Flip>& node);

    std::shared_ptr<widgets::CheckBox> vertical;
    std::shared_ptr<widgets::CheckBox> globalAxis;

    void populate() override;
    void update();

    std::string className() const override { return "FlipProperties"; }

private:
    friend class NodePanel<logic::properties::Flip>;
    FlipProperties() = default;
};

}  // namespace ui::nodeproperties
