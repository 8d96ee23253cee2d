#pragma once
// A shared object outlives its host's duty.
//
// A run-time shared object is known at every player by one name: the id the
// host that made it gave it, in the spawn every peer heard. Every later host
// speaks that name. When the host changes, each player files the old host's
// shared objects under the new host's id map, the new host gives its copies
// those names as their ids (so its states, values and despawns name them as
// everyone knows them) and tells later joiners of them in its full state.
// When two hosts meet, the loser hands its own to the winner: the winner
// dropped their spawns, so the loser sends them again as it steps down, and
// the winner takes each over under its name (its spawns from then on tell the
// peers that followed it). Every peer that took the loser for the host files
// them under the winner as it takes the winner's ping. Nothing is made again:
// a spawn of a name the new host's map holds already is refused as it always
// was, or makes way for the new host's own.
//
// Only the objects no player owns move, and only to the host this player
// takes for the host (its ping was taken, or it hosts itself): a peer can take
// no player's object, and one that wins the duty has the level's shared
// objects anyway. A name that the new host already speaks for an object of
// its own stays that object's: after a takeover the inherited one stays with
// its old host; after a meeting the winner tells it under a fresh name, and
// every peer drops its copy under the old one.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace core {
class Entity;
}

namespace server {

class HostController;
class MultiplayerController;
class PeerMsgSpawn;
struct InboxItem;

class HostHandover {
public:
    // This player took `host`'s ping: the shared objects of the host before,
    // another peer or this player itself, are filed under it, whether the
    // one before fell silent or meets it and steps down (the loser hands its
    // objects to the winner under their names). Of a meeting, a copy whose
    // name the winner gives an object of its own goes: the winner tells it
    // under a fresh name.
    static void hostHeard(MultiplayerController& mpc, HostController& hc, const std::string& host, bool meeting);
    // The host this player follows pings again after this player counted it
    // silent: meanwhile it may have lost a meeting this player did not see,
    // and its winner may have taken out what it made, unheard here. Where
    // this player still has its shared objects, its full state is asked for.
    static void heardBack(MultiplayerController& mpc, const std::string& host);
    // This player took the duty: its copies of the previous host's shared
    // objects become its own, under their names.
    static void tookDuty(MultiplayerController& mpc, HostController& hc);
    // This player steps down for `winner`. The objects it took with the duty
    // from the winner itself (a host that was silent and came back) go back
    // to it, under their names; its others it hands to the winner, which
    // dropped their spawns: it sends it their spawns, and keeps them as
    // copies of the winner's, under the same names. One whose name the
    // winner gives an object of its own (known here) is handed too, and
    // returned, to go once this player no longer hosts (dropClashing): the
    // winner tells it under a fresh name. Either kind's spawn is no longer
    // told to later joiners, and its name is taken back should the winner go.
    static std::vector<std::shared_ptr<core::Entity>> steppedDown(MultiplayerController& mpc, HostController& hc,
                                                                  const std::string& winner);
    // The winner this player stepped down for is released here (it left the
    // level, or its link closed): what this player drove and filed under it
    // goes with it. A peer that followed this player and never took the
    // winner's ping holds those under this player's name, and one that never
    // took this player's ping may hold their spawns waiting for it: it hears
    // their despawns from this player; one that filed them under the winner
    // finds none under this player's name.
    // Also those the winner despawned before it went: this player drove them
    // and told the peers of them, and only the winner's word took them out.
    // Called for every peer released here: it may be a winner, or a host
    // this player took shared objects from (makerReleased).
    static void winnerReleased(MultiplayerController& mpc, const std::string& winner);
    // The peer's word took its object of the name out here: one that this
    // player handed it (or that clashed with one handed) is still owed its
    // despawn to the peers that followed this player, once the peer goes.
    static void nameGone(const std::string& peer, int32_t name);
    // A host this player took for silent pings again while `host`, whose id
    // sorts below, holds the duty: it loses the meeting and hands its crates
    // on. The copies this player kept with it because `host` gives their
    // names objects of its own go, as after a meeting: the host tells them
    // under fresh names.
    static void rivalPinged(MultiplayerController& mpc, const std::string& rival, const std::string& host);
    static void dropClashing(const std::vector<std::shared_ptr<core::Entity>>& clashing);
    // This player hosts, and the sender of a shared spawn does not: one that
    // lost the duty to it. Its object is taken over: made here under the
    // name its maker gave it (a fresh one where this player's own object has
    // that name), driven as this player's own and told to every peer,
    // counted for the maker as a spawn request's object is.
    static bool takesOver(MultiplayerController& mpc, const PeerMsgSpawn& spawn, const std::string& peer);
    // The peer pinged this player while it hosted, and sorts above it: no
    // claimant that never said it hosts has its spawns taken over. A rival
    // host's spawns may come before its first ping: they wait for it (or for
    // its ping as it steps down for this player), a host's wait at most.
    static bool losesTheDuty(const std::string& peer);
    // The level of the line for a host's word dropped as its sender's wait
    // to show it hosts ran out (`ranOut`), or as it came while that ran: a
    // state's entries are said again by a host's later states; of a spawn or
    // a despawn, the sender's first few ignored host words may be an honest
    // race (a host killed, or one that stepped down for another), more are
    // its fault; a rival's of this level that pings as host while another
    // does is a race as long as it lasts (HostController::rivals).
    static const char* levelOf(MultiplayerController& mpc, const InboxItem& item, const std::string& peer, bool ranOut);
    // The sender's wait to show it hosts ran out (now). Of one that may yet
    // host, its word is dropped on a belief that its ping may prove stale,
    // and a host that wins does not send its shared objects again: it is
    // asked again for its full state once nothing of it waits (AskAgain.h).
    static void waitRanOut(MultiplayerController& mpc, const InboxItem& item, const std::string& peer, int64_t now);
    // The sender's object of that name is not taken over yet.
    static bool mayTakeOver(MultiplayerController& mpc, const std::string& peer, int32_t name);
    static void tookOver(MultiplayerController& mpc, const std::shared_ptr<core::Entity>& o, const PeerMsgSpawn& spawn,
                         const std::string& peer);
    // A spawn of the sender may name the id: an id names one object of the
    // sender's (an object made for a reused id would be reached by no map
    // entry). One filed under it with the duty that it never named is one it
    // does not know (a winner of two hosts that dropped the loser's spawns):
    // it makes way for the sender's own. One this player handed to the
    // sender as it stepped down is here already. A spawn this player takes
    // over needs its name free (mayTakeOver); one this player took with the
    // duty from the sender is here already. One of the spawn's class is the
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
    // The id names a shared object that this player filed under the host it
    // follows now, from the sender, which made it: the sender may be a host
    // that was thought silent and comes back, and wins the meeting; the
    // object then goes back to it. Its word waits for the sender's ping with
    // the shared words; handled now, it would name nothing of the sender's.
    static bool namesFiledFrom(const MultiplayerController& mpc, const std::string& sender, int32_t id);

private:
    // The spawn of the object as it stands here, on its carrier if it has one.
    static std::shared_ptr<PeerMsgSpawn> spawnHere(const core::Entity& o);
    // Sends the winner the spawn, after this player's ping the first time.
    static void handTo(MultiplayerController& mpc, const std::shared_ptr<PeerMsgSpawn>& spawn,
                       const std::string& winner, bool& pinged);
    // The object this player took with the duty from `maker` (the host it
    // followed, which made it or had it), which pinged it as host since (it
    // came back, or never knew it was thought silent), is in the level still
    // and has not handed it back: that host drives it as its own and hands
    // it on itself as it steps down.
    static bool makerHandsItOn(MultiplayerController& mpc, const std::string& maker, int32_t name);
    // The maker went before it handed on what this player left to it: what
    // the winner has not spawned here yet, this player hands it now.
    static void makerReleased(MultiplayerController& mpc, const std::string& maker);
    // What this player holds under the name a host gave it, if anything.
    static std::shared_ptr<core::Entity> filedUnder(const MultiplayerController& mpc, const std::string& host,
                                                    int32_t name);
    // The host's shared objects filed under its id, by name: those that go
    // with its duty.
    static std::vector<std::pair<int32_t, std::shared_ptr<core::Entity>>> goingWithTheDuty(MultiplayerController& mpc,
                                                                                          const std::string& from);
    static void fileUnder(MultiplayerController& mpc, const std::string& from, const std::string& to, bool meeting);
    static void adopt(MultiplayerController& mpc, const std::string& from);
};

}  // namespace server
