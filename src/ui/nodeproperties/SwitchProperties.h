#pragma once
// Settings of a Switch node: whether it starts on, and the data type of its
// "in" and "out" ports. Written at once; the type is the entry the list shows
// (the node's own while the list was never opened), and links are dropped
// only when the type really changes.

#include <memory>
#include <string>

#include "logic/logic/Switch.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class SwitchProperties : public NodePanel<logic::logic::Switch> {
public:
    static std::shared_ptr<SwitchProperties> create(const std::shared_ptr<logic::logic::Switch>& node);

    std::shared_ptr<widgets::RadioButton> on;
    std::shared_ptr<widgets::RadioButton> off;
    std::shared_ptr<widgets::ComboBox> type;

    void populate() override;
    void update();

    std::string className() const override { return "SwitchProperties"; }

private:
    friend class NodePanel<logic::logic::Switch>;
    SwitchProperties() = default;
};

}  // namespace ui::nodeproperties
