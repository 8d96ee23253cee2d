#pragma once
// Whose word counts for an object, and what this player knows of a sender's
// claim to host: the one rule the gate, the lanes and the inbox budget ask.
//
// An object here is its owner's: the copy made for a player (its `peerId`),
// whatever its class, takes that player's word alone; this player's own
// objects take no peer's word; the objects no player owns are the host's. A
// sender's words of shared objects wait for it to show it hosts (its ping),
// unless this player knows they cannot stand: it hosts itself and the sender
// sorts above it, so that the sender steps down when the two meet (its shared
// spawns still wait for its ping, which has them taken over). Nothing is
// dropped on a belief that may be stale (which peer this player takes for the
// host now): such words wait their bounded time instead.

#include <cstdint>
#include <string>
#include <vector>

#include "server/Inbox.h"

namespace core {
class Entity;
}

namespace server {

class MultiplayerController;

class WordOwners {
public:
    explicit WordOwners(const MultiplayerController& mpc) : mpc(mpc) {}

    enum class Owner : uint8_t {
        Sender,         // the copy of one of the sender's objects
        AnotherPlayer,  // another peer's object, or this player's own
        Host,           // no player owns it: the level's shared object
    };
    static Owner ownerOf(const core::Entity& o, const std::string& sender);

    enum class Standing : uint8_t {
        Hosts,       // the peer this player takes for the host
        MayHost,     // may yet show that it hosts
        CannotHost,  // this player hosts, and the sender sorts above it
    };
    Standing standing(const std::string& peer) const;

    // The lane of a sender's content word (Inbox.h), with its inbox if one
    // waits; a state naming both gets a flag an entry in `shared`.
    Lane laneOf(const Inbox* box, const InboxItem& item, const std::string& peer, std::vector<uint8_t>* shared) const;

    // A word only the host may say, which waits for its sender to show it
    // hosts: a shared object's spawn or state, and the despawn of an object
    // the level placed that no player owns (its id is the same everywhere).
    // A despawn of a run-time id names the sender's own spawn, made here or
    // not, or nothing: it never waits for a host, but for one of the name of
    // an object of the host before (HostHandover.h), and a value of one.
    // A word about the old host's object, or one this player took from the sender.
    bool namesOldHosts(int32_t id, const std::string& peer) const;
    bool hostsWord(const InboxItem& item, const std::string& peer) const;

    // Where a linked sender stands when the inboxes' budget is full, the
    // lowest giving way first: 0 while its next word is a shared spawn that
    // cannot stand, 1 out of the level, 2 in it, 3 the host it takes for the
    // host while that one is not silent. No id wins a rank by itself.
    int rank(const std::string& peer) const;

private:
    const MultiplayerController& mpc;
    // The id, as the sender sent it, names an object of the host's here, or
    // one whose spawn waits among the sender's shared words.
    bool namesShared(const Inbox* box, int32_t id, const std::string& peer) const;
    // A run-time id that names nothing of the sender's here may yet name a
    // shared object under it: one of the host before, which goes with the
    // duty as this player takes the sender's ping, or one this player took
    // from it. Any other such id is of the sender's own objects.
    bool mayComeUnder(int32_t id, const std::string& peer) const;
};

}  // namespace server
