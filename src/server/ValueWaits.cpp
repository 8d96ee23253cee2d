#include "server/ValueWaits.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

#include "display/Clock.h"
#include "messages/PeerMsgSharedVal.h"
#include "server/MultiplayerController.h"
#include "server/NetworkRegistry.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"
#include "server/Work.h"
#include "util/Log.h"

namespace server {

namespace {

using WaitingValues = std::map<std::pair<int32_t, int32_t>, PeerTables::HeldValue>;

std::optional<int32_t> valueWaitLocal(const MultiplayerController& mpc, const std::string& peer, int32_t id) {
    auto m = mpc.netIdMap.find(peer);
    if (m == mpc.netIdMap.end()) return std::nullopt;
    auto e = m->second.find(id);
    if (e == m->second.end()) return std::nullopt;
    return e->second;
}

// Takes the peer's values of the id out of the table, oldest node first.
std::vector<std::pair<int32_t, PeerTables::HeldValue>> takeWaitingValues(const std::string& peer, int32_t id) {
    std::vector<std::pair<int32_t, PeerTables::HeldValue>> out;
    auto& tables = PeerTables::get().heldValues;
    auto t = tables.find(peer);
    if (t == tables.end()) return out;
    WaitingValues& held = t->second;
    for (auto at = held.lower_bound({id, INT32_MIN}); at != held.end() && at->first.first == id;) {
        work::look();
        out.emplace_back(at->first.second, at->second);
        at = held.erase(at);
    }
    if (held.empty()) tables.erase(t);
    return out;
}

}  // namespace

size_t ValueWaits::bound() const {
    const size_t nodes = util::NetworkRegistry::get_instance()->uuids.size();
    return MultiplayerController::MAX_PEER_OBJECTS * std::max<size_t>(1, nodes);
}

void ValueWaits::received(const PeerMsgSharedVal& value, const std::string& peer) {
    if (mpc.levelDataLoaded && !mpc.isLevelPeer(peer) && mpc.namesPlacedPlayerObject(value.entity))
        mpc.standsForAnnouncement(peer, "shared value of its player object");
    auto local = valueWaitLocal(mpc, peer, value.entity);
    // A run-time id is the sender's own, and the id of a player object the
    // level placed names the sender's copy of it: unmapped, either names an
    // object of the sender that is not here yet (read as a local id, it would
    // name another's). Any other placed object's id is the same everywhere:
    // its value needs no map, or a host that has made nothing here yet would
    // lose its values.
    if (!local && (value.entity < 0 || mpc.namesPlacedPlayerObject(value.entity))) {
        hold(value, peer);
        return;
    }
    util::NetworkRegistry::get_instance()->handleSharedValueUpdate(value, local, peer);
}

void ValueWaits::hold(const PeerMsgSharedVal& value, const std::string& peer) {
    auto& tables = PeerTables::get().heldValues;
    const std::pair<int32_t, int32_t> key{value.entity, value.index};
    auto t = tables.find(peer);
    if (t != tables.end())
        if (auto at = t->second.find(key); at != t->second.end()) {
            // The newest word of the object waits, in the older one's place.
            at->second.value = value.value;
            return;
        }
    if (t != tables.end() && t->second.size() >= bound()) {
        LOG("ERROR - ", bound(), " shared values from ", peer,
            " wait for objects of it already, more than it can have here: this one is dropped");
        return;
    }
    const int64_t now = display::Clock::getTimer();
    tables[peer].emplace(key, PeerTables::HeldValue{value.value, now});
    line.emplace(now, peer, value.entity, value.index);
    LOG("shared value from ", peer, " for ", value.entity, ", whose object is not here yet, waits for it");
}

void ValueWaits::made(const std::string& peer, int32_t remoteId) {
    auto taken = takeWaitingValues(peer, remoteId);
    if (taken.empty()) return;
    auto local = valueWaitLocal(mpc, peer, remoteId);
    auto registry = util::NetworkRegistry::get_instance();
    for (const auto& [index, held] : taken) {
        line.erase({held.sinceMs, peer, remoteId, index});
        if (!local) continue;
        LOG("shared value from ", peer, " for ", remoteId, " waited for its object, which came");
        registry->handleSharedValueUpdate(remoteId, index, held.value, local, peer);
    }
}

void ValueWaits::despawned(const std::string& peer, int32_t remoteId) {
    auto taken = takeWaitingValues(peer, remoteId);
    for (const auto& [index, held] : taken) line.erase({held.sinceMs, peer, remoteId, index});
    if (!taken.empty())
        LOG(taken.size(), " shared values from ", peer, " for ", remoteId,
            " waited for an object it took back before it came: moot");
}

void ValueWaits::think(int64_t nowMs) {
    auto& tables = PeerTables::get().heldValues;
    while (!line.empty() && nowMs - std::get<0>(*line.begin()) >= WAIT_MS) {
        work::look();
        auto [since, peer, id, index] = *line.begin();
        line.erase(line.begin());
        // One taken meanwhile (its object came, the peer left) is passed over.
        auto t = tables.find(peer);
        if (t == tables.end()) continue;
        auto at = t->second.find({id, index});
        if (at == t->second.end() || at->second.sinceMs != since) continue;
        t->second.erase(at);
        if (t->second.empty()) tables.erase(t);
        LOG("shared value from ", peer, " for ", id, " waited ", WAIT_MS,
            " ms for an object that did not come: moot (the sender has told a newer one, or took it back)");
        // A run-time object its sender names a whole wait long: its spawn
        // never came here (a host that took it with the duty from one this
        // player had no link with tells only later joiners of it). The
        // sender's full state tells it again (AskAgain).
        auto links = mpc.peerController;
        if (id < 0 && links && links->linkedPeer(peer) && PeerTables::get().cutWords.insert(peer).second)
            LOG("the object of ", peer, "'s value ", id, " never came: it is asked again for its full state");
    }
}

void ValueWaits::levelLeft() {
    PeerTables::get().heldValues.clear();
    line.clear();
}

}  // namespace server
