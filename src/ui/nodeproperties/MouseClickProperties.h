#pragma once
// Settings of a Mouse Click trigger: left or right button, and whether a click
// anywhere counts. A radio click writes both settings; the check box alone
// reaches the node at commit.

#include <memory>
#include <string>

#include "logic/triggers/MouseClick.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class MouseClickProperties : public NodePanel<logic::triggers::MouseClick> {
public:
    static std::shared_ptr<MouseClickProperties> create(const std::shared_ptr<logic::triggers::MouseClick>& node);

    std::shared_ptr<widgets::RadioButton> leftClick;
    std::shared_ptr<widgets::RadioButton> rightClick;
    std::shared_ptr<widgets::CheckBox> global;

    void populate() override;
    // Writes the button and "capture clicks anywhere".
    void commit() override;
    // Either radio button: runs commit.
    void update();

    std::string className() const override { return "MouseClickProperties"; }

private:
    friend class NodePanel<logic::triggers::MouseClick>;
    MouseClickProperties() = default;
};

}  // namespace ui::nodeproperties
