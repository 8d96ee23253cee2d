/*
 * Keeps the told spawns under rising sequence numbers, with an index from object id to those
 * numbers. Both tables change together, so a number found in the index has its spawn in the list,
 * and levelLeft uses the lookup unchecked. Spawns set aside keep their number, which restores
 * their place on return.
 */
#include "server/ToldSpawns.h"

#include <vector>

#include "messages/PeerMsgSpawn.h"
#include "util/Log.h"

namespace server {

void ToldSpawns::told(const Spawn& spawn) {
    if (!spawn) return;
    const uint64_t seq = nextSeq++;
    spawns.emplace(seq, spawn);
    byId.emplace(spawn->entityId, seq);
}

// With ids 5, 7, 5 told as 0, 1, 2, a despawn of 5 takes 0 and 2 and returns 2. Spawns set aside
// are not touched.
size_t ToldSpawns::despawned(int32_t id) {
    auto [first, last] = byId.equal_range(id);
    size_t taken = 0;
    for (auto it = first; it != last; ++it) {
        LOG("Remove spawn message from dynamic spawn list");
        spawns.erase(it->second);
        ++taken;
    }
    byId.erase(first, last);
    return taken;
}

size_t ToldSpawns::levelLeft(int32_t level, const std::set<int32_t>& comingAlong,
                             const std::set<int32_t>& stayingBehind) {
    size_t taken = 0, setAside = 0;
    for (auto it = byId.begin(); it != byId.end();) {
        if (comingAlong.count(it->first)) {
            ++it;
            continue;
        }
        auto spawn = spawns.find(it->second);
        if (stayingBehind.count(it->first)) {
            // Copies number and spawn together, so it has to come before the erase below.
            aside[level].insert(*spawn);
            ++setAside;
        } else {
            ++taken;
        }
        spawns.erase(spawn);
        it = byId.erase(it);
    }
    if (taken || setAside)
        LOG("level ", level, " left: of the spawns told, ", taken, " taken back, ", setAside,
            " set aside with the level, ", spawns.size(), " come along");
    return taken + setAside;
}

size_t ToldSpawns::levelLoaded(int32_t level, const std::set<int32_t>& back) {
    auto kept = aside.find(level);
    if (kept == aside.end()) return 0;
    size_t returned = 0;
    // Numbers are not reused, so a spawn returning as 3 cannot clash and sorts before a 4 told
    // meanwhile.
    for (const auto& [seq, spawn] : kept->second) {
        if (!back.count(spawn->entityId)) continue;
        spawns.emplace(seq, spawn);
        byId.emplace(spawn->entityId, seq);
        ++returned;
    }
    aside.erase(kept);
    if (returned) LOG("level ", level, " loaded: ", returned, " spawns told of its objects again");
    return returned;
}

void ToldSpawns::each(const std::function<void(const Spawn&)>& visit) const {
    // A copy: sending may report a link closed, whose release takes objects out.
    std::vector<Spawn> list;
    list.reserve(spawns.size());
    for (const auto& [seq, spawn] : spawns) list.push_back(spawn);
    for (const auto& spawn : list) visit(spawn);
}

}  // namespace server
