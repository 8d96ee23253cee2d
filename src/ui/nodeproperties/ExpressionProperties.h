#pragma once
// Settings of an Expression node: its caption, the number of value inputs
// (1-6) with their default values, and the program. The count and the
// defaults are written at once (each default truncated, when its stepper
// changes); the caption and the program at commit. An emptied program field
// leaves the node's program as it was, and an untouched empty caption gives no
// tag. A note typed into the open notes area stays there when the count changes.

#include <memory>
#include <string>

#include "logic/logic/Expression.h"
#include "ui/nodeproperties/NodePanel.h"

#include <array>
#include <vector>

namespace ui::nodeproperties {

class ExpressionProperties : public NodePanel<logic::logic::Expression> {
public:
    static std::shared_ptr<ExpressionProperties> create(const std::shared_ptr<logic::logic::Expression>& node);

    std::array<std::shared_ptr<widgets::NumericStepper>, 6> steppers;
    std::shared_ptr<widgets::InputText> expr;
    std::shared_ptr<widgets::InputText> tagText;
    std::shared_ptr<widgets::NumericStepper> params;
    // The rows A to F.
    std::vector<std::shared_ptr<widgets::HBox>> hboxes;

    void populate() override;
    void commit() override;
    // Shows the rows of the inputs in use, tells the host to lay out again
    // ("editNodes") and gives the node its new input count.
    void updateParams();
    void step();

    std::string className() const override { return "ExpressionProperties"; }

private:
    friend class NodePanel<logic::logic::Expression>;
    ExpressionProperties() = default;
};

}  // namespace ui::nodeproperties
