/*
 * Remembers which placed objects a host despawned and takes them out again when the same level
 * loads anew. `said` records, `levelLoaded` applies, and `back` and `clear` drop records. `byId`
 * gives the last host to name an object and `bySayer` the ids by host: the two mirror each other
 * and must change together. All records belong to the one level in `level`.
 */
#include "server/KeptDespawns.h"

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Bitmap.h"
#include "game/Level.h"
#include "game/World.h"
#include "server/MultiplayerController.h"
#include "server/NetworkDebugDraw.h"
#include "server/NetworkRegistry.h"
#include "server/PeerController.h"
#include "util/Log.h"

namespace server {

bool KeptDespawns::placedShared(const core::Entity& o) {
    return (!o.peerId || o.peerId->empty()) && !o.get_isPawn() && o.entityClass &&
           o.entityClass->get_replicationPolicy() != ReplicationPolicy::Pawn;
}

// The caller must hold a pointer of its own, as the registry lets go of the object midway. An
// attached object is detached from its parent instead of being despawned from the level.
void KeptDespawns::takeOut(MultiplayerController& mpc, const std::shared_ptr<core::Entity>& o) {
    if (auto parent = o->attachedTo.lock()) {
        LOG("remote detach");
        parent->detach(o);
    } else {
        LOG("remote despawn");
        if (auto level = game::World::get_instance()->get_level()) level->despawn(o);
    }
    util::NetworkRegistry::get_instance()->unregisterEntity(o);
    MultiplayerController::forgetObject(o);
    if (o->netSprite) {
        util::NetworkDebugDraw::get_instance()->removeChild(o->netSprite);
        o->netSprite.reset();
    }
    mpc.releaseDespawned();
}

void KeptDespawns::said(const std::string& host, int32_t id) {
    // Told again to joiners should this player host later.
    if (mpc.peerController) mpc.peerController->placedDespawns.insert(id);
    const int32_t here = game::World::currentLevelId;
    if (here != level) clear(here);
    // An id belongs to its last sayer only. If A and then B name 12, it leaves A's set, so
    // forgetting A later doesn't erase B's record.
    if (auto was = byId.find(id); was != byId.end() && was->second != host) bySayer[was->second].erase(id);
    byId[id] = host;
    bySayer[host].insert(id);
}

// Only marks the peer: its records still count at a level load until it comes back.
void KeptDespawns::left(const std::string& peer) {
    if (bySayer.count(peer)) gone.insert(peer);
}

void KeptDespawns::back(const std::string& peer) {
    if (!gone.count(peer)) return;
    LOG("placed objects ", peer, " despawned are no longer kept out here: it is in the level again");
    forget(peer);
}

void KeptDespawns::clear(int32_t levelId) {
    level = levelId;
    byId.clear();
    bySayer.clear();
    gone.clear();
}

void KeptDespawns::forget(const std::string& peer) {
    gone.erase(peer);
    auto it = bySayer.find(peer);
    if (it == bySayer.end()) return;
    for (int32_t id : it->second) byId.erase(id);
    bySayer.erase(it);
}

void KeptDespawns::levelLoaded(int32_t levelId) {
    // Another level's load only starts an empty record, with nothing to take out.
    if (levelId != level) return clear(levelId);
    // One line for them all: a level may place a thousand.
    size_t taken = 0;
    // The records stay after the take-out, so the next load of this level applies them again.
    for (const auto& [id, host] : byId) {
        auto o = mpc.entityFor(id);  // a copy: the take-out removes the registry's
        if (!o || !placedShared(*o)) continue;
        if (!taken++)
            LOG("placed object ", id, ", which ", host, " despawned as host, taken out as the level loads again (",
                byId.size(), " kept)");
        takeOut(mpc, o);
        if (mpc.peerController) mpc.peerController->placedDespawns.insert(id);
    }
}

}  // namespace server
