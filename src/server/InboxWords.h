#pragma once
// How a newer word of a sender replaces an older one that still waits in its
// inbox. A state names only what moved, so each of its entries is the newest
// word of one object, unless a state of a later frame came before it (states
// may come out of the order sent): it takes that object out of any waiting
// state of its frame or an earlier one (a state left with nothing goes), and
// gives way to one of a later frame. A shared value takes the place of the
// older value of the same node and object. A ping, a pointer move and an
// announcement keep only their newest; the same announcement again is moot,
// the older keeping its place, and a newer announcement over a waiting leave
// first drops what the leave would have dropped, the content sent before it. A
// despawn takes out every waiting spawn of its id, and what waits of
// that object: its state entries and its values (`forgetObject`); one the
// budget refuses takes nothing, as no refused word does.
// Nothing else is superseded: spawns, keys, clicks, spawn requests and
// despawns wait in the order sent.

#include "server/Inbox.h"

namespace server {

struct InboxWords {
    // A despawn whose spawn still waits takes it and what waits of the
    // object out, and goes itself: nothing of either is handled. False, with
    // nothing taken, for any other word.
    static bool cancels(Inbox& box, const InboxItem& incoming);
    // What the incoming item makes moot leaves the inbox before it waits;
    // false when the incoming item itself says nothing new and is to go.
    // An incoming state's entries that are older than their object's waiting
    // word are marked gone in it.
    static bool supersede(Inbox& box, InboxItem& incoming);
    // What `supersede` would give back of the inbox's budget for the
    // incoming item, worked out before anything is taken out: the older
    // value and ping, pointer move or announcement it replaces, the older
    // states whose every remaining entry it names (of a frame not after its
    // own), and a despawn's object's values and the state it alone still
    // lives in. Looks at what it names only.
    static size_t frees(const Inbox& box, const InboxItem& incoming);
    // The item, now at the back of the inbox, holds the newest words of what it names.
    static void index(Inbox& box, Inbox::Items::iterator item);
    // The item leaves the inbox: its words leave the indexes.
    static void unindex(Inbox& box, Inbox::Items::iterator item);
    // The entries of a waiting state that are still its newest words, packed
    // into the state the receiver is handed.
    static std::shared_ptr<PeerMsgState> liveEntries(const WaitingState& state);
    // The object of the sender's id went (its despawn came): what still
    // waits of it, its newest state entry and its values, goes, so that what
    // a wait holds follows the sender's live objects. Returns the items taken
    // out; a log of the indexes' sizes per item.
    static size_t forgetObject(Inbox& box, int32_t id);

private:
    // Marks one entry of a waiting state gone; the state goes once none is
    // left, and is packed anew once most are gone, so what it holds follows
    // what it still says.
    static void takeEntry(Inbox& box, Inbox::Items::iterator item, uint32_t entry);
};

}  // namespace server
