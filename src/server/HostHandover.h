#pragma once
// A shared object outlives its host's duty.
//
// A run-time shared object is known at every player by one name: the id the
// host that made it gave it, in the spawn every peer heard. Every later host
// speaks that name. When the host changes, each player files the old host's
// shared objects under the new host's id map, the new host gives its copies
// those names as their ids (so its states, values and despawns name them as
// everyone knows them) and tells later joiners of them in its full state.
// When two hosts meet, the loser's stay where they are: the winner dropped
// their spawns, so it cannot drive them by any name. Nothing is made again:
// a spawn of a name the new host's map holds already is refused as it always
// was.
//
// Only the objects no player owns move, and only to the host this player
// takes for the host (its ping was taken, or it hosts itself): a peer can take
// no player's object, and one that wins the duty has the level's shared
// objects anyway. A name that the new host already speaks for an object of
// its own stays that object's: the inherited one stays with its old host.

#include <cstdint>
#include <memory>
#include <string>

namespace core {
class Entity;
}

namespace server {

class HostController;
class MultiplayerController;
class PeerMsgSpawn;

class HostHandover {
public:
    // This player took `host`'s ping: the shared objects of the host before,
    // another peer or this player itself, are filed under it, but when two
    // hosts meet (the one before was not silent): the winner dropped what the
    // loser spawned, so it knows none of their names, and a name it gives
    // its own objects could meet one of them.
    static void hostHeard(MultiplayerController& mpc, HostController& hc, const std::string& host, bool meeting);
    // This player took the duty: its copies of the previous host's shared
    // objects become its own, under their names.
    static void tookDuty(MultiplayerController& mpc, HostController& hc);
    // This player steps down for `winner`. The objects it took with the duty
    // from the winner itself (a host that was silent and came back) go back
    // to it, under their names; its others stay its own: the winner dropped
    // their spawns (see hostHeard).
    static void steppedDown(MultiplayerController& mpc, HostController& hc, const std::string& winner);
    // A spawn of the sender may name the id: an id names one object of the
    // sender's (an object made for a reused id would be reached by no map
    // entry). One filed under it with the duty that it never named is one it
    // does not know (a winner of two hosts that dropped the loser's spawns):
    // it makes way for the sender's own. One of the spawn's class is the
    // sender's object said again (its full state repeats what it told): moot.
    static bool spawnMayName(MultiplayerController& mpc, const std::string& peer, const PeerMsgSpawn& spawn);
    // The spawn that tells a peer of a shared object as it is now.
    static std::shared_ptr<PeerMsgSpawn> spawnOf(const core::Entity& o, int32_t attach);
    // The id names a shared object of the host before, and the sender may be
    // taking its duty (the old host is silent or gone): its word waits for the
    // sender's ping with the shared words.
    static bool namesInherited(const MultiplayerController& mpc, const std::string& sender, int32_t id);
    // The id names a shared object that this player took with the duty from
    // the sender: the sender may be a host that was thought silent and comes
    // back, and this player then steps down and gives the object back. Its
    // word waits for the sender's ping with the shared words; dropped now,
    // the object would come back without it.
    static bool namesTakenFrom(const MultiplayerController& mpc, const std::string& sender, int32_t id);

private:
    static void fileUnder(MultiplayerController& mpc, const std::string& from, const std::string& to);
    static void adopt(MultiplayerController& mpc, const std::string& from);
};

}  // namespace server
