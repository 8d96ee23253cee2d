#pragma once
// What a joiner's level may still hold that this host no longer has: the
// despawns its full state tells first, before the spawns.
//
// - The level's placed shared objects its game despawned (a joiner's level
//   places them again).
// - The names of its own objects that went after it took a loser's crate
//   over under a fresh name, because its own object had the crate's name: a
//   peer that followed the loser holds the crate under that name, and files
//   it under this host as it takes its ping. The spawn or despawn of its own
//   object of that name would have taken that copy out; one that went before
//   the peer was linked never reaches it, and the copy would stand there for
//   good, beside the one the fresh name makes. A name it tells an object of
//   now is left out: that spawn makes way for it. Kept while the loser is in
//   the level, as what it took over is.
//
// A peer that holds nothing under a name finds the despawn names nothing.

#include <cstdint>
#include <string>
#include <vector>

namespace server {

class PeerController;

class JoinerDespawns {
public:
    // The names this host tells a joiner gone, the placed ones first.
    static std::vector<int32_t> names(const PeerController& links);
    // Sends them to the peer, reliably, one despawn each.
    static void send(PeerController& links, const std::string& peer);
};

}  // namespace server
