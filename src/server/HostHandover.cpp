#include "server/HostHandover.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/IPhysics.h"
#include "game/Level.h"
#include "game/World.h"
#include "math/Vector2D.h"
#include "messages/PeerMsg.h"
#include "messages/PeerMsgEvent.h"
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
    if (meeting) mpc.askAgain.metWinner(host);
    if (!prev || *prev == host || !mpc.peerController || *prev == mpc.peerController->localUser()) return;
    fileUnder(mpc, *prev, host, meeting);
}

void HostHandover::heardBack(MultiplayerController& mpc, const std::string& host) {
    if (goingWithTheDuty(mpc, host).empty()) return;
    if (PeerTables::get().doubtedHosts.insert(host).second)
        LOG(host, " hosts again after falling silent here: to be asked for its full state, which may not name all it had");
}

void HostHandover::tookDuty(MultiplayerController& mpc, HostController& hc) {
    if (!mpc.peerController) return;
    auto prev = hc.lastHost;
    hc.lastHost = mpc.peerController->localUser();
    if (!prev || *prev == *hc.lastHost) return;
    adopt(mpc, *prev);
}

std::vector<std::pair<int32_t, std::shared_ptr<core::Entity>>> HostHandover::goingWithTheDuty(MultiplayerController& mpc,
                                                                                              const std::string& from) {
    std::vector<std::pair<int32_t, std::shared_ptr<core::Entity>>> going;
    auto m = mpc.netIdMap.find(from);
    if (m == mpc.netIdMap.end()) return going;
    for (const auto& [name, local] : m->second)
        if (auto o = mpc.entityFor(local); dutyGoesWith(o, name, from)) going.emplace_back(name, o);
    return going;
}

void HostHandover::fileUnder(MultiplayerController& mpc, const std::string& from, const std::string& to, bool meeting) {
    auto moving = goingWithTheDuty(mpc, from);
    if (moving.empty()) return;
    auto& into = mpc.netIdMap[to];
    auto m = mpc.netIdMap.find(from);
    size_t kept = 0;
    for (const auto& [name, o] : moving) {
        if (into.count(name)) {
            ++kept;
            // The winner of a meeting tells it under a fresh name: this copy
            // goes. (A new host that took over keeps it with the old one.)
            if (meeting) mpc.handleRemoteDespawn(from, name);
            continue;
        }
        into[name] = o->get_id();
        o->netFiledFrom = from;
        m->second.erase(name);
        PeerTables::get().forgetObject(o);
        // Of a meeting, not counted for the winner: it did not spawn it, and
        // at the cap of objects one peer may have here it would lose its own
        // next spawns to what the loser made.
        if (!meeting) mpc.runTimeObjects[to].add(to, o, name);
    }
    // It may have taken them under other names (a meeting this player did
    // not see, a name of its own this player does not know of): its full
    // state tells.
    if (moving.size() > kept) PeerTables::get().doubtedHosts.insert(to);
    LOG("the shared objects of ", from, " go with the duty to ", to, ": ", moving.size() - kept, " filed",
        kept ? util::str(", ", kept, " of names it has objects of ", meeting ? "dropped: it tells them under others" : "kept with " + from)
             : std::string());
}

void HostHandover::adopt(MultiplayerController& mpc, const std::string& from) {
    auto taking = goingWithTheDuty(mpc, from);
    if (taking.empty()) return;
    keepNamesOutOfFreshIds();
    auto registry = util::NetworkRegistry::get_instance();
    // A copy's id here may be the name of another copy: each first takes an
    // id no name uses, then its name where no other object of this player's
    // has it. This player's counter may be among the old host's names (a
    // host that made many before counts further): an id in between skips
    // every name still to be given, or it would hold one a later copy needs.
    std::set<int32_t> names;
    for (const auto& [name, o] : taking) names.insert(name);
    auto between = [&names] {
        int32_t id = util::UUID::nextTransientId();
        while (names.count(id)) id = util::UUID::nextTransientId();
        return id;
    };
    for (const auto& [name, o] : taking) registry->renameEntity(o, between());
    size_t kept = 0;
    auto m = mpc.netIdMap.find(from);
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
        if (!registry->renameEntity(holder, between())) return;
        peerMap->second[remote->second] = holder->get_id();
        back->second[holder->get_id()] = remote->second;
        back->second.erase(remote);
    };
    // This player's own run-time player objects are not in the registry's
    // map (only on its player-object list): a name one of them has is taken.
    std::set<int32_t> own;
    for (const auto& p : registry->pawnEntities)
        if (p && !p->peerId) own.insert(p->get_id());
    for (const auto& [name, o] : taking) {
        makeWay(name);
        if (own.count(name) || !registry->renameEntity(o, name)) {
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
        if (mpc.peerController) mpc.peerController->toldSpawns.told(spawnHere(*o));
    }
    LOG("took the duty from ", from, ": ", taking.size() - kept, " of its shared objects driven here under their names",
        kept ? util::str(", ", kept, " whose names this player's own objects have kept with it") : std::string());
}

