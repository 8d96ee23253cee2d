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
// nor counted, so every table of this class is named here with its scope.
#define PEBBLE_PEER_TABLES(T)               \
    T(Scope::Level, lastPeerFrame)          \
    T(Scope::Level, lastPeerTime)           \
    T(Scope::Level, lastPeerMouse)          \
    T(Scope::Level, netIdMap)               \
    T(Scope::Level, pawnSpawnQueue)         \
    T(Scope::Level, pendingRemoteSpawns)    \
    T(Scope::Level, spawnBacklog)           \
    T(Scope::Level, pendingHostSpawns)      \
    T(Scope::Level, requestedObjects)       \
    T(Scope::Level, spawnRequests)          \
    T(Scope::Level, votedFor)               \
    T(Scope::Level, answeredVotes)          \
    T(Scope::Level, remoteKeyStates)        \
    T(Scope::Level, netMouseIn)             \
    T(Scope::Level, netMouseClicks)         \
    T(Scope::Link, pendingMessages)         \
    T(Scope::Link, waitingLinks)            \
    T(Scope::Listing, retries)              \
    T(Scope::Listing, listedSince)          \
    T(Scope::Session, lapsedListings)       \
    T(Scope::Session, fullStates)

template <class Fn>
void PeerTables::eachTable(Scope scope, Fn&& fn) {
#define PEBBLE_VISIT(s, table) \
    if ((s) <= scope) fn(table);
    PEBBLE_PEER_TABLES(PEBBLE_VISIT)
#undef PEBBLE_VISIT
}

template <class Fn>
void PeerTables::eachTable(Scope scope, Fn&& fn) const {
#define PEBBLE_VISIT(s, table) \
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

void PeerTables::clearLinks() {
    pendingMessages.clear();
    waitingLinks.clear();
    retries.clear();
    listedSince.clear();
    lapsedListings.clear();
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

size_t PeerTables::heldMessageText() const {
    size_t n = 0;
    for (const auto& [peer, held] : pendingMessages) n += costOf(held);
    return n;
}

size_t PeerTables::heldSpawnCount() const {
    size_t n = 0;
    for (const auto& [peer, held] : pendingHostSpawns) n += held.spawns.size();
    return n;
}

size_t PeerTables::queuedSpawnCount() const {
    size_t n = 0;
    for (const auto& [peer, queue] : pendingRemoteSpawns) n += queue.size();
    for (const auto& [peer, queue] : spawnBacklog) n += queue.size();
    return n;
}

size_t PeerTables::queuedSpawnsOf(const std::string& peer) const {
    size_t n = 0;
    if (auto it = pendingRemoteSpawns.find(peer); it != pendingRemoteSpawns.end()) n += it->second.size();
    if (auto it = spawnBacklog.find(peer); it != spawnBacklog.end()) n += it->second.size();
    return n;
}

bool PeerTables::makeRoom(const std::string& peer, size_t need, size_t bound,
                          std::vector<std::pair<std::string, size_t>> parts,
                          const std::function<void(const std::string&)>& drop) {
    size_t total = 0, mine = 0;
    for (const auto& [p, n] : parts) {
        total += n;
        if (p == peer) mine = n;
    }
    while (total + need > bound) {
        // The largest part, the sender's own counted with what it brings.
        auto largest = parts.end();
        for (auto it = parts.begin(); it != parts.end(); ++it)
            if (it->first != peer && it->second > 0 && (largest == parts.end() || it->second > largest->second))
                largest = it;
        if (largest == parts.end() || largest->second < mine + need) return false;
        total -= largest->second;
        largest->second = 0;
        drop(largest->first);
    }
    return true;
}

#undef PEBBLE_PEER_TABLES

}  // namespace server
