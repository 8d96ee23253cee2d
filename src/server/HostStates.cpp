#include "server/HostStates.h"

#include "appstate/BuilderState.h"
#include "core/Entity.h"
#include "display/Clock.h"
#include "game/Level.h"
#include "game/World.h"
#include "server/HostController.h"
#include "server/HostHandover.h"
#include "server/MultiplayerController.h"
#include "server/PeerController.h"
#include "messages/PeerMsgState.h"
#include "util/Log.h"
#include "util/LogLimit.h"
#include "server/NetworkDebugDraw.h"
#include "server/NetworkRegistry.h"

namespace server {

const model::StateClass& HostStateClasses::Init() {
    static const auto c = model::makeStateClass<InitState>("server.Init");
    return c;
}
const model::StateClass& HostStateClasses::Host() {
    static const auto c = model::makeStateClass<HostState>("server.Host");
    return c;
}
const model::StateClass& HostStateClasses::Peer() {
    static const auto c = model::makeStateClass<PeerState>("server.Peer");
    return c;
}
const model::StateClass& HostStateClasses::Electing() {
    static const auto c = model::makeStateClass<ElectingState>("server.Electing");
    return c;
}
const model::StateClass& HostStateClasses::Awaiting() {
    static const auto c = model::makeStateClass<AwaitingState>("server.Awaiting");
    return c;
}
const model::StateClass& HostStateClasses::Dead() {
    static const auto c = model::makeStateClass<DeadState>("server.Dead");
    return c;
}

namespace {

HostController& owner(model::FSMOwner o) { return *static_cast<HostController*>(o); }
std::shared_ptr<MultiplayerController> world_mpc() { return game::World::get_instance()->multiplayer; }
void hostLine(const std::string& text) { util::NetworkDebugDraw::get_instance()->setHostState(text); }

PeerMsgState::Sources sources(const std::vector<std::shared_ptr<core::Entity>>& list) {
    return PeerMsgState::Sources(list.begin(), list.end());
}

// Serializes the state into an ENTITY_STATE message and broadcasts it.
void broadcastState(const std::shared_ptr<MultiplayerController>& mpc, const std::shared_ptr<PeerMsg>& msg,
                    const std::shared_ptr<PeerMsgState>& payload) {
    if (!mpc) return;
    msg->data = mpc->serializer->serialize(payload);
    mpc->broadcast(msg, false);
}

}  // namespace

// A state names only what moved, over a channel that may lose it: an object
// that came to rest with its last state lost would stand elsewhere at every
// peer for good. So each cycle every object this player drives is named
// again, moving or not, over the round's states.
void NamingRound::start(const List* shared, const List& pawns) {
    if (!due.empty()) return;
    if (shared)
        for (const auto& e : *shared)
            if (e) due.push_back(e);
    for (const auto& e : pawns)
        if (e && e->isMine) due.push_back(e);
    slice = (due.size() + STATES_PER_ROUND - 1) / STATES_PER_ROUND;
}

void NamingRound::markSlice() {
    for (size_t n = 0; n < slice && !due.empty(); ++n) {
        if (auto e = due.front().lock()) e->netStateDirty = true;
        due.pop_front();
    }
}

HostState::HostState() : mpc(world_mpc()) {}

void HostState::enter(model::FSMOwner o) {
    owner(o).endElectionRound();
    LOG("==============");
    LOG("We're the Host");
    LOG("==============");
    if (auto mpc = this->mpc.lock()) {
        mpc->onBecomeHost();
        HostHandover::tookDuty(*mpc, owner(o));
        auto registry = util::NetworkRegistry::get_instance();
        // The old host's states held its objects at rest here: this player drives them now.
        for (const auto& e : registry->sharedEntities)
            if (e && e->physics) e->physics->release();
        auto peers = mpc->levelPeers;
        for (const auto& p : peers) registry->syncAllNodes(p);
        // A peer may never have heard the old host: objects at rest are named
        // in no regular state, so each gets one naming every shared object,
        // where the page does not lose it.
        if (auto links = mpc->peerController)
            for (const auto& p : peers) links->sendWholeState(p, true);
    }
    hostLine("host");
}

void HostState::think(double dt, model::FSMOwner o) {
    auto mpc = this->mpc.lock();
    if (!mpc || mpc->levelPeers.empty() || BuilderState::get_editing()) return;
    pingAccumulator += dt;
    stateAccumulator += dt;
    sharedAccumulator += dt;
    if (pingAccumulator >= HostController::PING_DELAY_SECONDS) {
        // A vote after a ping belongs to a new round.
        owner(o).endElectionRound();
        sendPing();
    }
    if (stateAccumulator >= HostController::STATE_DELAY_SECONDS) sendState();
    if (sharedAccumulator >= HostController::SHARED_DELAY_SECONDS) syncAllShared();
}

void HostState::sendPing() {
    pingAccumulator = 0;
    if (auto mpc = this->mpc.lock()) mpc->broadcast(MultiplayerController::newMsg(PeerMsg::HOST_PING), false);
    hostLine("host - ping");
}

void HostState::sendState() {
    stateAccumulator = 0;
    auto msg = MultiplayerController::newMsg(PeerMsg::ENTITY_STATE);
    auto registry = util::NetworkRegistry::get_instance();
    if (registry->sharedEntities.empty() && registry->pawnEntities.empty()) {
        hostLine("host - nothing shared");
        return;
    }
    naming.markSlice();
    auto shared = sources(registry->sharedEntities);
    auto payload = std::make_shared<PeerMsgState>(game::World::frame, &shared, sources(registry->pawnEntities));
    if (!payload->eid || payload->eid->empty()) {
        hostLine("host - clean state");
        return;
    }
    broadcastState(mpc.lock(), msg, payload);
    hostLine(util::str("host update s:", registry->sharedEntities.size(), " p:", registry->pawnEntities.size()));
}

void HostState::syncAllShared() {
    sharedAccumulator = 0;
    auto mpc = this->mpc.lock();
    if (!mpc) return;
    auto peers = mpc->levelPeers;
    auto registry = util::NetworkRegistry::get_instance();
    for (const auto& p : peers) registry->syncAllNodes(p);
    naming.start(&registry->sharedEntities, registry->pawnEntities);
    mpc->notifyInLevel(game::World::currentLevelId, std::nullopt);
}

void PeerState::enter(model::FSMOwner o) {
    owner(o).endElectionRound();
    LOG("-----------");
    LOG("Just a Peer");
    LOG("-----------");
    owner(o).rcvAccumulator = 0;
    hostLine("peer");
}

void PeerState::think(double dt, model::FSMOwner o) {
    auto& hc = owner(o);
    hc.rcvAccumulator += dt;
    if (hc.believedHostSilent()) {
        LOG("**************************");
        LOG("HOST FAULT: no pings recieved - time to elect a new host...");
        LOG("**************************");
        // The whole election runs inside; this object is no longer current
        // afterwards but the machine keeps it alive until think returns.
        hc.elect();
    }
    stateAccumulator += dt;
    if (stateAccumulator >= HostController::STATE_DELAY_SECONDS) sendState();
    sharedAccumulator += dt;
    if (sharedAccumulator >= HostController::SHARED_DELAY_SECONDS) syncMyShared();
}

void PeerState::sendState() {
    stateAccumulator = 0;
    auto msg = MultiplayerController::newMsg(PeerMsg::ENTITY_STATE);
    auto registry = util::NetworkRegistry::get_instance();
    if (registry->pawnEntities.empty()) {
        hostLine("peer - empty");
        return;
    }
    naming.markSlice();
    auto payload = std::make_shared<PeerMsgState>(game::World::frame, nullptr, sources(registry->pawnEntities));
    if (!payload->eid || payload->eid->empty()) {
        hostLine("peer - clean");
        return;
    }
    broadcastState(world_mpc(), msg, payload);
    hostLine(util::str("peer - state: ", payload->eid->size()));
}

void PeerState::syncMyShared() {
    sharedAccumulator = 0;
    auto registry = util::NetworkRegistry::get_instance();
    registry->syncMyNodes();
    naming.start(nullptr, registry->pawnEntities);
    auto mpc = world_mpc();
    auto level = game::World::get_instance()->get_level();
    if (mpc && level) mpc->notifyInLevel(level->id, std::nullopt);
}

void ElectingState::enter(model::FSMOwner o) {
    auto& hc = owner(o);
    auto mpc = world_mpc();
    auto peers = mpc ? mpc->levelPeers : std::vector<std::string>();
    LOG("Need to elect a new host");
    hc.votedFor.clear();
    if (peers.empty()) {
        LOG("We're the last one left, so we're the host now");
        hc.makeHost();
        hostLine("host (attrition)");
        return;
    }
    auto links = mpc ? mpc->peerController : nullptr;
    std::string me = links ? links->localUser() : std::string();
    int votes = 0;
    {
        // Lines per peer of the level: a few a second, then their count.
        util::log::SourceScope scope("host election", display::Clock::getTimer());
        for (const auto& p : peers) {
            // std::string compares bytes as unsigned chars: "u10" < "u9".
            if (!(p < me)) {
                LOG("Skip this guy:", p, " >= ", me);
            } else if (!links || !links->linkedPeer(p)) {
                // It could neither hear the vote nor answer it.
                LOG("no link open to ", p, ", no vote for it");
            } else {
                vote(hc, p);
                ++votes;
            }
        }
    }
    if (votes == 0) {
        LOG("Noone here to vote for - we'll host");
        hc.makeHost();
        hostLine("host (bully)");
    } else {
        LOG("Votes sent, now wait...");
        hc.waitForElection();
        hostLine("awaiting poll");
    }
}

void ElectingState::vote(HostController& hc, const std::string& peer) {
    LOG("voting for:", peer);
    hc.votedFor.insert(peer);
    if (auto mpc = world_mpc()) mpc->send(MultiplayerController::newMsg(PeerMsg::HOST_ELECT), peer, true);
    hostLine("voting - " + peer);
}

void AwaitingState::think(double dt, model::FSMOwner o) {
    accumulator += dt;
    if (accumulator >= ELECTION_TIMEOUT) {
        // The takeover from a host that fell silent: the election's own end.
        LOG("HOST: no vote responses recieved - we're taking over as host...");
        owner(o).makeHost();
        hostLine("poll expired");
    }
}

}  // namespace server
