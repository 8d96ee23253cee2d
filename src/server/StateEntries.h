#pragma once
// What each entry of a peer's object state names here. States go over the
// unreliable channel and may overtake the reliable words they follow, so an
// honest entry may name an object whose spawn is still on its way, one that
// went (its despawn, its sender's leave, or this level's own game removed a
// placed one before the host's did), or the sender's player object before
// its announcement: such an entry is moot and passed over below error
// level. The spawn brings its object's place, and an owner names every
// object it drives again on its 4-s cycle (HostStates), so nothing it says
// of an object at rest is lost for good. A rival host's states of shared
// objects, which this player knows cannot stand, are moot as well: it steps
// down when it hears this player's ping. What no honest peer sends (a placed
// id this level never had, another player's object) stays an error.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

namespace core {
class Entity;
}

namespace server {

class MultiplayerController;

class StateEntries {
public:
    explicit StateEntries(const MultiplayerController& mpc) : mpc(mpc) {}

    // What one state passed over: the first entry of each kind is named in
    // its line, the others counted.
    struct Passed {
        size_t faults = 0, moot = 0;
        std::string firstFault, firstMoot;
        void log() const;
    };

    // The object here that the entry moves (a placed player object's id
    // taken to the sender's copy), or none with the entry counted in `passed`.
    std::shared_ptr<core::Entity> resolve(const std::string& peer, int32_t sent, bool fromHost, Passed& passed) const;

    // A body at rest within half a pixel of the state's whole pixels stands
    // where its owner has it: moved there, a resting pile would wake and
    // settle anew at every peer each time its owner names it again.
    static bool restsAt(core::Entity& o, int32_t x, int32_t y);

    // Moves the object where the state names it. A copy of another player's
    // object, or of the host's, that two states in a row name at one pixel
    // is held there (until this player takes the host's duty): its
    // owner has it at rest, and its own physics would otherwise push it off
    // its neighbours (whole-pixel states overlap them) and keep a pile of
    // several players' objects settling for good at every peer. The next
    // state that names it elsewhere lets it go. A copy held, or being held,
    // gives way to a body this player drives (its own, the host's while it
    // hosts, one no network names): where the state's place presses down
    // into one, the copy stands backed off upwards to rest on it. The
    // whole-pixel states of the copies above and below this player's body
    // would otherwise squeeze it between them, and it would never rest: each
    // of its moves sends its owners' copies, and their piles, settling anew.
    static void place(core::Entity& o, const std::string& peer, int32_t frame, int32_t x, int32_t y, int32_t r,
                      double av, bool hosting);

    // An owner names every object it drives again on each 4-s cycle, and a
    // held copy gives way as it is named. One held that no state has named
    // for two cycles (made up by an attacker's replayed words, or its owner
    // silent) is named again here as its last state named it: held on where
    // it stood, it would press for good on a body of this player's that
    // rose under it since. Called each frame for a held copy.
    static constexpr int64_t UNNAMED_MS = 8000;
    static void nameAgainIfUnnamed(core::Entity& o, int64_t now);

    // A placed object of this level went here: peers' states may still name it.
    void placedGone(int32_t id) {
        if (id > 0) gone.insert(id);
    }
    void levelLeft() { gone.clear(); }

private:
    const MultiplayerController& mpc;
    // Placed ids this level had and lost, one entry for each at most.
    std::unordered_set<int32_t> gone;
};

}  // namespace server
