#pragma once
// Settings of a Pause node: whether its object's behaviour keeps running while
// the world is paused; written at once (also into the class's behaviour set).

#include <memory>
#include <string>

#include "logic/gameflow/Pause.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class PauseProperties : public NodePanel<logic::gameflow::Pause> {
public:
    static std::shared_ptr<PauseProperties> create(const std::shared_ptr<logic::gameflow::Pause>& node);

    std::shared_ptr<widgets::CheckBox> rwp;

    void populate() override;
    void update();

    std::string className() const override { return "PauseProperties"; }

private:
    friend class NodePanel<logic::gameflow::Pause>;
    PauseProperties() = default;
};

}  // namespace ui::nodeproperties
