#include "server/PeerTables.h"

#include <algorithm>

#include "messages/PeerMsg.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgSpawn.h"
#include "server/AskAgain.h"
#include "server/InboxCosts.h"
#include "server/Work.h"
#include "util/Log.h"

namespace server {

namespace {

using Scope = PeerTables::Scope;
using Owner = PeerTables::Owner;
using Budget = PeerTables::Budget;

// A table whose entries carry their part of a budget.
template <class T>
concept Budgeted = requires(T& t) { t.begin()->second.charges; };

template <class K, class V>
void eraseOf(std::map<K, V>& t, const std::string& peer) {
    t.erase(peer);
}
template <class K, class V>
void eraseOf(std::unordered_map<K, V>& t, const std::string& peer) {
    t.erase(peer);
}
void eraseOf(std::set<std::string>& t, const std::string& peer) { t.erase(peer); }
void eraseOf(std::deque<std::string>& t, const std::string& peer) { std::erase(t, peer); }

template <class K, class V>
void keysOf(const std::map<K, V>& t, std::set<std::string>& out) {
    for (const auto& entry : t) out.insert(entry.first);
}
template <class K, class V>
void keysOf(const std::unordered_map<K, V>& t, std::set<std::string>& out) {
    for (const auto& entry : t) out.insert(entry.first);
}
void keysOf(const std::set<std::string>& t, std::set<std::string>& out) { out.insert(t.begin(), t.end()); }
void keysOf(const std::deque<std::string>& t, std::set<std::string>& out) { out.insert(t.begin(), t.end()); }

template <class K, class V>
bool namesOf(const std::map<K, V>& t, const std::string& peer) {
    return t.count(peer) > 0;
}
template <class K, class V>
bool namesOf(const std::unordered_map<K, V>& t, const std::string& peer) {
    return t.count(peer) > 0;
}
bool namesOf(const std::set<std::string>& t, const std::string& peer) { return t.count(peer) > 0; }
bool namesOf(const std::deque<std::string>& t, const std::string& peer) {
    return std::find(t.begin(), t.end(), peer) != t.end();
}

}  // namespace

PeerTables& PeerTables::get() {
    static PeerTables tables;
    return tables;
}

// The one list of the tables: a table missing here would be neither released
// nor counted, so every table of this class is named here with its scope, the
// owner that reaches it, and the budget its entries hold part of (or none).
#define PEBBLE_PEER_TABLES(T)                                                       \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, lastPeerFrame)                \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, lastPeerTime)                 \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, lastPeerMouse)                \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, netIdMap)                     \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, takenOver)                    \
    T(Scope::Level, Owner::Host, std::nullopt, losingHosts)                         \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, handedOn)                     \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, handedGone)                   \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, leftToMaker)                  \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, pawnSpawnQueue)               \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, requestedObjects)             \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, runTimeObjects)               \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, spawnRequests)                \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, askedAgain)                   \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, answering)                    \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, doubtedHosts)                 \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, heldValues)                   \
    T(Scope::Level, Owner::Host, std::nullopt, votedFor)                            \
    T(Scope::Level, Owner::Host, std::nullopt, answeredVotes)                       \
    T(Scope::Level, Owner::Host, std::nullopt, oldHostWaits)                        \
    T(Scope::Level, Owner::Keys, std::nullopt, remoteKeyStates)                     \
    T(Scope::Level, Owner::Registry, std::nullopt, netMouseIn)                      \
    T(Scope::Level, Owner::Registry, std::nullopt, netMouseClicks)                  \
    T(Scope::Link, Owner::Links, Budget::Inbox, inboxes)                            \
    T(Scope::Link, Owner::Links, std::nullopt, waitingLinks)                        \
    T(Scope::Link, Owner::Links, std::nullopt, cutWords)                            \
    T(Scope::Link, Owner::Multiplayer, std::nullopt, askedBeforeLeaving)            \
    T(Scope::Listing, Owner::Links, std::nullopt, retries)                          \
    T(Scope::Listing, Owner::Links, std::nullopt, listedSince)                      \
    T(Scope::Session, Owner::Links, std::nullopt, lapsedListings)                   \
    T(Scope::Session, Owner::Multiplayer, std::nullopt, fullStates)

