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

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/Charges.h"
#include "server/Inbox.h"
#include "util/NetMouseInfo.h"

namespace core {
class Entity;
}

namespace server {

class PeerMsg;
class PeerMsgSpawn;

class PeerTables {
public:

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
    using Budget = server::Budget;
    static constexpr size_t BUDGETS = 1;
    using Charges = server::Charges;

    // --- the multiplayer controller's ---
    // A peer's spawn requests: the second they fall in and their count.
    struct RequestWindow {
        int64_t second = -1;
        int32_t count = 0;
    };
    struct FullStateTimes {
        std::optional<int64_t> sentMs;
        bool owed = false;
    };
    // Objects made here while the game runs for one peer, while they live:
    // what its cap of live objects counts. The tables index every object so
    // counted, so one that goes leaves its entry at once, whichever way it
    // goes (`forgetObject`), and an entry that ends, however it ends (erased,
    // released, cleared), takes its objects out of the index.
    class LiveObjects {
    public:
        // Each object, with the peer's own id of it where its id map names it.
        using Map = std::map<std::weak_ptr<core::Entity>, std::optional<int32_t>, std::owner_less<>>;
        // Iterates the objects.
        class const_iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = std::weak_ptr<core::Entity>;
            using difference_type = std::ptrdiff_t;
            using pointer = const value_type*;
            using reference = const value_type&;
            const_iterator() = default;
            explicit const_iterator(Map::const_iterator at) : it(at) {}
            const value_type& operator*() const { return it->first; }
            const value_type* operator->() const { return &it->first; }
            const_iterator& operator++() {
                ++it;
                return *this;
            }
            const_iterator operator++(int) {
                auto was = *this;
                ++it;
                return was;
            }
            bool operator==(const const_iterator& other) const { return it == other.it; }

        private:
            Map::const_iterator it;
        };
        LiveObjects() = default;
        LiveObjects(const LiveObjects&) = delete;
        LiveObjects& operator=(const LiveObjects&) = delete;
        ~LiveObjects();
        size_t size() const { return objects.size(); }
        bool empty() const { return objects.empty(); }
        const_iterator begin() const { return const_iterator(objects.begin()); }
        const_iterator end() const { return const_iterator(objects.end()); }
        // Counts the object for `peer`, the entry's key; an object counted
        // already stays where it is.
        void add(const std::string& peer, const std::shared_ptr<core::Entity>& o,
                 std::optional<int32_t> remoteId = std::nullopt);

    private:
        friend class PeerTables;
        Map objects;
        std::string peer;
    };
    // What `forgetObject` found of an object that went.
    struct Forgotten {
        std::string peer;
        std::optional<int32_t> remoteId;
    };

