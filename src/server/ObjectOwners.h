#pragma once
// Whose an object is, as the level and the game's nodes ask it: the rule the
// gate asks of a sender's words (WordOwners::ownerOf), never a test of class.
// An object is a peer's when it is the copy made for that peer, whatever its
// class (a crate its player object carries included); this player's when it
// is its own; otherwise the host's.

#include <cstdint>
#include <memory>

namespace core {
class Entity;
}

namespace server {

class HostController;

class ObjectOwners {
public:
    enum class Whose : uint8_t {
        Peer,  // the copy made here of another player's object
        Mine,  // this player's own
        Host,  // no player owns it: the level's shared object
    };
    static Whose whose(const core::Entity& o);

    // The copy of another player's object: its nodes read that player's keys
    // and pointer, take that player's values and move no view here.
    static bool anotherPlayers(const core::Entity& o) { return whose(o) == Whose::Peer; }
    static bool anotherPlayers(const std::shared_ptr<core::Entity>& o) { return o && anotherPlayers(*o); }
    static bool mine(const std::shared_ptr<core::Entity>& o) { return o && whose(*o) == Whose::Mine; }

    // This player tells the peers what becomes of the object (its despawn,
    // its values): its own, or the host's while this player hosts.
    static bool toldHere(const core::Entity& o, bool hosting);

    // Another player's word is the object's: its copy's player, or, for the
    // host's, the host this player hears while it does not host. With none
    // heard (the level's first player before its election ends, or a host
    // fallen silent) this player's nodes count, as they do once it hosts.
    static bool anothersWord(const core::Entity& o, HostController* host);
};

}  // namespace server