PeerTables::~PeerTables() {
    // Each entry's charges go back to the running totals as it goes: the
    // tables go first, while the totals are still there.
    clear(Scope::Session);
}

template <class Fn>
void PeerTables::eachTable(Scope scope, Fn&& fn) {
#define PEBBLE_VISIT(s, o, b, table) \
    if ((s) <= scope) fn(table);
    PEBBLE_PEER_TABLES(PEBBLE_VISIT)
#undef PEBBLE_VISIT
}

template <class Fn>
void PeerTables::eachTable(Scope scope, Fn&& fn) const {
#define PEBBLE_VISIT(s, o, b, table) \
    if ((s) <= scope) fn(table);
    PEBBLE_PEER_TABLES(PEBBLE_VISIT)
#undef PEBBLE_VISIT
}

// The tables the list names with the budget, in the list's order.
template <class Fn>
void PeerTables::eachTableOf(Budget budget, Fn&& fn) {
#define PEBBLE_VISIT(s, o, b, table)                        \
    if constexpr (Budgeted<decltype(table)>) {             \
        if (std::optional<Budget>(b) == budget) fn(table); \
    }
    PEBBLE_PEER_TABLES(PEBBLE_VISIT)
#undef PEBBLE_VISIT
}

template <class Fn>
void PeerTables::eachTableOf(Budget budget, Fn&& fn) const {
#define PEBBLE_VISIT(s, o, b, table)                        \
    if constexpr (Budgeted<decltype(table)>) {             \
        if (std::optional<Budget>(b) == budget) fn(table); \
    }
    PEBBLE_PEER_TABLES(PEBBLE_VISIT)
#undef PEBBLE_VISIT
}

