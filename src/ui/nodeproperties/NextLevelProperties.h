#pragma once
// Settings of a LoadLevel node: the level to load (a level of the game, by its
// exact name, or "Restart Current", "Next Level" or "Previous Level"), written
// at commit when one is chosen.

#include <memory>
#include <string>

#include "logic/gameflow/NextLevel.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class NextLevelProperties : public NodePanel<logic::gameflow::NextLevel> {
public:
    static std::shared_ptr<NextLevelProperties> create(const std::shared_ptr<logic::gameflow::NextLevel>& node);

    std::shared_ptr<widgets::ComboBox> picker;

    void populate() override;
    void commit() override;

    std::string className() const override { return "NextLevelProperties"; }

private:
    friend class NodePanel<logic::gameflow::NextLevel>;
    NextLevelProperties() = default;
};

}  // namespace ui::nodeproperties