std::vector<std::shared_ptr<core::Entity>> HostHandover::steppedDown(MultiplayerController& mpc, HostController& hc,
                                                                      const std::string& winner) {
    hc.lastHost = winner;
    mpc.askAgain.metWinner(winner);
    std::vector<std::shared_ptr<core::Entity>> clashing;
    // The winner's spawns that wait for its ping name objects of its own too.
    auto& inboxes = PeerTables::get().inboxes;
    auto box = inboxes.find(winner);
    auto links = mpc.peerController;
    auto registry = util::NetworkRegistry::get_instance();
    auto& into = mpc.netIdMap[winner];
    size_t back = 0, handed = 0, kept = 0, leftToMaker = 0;
    bool pinged = false;
    auto shared = registry->sharedEntities;
    for (const auto& o : shared) {
        if (!o || !dutyGoesWith(o, o->get_id(), winner)) continue;
        const int32_t name = o->get_id();
        const bool itsOwn = o->netFiledFrom == winner;
        // This player's own are those it told the peers of as host; a copy
        // of another's (registered as shared by a reset) is not its to hand.
        if (!itsOwn && !(links && links->toldSpawns.holds(name))) continue;
        auto tell = [&] { handTo(mpc, spawnHere(*o), winner, pinged); };
        // Taken with the duty from a host that has pinged this player as host
        // since and is here still: that host drives it as its own and hands
        // it itself to the host it steps down for. Told by this player too,
        // the winner would take it twice, the second under a fresh name.
        const std::string maker = itsOwn ? std::string() : o->netFiledFrom;
        const bool makerHands = makerHandsItOn(mpc, maker, name);
        // The winner's own object of that name, known here or waiting: it takes
        // this one over under a fresh name, told to every peer, and this copy
        // goes once this player no longer hosts.
        if (into.count(name) || (box != inboxes.end() && box->second.waitingSpawn(name))) {
            if (!itsOwn && !makerHands) tell();
            clashing.push_back(o);
            // Gone here with the duty: no later joiner hears of it, and it
            // is taken back with the handed ones should the winner go.
            PeerTables::get().handedOn[winner].insert(name);
            if (links) links->toldSpawns.despawned(name);
            ++kept;
            continue;
        }
        into[name] = name;
        PeerTables::get().handedOn[winner].insert(name);
        registry->clearSharing(o);
        PeerTables::get().forgetObject(o);
        // Counted for the winner only where it spawned it: one at the cap
        // would lose its own next spawns to what this player hands it.
        if (itsOwn) mpc.runTimeObjects[winner].add(winner, o, name);
        if (links) links->toldSpawns.despawned(name);
        if (itsOwn) {
            ++back;
            continue;
        }
        if (links) o->netFiledFrom = links->localUser();
        // Kept as a copy of the winner's, to be made again from its spawn as
        // it takes the object from that host; told it should that host go first.
        if (makerHands) {
            auto& left = PeerTables::get().leftToMaker[maker];
            left.winner = winner;
            left.names.insert(name);
            ++leftToMaker;
            continue;
        }
        // The winner never took this player's spawns: told it now, it drives
        // the object under the name every peer here heard.
        ++handed;
        tell();
    }
    // What went back it may no longer have (it lost a meeting since, unseen
    // here); what it was handed it may take under other names, where it has
    // objects of its own of those names that this player does not know of.
    if (back || handed) PeerTables::get().doubtedHosts.insert(winner);
    if (back + handed + kept + leftToMaker == 0) return clashing;
    LOG("stepped down for ", winner, ": ", back, " of its shared objects that this player drove go back to it, ",
        handed, " of this player's handed to it under their names",
        kept ? util::str(", ", kept, " whose names it gives objects of its own go") : std::string(),
        leftToMaker ? util::str(", ", leftToMaker, " left to the hosts they were taken from, which hand them on")
                    : std::string());
    return clashing;
}

