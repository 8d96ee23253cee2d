#pragma once
// Settings of a Number node: its label (tag), its start value and how the node
// rounds it. A change of the value is written at once rounded to four decimals
// (in floating point, so large values never overflow), and unrounded at commit.

#include <memory>
#include <string>

#include "logic/logic/Value.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class ValueProperties : public NodePanel<logic::logic::Value> {
public:
    static std::shared_ptr<ValueProperties> create(const std::shared_ptr<logic::logic::Value>& node);

    std::shared_ptr<widgets::NumericStepper> stepper;
    std::shared_ptr<widgets::InputText> tagText;
    std::shared_ptr<widgets::ComboBox> roundMode;

    void populate() override;
    // The unrounded value, then the tag.
    void commit() override;
    void updateTag();
    void step();
    // The rounding mode; it applies from the next start value written.
    void update();
    // floor(value x 10000 + 0.5) / 10000, in floating point.
    static double roundTo4(double value);

    std::string className() const override { return "ValueProperties"; }

private:
    friend class NodePanel<logic::logic::Value>;
    ValueProperties() = default;
};

}  // namespace ui::nodeproperties
