#include "server/PeerTables.h"

#include <algorithm>

#include "messages/PeerMsgSpawn.h"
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
// The tables of one budget come in the order their items came: a sender's
// backlog from the last load before what waits for this one.
#define PEBBLE_PEER_TABLES(T)                                                       \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, lastPeerFrame)                \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, lastPeerTime)                 \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, lastPeerMouse)                \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, netIdMap)                     \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, pawnSpawnQueue)               \
    T(Scope::Level, Owner::Multiplayer, Budget::QueuedSpawns, spawnBacklog)         \
    T(Scope::Level, Owner::Multiplayer, Budget::QueuedSpawns, pendingRemoteSpawns)  \
    T(Scope::Level, Owner::Multiplayer, Budget::HeldSpawns, pendingHostSpawns)      \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, requestedObjects)             \
    T(Scope::Level, Owner::Multiplayer, std::nullopt, spawnRequests)                \
    T(Scope::Level, Owner::Host, std::nullopt, votedFor)                            \
    T(Scope::Level, Owner::Host, std::nullopt, answeredVotes)                       \
    T(Scope::Level, Owner::Keys, std::nullopt, remoteKeyStates)                     \
    T(Scope::Level, Owner::Registry, std::nullopt, netMouseIn)                      \
    T(Scope::Level, Owner::Registry, std::nullopt, netMouseClicks)                  \
    T(Scope::Link, Owner::Links, Budget::HeldText, pendingMessages)                 \
    T(Scope::Link, Owner::Links, std::nullopt, waitingLinks)                        \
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

size_t PeerTables::queuedSpawnsOf(const std::string& peer) const {
    size_t n = 0;
    eachTableOf(Budget::QueuedSpawns, [&](const auto& table) {
        if (auto it = table.find(peer); it != table.end()) n += it->second.charges.count();
    });
    return n;
}

size_t PeerTables::costOf(const PeerMsgSpawn& spawn) {
    // The payload with its shared pointer's block, the queue's slot, the id's node.
    return sizeof(spawn) + 2 * sizeof(void*) + sizeof(SpawnPtr) + 48;
}

