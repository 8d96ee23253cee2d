#include "server/HostController.h"

#include <utility>

#include "game/World.h"
#include "server/HostHandover.h"
#include "server/HostStates.h"
#include "server/MultiplayerController.h"
#include "server/PeerController.h"
#include "util/Log.h"

namespace server {

HostController::HostController() : fsm(HostStateClasses::Init(), this) {
    using C = HostStateClasses;
    fsm.addTransition({&C::Electing(), &C::Awaiting(), &C::Init()}, C::Host(), StateEvents::HOST);
    fsm.addTransition({&C::Awaiting(), &C::Init(), &C::Host()}, C::Peer(), StateEvents::PEER);
    fsm.addTransition({&C::Peer()}, C::Electing(), StateEvents::ELECT);
    fsm.addTransition({&C::Electing()}, C::Awaiting(), StateEvents::AWAIT);
    fsm.addTransition({&C::Init(), &C::Peer(), &C::Host(), &C::Electing(), &C::Awaiting()}, C::Dead(),
                      StateEvents::DEAD);
    // A new host controller comes with new links: no election of the old ones goes on.
    PeerTables::get().clear(PeerTables::Owner::Host);
}

void HostController::onConnected() {
    if (initialized) return;
    LOG("HostController initialized.");
    initialized = true;
    fsm.send(StateEvents::PEER);
}

void HostController::think(double dt) { fsm.think(dt); }

namespace {

std::shared_ptr<MultiplayerController> mpc() { return game::World::get_instance()->multiplayer; }

std::string localUser() {
    auto mp = mpc();
    return mp && mp->peerController ? mp->peerController->localUser() : std::string();
}

bool inLevelPeers(const std::string& peer) {
    auto mp = mpc();
    return mp && mp->isLevelPeer(peer);
}

}  // namespace

bool HostController::believedHostSilent() const {
    return rcvAccumulator >= PeerState::MAX_FAILED_PINGS * PING_DELAY_SECONDS;
}

void HostController::recievePing(const std::string& from) {
    // Only a peer of this level may keep this player from electing.
    // A ping may overtake its sender's announcement: pings repeat, so this
    // one is moot.
    if (!inLevelPeers(from)) {
        LOG(ignoredInRace(from) ? "HOST: " : "HOST ERROR: ", "ping from '", from, "', who is not in this level, ignored");
        return;
    }
    if (!get_isHost()) {
        // The host is whom the election would pick: a ping names a new one only
        // when none is known, the known one has fallen silent, or the sender's
        // id sorts below it (meeting it, the known one steps down).
        // A host that fell silent and came back, or one of two that met, pings
        // on until it hears the one that sorts below it.
        // A peer of this level that pings so elected itself before it heard
        // the believed host, and pings on until it does: their link may open
        // later than any count of its pings. Its claim loses here, and its
        // shared words are moot (it hands its objects to the winner).
        if (believedHost && *believedHost != from && !(from < *believedHost) && !believedHostSilent()) {
            // Once a rival: what this player kept with it goes at its first ping.
            if (rivals.insert(from).second)
                if (auto mp = mpc()) HostHandover::rivalPinged(*mp, from, *believedHost);
            LOG("HOST: ping from '", from, "' while '", *believedHost, "' hosts this level, ignored");
            return;
        }
        // A host whose id sorts below meets the one this player took.
        const bool meeting = believedHost && *believedHost != from && !believedHostSilent();
        const bool heardAgain = !believedHost || believedHostSilent();
        // The one it last followed, heard after this player counted it silent.
        const bool back = heardAgain && lastHost == from;
        rcvAccumulator = 0;
        if (believedHost != from) {
            ignoredWords.clear();
            rivals.clear();
        }
        believedHost = from;
        ignoredWords.erase(from);
        if (auto mp = mpc()) {
            HostHandover::hostHeard(*mp, *this, from, meeting);
            if (back) HostHandover::heardBack(*mp, from);
        }
        // What others said of the old host's crates while none was heard
        // waited for one of them to take its duty: a host is heard now.
        if (heardAgain) releaseOldHostWaits(from);
        return;
    }
    // Two hosts that meet is a race honest players run into (each elected
    // itself before it heard the other): resolved below, not an error.
    LOG("HOST: '", from, "' is pinging me, but *I'm* the host!");
    // One that sorts above loses the duty: what it spawned is taken over.
    if (localUser() < from) PeerTables::get().losingHosts.insert(from);
    // Two hosts: the one whose id sorts lower keeps the duty.
    if (from < localUser()) {
        LOG("the other host sorts below me, step down");
        ignoredWords.clear();
        rivals.clear();
        believedHost = from;
        auto mp = mpc();
        auto clashing = mp ? HostHandover::steppedDown(*mp, *this, from) : std::vector<std::shared_ptr<core::Entity>>{};
        makePeer();
        // No longer hosting, it tells no peer of them.
        HostHandover::dropClashing(clashing);
    }
}

void HostController::releaseOldHostWaits(const std::string& from) {
    auto waits = std::exchange(PeerTables::get().oldHostWaits, {});
    auto mp = mpc();
    if (!mp || !mp->peerController) return;
    auto links = mp->peerController;
    for (const auto& peer : waits)
        if (peer != from) links->releaseHeld(peer);
}

void HostController::recieveVote(const std::string& from) {
    // A vote starts an election: only a peer of this level may start one.
    // A vote may overtake its sender's announcement too: a voter votes again.
    if (!inLevelPeers(from)) {
        LOG(ignoredInRace(from) ? "HOST: " : "HOST ERROR: ", "vote from '", from, "', who is not in this level, ignored");
        return;
    }
    // A voter votes only for peers whose ids sort below its own: a vote from
    // one that sorts below this player is false, and answering it would send
    // this player round after round of votes to the others.
    if (!(localUser() < from)) {
        LOG("HOST ERROR: vote from '", from, "', whose id sorts below mine, ignored");
        return;
    }
    // An honest peer votes once a round; every answer is a message sent.
    if (!answeredVotes.insert(from).second) {
        LOG("vote from '", from, "' answered already in this election round, ignored");
        return;
    }
    LOG("got a host vote from:", from, ", respond...");
    if (auto mp = mpc()) mp->send(MultiplayerController::newMsg(PeerMsg::ELECT_OK), from, true);
    if (!get_isHost()) {
        fsm.send(StateEvents::ELECT);
    } else {
        LOG("We're already host, so don't bother electing...");
    }
}

void HostController::recieveVoteOK(const std::string& from) {
    // Only an answer to one of this player's own votes ends its election.
    if (!fsm.inState(HostStateClasses::Awaiting()) || !votedFor.count(from)) {
        LOG("vote answer from '", from, "' that was not asked for, ignored");
        return;
    }
    LOG("my vote was counted, return to being a peer");
    believedHost.reset();
    fsm.send(StateEvents::PEER);
}

void HostController::makeHost() { fsm.send(StateEvents::HOST); }
void HostController::makePeer() { fsm.send(StateEvents::PEER); }
void HostController::elect() { fsm.send(StateEvents::ELECT); }
void HostController::waitForElection() { fsm.send(StateEvents::AWAIT); }
void HostController::disconnect() { fsm.send(StateEvents::DEAD); }

bool HostController::get_isHost() { return fsm.inState(HostStateClasses::Host()); }

}  // namespace server
