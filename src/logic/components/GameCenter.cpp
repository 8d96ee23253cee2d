/*
 * Forwards score and display signals to whichever service GameCenterPlatform::get returns at that
 * moment, then fires the outputs. The initialised flag is shared by all nodes, so only the first
 * one created calls initialize; a service that relies on that call must be installed before then.
 */
#include "logic/components/GameCenter.h"

#include "logic/components/GameCenterPlatform.h"
#include "logic/components/Rows.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace logic::components {

namespace {
const Node::Setting gameCenterSettings[] = {stringRow<GameCenter, &GameCenter::leaderboardID>("leaderboardID")};
}  // namespace

bool GameCenter::gcInitialized = false;

std::shared_ptr<GameCenter> GameCenter::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<GameCenter>(cls);
    n->name = "Leader Board";
    n->iconName = "award.png";
    n->behaviorType = PATH;
    n->inputNames = {"score", "display"};
    n->outputNames = {"out", "out"};
    n->passIndices = {true, true};
    n->setup(record, 2, 2);
    n->serializable(record, gameCenterSettings);
    if (!gcInitialized) {
        GameCenterPlatform::get().initialize();
        gcInitialized = true;
        LOG("GameCenter initialized");
    }
    return n;
}

void GameCenter::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (index == 0) {
        LOG("Evaluate Leaderboard - new high score:", value ? util::numberToText(*value) : std::string("null"));
        // A signal without a value reports a score of 0, although the log line above shows it as
        // null.
        GameCenterPlatform::get().reportScore(leaderboardID, util::toInt32Checked(value.value_or(0.0)));
    } else if (index == 1) {
        LOG("Evaluate Leaderboard - show Leaderboard");
        GameCenterPlatform::get().showLeaderboard(leaderboardID);
    } else {
        LOG("ERROR: unknown index ", index);
    }
    // An unknown index only logs in the branch above, so it gets here with its index unchanged.
    evaluateOutputs(entity, index, value, text, list);
}

}  // namespace logic::components
