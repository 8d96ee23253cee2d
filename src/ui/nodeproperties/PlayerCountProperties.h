#pragma once
// Settings of a Player Count node: whether it counts only the players in the
// current level; written at commit.

#include <memory>
#include <string>

#include "logic/multiplayer/PlayerCount.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class PlayerCountProperties : public NodePanel<logic::multiplayer::PlayerCount> {
public:
    static std::shared_ptr<PlayerCountProperties> create(const std::shared_ptr<logic::multiplayer::PlayerCount>& node);

    std::shared_ptr<widgets::CheckBox> levelOnly;

    void populate() override;
    void commit() override;

    std::string className() const override { return "PlayerCountProperties"; }

private:
    friend class NodePanel<logic::multiplayer::PlayerCount>;
    PlayerCountProperties() = default;
};

}  // namespace ui::nodeproperties
