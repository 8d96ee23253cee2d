#pragma once
// Settings of a Bar node: its value and maximum (each written, as a whole
// number, when its stepper changes) and its frame and bar colours (written when
// picked). A colour picker still open when the panel goes is closed unapplied.

#include <memory>
#include <string>

#include "logic/hud/Bar.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class BarProperties : public NodePanel<logic::hud::Bar> {
public:
    static std::shared_ptr<BarProperties> create(const std::shared_ptr<logic::hud::Bar>& node);

    std::shared_ptr<widgets::Label> label;
    std::shared_ptr<widgets::NumericStepper> barValue;
    std::shared_ptr<widgets::Label> label2;
    std::shared_ptr<widgets::NumericStepper> barMax;
    std::shared_ptr<ColorChooserEnhanced> frameColor, barColor;

    void populate() override;
    void commit() override;
    void cleanup() override;
    void step();

    std::string className() const override { return "BarProperties"; }

private:
    friend class NodePanel<logic::hud::Bar>;
    BarProperties() = default;
};

}  // namespace ui::nodeproperties