std::shared_ptr<PeerMsgSpawn> HostHandover::spawnHere(const core::Entity& o) {
    auto parent = o.attachedTo.lock();
    return spawnOf(o, parent ? parent->get_id() : 0);
}

void HostHandover::handTo(MultiplayerController& mpc, const std::shared_ptr<PeerMsgSpawn>& spawn,
                          const std::string& winner, bool& pinged) {
    // Said first: the winner takes over only what a host that pinged it
    // spawned, and this player's first ping may not have reached it.
    if (!pinged) mpc.send(MultiplayerController::newMsg(PeerMsg::HOST_PING), winner, true);
    pinged = true;
    auto msg = MultiplayerController::newMsg(PeerMsg::SPAWN);
    msg->data = mpc.serializer->serialize(spawn);
    mpc.send(msg, winner, true);
}

bool HostHandover::makerHandsItOn(MultiplayerController& mpc, const std::string& maker, int32_t name) {
    if (maker.empty() || !mpc.isLevelPeer(maker) || !losesTheDuty(maker)) return false;
    // One it handed back to this player already is this player's to hand.
    const auto& taken = PeerTables::get().takenOver;
    auto of = taken.find(maker);
    return of == taken.end() || !of->second.count(name);
}

void HostHandover::makerReleased(MultiplayerController& mpc, const std::string& maker) {
    auto& tables = PeerTables::get();
    auto left = tables.leftToMaker.find(maker);
    if (left == tables.leftToMaker.end()) return;
    const auto entry = std::move(left->second);
    tables.leftToMaker.erase(left);
    auto links = mpc.peerController;
    if (!links || mpc.isHost() || !mpc.isLevelPeer(entry.winner)) return;
    bool pinged = false;
    size_t told = 0;
    for (int32_t name : entry.names) {
        // Made again from the winner's spawn, it is the winner's already;
        // despawned by the winner, it had it and it went.
        auto o = filedUnder(mpc, entry.winner, name);
        if (!o || !o->entityClass || o->netFiledFrom != links->localUser()) continue;
        handTo(mpc, spawnHere(*o), entry.winner, pinged);
        ++told;
    }
    if (told)
        LOG(maker, " went before it handed on ", told, " of the shared objects this player took from it: handed to ",
            entry.winner, " now");
}

void HostHandover::winnerReleased(MultiplayerController& mpc, const std::string& winner) {
    makerReleased(mpc, winner);
    auto& tables = PeerTables::get();
    auto handed = tables.handedOn.find(winner);
    if (handed == tables.handedOn.end()) return;
    const auto names = std::move(handed->second);
    tables.handedOn.erase(handed);
    std::set<int32_t> gone;
    if (auto g = tables.handedGone.find(winner); g != tables.handedGone.end()) {
        gone = std::move(g->second);
        tables.handedGone.erase(g);
    }
    auto m = mpc.netIdMap.find(winner);
    size_t told = 0;
    // Also a copy made again from the winner's spawn, or the winner's own of
    // a clashing name: a peer that holds this player's spawn of it (made, or
    // waiting for this player to host) holds it still. One this player took
    // back with the duty is filed under it no more; one the winner despawned
    // is gone here, but not at such a peer.
    for (int32_t name : names)
        if ((m != mpc.netIdMap.end() && m->second.count(name)) || gone.count(name)) {
            mpc.broadcastEvent(PeerMsgEvent::DESPAWN, name);
            ++told;
        }
    if (told)
        LOG(winner, ", which this player stepped down for, is released here: ", told,
            " of the shared objects this player drove go with it, their despawns told to the peers that followed it");
}

void HostHandover::nameGone(const std::string& peer, int32_t name) {
    auto& tables = PeerTables::get();
    if (auto handed = tables.handedOn.find(peer); handed != tables.handedOn.end() && handed->second.count(name))
        tables.handedGone[peer].insert(name);
}

