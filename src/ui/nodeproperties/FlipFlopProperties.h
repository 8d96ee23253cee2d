#pragma once
// Settings of a Toggle node: whether it loops back to its first output, and
// which output it starts on. Written at once.

#include <memory>
#include <string>

#include "logic/logic/FlipFlop.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class FlipFlopProperties : public NodePanel<logic::logic::FlipFlop> {
public:
    static std::shared_ptr<FlipFlopProperties> create(const std::shared_ptr<logic::logic::FlipFlop>& node);

    std::shared_ptr<widgets::CheckBox> loop;
    std::shared_ptr<widgets::RadioButton> radio1;
    std::shared_ptr<widgets::RadioButton> radio2;

    void populate() override;
    void update();

    std::string className() const override { return "FlipFlopProperties"; }

private:
    friend class NodePanel<logic::logic::FlipFlop>;
    FlipFlopProperties() = default;
};

}  // namespace ui::nodeproperties
