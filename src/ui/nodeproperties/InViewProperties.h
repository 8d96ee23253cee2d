#pragma once
// Settings of an In View trigger: the margin in pixels around the view.

#include <memory>
#include <string>

#include "logic/triggers/InView.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class InViewProperties : public NodePanel<logic::triggers::InView> {
public:
    static std::shared_ptr<InViewProperties> create(const std::shared_ptr<logic::triggers::InView>& node);

    std::shared_ptr<widgets::Label> label;
    std::shared_ptr<widgets::NumericStepper> stepper;

    void populate() override;
    // Writes the buffer, truncated to whole pixels, on every change.
    void step();

    std::string className() const override { return "InViewProperties"; }

private:
    friend class NodePanel<logic::triggers::InView>;
    InViewProperties() = default;
};

}  // namespace ui::nodeproperties
