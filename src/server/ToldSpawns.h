#pragma once
// What this player has told the others it made while the game runs: the
// spawns of its own player objects, and as host those of the shared objects.
// A peer that enters the level later hears them again, as they were first
// told, with this player's full state.
//
// The list follows what this player has in its level. A despawn takes back
// its object's spawns, and a level's end those of the objects that do not
// come into the next level: only an object of a "global" class comes along.
// Otherwise a full state sent in the next level would make, at its receiver,
// objects of a level this player left, which nothing ever moves or removes.
// An object of a "local" class stays with its level and is back when that
// level loads again: its spawn is set aside meanwhile, and told again then.
//
// Owned by the peer links; the multiplayer controller tells and takes back,
// the full state reads. A despawn costs a log of the list's length.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace server {

class PeerMsgSpawn;

class ToldSpawns {
public:
    using Spawn = std::shared_ptr<PeerMsgSpawn>;

    // A spawn told to the others (none is ignored).
    void told(const Spawn& spawn);
    // The object of the id went: every spawn told of it is taken back, one
    // log line each. The number taken.
    size_t despawned(int32_t id);
    // The level ends: the spawns of the objects in `comingAlong` (by id) stay,
    // those in `stayingBehind` are set aside for the level, the rest are taken
    // back, with one line. The number no longer in the list.
    size_t levelLeft(int32_t level, const std::set<int32_t>& comingAlong, const std::set<int32_t>& stayingBehind);
    // The level has loaded with the objects in `back` that stayed with it:
    // their spawns set aside are in the list again, in the order told; the
    // others of the level are gone for good. The number back.
    size_t levelLoaded(int32_t level, const std::set<int32_t>& back);
    // Each spawn kept, in the order told.
    void each(const std::function<void(const Spawn&)>& visit) const;

    size_t size() const { return spawns.size(); }
    bool empty() const { return spawns.empty(); }
    // Whether a spawn of the id is kept.
    bool holds(int32_t id) const { return byId.count(id) > 0; }

private:
    // By the order told; the index finds an object's spawns without a walk.
    std::map<uint64_t, Spawn> spawns;
    std::multimap<int32_t, uint64_t> byId;
    // Set aside with the level whose objects they are, by the order told.
    std::map<int32_t, std::map<uint64_t, Spawn>> aside;
    uint64_t nextSeq = 0;
};

}  // namespace server