    std::map<std::string, int32_t> lastPeerFrame;                   // Level
    std::map<std::string, int32_t> lastPeerTime;                    // Level
    std::map<std::string, int32_t> lastPeerMouse;                   // Level
    std::map<std::string, std::map<int32_t, int32_t>> netIdMap;     // Level
    // Of each peer that lost the duty to this host: the name it gave each
    // shared object this host took over, and the id it goes by here.
    std::map<std::string, std::map<int32_t, int32_t>> takenOver;    // Level
    // Peers of the level that pinged this player while it hosted, their ids
    // sorting above its own: hosts that lose the duty to it.
    std::set<std::string> losingHosts;                               // Level
    // Of each host this player stepped down for: the names of the shared
    // objects it drove as host and filed under the winner, which the peers
    // that followed this player hold under this player's name.
    std::map<std::string, std::set<int32_t>> handedOn;               // Level
    // Of those, the names whose object the winner's own word took out here
    // (its despawn, or its full state no longer naming it): the peers that
    // followed this player still hold them too.
    std::map<std::string, std::set<int32_t>> handedGone;             // Level
    // Of each host this player took shared objects from with the duty, which
    // pinged it as host since (it came back and drives them as its own): the
    // host this player stepped down for, and the names it left to that host
    // to hand the winner itself (HostHandover::steppedDown).
    struct LeftToMaker {
        std::string winner;
        std::set<int32_t> names;
    };
    std::map<std::string, LeftToMaker> leftToMaker;                  // Level
    std::deque<std::string> pawnSpawnQueue;                          // Level
    // Made by this host at each peer's request.
    std::map<std::string, LiveObjects> requestedObjects;  // Level
    // Made for each peer's own spawns: the shared objects it spawned as host
    // and its player objects spawned while the game runs, not the copies of
    // the level's placed player objects.
    std::map<std::string, LiveObjects> runTimeObjects;  // Level
    std::map<std::string, RequestWindow> spawnRequests;              // Level
    // A player this one asked again for its full state: when it was last
    // asked, the ids of its objects here that its spawns named since, the
    // ends still owed for the asks before the last (each ask has its end, in
    // the order asked), and whether the last ask's end came.
    struct AskedAgain {
        int64_t atMs = 0;
        std::set<int32_t> named;
        uint32_t earlier = 0;
        bool answered = false;
        bool healed = false;
    };
    std::map<std::string, AskedAgain> askedAgain;  // Level
    // Asks of a stay in a level this player or the peer left before their
    // answers ended: the answer, sent before the leave, may still end after.
    std::map<std::string, uint32_t> askedBeforeLeaving;  // Link
    // Players that asked this one again, with their asks: the next full state
    // each gets ends with the word that says so, once for each ask.
    std::map<std::string, uint32_t> answering;  // Level
    // Hosts this player filed shared objects under on its own belief (a
    // takeover or a meeting of hosts it did not see, a host it stepped down
    // for that held them before): asked again, their full state says which
    // they have.
    std::set<std::string> doubtedHosts;  // Level
    std::map<std::string, FullStateTimes> fullStates;                // Session (and its interval)
    // A peer's shared values that came before their objects (ValueWaits.h):
    // the newest of each (id as sent, node index), and since when it waits.
    struct HeldValue {
        int32_t value = 0;
        int64_t sinceMs = 0;
    };
    std::map<std::string, std::map<std::pair<int32_t, int32_t>, HeldValue>> heldValues;  // Level

    // --- the host controller's ---
    std::set<std::string> votedFor;       // Level
    std::set<std::string> answeredVotes;  // Level
    // Senders whose word about a crate of a host gone silent or away waits
    // for them to show they took its duty: looked at again as a host is heard.
    std::set<std::string> oldHostWaits;  // Level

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

    // --- the senders' inboxes (Inbox.h) ---
    using Inbox = server::Inbox;
    struct Retry {
        int32_t failures = 0;
        // Clock time of the next request, in ms; below 0 when none is due.
        int64_t dueMs = -1;
    };
    std::map<std::string, Inbox> inboxes;  // Link
    // Senders over a link that the budget cut words of (refused, or pushed
    // out), hosts that won a meeting of two, or senders whose value named an
    // object that never came (ValueWaits): each is asked again for its full
    // state once nothing of it waits, when it plays this level or hosts it
    // (AskAgain).
    std::set<std::string> cutWords;  // Link
    // Senders whose inbox holds a shared object's spawn: each claims to host
    // (kept by the inboxes themselves, as such a spawn comes and goes).
    std::set<std::string> claimants;
    void setClaim(const std::string& peer, bool claims);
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

    // --- bounds ---
    // Bounded by the memory held, not by a count: an honest peer's full state
    // at the cap of its run-time objects, each with its shared values, and
    // the updates of a long wait fit one sender's inbox; a few such peers fit
    // the budget of all.
    static constexpr size_t MAX_INBOX = 4 * 1024 * 1024;
    static constexpr size_t MAX_INBOX_ALL = 32 * 1024 * 1024;
    // The part of the budget that ids without a link keep, split evenly
    // among them, before anyone above a fair share gives way: an eighth.
    static constexpr size_t CLAIMS_PART = 8;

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

    // What all senders together have waiting in their inboxes, in bytes.
    size_t inboxBytes() const { return used(Budget::Inbox); }
    // What an inbox's entry costs before any message (InboxCosts.h).
    static size_t entryCost(const std::string& peer);
    // The messages of the peer that wait in its inbox.
    size_t waitingOf(const std::string& peer) const;

