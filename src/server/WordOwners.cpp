#include "server/WordOwners.h"

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgState.h"
#include "server/HostController.h"
#include "server/HostHandover.h"
#include "server/MultiplayerController.h"
#include "server/NetworkRegistry.h"
#include "server/ObjectOwners.h"
#include "server/PeerController.h"
#include "server/Work.h"

namespace server {

WordOwners::Owner WordOwners::ownerOf(const core::Entity& o, const std::string& sender) {
    switch (ObjectOwners::whose(o)) {
        case ObjectOwners::Whose::Peer: return *o.peerId == sender ? Owner::Sender : Owner::AnotherPlayer;
        case ObjectOwners::Whose::Mine: return Owner::AnotherPlayer;
        case ObjectOwners::Whose::Host: break;
    }
    return Owner::Host;
}

WordOwners::Standing WordOwners::standing(const std::string& peer) const {
    auto links = mpc.peerController;
    auto host = links ? links->hostController : nullptr;
    if (!host) return Standing::MayHost;
    if (mpc.hostsLevel(peer)) return Standing::Hosts;
    // Of two hosts that meet, the one whose id sorts lower keeps the duty:
    // this player knows that of itself, not of the peer it believes.
    if (host->get_isHost() && !(peer < links->localUser())) return Standing::CannotHost;
    return Standing::MayHost;
}

bool WordOwners::namesShared(const Inbox* box, int32_t id, const std::string& peer) const {
    work::look();
    if (id < 0) {
        // A run-time id is the sender's: its object here, or its spawn still waiting.
        auto maps = mpc.netIdMap.find(peer);
        if (maps != mpc.netIdMap.end())
            if (auto local = maps->second.find(id); local != maps->second.end()) {
                auto o = mpc.entityFor(local->second);
                return o && ownerOf(*o, peer) == Owner::Host;
            }
        if (const InboxItem* spawn = box ? box->waitingSpawn(id) : nullptr) return !spawn->spawn->pawn;
        // The name of a shared object of the host before, which goes with the
        // duty to the sender once it shows it hosts, or one this player took
        // from the sender, which goes back to it then.
        return HostHandover::namesInherited(mpc, peer, id) || HostHandover::namesTakenFrom(mpc, peer, id);
    }
    // A placed object has the same id everywhere: a placed player object
    // stands for the sender's copy of it, anything else is the host's.
    auto o = mpc.entityFor(id);
    if (!o) return false;
    if (o->entityClass && o->entityClass->get_replicationPolicy() == ReplicationPolicy::Pawn) return false;
    return ownerOf(*o, peer) == Owner::Host;
}

bool WordOwners::mayComeUnder(int32_t id, const std::string& peer) const {
    if (HostHandover::namesTakenFrom(mpc, peer, id)) return true;
    // The shared objects of the host before go to the sender with the duty
    // as this player takes its ping, after a takeover or a meeting alike
    // (HostHandover::hostHeard): its despawn of one may come first.
    auto links = mpc.peerController;
    auto host = links ? links->hostController : nullptr;
    if (!host || !host->lastHost || *host->lastHost == peer || *host->lastHost == links->localUser()) return false;
    auto maps = mpc.netIdMap.find(*host->lastHost);
    if (maps == mpc.netIdMap.end()) return false;
    auto local = maps->second.find(id);
    if (local == maps->second.end()) return false;
    auto o = mpc.entityFor(local->second);
    return o && o->entityClass && ownerOf(*o, *host->lastHost) == Owner::Host;
}

Lane WordOwners::laneOf(const Inbox* box, const InboxItem& item, const std::string& peer,
                        std::vector<uint8_t>* shared) const {
    // Before its objects are here nothing can be told: the inbox is sorted
    // again as the load ends.
    if (!mpc.levelDataLoaded) return Lane::Own;
    if (item.spawn) return item.spawn->pawn ? Lane::Own : Lane::Shared;
    if (item.value) return namesShared(box, item.value->first, peer) ? Lane::Shared : Lane::Own;
    // A despawn follows its object's lane. Of a run-time id that names
    // nothing of the sender's here, made or waiting (its spawn went unmade),
    // it waits with the shared words only where the id may yet name a shared
    // object under the sender (mayComeUnder); otherwise it is of the
    // sender's own, moot here, and waits for none of the host's words.
    if (item.event == PeerMsgEvent::DESPAWN) {
        const int32_t id = item.eventValue;
        if (id < 0) {
            auto maps = mpc.netIdMap.find(peer);
            const bool here = maps != mpc.netIdMap.end() && maps->second.count(id);
            if (!here && !(box && box->waitingSpawn(id))) return mayComeUnder(id, peer) ? Lane::Shared : Lane::Own;
        }
        return namesShared(box, id, peer) ? Lane::Shared : Lane::Own;
    }
    if (!item.state) return Lane::Own;
    const auto& s = *item.state;
    const auto& ids = *s.payload->eid;
    size_t count = 0;
    std::vector<uint8_t> flags(ids.size(), 0);
    for (size_t i = 0; i < ids.size(); ++i)
        if (!s.gone[i] && namesShared(box, ids[i], peer)) {
            flags[i] = 1;
            ++count;
        }
    if (count == 0) return Lane::Own;
    if (count == s.live) return Lane::Shared;
    if (shared) *shared = std::move(flags);
    return Lane::Both;
}

bool WordOwners::hostsWord(const InboxItem& item, const std::string& peer) const {
    if (item.hostsWord()) return true;
    // Asked again each time it is looked at: the crate may have gone meanwhile.
    // A value of the old host's object, from the host that took its duty.
    // A value of an object this player took from the sender, a host that may come back.
    if (item.value && item.lane == Lane::Shared) return namesOldHosts(item.value->first, peer);
    if (item.event != PeerMsgEvent::DESPAWN || item.lane != Lane::Shared) return false;
    // A despawn of the old host's object, from the host that took its duty,
    // or of one this player or the host it follows took from the sender.
    if (item.eventValue < 0)
        return namesOldHosts(item.eventValue, peer) || HostHandover::namesFiledFrom(mpc, peer, item.eventValue);
    return namesShared(nullptr, item.eventValue, peer);
}

bool WordOwners::namesOldHosts(int32_t id, const std::string& peer) const {
    // Only while no host is heard: the old host heard again, the word waits
    // for nothing (HostController::recievePing looks at it again then).
    if (HostHandover::namesInherited(mpc, peer, id)) {
        PeerTables::get().oldHostWaits.insert(peer);
        return true;
    }
    return HostHandover::namesTakenFrom(mpc, peer, id);
}

int WordOwners::rank(const std::string& peer) const {
    auto links = mpc.peerController;
    auto host = links ? links->hostController : nullptr;
    if (host && mpc.hostsLevel(peer) && !host->believedHostSilent()) return 3;
    if (standing(peer) == Standing::CannotHost)
        if (auto it = PeerTables::get().inboxes.find(peer); it != PeerTables::get().inboxes.end()) {
            if (!it->second.empty()) {
                const auto& head = it->second.messages.front();
                if (head.spawn && !head.spawn->pawn) return 0;
            }
        }
    return mpc.isLevelPeer(peer) ? 2 : 1;
}

}  // namespace server
