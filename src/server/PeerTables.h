#pragma once
// Everything this program keeps for one remote peer, in one place. The
// multiplayer controller, the peer links, the host controller, the key
// handler and the network registry each reach the tables they use under the
// names they always had (their members are references into these), but the
// tables live here, so that:
// - releasing a peer walks every table (`release`), whatever the reason and
//   whichever table was added last;
// - what peers can make this player hold, all of them together, is counted
//   here and bounded by memory, not by how many ids the signalling channel
//   lists (`used`, `makeRoom`): each table that holds part of a budget names
//   it in the one list, each of its entries carries its items' costs
//   (Charges), and the running totals of every sender follow every change,
//   so a full budget costs a log of the tables' sizes, not a walk over them.
//
// Each table has a lifetime (Scope): a peer leaving the level drops its level
// tables; its link closing drops those and what came over the link; its user
// leaving the channel's list drops what the listing kept; a disconnect drops
// everything. What is kept over a leave (the time of the last full state,
// which bounds join/leave churn) goes only with its time or a disconnect.
//
// One process-wide instance, like the registry and the key handler whose
// tables it holds; every owner empties its tables when it is made anew.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "util/NetMouseInfo.h"

namespace core {
class Entity;
}

namespace server {

class PeerMsg;
class PeerMsgSpawn;

class PeerTables {
public:
    using SpawnPtr = std::shared_ptr<PeerMsgSpawn>;

    // How long a table keeps a peer's entry; a release of one scope also
    // drops every narrower one.
    enum class Scope {
        Level,    // while the peer is in this player's level
        Link,     // while its link is open (or reported open and waiting)
        Listing,  // while the signalling channel lists its user
        Session,  // until disconnect, or until its own time runs out
    };
    // Who reaches a table under its own name; a new owner empties its own.
    enum class Owner { Multiplayer, Links, Host, Keys, Registry };
    // What all senders together may have held or queued here.
    enum class Budget {
        HeldText,      // message text waiting for its link or the receiver
        HeldSpawns,    // shared spawns waiting for the host's ping
        QueuedSpawns,  // spawns waiting for the level, or to be made after it
    };
    static constexpr size_t BUDGETS = 3;

    // What one table entry holds of a budget: how many items and what they
    // cost together. Items are charged only by `makeRoom`; each item that
    // goes gives its cost back (its owner knows it: an item costs the same
    // when it goes as when it came), and the entry's end however it goes
    // (erased, released, cleared) gives back the rest, each told to the
    // budget's running totals at once, so they never miss a drop.
    class Charges {
    public:
        Charges() = default;
        Charges(const Charges&) = delete;
        Charges& operator=(const Charges&) = delete;
        ~Charges();
        size_t total() const { return sum; }
        size_t count() const { return items; }
        // One item that cost `cost` went (made, handed over, superseded, or
        // cut by a full budget): its cost is given back.
        void give(size_t cost);
        // The items of another entry of the same sender and budget move in.
        void append(Charges& newer);

    private:
        friend class PeerTables;
        void add(Budget of, const std::string& sender, size_t cost);
        std::optional<Budget> budget;
        std::string peer;
        size_t items = 0;
        size_t sum = 0;
    };

    // --- the multiplayer controller's ---
    // Spawns of one sender that wait, oldest first: made in the order sent.
    struct SpawnQueue {
        std::deque<SpawnPtr> spawns;
        std::multiset<int32_t> ids;        // the sender's ids of those still to be made
        std::multiset<int32_t> cancelled;  // ids despawned while their spawns waited
        Charges charges;
        size_t size() const { return spawns.size(); }
        bool empty() const { return spawns.empty(); }
        // After `makeRoom` charged it.
        void push(const SpawnPtr& spawn);
        // Takes the oldest off; none when its sender despawned it meanwhile.
        SpawnPtr pop();
        // The sender despawned the id: none of its spawns that wait is made.
        // Returns how many waited.
        size_t cancel(int32_t id);
        // The spawns of `newer`, which came after these, wait behind them.
        void append(SpawnQueue& newer);
        // The newest goes (a full budget); returns its cost.
        size_t dropLast();
    };
    // Shared-object spawns from a peer not yet known as the host.
    using HeldSpawns = SpawnQueue;
    // A peer's spawn requests: the second they fall in and their count.
    struct RequestWindow {
        int64_t second = -1;
        int32_t count = 0;
    };
    struct FullStateTimes {
        std::optional<int64_t> sentMs;
        bool owed = false;
    };