    static size_t bound(Budget budget);
    // What all senders use of the budget now (the running total).
    size_t used(Budget budget) const;
    // What one sender uses of it now.
    size_t usedBy(Budget budget, const std::string& peer) const;
    // The budget counted anew from its tables' entries; equal to `used`.
    size_t recount(Budget budget) const;

    // The object went (despawned, or cleaned up by the level): it leaves the
    // entry that counted it, if any, which is named. A log of the index's size.
    std::optional<Forgotten> forgetObject(const std::shared_ptr<core::Entity>& o);


    // Where a sender stands when a full budget picks who gives way: the
    // lowest rank first (no link, then a link that waits, then a taken link).
    using Ranked = std::function<int(const std::string&)>;
    // The top rank: a taken link (2) of the top standing (3), its sender
    // the host this player believes, while it is heard.
    static constexpr int KEEPS_RANK = 5;
    // The lowest rank of a taken link: what its link alone says of a sender.
    static constexpr int TAKEN_RANK = 2;
    // Makes room in the budget for one more item of `peer` that costs `need`
    // (and its entry, when it has none yet), and charges it to the peer's
    // entry, made when missing: the caller adds the item next. While the
    // budget would not fit it, the sender that is furthest above its fair
    // share gives way: a claim (rank 0) above its part of what claims keep
    // first, then of those above a share the lowest rank, then the one using
    // most, `peer` counted with its new item. Each gives way by its newest items, so what
    // stays of it is a prefix of what it sent. False, with nothing changed of
    // `peer`, when that sender is `peer` itself.
    // `frees` is what the item will free of the sender's own once it is in
    // (the older words it replaces): the sender counts, and needs room, for
    // the rest only. A `mustTake` item is never refused and no one gives way
    // for it: it is charged over the bound (the caller bounds how many such
    // items there are). Each sender with a link (ranked 1 or above) that
    // gives way is named in `cutWords`; one without is marked in its inbox
    // (`Inbox::cut`), and named there once its link is taken. The `believed` host, while it
    // ranks KEEPS_RANK, gives way last, within its share or above
    // it (its own bound bounds what it holds): the others' shares split
    // what it leaves of the bound, and only when none of them can give way
    // is its item refused.
    bool makeRoom(std::map<std::string, Inbox>& table, const std::string& peer, size_t need, const Ranked& rank,
                  size_t frees = 0, bool mustTake = false, const std::optional<std::string>* believed = nullptr);
    // The sender's link was reported, taken or closed: it is filed again, in
    // every budget it holds anything of, where its link puts it (`rank`, as
    // `Ranked` has it, no higher than TAKEN_RANK), so that only senders
    // without a link split the part that claims keep. Its standing among
    // taken links is looked at as a full budget picks it.
    PeerTables& restand(const std::string& peer, int rank);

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
    // The sender's newest item of the budget goes; returns its cost.
    size_t dropNewest(Budget budget, const std::string& peer);

    // The running totals of one budget.
    struct Share {
        size_t use = 0;
        int rank = 0;  // as last looked at
    };
    struct GivesWayFirst {
        using Key = std::pair<const Share*, const std::string*>;
        bool operator()(const Key& a, const Key& b) const;
    };
    struct Book {
        size_t total = 0;
        std::map<std::string, Share> shares;
        size_t claims = 0;  // the senders holding anything at rank 0
        // Who gives way first: the lowest rank, then the largest use.
        std::set<GivesWayFirst::Key, GivesWayFirst> order;
    };
    friend class server::Charges;
    friend class LiveObjects;
    // The entry that counts each object of every LiveObjects entry.
    std::map<std::weak_ptr<core::Entity>, LiveObjects*, std::owner_less<>> liveIndex;
    void account(Budget budget, const std::string& peer, size_t added, size_t removed);
    void setRank(Book& book, std::map<std::string, Share>::iterator share, int rank);
    // Files the sender where its link alone puts it (`rank` no higher than TAKEN_RANK).
    void fileByLink(Book& book, std::map<std::string, Share>::iterator share, int rank) {
        setRank(book, share, std::min(rank, TAKEN_RANK));
    }
    std::array<Book, BUDGETS> books;
};

}  // namespace server
