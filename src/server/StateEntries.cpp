/*
 * Decides which local object an entry of a peer's state moves, and moves it. An entry first goes
 * through resolve, which gives the object or counts the entry as a fault or as moot; place then
 * moves, holds or releases the body. What the last state said stays on the entity in its netState
 * fields: place compares the next state with them, and nameAgainIfUnnamed feeds them back into
 * place when the peer falls silent.
 */
#include "server/StateEntries.h"

#include <cmath>

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/IPhysics.h"
#include "display/Clock.h"
#include "game/World.h"
#include "server/HostController.h"
#include "server/MultiplayerController.h"
#include "server/ObjectOwners.h"
#include "server/PeerController.h"
#include "server/WordOwners.h"
#include "util/Log.h"

namespace server {

// Three faults give one line, the first one's text with "and 2 more"; a count of zero writes
// nothing.
void StateEntries::Passed::log() const {
    if (faults == 1) LOG(firstFault);
    if (faults > 1) LOG(firstFault, " (and ", faults - 1, " more entries of this state dropped)");
    if (moot == 1) LOG(firstMoot);
    if (moot > 1) LOG(firstMoot, " (and ", moot - 1, " more entries of this state passed over)");
}

// Only a sleeping body that is no attachment can pass. At x 100 a body at 100.4 rests there, one
// at 100.6 does not. Rotation is not compared, so place sets it separately.
bool StateEntries::restsAt(core::Entity& o, int32_t x, int32_t y) {
    auto body = o.physics;
    if (!body || o.isAttachment() || !body->get_sleeping()) return false;
    auto p = body->get_fastPos();
    return std::fabs(p.x - x) <= 0.5 && std::fabs(p.y - y) <= 0.5;
}

void StateEntries::place(core::Entity& o, const std::string& peer, int32_t frame, int32_t x, int32_t y, int32_t r,
                         double av, bool hosting) {
    // Must be read before the lines below overwrite the record. The same pixel named by a
    // different peer does not count as a repeat.
    const bool again = o.netStateFrom == peer && o.netStateAt == std::pair{x, y};
    o.netStateFrom = peer;
    o.netStateFrame = frame;
    o.netStateAt = std::pair{x, y};
    o.netStateHeardMs = display::Clock::getTimer();
    auto body = o.physics;
    if (!body) return;
    auto drivenHere = [hosting](const core::Entity& e) {
        return !e.entityClass || !e.entityClass->networkEnabled || ObjectOwners::toldHere(e, hosting);
    };
    // A copy at rest stands where it is named, or backed off upwards from a
    // body this player drives that it would press down into there.
    const bool wasHeld = body->isHeld();
    // Holding needs a repeated pixel and no spin, since a body turning on the spot is not at rest.
    // An object of this player's own is never held by a peer's word.
    if (again && av == 0 && !o.isAttachment() && ObjectOwners::whose(o) != ObjectOwners::Whose::Mine) {
        if (!restsAt(o, x, y)) {
            auto to = body->givingWay(x, y, drivenHere);
            body->holdAt(to.x, to.y);
        }
    } else {
        // A moving copy goes exactly where it is named; only one that was held until now still
        // gives way, so that letting go does not press it into a body driven here.
        body->release();
        if (!restsAt(o, x, y)) {
            auto to = wasHeld ? body->givingWay(x, y, drivenHere) : math::Vector2D{double(x), double(y)};
            body->applyState(to.x, to.y, r, 0, 0, av, o.isAttachment());
        }
    }
    if (r != o.get_rot()) o.rotate(r, false, false);
}

void StateEntries::nameAgainIfUnnamed(core::Entity& o, int64_t now) {
    // The stored place makes the call below a repeat with no spin, so the copy is held afresh; if
    // the object has become this player's own, the same call releases it. It also renews the heard
    // time: heard at 1000, it is named again at 9000, then not before 17000.
    if (!o.netStateAt || !o.physics || !o.physics->isHeld() || now - o.netStateHeardMs < UNNAMED_MS) return;
    auto mpc = game::World::get_instance()->multiplayer;
    place(o, o.netStateFrom, o.netStateFrame, o.netStateAt->first, o.netStateAt->second, o.get_rot(), 0,
          mpc && mpc->isHost());
}

std::shared_ptr<core::Entity> StateEntries::resolve(const std::string& peer, int32_t sent, bool fromHost,
                                                    Passed& passed) const {
    auto fault = [&](const auto&... parts) -> std::shared_ptr<core::Entity> {
        if (passed.faults++ == 0) passed.firstFault = util::str(parts...);
        return nullptr;
    };
    auto moot = [&](const auto&... parts) -> std::shared_ptr<core::Entity> {
        if (passed.moot++ == 0) passed.firstMoot = util::str(parts...);
        return nullptr;
    };
    // Takes the sender's id to the local one; 0 means that the sender has no such object mapped
    // here.
    auto local = [&](int32_t remote) -> int32_t {
        auto m = mpc.netIdMap.find(peer);
        if (m == mpc.netIdMap.end()) return 0;
        auto l = m->second.find(remote);
        return l == m->second.end() ? 0 : l->second;
    };
    // The id as sent is kept apart, because the messages and the checks for departed objects need
    // it after translation.
    int32_t id = sent;
    if (id < 0) {
        // A run-time id is the sender's own object, made here by its spawn.
        if (!mpc.netIdMap.count(peer))
            return moot("state from ", peer, " names its object ", sent,
                        " while none of its objects is here (their spawns on their way, or it left): passed over");
        id = local(id);
    }
    auto o = mpc.entityFor(id);
    if (!o) {
        auto links = mpc.peerController;
        // A positive id that is neither in `gone` nor among the placed despawns falls through to
        // the fault.
        if (sent < 0 || gone.count(sent) || (links && links->placedDespawns.count(sent)))
            return moot("state for entity ", sent, " from ", peer,
                        ", which is not here (its spawn on its way, or it went): passed over");
        return fault("ERROR: got state for unknown entity:", sent);
    }
    if (!o->entityClass) return fault("ERROR: entity has null entityClass:", o->toString());
    // An entry for placed id 12 moves what the sender's map gives for 12; without this step it
    // would move the level's own object 12.
    if (o->get_id() > 0 && o->entityClass->get_replicationPolicy() == ReplicationPolicy::Pawn) {
        // The sender's own player object, placed: its copy here stands for it.
        if (!mpc.netIdMap.count(peer))
            return moot("state of its player object from ", peer,
                        ", whose copies are not here (gone with its leave, or to come with its announcement): passed over");
        o = mpc.entityFor(local(o->get_id()));
        if (!o) return fault("ERROR - no entity for id ", sent, " may have been added while game was running?");
    }
    // Checked last, on the object finally chosen, as the step above may have swapped it.
    // Host-owned objects need a state from the host, all others one from their own sender; the two
    // moot cases excuse only would-be hosts.
    const auto owner = WordOwners::ownerOf(*o, peer);
    if (owner == WordOwners::Owner::Host ? !fromHost : owner != WordOwners::Owner::Sender) {
        if (owner == WordOwners::Owner::Host && mpc.owners.standing(peer) == WordOwners::Standing::CannotHost)
            return moot("state for entity ", sent, " from ", peer,
                        ", a host that steps down as it hears this one: passed over");
        // Its state waited its time for the sender's ping (lost, or late).
        if (owner == WordOwners::Owner::Host && mpc.hostWaitRanOut.count(peer))
            return moot("state for entity ", sent, " from ", peer,
                        ", whose wait for it to host ran out: passed over");
        return fault("ERROR - state for entity ", sent, " from ", peer, ", who does not drive it, dropped");
    }
    return o;
}

}  // namespace server
