#include "server/HostHandover.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/IPhysics.h"
#include "math/Vector2D.h"
#include "messages/PeerMsgSpawn.h"
#include "server/HostController.h"
#include "server/MultiplayerController.h"
#include "server/NetworkRegistry.h"
#include "server/PeerController.h"
#include "server/PeerTables.h"
#include "server/WordOwners.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "util/UUID.h"

namespace server {

namespace {

bool dutyGoesWith(const std::shared_ptr<core::Entity>& o, int32_t name, const std::string& host) {
    return name < 0 && o && o->entityClass && WordOwners::ownerOf(*o, host) == WordOwners::Owner::Host;
}

// An object that keeps a name another player gave it must never meet a
// fresh id of this player's.
void keepNamesOutOfFreshIds() {
    if (!util::UUID::taken)
        util::UUID::taken = [](int32_t id) { return util::NetworkRegistry::get_instance()->entities.count(id) > 0; };
}

}  // namespace

std::shared_ptr<PeerMsgSpawn> HostHandover::spawnOf(const core::Entity& o, int32_t attach) {
    math::Vector2D v{0, 0};
    if (o.physics) o.physics->getLinearVelocity(v);
    auto& self = const_cast<core::Entity&>(o);
    auto pos = self.get_fastOrigin();
    return std::make_shared<PeerMsgSpawn>(o.entityClass->get_id(), o.get_id(), false, util::toInt32(pos.x),
                                          util::toInt32(pos.y), v.x, v.y, self.get_rot(),
                                          util::toInt32(o.startValue), attach);
}

void HostHandover::hostHeard(MultiplayerController& mpc, HostController& hc, const std::string& host, bool meeting) {
    auto prev = hc.lastHost;
    hc.lastHost = host;
    if (meeting || !prev || *prev == host || !mpc.peerController || *prev == mpc.peerController->localUser()) return;
    fileUnder(mpc, *prev, host);
}

void HostHandover::tookDuty(MultiplayerController& mpc, HostController& hc) {
    if (!mpc.peerController) return;
    auto prev = hc.lastHost;
    hc.lastHost = mpc.peerController->localUser();
    if (!prev || *prev == *hc.lastHost) return;
    adopt(mpc, *prev);
}

void HostHandover::fileUnder(MultiplayerController& mpc, const std::string& from, const std::string& to) {
    auto m = mpc.netIdMap.find(from);
    if (m == mpc.netIdMap.end()) return;
    std::vector<std::pair<int32_t, std::shared_ptr<core::Entity>>> moving;
    for (const auto& [name, local] : m->second)
        if (auto o = mpc.entityFor(local); dutyGoesWith(o, name, from)) moving.emplace_back(name, o);
    if (moving.empty()) return;
    auto& into = mpc.netIdMap[to];
    m = mpc.netIdMap.find(from);
    size_t kept = 0;
    for (const auto& [name, o] : moving) {
        if (into.count(name)) {
            ++kept;
            continue;
        }
        into[name] = o->get_id();
        o->netFiledFrom = from;
        m->second.erase(name);
        PeerTables::get().forgetObject(o);
        mpc.runTimeObjects[to].add(to, o, name);
    }
    LOG("the shared objects of ", from, " go with the duty to ", to, ": ", moving.size() - kept, " filed",
        kept ? util::str(", ", kept, " of names it has objects of kept with ", from) : std::string());
}

void HostHandover::adopt(MultiplayerController& mpc, const std::string& from) {
    auto m = mpc.netIdMap.find(from);
    if (m == mpc.netIdMap.end()) return;
    std::vector<std::pair<int32_t, std::shared_ptr<core::Entity>>> taking;
    for (const auto& [name, local] : m->second)
        if (auto o = mpc.entityFor(local); dutyGoesWith(o, name, from)) taking.emplace_back(name, o);
    if (taking.empty()) return;
    keepNamesOutOfFreshIds();
    auto registry = util::NetworkRegistry::get_instance();
    // A copy's id here may be the name of another copy: each first takes an
    // id no name uses, then its name where no other object of this player's
    // has it.
    for (const auto& [name, o] : taking) registry->renameEntity(o, util::UUID::nextTransientId());
    size_t kept = 0;
    m = mpc.netIdMap.find(from);
    // A copy of a player's object holds a local id that no message names:
    // it makes way. Its peer's map is looked up backwards, built once.
    std::map<std::string, std::map<int32_t, int32_t>> backwards;
    auto makeWay = [&](int32_t name) {
        auto held = registry->entities.find(name);
        if (held == registry->entities.end() || !held->second || !held->second->peerId) return;
        auto holder = held->second;
        auto peerMap = mpc.netIdMap.find(*holder->peerId);
        if (peerMap == mpc.netIdMap.end()) return;
        auto [back, fresh] = backwards.try_emplace(*holder->peerId);
        if (fresh)
            for (const auto& [remote, local] : peerMap->second) back->second[local] = remote;
        auto remote = back->second.find(name);
        if (remote == back->second.end()) return;
        if (!registry->renameEntity(holder, util::UUID::nextTransientId())) return;
        peerMap->second[remote->second] = holder->get_id();
        back->second[holder->get_id()] = remote->second;
        back->second.erase(remote);
    };
    for (const auto& [name, o] : taking) {
        makeWay(name);
        if (!registry->renameEntity(o, name)) {
            ++kept;
            m->second[name] = o->get_id();
            continue;
        }
        m->second.erase(name);
        o->netFiledFrom = from;
        PeerTables::get().forgetObject(o);
        registry->setShared(o);
        // Named in the first state of this host, moving or not.
        o->netStateDirty = true;
        auto parent = o->attachedTo.lock();
        if (mpc.peerController) mpc.peerController->toldSpawns.told(spawnOf(*o, parent ? parent->get_id() : 0));
    }
    LOG("took the duty from ", from, ": ", taking.size() - kept, " of its shared objects driven here under their names",
        kept ? util::str(", ", kept, " whose names this player's own objects have kept with it") : std::string());
}

void HostHandover::steppedDown(MultiplayerController& mpc, HostController& hc, const std::string& winner) {
    hc.lastHost = winner;
    auto registry = util::NetworkRegistry::get_instance();
    auto& into = mpc.netIdMap[winner];
    std::set<int32_t> handed;
    auto shared = registry->sharedEntities;
    for (const auto& o : shared) {
        if (!o || o->netFiledFrom != winner || !dutyGoesWith(o, o->get_id(), winner) || into.count(o->get_id()))
            continue;
        into[o->get_id()] = o->get_id();
        registry->clearSharing(o);
        PeerTables::get().forgetObject(o);
        mpc.runTimeObjects[winner].add(winner, o, o->get_id());
        handed.insert(o->get_id());
    }
    if (handed.empty()) return;
    if (auto links = mpc.peerController)
        for (int32_t id : handed) links->toldSpawns.despawned(id);
    LOG("stepped down for ", winner, ": ", handed.size(), " of its shared objects that this player drove go back to it");
}

bool HostHandover::spawnMayName(MultiplayerController& mpc, const std::string& peer, const PeerMsgSpawn& spawn) {
    const int32_t id = spawn.entityId;
    auto m = mpc.netIdMap.find(peer);
    if (m == mpc.netIdMap.end()) return true;
    auto local = m->second.find(id);
    if (local == m->second.end()) return true;
    auto o = mpc.entityFor(local->second);
    if (o && !o->netFiledFrom.empty() && o->netStateFrom != peer) {
        LOG("spawn from ", peer, " names ", id, ", filed under it from ", o->netFiledFrom,
            " but never named by it: that one makes way");
        mpc.handleRemoteDespawn(peer, id);
        return true;
    }
    // The sender's full state says again what it has: an object it made
    // and told of before it counted this player in the level (or before it
    // read this player's leave, when this player entered the same level
    // again) is made here already, from that word.
    if (o && o->entityClass && o->entityClass->get_id() == spawn.classId) {
        LOG("spawn from ", peer, " names ", id, ", which it has here already: said again, moot");
        return false;
    }
    LOG("ERROR - spawn from ", peer, " names id ", id, ", which it has an object for already, refused");
    return false;
}

bool HostHandover::namesInherited(const MultiplayerController& mpc, const std::string& sender, int32_t id) {
    auto links = mpc.peerController;
    auto hc = links ? links->hostController : nullptr;
    if (!hc || !hc->lastHost || *hc->lastHost == sender || id >= 0) return false;
    // Only a sender that may be taking the duty: the old host is silent or gone.
    const bool mayTakeOver = !hc->believedHost || hc->believedHostSilent();
    if (!mayTakeOver) return false;
    auto m = mpc.netIdMap.find(*hc->lastHost);
    if (m == mpc.netIdMap.end()) return false;
    auto local = m->second.find(id);
    return local != m->second.end() && dutyGoesWith(mpc.entityFor(local->second), id, *hc->lastHost);
}

bool HostHandover::namesTakenFrom(const MultiplayerController& mpc, const std::string& sender, int32_t id) {
    auto links = mpc.peerController;
    auto hc = links ? links->hostController : nullptr;
    if (!hc || !hc->lastHost || *hc->lastHost != links->localUser() || id >= 0) return false;
    auto o = mpc.entityFor(id);
    return o && o->netFiledFrom == sender && !o->peerId;
}

}  // namespace server
