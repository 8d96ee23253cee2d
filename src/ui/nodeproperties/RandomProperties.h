#pragma once
// Settings of a Random node: the smallest and the largest number it gives.
// Both are written at once, as whole numbers; nothing keeps min below max.

#include <memory>
#include <string>

#include "logic/logic/Random.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class RandomProperties : public NodePanel<logic::logic::Random> {
public:
    static std::shared_ptr<RandomProperties> create(const std::shared_ptr<logic::logic::Random>& node);

    std::shared_ptr<widgets::Label> labelMin;
    std::shared_ptr<widgets::NumericStepper> stepperMin;
    std::shared_ptr<widgets::Label> labelMax;
    std::shared_ptr<widgets::NumericStepper> stepperMax;

    void populate() override;
    void stepMin();
    void stepMax();
    // The node shows the two steppers' numbers as its range.
    void showRange();

    std::string className() const override { return "RandomProperties"; }

private:
    friend class NodePanel<logic::logic::Random>;
    RandomProperties() = default;
};

}  // namespace ui::nodeproperties
