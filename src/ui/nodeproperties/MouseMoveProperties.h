#pragma once
// Settings of a Mouse Move trigger: screen or game coordinates.

#include <memory>
#include <string>

#include "logic/triggers/MouseMove.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class MouseMoveProperties : public NodePanel<logic::triggers::MouseMove> {
public:
    static std::shared_ptr<MouseMoveProperties> create(const std::shared_ptr<logic::triggers::MouseMove>& node);

    std::shared_ptr<widgets::RadioButton> screenCoords;
    std::shared_ptr<widgets::RadioButton> gameCoords;

    void populate() override;
    void commit() override;
    // Either radio button: logs the choice and runs commit.
    void update();

    std::string className() const override { return "MouseMoveProperties"; }

private:
    friend class NodePanel<logic::triggers::MouseMove>;
    MouseMoveProperties() = default;
};

}  // namespace ui::nodeproperties
