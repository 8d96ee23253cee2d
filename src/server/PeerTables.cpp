#include "server/PeerTables.h"

#include <algorithm>

namespace server {

namespace {

using Scope = PeerTables::Scope;

template <class K, class V>
void eraseOf(std::map<K, V>& t, const std::string& peer) {
    t.erase(peer);
}
void eraseOf(std::set<std::string>& t, const std::string& peer) { t.erase(peer); }
void eraseOf(std::deque<std::string>& t, const std::string& peer) { std::erase(t, peer); }

template <class K, class V>
void keysOf(const std::map<K, V>& t, std::set<std::string>& out) {
    for (const auto& entry : t) out.insert(entry.first);
}
void keysOf(const std::set<std::string>& t, std::set<std::string>& out) { out.insert(t.begin(), t.end()); }
void keysOf(const std::deque<std::string>& t, std::set<std::string>& out) { out.insert(t.begin(), t.end()); }

template <class K, class V>
bool namesOf(const std::map<K, V>& t, const std::string& peer) {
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
// nor counted, so every table of this class is named here with its scope and
// the owner that reaches it.
#define PEBBLE_PEER_TABLES(T)                                  \
    T(Scope::Level, Owner::Multiplayer, lastPeerFrame)         \
    T(Scope::Level, Owner::Multiplayer, lastPeerTime)          \
    T(Scope::Level, Owner::Multiplayer, lastPeerMouse)         \
    T(Scope::Level, Owner::Multiplayer, netIdMap)              \
    T(Scope::Level, Owner::Multiplayer, pawnSpawnQueue)        \
    T(Scope::Level, Owner::Multiplayer, pendingRemoteSpawns)   \
    T(Scope::Level, Owner::Multiplayer, spawnBacklog)          \
    T(Scope::Level, Owner::Multiplayer, pendingHostSpawns)     \
    T(Scope::Level, Owner::Multiplayer, requestedObjects)      \
    T(Scope::Level, Owner::Multiplayer, spawnRequests)         \
    T(Scope::Level, Owner::Host, votedFor)                     \
    T(Scope::Level, Owner::Host, answeredVotes)                \
    T(Scope::Level, Owner::Keys, remoteKeyStates)              \
    T(Scope::Level, Owner::Registry, netMouseIn)               \
    T(Scope::Level, Owner::Registry, netMouseClicks)           \
    T(Scope::Link, Owner::Links, pendingMessages)              \
    T(Scope::Link, Owner::Links, waitingLinks)                 \
    T(Scope::Listing, Owner::Links, retries)                   \
    T(Scope::Listing, Owner::Links, listedSince)               \
    T(Scope::Session, Owner::Links, lapsedListings)            \
    T(Scope::Session, Owner::Multiplayer, fullStates)

template <class Fn>
void PeerTables::eachTable(Scope scope, Fn&& fn) {
#define PEBBLE_VISIT(s, o, table) \
    if ((s) <= scope) fn(table);
    PEBBLE_PEER_TABLES(PEBBLE_VISIT)
#undef PEBBLE_VISIT
}

template <class Fn>
void PeerTables::eachTable(Scope scope, Fn&& fn) const {
#define PEBBLE_VISIT(s, o, table) \
    if ((s) <= scope) fn(table);
    PEBBLE_PEER_TABLES(PEBBLE_VISIT)
#undef PEBBLE_VISIT
}

void PeerTables::release(const std::string& peer, Scope scope) {
    eachTable(scope, [&](auto& table) { eraseOf(table, peer); });
}

void PeerTables::clear(Scope scope) {
    eachTable(scope, [](auto& table) { table.clear(); });
}

void PeerTables::clear(Owner owner) {
#define PEBBLE_CLEAR(s, o, table) \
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
    if (auto it = pendingRemoteSpawns.find(peer); it != pendingRemoteSpawns.end()) n += it->second.size();
    if (auto it = spawnBacklog.find(peer); it != spawnBacklog.end()) n += it->second.size();
    return n;
}

size_t PeerTables::bound(Budget budget) {
    switch (budget) {
        case Budget::HeldText: return MAX_HELD_TEXT_ALL;
        case Budget::HeldSpawns: return MAX_HELD_SPAWNS_ALL;
        case Budget::QueuedSpawns: return MAX_QUEUED_SPAWNS_ALL;
    }
    return 0;
}

// Calls fn(sender, amount) for each part of the budget a sender uses; a
// sender may come more than once.
template <class Fn>
static void eachPart(const PeerTables& t, PeerTables::Budget budget, Fn&& fn) {
    using Budget = PeerTables::Budget;
    switch (budget) {
        case Budget::HeldText:
            for (const auto& [peer, held] : t.pendingMessages) fn(peer, PeerTables::costOf(held));
            break;
        case Budget::HeldSpawns:
            for (const auto& [peer, held] : t.pendingHostSpawns) fn(peer, held.spawns.size());
            break;
        case Budget::QueuedSpawns:
            for (const auto& [peer, queue] : t.pendingRemoteSpawns) fn(peer, queue.size());
            for (const auto& [peer, queue] : t.spawnBacklog) fn(peer, queue.size());
            break;
    }
}

size_t PeerTables::used(Budget budget) const {
    size_t n = 0;
    eachPart(*this, budget, [&](const std::string&, size_t amount) { n += amount; });
    return n;
}

std::map<std::string, size_t> PeerTables::parts(Budget budget) const {
    std::map<std::string, size_t> out;
    eachPart(*this, budget, [&](const std::string& peer, size_t amount) { out[peer] += amount; });
    return out;
}

bool PeerTables::makeRoom(Budget budget, const std::string& peer, size_t need,
                          const std::function<void(const std::string&)>& drop) {
    const size_t limit = bound(budget);
    size_t total = used(budget);
    // The common case, while the budget has room: nothing to look at per sender.
    if (total + need <= limit) return true;
    auto shares = parts(budget);
    size_t mine = 0;
    if (auto it = shares.find(peer); it != shares.end()) mine = it->second;
    while (total + need > limit) {
        // The largest part, the sender's own counted with what it brings.
        auto largest = shares.end();
        for (auto it = shares.begin(); it != shares.end(); ++it)
            if (it->first != peer && it->second > 0 && (largest == shares.end() || it->second > largest->second))
                largest = it;
        if (largest == shares.end() || largest->second < mine + need) return false;
        total -= largest->second;
        largest->second = 0;
        drop(largest->first);
    }
    return true;
}

#undef PEBBLE_PEER_TABLES

}  // namespace server
