#pragma once
// Settings of a Repeater node: how many times it fires "out" for one signal,
// written on every change and at commit.

#include <memory>
#include <string>

#include "logic/logic/Repeater.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class RepeaterProperties : public NodePanel<logic::logic::Repeater> {
public:
    static std::shared_ptr<RepeaterProperties> create(const std::shared_ptr<logic::logic::Repeater>& node);

    std::shared_ptr<widgets::NumericStepper> stepper;

    void populate() override;
    void commit() override;
    void step();

    std::string className() const override { return "RepeaterProperties"; }

private:
    friend class NodePanel<logic::logic::Repeater>;
    RepeaterProperties() = default;
};

}  // namespace ui::nodeproperties