    std::map<std::string, int32_t> lastPeerFrame;                   // Level
    std::map<std::string, int32_t> lastPeerTime;                    // Level
    std::map<std::string, int32_t> lastPeerMouse;                   // Level
    std::map<std::string, std::map<int32_t, int32_t>> netIdMap;     // Level
    std::deque<std::string> pawnSpawnQueue;                          // Level
    std::map<std::string, SpawnQueue> pendingRemoteSpawns;  // Level: spawns while the level loads
    // Spawns that came while the level loaded, made a few a frame once it
    // has: a level load makes none of them all in one frame.
    std::map<std::string, SpawnQueue> spawnBacklog;        // Level
    std::map<std::string, HeldSpawns> pendingHostSpawns;            // Level
    std::map<std::string, std::vector<std::weak_ptr<core::Entity>>> requestedObjects;  // Level
    std::map<std::string, RequestWindow> spawnRequests;              // Level
    std::map<std::string, FullStateTimes> fullStates;                // Session (and its interval)

    // --- the host controller's ---
    std::set<std::string> votedFor;       // Level
    std::set<std::string> answeredVotes;  // Level

    // --- the key handler's ---
    struct RemoteKeyState {
        bool active = false;
        bool down = false;
    };
    std::map<std::string, std::map<int32_t, RemoteKeyState>> remoteKeyStates;  // Level

    // --- the network registry's ---
    struct NetClick {
        int32_t entityId = 0;
        bool global = false;
        int32_t event = 0;
        // The last processed frame when it came in.
        int32_t frame = 0;
    };
    std::map<std::string, util::NetMouseInfo> netMouseIn;  // Level
    std::map<std::string, NetClick> netMouseClicks;        // Level

    // --- the peer links' ---
    // Messages of one sender waiting for its link or for the receiver, oldest
    // first. Updates (pings, object states, pointer moves) are superseded by
    // later ones: only the newest few of them wait, while every other message
    // waits in the order sent, so that what a peer sends over a link that
    // waits (its full state among it) is all there when the link is taken.
    struct Held {
        struct Item {
            std::shared_ptr<PeerMsg> msg;
            size_t text = 0;  // characters of its text
            bool update = false;
        };
        std::list<Item> messages;
        std::deque<std::list<Item>::iterator> updates;  // the updates among them, oldest first
        size_t text = 0;    // characters of their text
        int64_t since = 0;  // clock time of the first, in ms
        Charges charges;    // of the held text budget
        // After `makeRoom` charged it.
        void push(std::shared_ptr<PeerMsg> msg, size_t size, bool update);
        // Takes the item out (handed over, superseded or cut), giving its cost back.
        Item take(std::list<Item>::iterator item);
    };
    struct Retry {
        int32_t failures = 0;
        // Clock time of the next request, in ms; below 0 when none is due.
        int64_t dueMs = -1;
    };
    std::map<std::string, Held> pendingMessages;  // Link
    // Links the page reported open that could not be taken yet (their user
    // not listed, or no room), with the clock time each joined the line, in
    // ms: taken, oldest first, as soon as what refused them changes. A link
    // that waits its turn for long goes to the back of the line again.
    std::unordered_map<std::string, int64_t> waitingLinks;  // Link
    std::unordered_map<std::string, Retry> retries;         // Listing
    // When each listed user without a taken link was listed, in ms: one
    // without an open link that does not open in time leaves the list.
    std::unordered_map<std::string, int64_t> listedSince;  // Listing
    // Users this program took off the list itself, or did not list (the list
    // was full), or that a leave named (anyone may send one): a link of
    // theirs that opens after all lists them again. Ranked, the lowest making
    // way first when MAX_LAPSED are kept, the oldest of a rank first: a claim
    // refused or pushed out, or a link given up after its retries; a leave; a
    // listing whose link did not open in time; one whose link is open and
    // waits (so many at most: PeerController::MAX_LINKED_LAPSES). A link of
    // such a user that fails is tried again (through its retries, which its
    // record keeps) when the request is this player's, unless it was given up.
    struct Lapse {
        enum Rank : uint8_t { Refused, Left, TimedOut, Linked };
        int64_t since = 0;  // clock time, in ms
        Rank rank = Refused;    // what it was kept for
        Rank ranked = Refused;  // its rank now (Linked while its link waits)
        uint64_t order = 0;     // when kept, among those kept in the same ms
        bool gaveUp = false;    // its link failed its retries: not asked for again
        bool demoted = false;   // its link waits, but it ranks by what it was kept for
    };
    std::unordered_map<std::string, Lapse> lapsedListings;  // Session
    // Ten rounds of a full list whose every listing times out: an honest
    // user's lapse outlives as many later ones as a flood can make in minutes.
    static constexpr size_t MAX_LAPSED = 10000;