void HostHandover::rivalPinged(MultiplayerController& mpc, const std::string& rival, const std::string& host) {
    auto m = mpc.netIdMap.find(rival);
    auto into = mpc.netIdMap.find(host);
    if (m == mpc.netIdMap.end() || into == mpc.netIdMap.end()) return;
    std::vector<int32_t> dropping;
    for (const auto& [name, local] : m->second)
        if (into->second.count(name) && dutyGoesWith(mpc.entityFor(local), name, rival)) dropping.push_back(name);
    if (dropping.empty()) return;
    for (int32_t name : dropping) mpc.handleRemoteDespawn(rival, name);
    LOG(dropping.size(), " shared objects of ", rival, " kept with it as ", host,
        " took the duty go: it pings again and loses to that host, which tells them under fresh names");
}

void HostHandover::dropClashing(const std::vector<std::shared_ptr<core::Entity>>& clashing) {
    auto level = game::World::get_instance()->get_currentLevel();
    for (const auto& o : clashing)
        if (level && o) level->despawn(o);
}

bool HostHandover::takesOver(MultiplayerController& mpc, const PeerMsgSpawn& spawn, const std::string& peer) {
    return !spawn.pawn && spawn.entityId < 0 && mpc.isHost() && !mpc.hostsLevel(peer) && losesTheDuty(peer);
}

bool HostHandover::losesTheDuty(const std::string& peer) { return PeerTables::get().losingHosts.count(peer) > 0; }

const char* HostHandover::levelOf(MultiplayerController& mpc, const InboxItem& item, const std::string& peer,
                                  bool ranOut) {
    if (item.state) return "";
    auto hc = mpc.peerController ? mpc.peerController->hostController : nullptr;
    if (!hc) return "ERROR - ";
    if (hc->rivals.count(peer) && mpc.isLevelPeer(peer)) return "";
    if (ranOut) return hc->ignoredInRace(peer) ? "" : "ERROR - ";
    auto ignored = hc->ignoredWords.find(peer);
    return ignored == hc->ignoredWords.end() || ignored->second <= HostController::RACE_WORDS ? "" : "ERROR - ";
}

void HostHandover::waitRanOut(MultiplayerController& mpc, const InboxItem& item, const std::string& peer,
                              int64_t now) {
    mpc.endHostWait(peer);
    mpc.hostWaitRanOut[peer] = now;
    // A state's entries are said again by the host's later states; one that
    // cannot win hands its crates over as it steps down.
    if (!item.state && mpc.owners.standing(peer) == WordOwners::Standing::MayHost)
        PeerTables::get().cutWords.insert(peer);
}

bool HostHandover::mayTakeOver(MultiplayerController&, const std::string& peer, int32_t name) {
    auto& taken = PeerTables::get().takenOver;
    auto of = taken.find(peer);
    if (of == taken.end() || !of->second.count(name)) return true;
    LOG("shared object spawn from ", peer, " names ", name, ", taken over from it already");
    return false;
}

void HostHandover::tookOver(MultiplayerController& mpc, const std::shared_ptr<core::Entity>& o,
                            const PeerMsgSpawn& spawn, const std::string& peer) {
    keepNamesOutOfFreshIds();
    auto registry = util::NetworkRegistry::get_instance();
    const int32_t name = spawn.entityId;
    // A copy of a player's object holding the name as its local id, which no
    // message names, makes way.
    if (auto held = registry->entities.find(name); held != registry->entities.end() && held->second && held->second->peerId)
        if (auto m = mpc.netIdMap.find(*held->second->peerId); m != mpc.netIdMap.end())
            for (auto& [remote, local] : m->second)
                if (local == name) {
                    auto holder = held->second;
                    if (registry->renameEntity(holder, util::UUID::nextTransientId())) local = holder->get_id();
                    break;
                }
    // This host gives the name to an object of its own: the object goes by a
    // fresh one, and the loser and the peers that followed it drop their
    // copies under the clashing name (steppedDown, fileUnder).
    const bool clash = registry->entities.count(name) > 0;
    o->set_id(clash ? util::UUID::nextTransientId() : name);
    // This player's own from now on: not one it took with the duty from a
    // host that may come back (namesTakenFrom), so what the loser still says
    // of it waits for nothing.
    PeerTables::get().takenOver[peer][name] = o->get_id();
    // Counted for its maker, as what it asks this player to make is.
    mpc.runTimeObjects[peer].add(peer, o);
    o->updateNetworking();
    o->netStateDirty = true;
    LOG("shared object ", name, " of ", peer, ", which lost the duty to this player, driven here",
        clash ? util::str(" as ", o->get_id(), ": this player's own object has its name") : " under its name");
    auto parent = o->attachedTo.lock();
    mpc.onSharedObjectSpawn(o, parent ? parent->get_id() : 0);
}

