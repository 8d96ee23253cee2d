#pragma once
// Settings of a Leader Board node: the leaderboard's id, written at commit.

#include <memory>
#include <string>

#include "logic/components/GameCenter.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class GameCenterProperties : public NodePanel<logic::components::GameCenter> {
public:
    static std::shared_ptr<GameCenterProperties> create(const std::shared_ptr<logic::components::GameCenter>& node);

    std::shared_ptr<widgets::InputText> leaderboardID;

    void populate() override;
    void commit() override;

    std::string className() const override { return "GameCenterProperties"; }

private:
    friend class NodePanel<logic::components::GameCenter>;
    GameCenterProperties() = default;
};

}  // namespace ui::nodeproperties