    // --- game-wide bounds ---
    // Bounded by the memory held, not by a count: an honest game of a few
    // players with a thousand objects each loses nothing.
    // Held message text of all senders together, in characters, each message
    // also counting HELD_MESSAGE_COST for its envelope.
    static constexpr size_t MAX_HELD_TEXT_ALL = 16 * 1024 * 1024;
    static constexpr size_t HELD_MESSAGE_COST = 256;
    // Spawns held for the host's ping, all senders together, in bytes.
    static constexpr size_t MAX_HELD_SPAWNS_ALL = 4 * 1024 * 1024;
    // Spawns queued while the level loads, and not yet made after it, all
    // senders together, in bytes.
    static constexpr size_t MAX_QUEUED_SPAWNS_ALL = 4 * 1024 * 1024;

    static PeerTables& get();
    ~PeerTables();
    PeerTables(const PeerTables&) = delete;
    PeerTables& operator=(const PeerTables&) = delete;

    // Drops the peer's entries of every table of the scope and the narrower
    // ones. No side effects: the owners first do what the entries stood for
    // (despawn objects, say so in the log), then call this.
    void release(const std::string& peer, Scope scope);
    // Empties every table of the scope and the narrower ones.
    void clear(Scope scope);
    // Empties the tables of one owner (a new owner, or the links' disconnect).
    void clear(Owner owner);
    // The peers that any table of the scope or a narrower one names.
    std::set<std::string> peers(Scope scope) const;
    // Whether any table of the scope or a narrower one names the peer.
    bool holds(const std::string& peer, Scope scope) const;

    // What all peers together have held or queued here.
    size_t heldMessageText() const { return used(Budget::HeldText); }
    size_t heldSpawnBytes() const { return used(Budget::HeldSpawns); }
    size_t queuedSpawnBytes() const { return used(Budget::QueuedSpawns); }
    // The cost of one sender's held messages against MAX_HELD_TEXT_ALL.
    static size_t costOf(const Held& held) { return held.text + held.messages.size() * HELD_MESSAGE_COST; }
    // What one waiting spawn holds of memory: its payload, the pointer to it
    // and its place in the queue and in the ids.
    static size_t costOf(const PeerMsgSpawn& spawn);
    // The spawns of the peer that wait for the level or to be made after it.
    size_t queuedSpawnsOf(const std::string& peer) const;

    static size_t bound(Budget budget);
    // What all senders use of the budget now (the running total).
    size_t used(Budget budget) const;
    // What one sender uses of it now.
    size_t usedBy(Budget budget, const std::string& peer) const;
    // The budget counted anew from its tables' entries; equal to `used`.
    size_t recount(Budget budget) const;

    // Whether a sender comes before those that do not: its link is taken and
    // it is in the level.
    using Favoured = std::function<bool(const std::string&)>;
    // Makes room in the table's budget (the one list names it) for one more
    // item of `peer` that costs `need`, and charges it to the peer's entry,
    // made when missing: the caller adds the item next. While the budget would
    // not fit it, the sender that is furthest above its fair share gives way:
    // those not favoured first, then the one using most, `peer` counted with
    // its new item. Each gives way by its newest items, so what stays of it
    // is a prefix of what it sent. False, with nothing changed of `peer`,
    // when that sender is `peer` itself.
    bool makeRoom(std::map<std::string, Held>& table, const std::string& peer, size_t need, const Favoured& favoured);
    bool makeRoom(std::map<std::string, SpawnQueue>& table, const std::string& peer, size_t need,
                  const Favoured& favoured);

private:
    PeerTables() = default;
    template <class Fn>
    void eachTable(Scope scope, Fn&& fn);
    template <class Fn>
    void eachTable(Scope scope, Fn&& fn) const;
    // Calls fn(table) for each table of the budget, in the list's order.
    template <class Fn>
    void eachTableOf(Budget budget, Fn&& fn);
    template <class Fn>
    void eachTableOf(Budget budget, Fn&& fn) const;
    std::optional<Budget> budgetOf(const void* table) const;
    template <class Table>
    bool admit(Table& table, const std::string& peer, size_t need, const Favoured& favoured);
    // The sender's newest item of the budget goes; returns its cost.
    size_t dropNewest(Budget budget, const std::string& peer);

    // The running totals of one budget.
    struct Share {
        size_t use = 0;
        bool favoured = false;  // as last looked at
    };
    struct GivesWayFirst {
        using Key = std::pair<const Share*, const std::string*>;
        bool operator()(const Key& a, const Key& b) const;
    };
    struct Book {
        size_t total = 0;
        std::map<std::string, Share> shares;
        // Who gives way first: senders not favoured, then the largest use.
        std::set<GivesWayFirst::Key, GivesWayFirst> order;
    };
    friend class Charges;
    void account(Budget budget, const std::string& peer, size_t added, size_t removed);
    void setFavoured(Book& book, std::map<std::string, Share>::iterator share, bool favoured);
    std::array<Book, BUDGETS> books;
};

}  // namespace server
