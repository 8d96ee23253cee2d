#pragma once
// Settings of a Router node: how a signal chooses its route, written on each
// click and at commit, and the number of routes (2-8), written on each change
// (fewer routes drop the outputs beyond, with their links).

#include <memory>
#include <string>

#include "logic/logic/Router.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class RouterProperties : public NodePanel<logic::logic::Router> {
public:
    static std::shared_ptr<RouterProperties> create(const std::shared_ptr<logic::logic::Router>& node);

    std::shared_ptr<widgets::RadioButton> none;
    std::shared_ptr<widgets::RadioButton> auto_;
    std::shared_ptr<widgets::RadioButton> rand;
    std::shared_ptr<widgets::NumericStepper> stepper;

    void populate() override;
    void commit() override;
    void update();
    void step();

    std::string className() const override { return "RouterProperties"; }

private:
    friend class NodePanel<logic::logic::Router>;
    RouterProperties() = default;
};

}  // namespace ui::nodeproperties
