/*
 * Counts the players by listening to peer events and sends the number when triggered. Until a
 * session with a peer controller exists, each trigger only retries initialize; afterwards peer
 * events refresh playerCount and raise _active, and evaluate sends the count and lowers _active
 * again.
 */
#include "logic/multiplayer/PlayerCount.h"

#include "core/Entity.h"
#include "display/Event.h"
#include "game/World.h"
#include "logic/triggers/SettingRows.h"
#include "server/MultiplayerController.h"
#include "util/Log.h"

namespace logic::multiplayer {

namespace {
const Node::Setting playerCountSettings[] = {triggers::flagRow<PlayerCount, &PlayerCount::levelOnly>("levelOnly")};
}

std::shared_ptr<PlayerCount> PlayerCount::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<PlayerCount>(cls);
    n->name = "Player Count";
    n->outputNames = {"count"};
    n->iconName = "users_3.png";
    n->behaviorType = PATH;
    n->setup(record, 0, 1);
    n->isTrigger = true;
    n->serializable(record, playerCountSettings);
    n->_active = true;
    return n;
}

void PlayerCount::initialize() {
    if (initialized) return;
    if (!initializeNoted) LOG("initialize playercount node");
    initializeNoted = true;
    auto mp = game::World::get_instance()->multiplayer;
    // Returns with `initialized` still false, so the next trigger tries again.
    if (!mp || !mp->peerController) return;
    auto me = std::static_pointer_cast<PlayerCount>(shared_from_this());
    if (levelOnly) {
        mp->addEventListener("peerJoinedLevel", me, &PlayerCount::handlePeerUpdate);
        mp->addEventListener("peerLeftLevel", me, &PlayerCount::handlePeerUpdate);
    } else {
        mp->peerController->addEventListener("p2pConnect", me, &PlayerCount::handlePeerUpdate);
        mp->peerController->addEventListener("p2pDisconnect", me, &PlayerCount::handlePeerUpdate);
    }
    initialized = true;
    display::Event e("playerCountInit");
    // Calling the handler by hand counts the peers that connected before the listeners were added,
    // for whom no event would come.
    handlePeerUpdate(e);
    LOG("playercount node initialized");
}

void PlayerCount::handlePeerUpdate(display::Event&) {
    auto mp = game::World::get_instance()->multiplayer;
    if (!mp) return;
    size_t peers = levelOnly ? mp->levelPeers.size() : (mp->peerController ? mp->peerController->p2pPeers.size() : 0);
    // The peer lists leave out this player, hence the 1: two peers give 3, and no peer controller
    // gives 1.
    playerCount = 1 + static_cast<int32_t>(peers);
    LOG("new playercount found:", playerCount);
    _active = true;
}

void PlayerCount::trigger(const EntityPtr& entity, double) {
    if (!initialized) {
        initialize();
        // The call that initialises sends nothing, even when it succeeds; the count goes out on a
        // later trigger.
        return;
    }
    evaluate(entity, 0, static_cast<double>(playerCount), std::nullopt, nullptr);
}

void PlayerCount::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    LOG("[PlayerCount Eval] - value:", value.value_or(0), " entity:", entity ? entity->toString() : "null");
    // The index doubles as the output number; trigger passes 0, which is "count".
    evaluateOutputs(entity, index, value, text, list);
    _active = false;
}

}  // namespace logic::multiplayer
