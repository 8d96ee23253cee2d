/*
 * Keeps waiting messages in one list and files iterators to them in maps by sequence number, so
 * the oldest control message or lane head is found without a walk. `push` and `take` change the
 * list, maps, spawn counters and claim in step, so an item has to leave through `take`. Sorting
 * moves content between lanes and may split one state into two items; its cursor `sortAt` outlives
 * the call, so the work can be spread over several.
 */
#include "server/Inbox.h"

#include <cstdint>
#include <optional>

#include "messages/PeerMsg.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgSpawn.h"
#include "server/InboxCosts.h"
#include "server/InboxRelease.h"
#include "server/InboxWords.h"
#include "server/PeerTables.h"
#include "server/Work.h"

namespace server {

bool InboxItem::latestOnly() const {
    if (!msg) return false;
    return msg->msgType == PeerMsg::HOST_PING || msg->msgType == PeerMsg::MOUSE_MOVE ||
           event == PeerMsgEvent::IN_LVL || event == PeerMsgEvent::LEAVE_LVL;
}

Inbox::~Inbox() {
    if (sharedSpawns) setClaim(false);
}

// Filed under `owner`, which therefore must be set before the first shared spawn is pushed and
// stay the same until the last one leaves.
void Inbox::setClaim(bool claims) { PeerTables::get().setClaim(owner, claims); }

void Inbox::push(Item item) {
    item.seq = nextSeq++;
    messages.push_back(std::move(item));
    auto it = std::prev(messages.end());
    if (it->control())
        controls.emplace(it->seq, it);
    else
        lanes[it->lane != Lane::Own].emplace(it->seq, it);
    if (it->spawn) {
        spawns.emplace(std::make_pair(it->spawn->entityId, it->seq), it);
        ++spawnCount;
        // Only the step from 0 to 1 raises the claim, and `take` drops it on the step back to 0.
        if (!it->spawn->pawn && sharedSpawns++ == 0) setClaim(true);
    }
    InboxWords::index(*this, it);
}

Inbox::Item Inbox::take(Items::iterator item) {
    InboxWords::unindex(*this, item);
    if (item->control())
        controls.erase(item->seq);
    else
        lanes[item->lane != Lane::Own].erase(item->seq);
    if (item->spawn && spawns.erase({item->spawn->entityId, item->seq})) {
        --spawnCount;
        if (!item->spawn->pawn && --sharedSpawns == 0) setClaim(false);
    }
    // The move comes after the map erasures, which still read the item's seq, lane and spawn.
    Item out = std::move(*item);
    messages.erase(item);
    charges.give(out.cost);
    return out;
}

std::optional<Inbox::Items::iterator> Inbox::newestSpawnOf(int32_t id) const {
    work::look();
    // With spawns (5,2), (5,9) and (7,3), id 5 lands on (7,3) and steps back to (5,9), its newest.
    // Id 6 steps back to the same entry, whose id differs, so nothing is returned.
    auto after = spawns.upper_bound({id, UINT64_MAX});
    if (after == spawns.begin()) return std::nullopt;
    auto last = std::prev(after);
    return last->first.first == id ? std::optional<Items::iterator>(last->second) : std::nullopt;
}

bool Inbox::cancelSpawn(int32_t id) {
    // Every spawn of the id that still waits came before the despawn: a full
    // state sent twice names the object twice, and each would make it.
    bool any = false;
    while (auto spawn = newestSpawnOf(id)) {
        take(*spawn);
        any = true;
    }
    return any;
}

Inbox::Items::iterator Inbox::firstControl() { return controls.empty() ? messages.end() : controls.begin()->second; }

Inbox::Items::iterator Inbox::firstOf(Lane lane) {
    auto& order = lanes[lane != Lane::Own];
    if (order.empty()) return messages.end();
    // One after an unsorted item may be behind it in its own lane.
    if (sorting() && order.begin()->first >= sortAt) return messages.end();
    return order.begin()->second;
}

// List nodes don't move, so the pointer holds while other items come and go, until this item is
// taken.
const Inbox::Item* Inbox::waitingSpawn(int32_t id) const {
    if (auto spawn = newestSpawnOf(id)) {
        const Item& item = *spawn.value();
        return &item;
    }
    return nullptr;
}

void Inbox::sortLanes(const Sorter& sorter) {
    markUnsorted();
    size_t all = SIZE_MAX;
    sortSome(sorter, all);
}

void Inbox::markUnsorted() {
    sortAt = 0;
    // Items pushed later get a seq of at least `sortEnd` and keep the lane they came with.
    sortEnd = nextSeq;
}

bool Inbox::sortSome(const Sorter& sorter, size_t& most) {
    if (!sorter || !sorting()) {
        sortAt = sortEnd;
        return true;
    }
    // The first unsorted content item: the order sent is the list's.
    auto first = [&]() -> std::optional<Items::iterator> {
        std::optional<Items::iterator> out;
        for (auto& order : lanes)
            if (auto at = order.lower_bound(sortAt); at != order.end() && (!out || at->first < (*out)->seq))
                out = at->second;
        return out;
    };
    auto start = first();
    if (!start) {
        sortAt = sortEnd;
        return true;
    }
    auto it = *start;
    for (; it != messages.end() && it->seq < sortEnd; ++it) {
        work::look();
        // The two parts of a split state share their place: both are sorted
        // before the cursor passes it.
        if (most == 0 && it->seq >= sortAt) break;
        if (it->control()) continue;
        sortAt = it->seq + 1;
        // The guard keeps that second part from wrapping a budget of 0 round to SIZE_MAX.
        if (most) --most;
        std::vector<uint8_t> shared;
        const Lane now = sorter(this, *it, owner, &shared);
        if (now == Lane::Both && it->state) {
            // Two parts in its place, each in its lane; their entries are
            // still their objects' newest words.
            lanes[it->lane != Lane::Own].erase(it->seq);
            InboxWords::unindex(*this, it);
            auto part = InboxRelease::split(*it, shared);
            const size_t was = it->cost;
            it->cost = InboxCosts::of(*it);
            lanes[it->lane != Lane::Own].emplace(it->seq, it);
            InboxWords::index(*this, it);
            if (!part) {
                charges.change(was, it->cost);
                continue;
            }
            part->sinceMs = it->sinceMs;
            part->seq = it->seq;
            part->cost = InboxCosts::of(*part);
            // Inserting into a list leaves the iterators held by the maps valid.
            auto p = messages.insert(std::next(it), std::move(*part));
            lanes[1].emplace(p->seq, p);
            InboxWords::index(*this, p);
            charges.split(was, it->cost, p->cost);
            // Steps over the new part, whose lane is already settled.
            it = p;
            continue;
        }
        const Lane lane = now == Lane::Own ? Lane::Own : Lane::Shared;
        if (lane == it->lane) continue;
        lanes[it->lane != Lane::Own].erase(it->seq);
        it->lane = lane;
        lanes[lane != Lane::Own].emplace(it->seq, it);
    }
    // Controls don't move the cursor, so a range that ends in them is closed here.
    if (it == messages.end() || it->seq >= sortEnd) sortAt = sortEnd;
    return !sorting();
}

Inbox::Items::const_iterator Inbox::firstControl() const {
    return controls.empty() ? messages.cend() : Items::const_iterator(controls.begin()->second);
}

}  // namespace server