size_t PeerTables::bound(Budget budget) {
    switch (budget) {
        case Budget::HeldText: return MAX_HELD_TEXT_ALL;
        case Budget::HeldSpawns: return MAX_HELD_SPAWNS_ALL;
        case Budget::QueuedSpawns: return MAX_QUEUED_SPAWNS_ALL;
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
    size_t n = 0;
    eachTableOf(budget, [&](const auto& table) {
        for (const auto& entry : table) n += entry.second.charges.total();
    });
    return n;
}

// --- the running totals ---

bool PeerTables::GivesWayFirst::operator()(const Key& a, const Key& b) const {
    if (a.first->favoured != b.first->favoured) return !a.first->favoured;
    if (a.first->use != b.first->use) return a.first->use > b.first->use;
    return *a.second < *b.second;
}

void PeerTables::account(Budget budget, const std::string& peer, size_t added, size_t removed) {
    if (added == removed) return;
    auto& book = books[static_cast<size_t>(budget)];
    auto it = book.shares.try_emplace(peer).first;
    auto& share = it->second;
    if (share.use > 0) book.order.erase({&share, &it->first});
    share.use = share.use + added - std::min(removed, share.use + added);
    book.total = book.total + added - std::min(removed, book.total + added);
    if (share.use == 0) {
        book.shares.erase(it);
        return;
    }
    book.order.insert({&share, &it->first});
}

void PeerTables::setFavoured(Book& book, std::map<std::string, Share>::iterator share, bool favoured) {
    if (share->second.favoured == favoured) return;
    book.order.erase({&share->second, &share->first});
    share->second.favoured = favoured;
    book.order.insert({&share->second, &share->first});
}

PeerTables::Charges::~Charges() {
    if (budget && sum) PeerTables::get().account(*budget, peer, 0, sum);
}

void PeerTables::Charges::add(Budget of, const std::string& sender, size_t cost) {
    if (!budget) {
        budget = of;
        peer = sender;
    }
    ++items;
    sum += cost;
    PeerTables::get().account(*budget, peer, cost, 0);
}

void PeerTables::Charges::give(size_t cost) {
    if (items == 0 || !budget) return;
    cost = std::min(cost, sum);
    --items;
    sum -= cost;
    PeerTables::get().account(*budget, peer, 0, cost);
}

void PeerTables::Charges::append(Charges& newer) {
    if (newer.items == 0) return;
    if (!budget) {
        budget = newer.budget;
        peer = newer.peer;
    }
    // The same sender's items of the same budget: its use stays as it is.
    items += newer.items;
    sum += newer.sum;
    newer.items = 0;
    newer.sum = 0;
}

// --- the entries ---

void PeerTables::SpawnQueue::push(const SpawnPtr& spawn) {
    spawns.push_back(spawn);
    ids.insert(spawn->entityId);
}

PeerTables::SpawnPtr PeerTables::SpawnQueue::pop() {
    if (spawns.empty()) return nullptr;
    auto spawn = spawns.front();
    spawns.pop_front();
    charges.give(costOf(*spawn));
    // The earliest spawns of an id are the ones a despawn of it followed.
    if (auto c = cancelled.find(spawn->entityId); c != cancelled.end()) {
        cancelled.erase(c);
        return nullptr;
    }
    if (auto i = ids.find(spawn->entityId); i != ids.end()) ids.erase(i);
    return spawn;
}

void PeerTables::Held::push(std::shared_ptr<PeerMsg> msg, size_t size, bool update) {
    messages.push_back({std::move(msg), size, update});
    if (update) updates.push_back(std::prev(messages.end()));
    text += size;
}

PeerTables::Held::Item PeerTables::Held::take(std::list<Item>::iterator item) {
    // A sender holds a few updates at most: finding one among them is cheap.
    if (item->update) std::erase(updates, item);
    Item out = std::move(*item);
    messages.erase(item);
    text -= std::min(text, out.text);
    charges.give(out.text + HELD_MESSAGE_COST);
    return out;
}

size_t PeerTables::SpawnQueue::cancel(int32_t id) {
    size_t n = ids.count(id);
    ids.erase(id);
    for (size_t i = 0; i < n; ++i) cancelled.insert(id);
    return n;
}

void PeerTables::SpawnQueue::append(SpawnQueue& newer) {
    spawns.insert(spawns.end(), newer.spawns.begin(), newer.spawns.end());
    ids.insert(newer.ids.begin(), newer.ids.end());
    cancelled.insert(newer.cancelled.begin(), newer.cancelled.end());
    charges.append(newer.charges);
    newer.spawns.clear();
    newer.ids.clear();
    newer.cancelled.clear();
}

size_t PeerTables::SpawnQueue::dropLast() {
    if (spawns.empty()) return 0;
    int32_t id = spawns.back()->entityId;
    size_t cost = costOf(*spawns.back());
    spawns.pop_back();
    // The newest spawns of an id are the ones still to be made.
    if (auto i = ids.find(id); i != ids.end())
        ids.erase(i);
    else if (auto c = cancelled.find(id); c != cancelled.end())
        cancelled.erase(c);
    charges.give(cost);
    return cost;
}

namespace {

size_t dropLastOf(PeerTables::Held& held) {
    if (held.messages.empty()) return 0;
    return held.take(std::prev(held.messages.end())).text + PeerTables::HELD_MESSAGE_COST;
}
size_t dropLastOf(PeerTables::SpawnQueue& queue) { return queue.dropLast(); }

const char* itemsOf(PeerTables::Budget budget) {
    switch (budget) {
        case PeerTables::Budget::HeldText: return "messages held";
        case PeerTables::Budget::HeldSpawns: return "spawns held for the host's ping";
        case PeerTables::Budget::QueuedSpawns: return "spawn messages queued";
    }
    return "items";
}

const char* boundOf(PeerTables::Budget budget) {
    switch (budget) {
        case PeerTables::Budget::HeldText: return "held messages of all peers are at their bound";
        case PeerTables::Budget::HeldSpawns: return "the spawns held of all peers are at their bound";
        case PeerTables::Budget::QueuedSpawns: return "the spawns all peers queued are at their bound";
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

template <class Table>
bool PeerTables::admit(Table& table, const std::string& peer, size_t need, const Favoured& favoured) {
    auto budget = budgetOf(&table);
    if (!budget) return false;
    auto& book = books[static_cast<size_t>(*budget)];
    const size_t limit = bound(*budget);
    // The common case, while the budget has room: nothing to look at per sender.
    if (book.total + need > limit) {
        const bool mine = favoured(peer);
        size_t myUse = 0;
        if (auto it = book.shares.find(peer); it != book.shares.end()) {
            setFavoured(book, it, mine);
            myUse = it->second.use;
        }
        Share me{myUse + need, mine};
        std::string lastDropped;
        size_t dropped = 0;
        auto sayDropped = [&] {
            if (dropped) LOG("dropped ", dropped, " ", itemsOf(*budget), " of ", lastDropped, ": ", boundOf(*budget));
            dropped = 0;
        };
        while (book.total + need > limit) {
            if (book.order.empty()) {
                sayDropped();
                return false;
            }
            auto first = *book.order.begin();
            const std::string& victim = *first.second;
            if (victim != peer) {
                // A link taken or a level entered since it was last looked at.
                bool now = favoured(victim);
                if (now != first.first->favoured) {
                    setFavoured(book, book.shares.find(victim), now);
                    continue;
                }
            }
            // This sender, with what it holds and what it brings, is the one
            // furthest above its share (on a tie too): its newest item, the
            // new one, goes.
            const bool meFirst = first.first->favoured == me.favoured ? me.use >= first.first->use : !me.favoured;
            if (victim == peer || meFirst) {
                sayDropped();
                return false;
            }
            if (victim != lastDropped) {
                sayDropped();
                lastDropped = victim;
            }
            std::string who = victim;  // the key goes with its last item
            if (dropNewest(*budget, who) == 0) {
                // An entry whose charges say more than it holds: not to be
                // looked at again.
                account(*budget, who, 0, usedBy(*budget, who));
            }
            ++dropped;
        }
        sayDropped();
    }
    table[peer].charges.add(*budget, peer, need);
    return true;
}

bool PeerTables::makeRoom(std::map<std::string, Held>& table, const std::string& peer, size_t need,
                          const Favoured& favoured) {
    return admit(table, peer, need, favoured);
}

bool PeerTables::makeRoom(std::map<std::string, SpawnQueue>& table, const std::string& peer, size_t need,
                          const Favoured& favoured) {
    return admit(table, peer, need, favoured);
}

#undef PEBBLE_PEER_TABLES

}  // namespace server