std::optional<PeerTables::Budget> PeerTables::budgetOf(const void* table) const {
    // A table names a budget exactly when its entries carry their charges.
#define PEBBLE_BUDGET(s, o, b, t)                                                             \
    static_assert(Budgeted<decltype(t)> == std::optional<Budget>(b).has_value(), #t); \
    if (table == &(t)) return b;
    PEBBLE_PEER_TABLES(PEBBLE_BUDGET)
#undef PEBBLE_BUDGET
    return std::nullopt;
}

void PeerTables::release(const std::string& peer, Scope scope) {
    eachTable(scope, [&](auto& table) { eraseOf(table, peer); });
}

void PeerTables::clear(Scope scope) {
    eachTable(scope, [](auto& table) { table.clear(); });
}

void PeerTables::clear(Owner owner) {
#define PEBBLE_CLEAR(s, o, b, table) \
    if ((o) == owner) table.clear();
    PEBBLE_PEER_TABLES(PEBBLE_CLEAR)
#undef PEBBLE_CLEAR
}

std::set<std::string> PeerTables::peers(Scope scope) const {
    std::set<std::string> out;
    eachTable(scope, [&](const auto& table) { keysOf(table, out); });
    return out;
}

bool PeerTables::holds(const std::string& peer, Scope scope) const {
    bool found = false;
    eachTable(scope, [&](const auto& table) { found = found || namesOf(table, peer); });
    return found;
}

size_t PeerTables::waitingOf(const std::string& peer) const {
    auto it = inboxes.find(peer);
    return it == inboxes.end() ? 0 : it->second.size();
}

size_t PeerTables::entryCost(const std::string& peer) { return InboxCosts::entry(peer); }

void PeerTables::setClaim(const std::string& peer, bool claims) {
    if (claims)
        claimants.insert(peer);
    else
        claimants.erase(peer);
}

size_t PeerTables::bound(Budget budget) {
    switch (budget) {
        case Budget::Inbox: return MAX_INBOX_ALL;
    }
    return 0;
}

size_t PeerTables::used(Budget budget) const { return books[static_cast<size_t>(budget)].total; }

size_t PeerTables::usedBy(Budget budget, const std::string& peer) const {
    const auto& shares = books[static_cast<size_t>(budget)].shares;
    auto it = shares.find(peer);
    return it == shares.end() ? 0 : it->second.use;
}

size_t PeerTables::recount(Budget budget) const {
    // From what the entries hold, not from their charges: an item whose cost
    // stayed charged after it went shows here.
    size_t n = 0;
    eachTableOf(budget, [&](const auto& table) {
        for (const auto& [peer, inbox] : table) {
            n += entryCost(peer);
            for (const auto& item : inbox.messages) n += item.cost;
        }
    });
    return n;
}

// --- the running totals ---

bool PeerTables::GivesWayFirst::operator()(const Key& a, const Key& b) const {
    if (a.first->rank != b.first->rank) return a.first->rank < b.first->rank;
    if (a.first->use != b.first->use) return a.first->use > b.first->use;
    return *a.second < *b.second;
}

void PeerTables::account(Budget budget, const std::string& peer, size_t added, size_t removed) {
    if (added == removed) return;
    auto& book = books[static_cast<size_t>(budget)];
    auto it = book.shares.try_emplace(peer).first;
    auto& share = it->second;
    if (share.use > 0) {
        book.order.erase({&share, &it->first});
        if (share.rank == 0) --book.claims;
    }
    share.use = share.use + added - std::min(removed, share.use + added);
    book.total = book.total + added - std::min(removed, book.total + added);
    if (share.use == 0) {
        book.shares.erase(it);
        return;
    }
    book.order.insert({&share, &it->first});
    if (share.rank == 0) ++book.claims;
}

void PeerTables::setRank(Book& book, std::map<std::string, Share>::iterator share, int rank) {
    if (share->second.rank == rank) return;
    book.order.erase({&share->second, &share->first});
    if (share->second.rank == 0) --book.claims;
    share->second.rank = rank;
    book.order.insert({&share->second, &share->first});
    if (rank == 0) ++book.claims;
}

PeerTables& PeerTables::restand(const std::string& peer, int rank) {
    for (auto& book : books)
        if (auto it = book.shares.find(peer); it != book.shares.end()) fileByLink(book, it, rank);
    return *this;
}

Charges::~Charges() {
    if (budget && sum) PeerTables::get().account(*budget, peer, 0, sum);
}

void Charges::add(Budget of, const std::string& sender, size_t cost) {
    if (!budget) {
        budget = of;
        peer = sender;
    }
    ++items;
    sum += cost;
    PeerTables::get().account(*budget, peer, cost, 0);
}

void Charges::give(size_t cost) {
    if (items == 0 || !budget) return;
    cost = std::min(cost, sum);
    --items;
    sum -= cost;
    PeerTables::get().account(*budget, peer, 0, cost);
}

void Charges::change(size_t was, size_t now) {
    if (!budget || was == now) return;
    was = std::min(was, sum);
    sum = sum - was + now;
    PeerTables::get().account(*budget, peer, now, was);
}

void Charges::split(size_t was, size_t first, size_t second) {
    change(was, first + second);
    ++items;
}

void Charges::addBase(Budget of, const std::string& sender, size_t cost) {
    if (!budget) {
        budget = of;
        peer = sender;
    }
    sum += cost;
    PeerTables::get().account(*budget, peer, cost, 0);
}

// --- the entries ---

PeerTables::LiveObjects::~LiveObjects() {
    auto& index = PeerTables::get().liveIndex;
    for (const auto& [o, remote] : objects)
        if (auto it = index.find(o); it != index.end() && it->second == this) index.erase(it);
}

void PeerTables::LiveObjects::add(const std::string& sender, const std::shared_ptr<core::Entity>& o,
                                  std::optional<int32_t> remoteId) {
    if (!o) return;
    auto [it, fresh] = PeerTables::get().liveIndex.try_emplace(o, this);
    if (!fresh) return;
    peer = sender;
    objects.emplace(o, remoteId);
}

std::optional<PeerTables::Forgotten> PeerTables::forgetObject(const std::shared_ptr<core::Entity>& o) {
    if (!o) return std::nullopt;
    auto it = liveIndex.find(o);
    if (it == liveIndex.end()) return std::nullopt;
    LiveObjects* entry = it->second;
    liveIndex.erase(it);
    Forgotten out{entry->peer, std::nullopt};
    if (auto counted = entry->objects.find(o); counted != entry->objects.end()) {
        out.remoteId = counted->second;
        entry->objects.erase(counted);
    }
    return out;
}

namespace {

size_t dropLastOf(PeerTables::Inbox& inbox) {
    if (inbox.messages.empty()) return 0;
    // Its newest ping and announcement stay: one each, they say who hosts and
    // who plays, and the budget is not to keep a host from being known.
    auto it = std::prev(inbox.messages.end());
    for (int kept = 0; kept < 3 && it != inbox.messages.begin() && it->control() && it->latestOnly(); ++kept) --it;
    if (it->control() && it->latestOnly()) it = std::prev(inbox.messages.end());
    const auto cut = inbox.take(it);
    // A cut end of an answer still ends its ask.
    if (cut.event == PeerMsgEvent::ANSWER_END) AskAgain::endCut(inbox.owner);
    return cut.cost;
}

const char* itemsOf(PeerTables::Budget budget) {
    switch (budget) {
        case PeerTables::Budget::Inbox: return "messages waiting";
    }
    return "items";
}

const char* boundOf(PeerTables::Budget budget) {
    switch (budget) {
        case PeerTables::Budget::Inbox: return "the inboxes of all peers are at their bound";
    }
    return "at the bound";
}

}  // namespace

size_t PeerTables::dropNewest(Budget budget, const std::string& peer) {
    // The newest item is in the last of the budget's tables that has any.
    std::function<size_t()> drop;
    eachTableOf(budget, [&](auto& table) {
        auto it = table.find(peer);
        if (it == table.end() || it->second.charges.count() == 0) return;
        drop = [&table, it] {
            size_t cost = dropLastOf(it->second);
            if (it->second.charges.count() == 0) table.erase(it);
            return cost;
        };
    });
    return drop ? drop() : 0;
}

bool PeerTables::makeRoom(std::map<std::string, Inbox>& table, const std::string& peer, size_t need,
                          const Ranked& rank, size_t frees, bool mustTake,
                          const std::optional<std::string>* believed) {
    auto budget = budgetOf(&table);
    if (!budget) return false;
    auto& book = books[static_cast<size_t>(*budget)];
    const size_t limit = bound(*budget);
    const bool fresh = table.find(peer) == table.end();
    const size_t base = fresh ? entryCost(peer) : 0;
    // What the budget holds more once the item is in and its older words out.
    const size_t adds = need > frees ? need - frees : 0;
    // The common case, while the budget has room: nothing to look at per
    // sender. An item that must be taken is charged over the bound, at no
    // one else's cost.
    if (!mustTake && book.total + adds + base > limit) {
        const int mine = rank(peer);
        size_t myUse = 0;
        if (auto it = book.shares.find(peer); it != book.shares.end()) {
            setRank(book, it, mine);
            myUse = it->second.use;
        }
        // The believed host may have become so since its words came: ranked
        // again, and it keeps what it holds only while it ranks top.
        const std::string* keeper = believed && *believed ? &**believed : nullptr;
        if (keeper) {
            const int kept = *keeper == peer ? mine : rank(*keeper);
            if (auto it = book.shares.find(*keeper); it != book.shares.end()) setRank(book, it, kept);
            if (kept != KEEPS_RANK) keeper = nullptr;
        }
        // Who ranked highest when last looked at may have lost that standing
        // since (another claims to host with a lower id, a host stepped
        // down): looked at again, from the top down, before anyone gives way.
        while (!book.order.empty()) {
            work::look();
            auto top = *std::prev(book.order.end());
            const int now = *top.second == peer ? mine : rank(*top.second);
            if (now >= top.first->rank) break;
            setRank(book, book.shares.find(*top.second), now);
        }
        Share me{myUse + adds + base, mine};
        std::string lastDropped;
        size_t dropped = 0;
        auto sayDropped = [&] {
            if (dropped) LOG("dropped ", dropped, " ", itemsOf(*budget), " of ", lastDropped, ": ", boundOf(*budget));
            dropped = 0;
        };
        // A sender gives way only with what it holds above its fair share,
        // the bound split evenly among the senders holding anything: a peer
        // with a few messages keeps them whoever floods. An id without a link
        // is a claim, and an open link outranks it: claims together keep a
        // small part of the bound, split evenly among them (a player's words
        // before the page reports its link are a few): each gives way first
        // with what it holds above its part of that, and with the rest last.
        // The believed host gives way last, whatever it holds (its own bound
        // bounds that): the others share what it leaves.
        auto keeps = [&](const std::string& who) { return keeper && who == *keeper; };
        auto keeperUse = [&]() -> size_t {
            if (!keeper) return 0;
            if (*keeper == peer) return me.use;
            auto it = book.shares.find(*keeper);
            return it == book.shares.end() ? 0 : it->second.use;
        };
        auto shareNow = [&] {
            const size_t held = std::min(keeperUse(), limit);
            const size_t kept = keeper && (*keeper == peer || book.shares.count(*keeper)) ? 1 : 0;
            return (limit - held) / std::max<size_t>(1, book.shares.size() + (fresh ? 1 : 0) - kept);
        };
        auto claimPartNow = [&] {
            return limit / CLAIMS_PART / std::max<size_t>(1, book.claims + (fresh && mine == 0 ? 1 : 0));
        };
        // When the sender gives way: 0 a claim above its part, 1 above its
        // share, 2 a claim, 3 never.
        auto tierOf = [&](const Share& s, const std::string& who) {
            if (keeps(who)) return 3;
            if (s.rank == 0 && s.use > claimPartNow()) return 0;
            if (s.use > shareNow()) return 1;
            return s.rank == 0 ? 2 : 3;
        };
        // The first to give way: the largest claim above its part; else of
        // the lowest rank that has one over its share, the one using most
        // (the first of each rank in the order); else the largest claim.
        auto firstOver = [&]() -> std::optional<GivesWayFirst::Key> {
            static const std::string none;
            Share probe{SIZE_MAX, 0};
            auto claim = book.order.lower_bound({&probe, &none});
            if (claim == book.order.end()) return std::nullopt;
            if (tierOf(*claim->first, *claim->second) == 0) return *claim;
            for (auto it = claim; it != book.order.end();) {
                work::look();
                if (keeps(*it->second)) {
                    ++it;
                    continue;
                }
                if (it->first->use > shareNow()) return *it;
                probe.rank = it->first->rank + 1;
                it = book.order.lower_bound({&probe, &none});
            }
            if (claim->first->rank == 0) return *claim;
            return std::nullopt;
        };
        while (book.total + adds + base > limit) {
            work::look();
            auto first = firstOver();
            if (!first) {
                sayDropped();
                return false;
            }
            const std::string& victim = *first->second;
            if (victim != peer) {
                // A link taken or given up since it was last looked at.
                int now = rank(victim);
                if (now != first->first->rank) {
                    setRank(book, book.shares.find(victim), now);
                    continue;
                }
            }
            // This sender, with what it holds and what it brings, is the one
            // furthest above its share (on a tie too): its newest item, the
            // new one, goes.
            const int myTier = tierOf(me, peer), theirs = tierOf(*first->first, victim);
            const bool meFirst =
                myTier < 3 &&
                (myTier != theirs ? myTier < theirs
                                  : first->first->rank == me.rank ? me.use >= first->first->use : me.rank < first->first->rank);
            if (victim == peer || meFirst) {
                sayDropped();
                return false;
            }
            if (victim != lastDropped) {
                sayDropped();
                lastDropped = victim;
            }
            std::string who = victim;  // the key goes with its last item
            if (first->first->rank >= 1) cutWords.insert(who);
            else if (auto box = table.find(who); box != table.end()) box->second.cut = true;
            if (dropNewest(*budget, who) == 0) {
                // An entry whose charges say more than it holds: not to be
                // looked at again.
                account(*budget, who, 0, usedBy(*budget, who));
            }
            ++dropped;
        }
        sayDropped();
    }
    auto& charges = table[peer].charges;
    const bool counted = book.shares.count(peer) > 0;
    if (fresh) charges.addBase(*budget, peer, base);
    charges.add(*budget, peer, need);
    // A new entry is filed where its link puts it: filed as a claim, a
    // sender with a link would shrink every claim's part until a full
    // budget looked at it. Not above that: its first word is not in yet,
    // and a standing lowered by it would go unseen.
    if (auto it = book.shares.find(peer); !counted && it != book.shares.end())
        fileByLink(book, it, rank(peer));
    return true;
}

#undef PEBBLE_PEER_TABLES

}  // namespace server
