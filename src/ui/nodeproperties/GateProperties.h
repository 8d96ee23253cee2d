#pragma once
// Settings of a Logic Gate: six toggle buttons that act as one radio group;
// each click writes its gate type at once.

#include <memory>
#include <string>

#include "logic/logic/Gate.h"
#include "ui/nodeproperties/NodePanel.h"

#include <vector>

namespace ui::nodeproperties {

class GateProperties : public NodePanel<logic::logic::Gate> {
public:
    static std::shared_ptr<GateProperties> create(const std::shared_ptr<logic::logic::Gate>& node);

    std::shared_ptr<widgets::PushButton> and_, or_, nand, nor, xor_, xnor;
    // The six buttons in gate-type order (AND .. XNOR).
    std::vector<std::shared_ptr<widgets::PushButton>> buttons;

    void populate() override;
    // Clears every button, selects the one of `type` and writes it.
    void select(logic::logic::GateType type);

    std::string className() const override { return "GateProperties"; }

private:
    friend class NodePanel<logic::logic::Gate>;
    GateProperties() = default;
};

}  // namespace ui::nodeproperties