bool HostHandover::spawnMayName(MultiplayerController& mpc, const std::string& peer, const PeerMsgSpawn& spawn) {
    const int32_t id = spawn.entityId;
    if (takesOver(mpc, spawn, peer) && !mayTakeOver(mpc, peer, id)) return false;
    // The loser hands on one this player took with the duty from it already
    // (an election held while it still hosted): it is here, under its name.
    if (takesOver(mpc, spawn, peer) && namesTakenFrom(mpc, peer, id)) {
        LOG("shared object spawn from ", peer, " names ", id, ", which this player took with the duty from it: here");
        // Handed back: this player's to hand on from now on (makerHandsItOn).
        PeerTables::get().takenOver[peer][id] = id;
        return false;
    }
    auto m = mpc.netIdMap.find(peer);
    if (m == mpc.netIdMap.end()) return true;
    auto local = m->second.find(id);
    if (local == m->second.end()) return true;
    auto o = mpc.entityFor(local->second);
    // This player's own, handed to the sender as it stepped down: the
    // winner's spawn names it as it took it over, or names an object of its
    // own of that name that this player did not know of. Either way the
    // winner's makes it: this one makes way.
    if (o && o->get_id() == id && mpc.peerController && o->netFiledFrom == mpc.peerController->localUser()) {
        LOG("spawn from ", peer, " names ", id, ", which this player handed to it: made as the winner has it");
        mpc.handleRemoteDespawn(peer, id);
        return true;
    }
    if (o && !o->netFiledFrom.empty() && o->netStateFrom != peer) {
        LOG("spawn from ", peer, " names ", id, ", filed under it from ", o->netFiledFrom,
            " but never named by it: that one makes way");
        mpc.handleRemoteDespawn(peer, id);
        return true;
    }
    // The new host's spawn of an object it took over, which its state named
    // here first: an honest race, the object is here.
    if (o && !o->netFiledFrom.empty()) {
        LOG("spawn from ", peer, " names ", id, ", filed under it with the duty and named by it already: here");
        return false;
    }
    // Kept with the sender as this player took the duty from it (an object
    // of this player's own has its name); the sender came back, lost the
    // duty and hands it on. The peers that followed it dropped their copies
    // for the fresh name a winner gives such a crate (fileUnder, rivalPinged):
    // this copy makes way, and the spawn makes it again under a fresh one,
    // told to every peer.
    if (o && o->get_id() != id && takesOver(mpc, spawn, peer) && dutyGoesWith(o, id, peer) &&
        util::NetworkRegistry::get_instance()->entities.count(id)) {
        LOG("shared object spawn from ", peer, " names ", id, ", kept with it as this player took the duty: taken over");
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
    return dutyGoesWith(filedUnder(mpc, *hc->lastHost, id), id, *hc->lastHost);
}

bool HostHandover::namesTakenFrom(const MultiplayerController& mpc, const std::string& sender, int32_t id) {
    auto links = mpc.peerController;
    auto hc = links ? links->hostController : nullptr;
    if (!hc || !hc->lastHost || *hc->lastHost != links->localUser() || id >= 0) return false;
    auto o = mpc.entityFor(id);
    return o && o->netFiledFrom == sender && !o->peerId;
}

std::shared_ptr<core::Entity> HostHandover::filedUnder(const MultiplayerController& mpc, const std::string& host,
                                                       int32_t name) {
    auto m = mpc.netIdMap.find(host);
    if (m == mpc.netIdMap.end()) return nullptr;
    auto local = m->second.find(name);
    return local == m->second.end() ? nullptr : mpc.entityFor(local->second);
}

bool HostHandover::namesFiledFrom(const MultiplayerController& mpc, const std::string& sender, int32_t id) {
    auto links = mpc.peerController;
    auto hc = links ? links->hostController : nullptr;
    if (!hc || !hc->lastHost || *hc->lastHost == sender || *hc->lastHost == links->localUser() || id >= 0) return false;
    auto o = filedUnder(mpc, *hc->lastHost, id);
    return o && o->netFiledFrom == sender && !o->peerId;
}

}  // namespace server
