#pragma once
// The host's word on the level's placed shared objects it despawned, kept
// across this player's own load of the same level again.
//
// Such an object goes at every peer of the level as the host says so, and
// does not come back there while the level is played: the peers that stay
// keep it gone, whether the host stays, steps down or leaves. This player's
// own load of the level places it again. The host, hearing this player's
// announcement, names it gone with its full state; but a host that leaves
// before that (or has left already) tells nothing, and this player, taking
// the duty later, would drive a crate that every other peer lacks. So the
// load takes out what the host said here before, with one line.
//
// The word ends with the level: when this player loads another level, and
// when the player that said it is heard in the level again after leaving it
// (its own load placed the object again, so the belief is stale). Bounded by
// the level's placed objects: one entry each, under the last host that said it.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace core {
class Entity;
}

namespace server {

class MultiplayerController;

class KeptDespawns {
public:
    explicit KeptDespawns(MultiplayerController& mpc) : mpc(mpc) {}

    // The host despawned the placed object of the id here.
    void said(const std::string& host, int32_t id);
    // The peer left the level, or its link closed.
    void left(const std::string& peer);
    // The peer is in the level again: after a leave, its word is stale.
    void back(const std::string& peer);
    // This player's level loaded: the same level takes out what was said,
    // another one ends the word.
    void levelLoaded(int32_t levelId);

    // A placed object that is the host's: no player's, of a shared class.
    static bool placedShared(const core::Entity& o);
    // Takes the object out here as its host's despawn does: from its
    // carrier or the level, the registry, the peer maps and the panel.
    static void takeOut(MultiplayerController& mpc, const std::shared_ptr<core::Entity>& o);

private:
    void forget(const std::string& peer);
    void clear(int32_t levelId);
    MultiplayerController& mpc;
    int32_t level = 0;
    std::map<int32_t, std::string> byId;
    std::map<std::string, std::set<int32_t>> bySayer;
    // Sayers heard leaving since they said their word.
    std::set<std::string> gone;
};

}  // namespace server
