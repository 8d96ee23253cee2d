/*
 * Edits the node's leaderboard id in a single text field. The field gets no callbacks, so typing
 * changes nothing in the node; commit then copies the text as it stands, even when it is empty.
 */
#include "ui/nodeproperties/GameCenterProperties.h"

#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<GameCenterProperties> GameCenterProperties::create(
    const std::shared_ptr<logic::components::GameCenter>& node) {
    return make<GameCenterProperties>(node, "LeaderBoard");
}

void GameCenterProperties::populate() {
    addLabel("Leaderboard ID");
    leaderboardID = addInput(node->leaderboardID, nullptr, nullptr, 180, 32);
}

void GameCenterProperties::commit() { node->leaderboardID = leaderboardID->get_text(); }

}  // namespace ui::nodeproperties
