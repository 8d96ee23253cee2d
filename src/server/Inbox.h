#pragma once
// What one sender sent that is not handled yet, in the order sent. Every
// message of a remote peer passes through its sender's inbox: its head waits
// while the sender's link is not taken (or no receiver is installed) and
// while the receiver's gate says it must (the level loads, a shared word's
// sender does not host yet, the frame's spawns are made); what is behind it
// waits too. Control messages (the election's, a sender's entering and
// leaving the level) pass content that waits over a taken link: a held shared
// spawn waits for its host's first ping, and a ping counts only from a peer
// in the level.
//
// A wait holds words about objects, not a queue of envelopes: a newer word of
// the sender replaces an older one that waits (InboxWords.h), so what a wait
// holds follows the sender's objects and nodes, not the length of the wait.
// What it charges is in InboxCosts.h, what it hands over in InboxRelease.h.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/Charges.h"

namespace server {

class PeerMsg;
class PeerMsgSpawn;
class PeerMsgState;

// A state's entries while it waits: read once as it came, the envelope's bytes
// let go. An entry that a newer state of the same object took is marked gone.
struct WaitingState {
    std::shared_ptr<PeerMsgState> payload;
    std::vector<uint8_t> gone;  // 1 where a newer state took the entry
    size_t live = 0;
};

// Whose objects a content word is about, and so what it may wait behind: a
// sender's words of its own objects (its player objects and what they carry,
// its keys and pointer) and its words of the objects no player owns (the
// host's) each keep their own order, so one that waits for the sender to show
// it hosts never holds up the other. An object's words, a spawn before its
// states and values, are all in one lane.
enum class Lane : uint8_t {
    Own,
    Shared,
    Both,  // a state naming objects of both: split in two as it comes
};

struct InboxItem {
    enum class Kind : uint8_t {
        Content,  // about the level's objects: waits behind what waits in its lane
        Control,  // who plays and who hosts: passes content that waits
    };
    std::shared_ptr<PeerMsg> msg;
    // A spawn's payload, read once when it came.
    std::shared_ptr<PeerMsgSpawn> spawn;
    // An object state's entries (the envelope keeps no bytes while it waits).
    std::shared_ptr<WaitingState> state;
    // A shared value's node and object, (entity, index) as sent.
    std::optional<std::pair<int32_t, int32_t>> value;
    // An event's code and value (EVENT messages); the code -1 for any other,
    // and the value a pointer move's frame.
    int32_t event = -1;
    int32_t eventValue = 0;
    size_t cost = 0;      // what it holds of memory (InboxCosts.h)
    int64_t sinceMs = 0;  // clock time it came
    uint64_t seq = 0;     // its place in the order sent
    Kind kind = Kind::Content;
    Lane lane = Lane::Own;
    bool control() const { return kind == Kind::Control; }
    // A shared object's spawn or state: it waits for its sender to show it hosts.
    bool hostsWord() const { return !control() && lane != Lane::Own && (spawn || state); }
    // A ping, a pointer move or an announcement: only the newest waits.
    bool latestOnly() const;
};

// Whether the receiver takes a sender's next message now: one that must wait
// stops its sender's inbox (control messages still pass it) until the inbox
// is looked at again; one to drop goes unhandled.
enum class Verdict : uint8_t { Go, Wait, Drop };

class Inbox {
public:
    using Item = InboxItem;
    using Kind = InboxItem::Kind;
    using Items = std::list<Item>;
    using Gate = std::function<Verdict(const Inbox&, const Item&, const std::string&)>;
    // The receiver's word on whose objects a content item names (the inbox is
    // the sender's, or none); for a state of both, `shared` gets one flag an entry.
    using Sorter = std::function<Lane(const Inbox*, const Item&, const std::string&, std::vector<uint8_t>* shared)>;

    Inbox() = default;
    Inbox(const Inbox&) = delete;
    Inbox& operator=(const Inbox&) = delete;
    ~Inbox();

    Items messages;
    size_t spawnCount = 0;     // spawns waiting
    size_t sharedSpawns = 0;   // of them, shared objects' (a claim to host)
    int64_t since = 0;         // clock time of the first held while no link of its is open, in ms
    bool backlog = false;      // came while the level loaded: its spawns are made a few a frame
    // The budget cut words of it while it had no link: owed, once its link is
    // taken, as a cut of a linked sender is (PeerTables::cutWords). Kept
    // here, so that ids without links add no entries of their own.
    bool cut = false;
    Charges charges;           // of the inbox budget, the entry itself included
    std::string owner;         // the sender

    size_t size() const { return messages.size(); }
    bool empty() const { return messages.empty(); }

    // After `PeerTables::makeRoom` charged its cost: what it makes moot goes
    // first (InboxWords), then it waits at the back.
    void push(Item item);
    // Takes the item out (handed over, superseded, cancelled or cut), giving its cost back.
    Item take(Items::iterator item);
    // Every spawn of the id that still waits goes, unmade; false when none waits.
    bool cancelSpawn(int32_t id);
    // The oldest control message that waits; messages.end() when none does.
    Items::iterator firstControl();
    Items::const_iterator firstControl() const;
    bool hasControl() const { return !controls.empty(); }
    // The oldest content item of the lane; messages.end() when none waits.
    Items::iterator firstOf(Lane lane);
    size_t inLane(Lane lane) const { return lanes[lane == Lane::Shared].size(); }
    // The newest waiting spawn of the sender's id, if one waits.
    const Item* waitingSpawn(int32_t id) const;
    // Puts every content item into the lane the sorter gives it now: what
    // came while this player's level loaded was sorted before its objects
    // were there to ask.
    void sortLanes(const Sorter& sorter);
    // The same a few items at a time (LaneSorting.h): what waits now is
    // marked unsorted, and while some of it is, a lane's head past the
    // sorted ones is not handed over, since it may wait behind one of them.
    void markUnsorted();
    // Sorts up to `most` items in the order sent, taking them from it; true
    // once none is unsorted.
    bool sortSome(const Sorter& sorter, size_t& most);
    bool sorting() const { return sortAt < sortEnd; }

private:
    friend struct InboxWords;
    uint64_t nextSeq = 0;
    // The content sent at [sortAt, sortEnd) is not sorted yet.
    uint64_t sortAt = 0, sortEnd = 0;
    // The control messages by their place in the order sent.
    std::map<uint64_t, Items::iterator> controls;
    // The content of each lane (own, shared) by its place in the order sent:
    // an announcement over a waiting leave drops those before the leave
    // without a walk over the controls between them.
    std::map<uint64_t, Items::iterator> lanes[2];
    // The spawns by the sender's id of the object, then the order sent: one
    // leaves as the oldest of its id (handed over) or the newest (cut, or
    // taken back by its despawn), whatever their number.
    std::map<std::pair<int32_t, uint64_t>, Items::iterator> spawns;
    // The newest waiting state entry of each object, by the id as sent.
    std::map<int32_t, std::pair<Items::iterator, uint32_t>> stateOf;
    // The waiting value of each node and object.
    std::map<std::pair<int32_t, int32_t>, Items::iterator> valueOf;
    // The one waiting ping, pointer move and announcement, when one waits.
    std::optional<Items::iterator> ping, pointer, announcement;
    void setClaim(bool claims);
    // The newest waiting spawn of the sender's id.
    std::optional<Items::iterator> newestSpawnOf(int32_t id) const;
};

}  // namespace server
