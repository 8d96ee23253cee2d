#include "server/InboxWords.h"

#include <cstdint>
#include <map>

#include "messages/PeerMsg.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgState.h"
#include "server/InboxCosts.h"
#include "server/Work.h"

namespace server {

namespace {

std::optional<Inbox::Items::iterator>* slotOf(std::optional<Inbox::Items::iterator>& ping,
                                              std::optional<Inbox::Items::iterator>& pointer,
                                              std::optional<Inbox::Items::iterator>& announcement,
                                              const InboxItem& item) {
    if (!item.latestOnly()) return nullptr;
    if (item.msg->msgType == PeerMsg::HOST_PING) return &ping;
    if (item.msg->msgType == PeerMsg::MOUSE_MOVE) return &pointer;
    return &announcement;
}

int32_t entityOf(const WaitingState& s, size_t i) { return (*s.payload->eid)[i]; }

}  // namespace

bool InboxWords::cancels(Inbox& box, const InboxItem& incoming) {
    if (incoming.event != PeerMsgEvent::DESPAWN || !box.waitingSpawn(incoming.eventValue)) return false;
    box.cancelSpawn(incoming.eventValue);
    forgetObject(box, incoming.eventValue);
    return true;
}

bool InboxWords::supersede(Inbox& box, InboxItem& incoming) {
    // A despawn takes what still waits of its object.
    if (incoming.event == PeerMsgEvent::DESPAWN) forgetObject(box, incoming.eventValue);
    if (incoming.state) {
        // States may come out of the order sent: the newer word of an object
        // is the one of the later frame, and at the same frame the later one.
        auto& in = *incoming.state;
        const auto& ids = *in.payload->eid;
        work::look(ids.size());
        for (uint32_t i = 0; i < ids.size(); ++i) {
            auto older = box.stateOf.find(ids[i]);
            if (older == box.stateOf.end() || in.gone[i]) continue;
            if (older->second.first->state->payload->f > in.payload->f) {
                in.gone[i] = 1;
                --in.live;
                continue;
            }
            takeEntry(box, older->second.first, older->second.second);
        }
        // Every object it names has a newer word waiting.
        if (in.live == 0) return false;
    }
    if (incoming.value)
        if (auto older = box.valueOf.find(*incoming.value); older != box.valueOf.end()) box.take(older->second);
    if (auto* slot = slotOf(box.ping, box.pointer, box.announcement, incoming); slot && *slot) {
        auto older = **slot;
        // A pointer move is newer by its frame: one that the channel let
        // overtake it makes an older one that comes later moot.
        if (incoming.msg->msgType == PeerMsg::MOUSE_MOVE && incoming.eventValue < older->eventValue) return false;
        // The same announcement again says nothing new, and the older one's
        // place matters: what the sender sent after it was sent in the level.
        if (incoming.event >= 0 && older->event == incoming.event) return false;
        // A leave drops, as it is handled, what its sender sent of the level
        // before it: so does the announcement that takes its place.
        if (older->event == PeerMsgEvent::LEAVE_LVL)
            for (auto& lane : box.lanes)
                while (!lane.empty() && lane.begin()->first < older->seq) {
                    work::look();
                    box.take(lane.begin()->second);
                }
        box.take(older);
    }
    return true;
}

size_t InboxWords::frees(const Inbox& box, const InboxItem& incoming) {
    size_t out = 0;
    if (incoming.state) {
        // How many live entries of each older state the incoming one names:
        // one that loses them all goes, and gives back its whole cost.
        const auto& ids = *incoming.state->payload->eid;
        std::map<const InboxItem*, size_t> named;
        work::look(ids.size());
        for (int32_t id : ids)
            if (auto older = box.stateOf.find(id); older != box.stateOf.end()) ++named[&*older->second.first];
        for (const auto& [older, n] : named) {
            work::look();
            if (n >= older->state->live && older->state->payload->f <= incoming.state->payload->f) out += older->cost;
        }
    }
    if (incoming.value)
        if (auto older = box.valueOf.find(*incoming.value); older != box.valueOf.end()) out += older->second->cost;
    if (incoming.event == PeerMsgEvent::DESPAWN) {
        // What `forgetObject` takes: its values, and a state it is the last live entry of.
        const int32_t id = incoming.eventValue;
        work::look();
        if (auto at = box.stateOf.find(id); at != box.stateOf.end() && at->second.first->state->live == 1)
            out += at->second.first->cost;
        for (auto at = box.valueOf.lower_bound({id, INT32_MIN}); at != box.valueOf.end() && at->first.first == id;
             ++at) {
            work::look();
            out += at->second->cost;
        }
    }
    const std::optional<Inbox::Items::iterator>* slot = nullptr;
    if (incoming.latestOnly()) {
        if (incoming.msg->msgType == PeerMsg::HOST_PING)
            slot = &box.ping;
        else if (incoming.msg->msgType == PeerMsg::MOUSE_MOVE)
            slot = &box.pointer;
        else
            slot = &box.announcement;
    }
    // The same announcement again is itself moot: it frees nothing.
    if (slot && *slot && !(incoming.event >= 0 && (**slot)->event == incoming.event)) out += (**slot)->cost;
    return out;
}

void InboxWords::index(Inbox& box, Inbox::Items::iterator item) {
    if (item->state) {
        auto& s = *item->state;
        work::look(s.gone.size());
        for (uint32_t i = 0; i < s.gone.size(); ++i) {
            if (s.gone[i]) continue;
            auto [at, fresh] = box.stateOf.try_emplace(entityOf(s, i), item, i);
            // One state naming an object twice: the later entry is its word.
            if (!fresh) {
                if (at->second.first == item) {
                    s.gone[at->second.second] = 1;
                    --s.live;
                }
                at->second = {item, i};
            }
        }
    }
    if (item->value) box.valueOf[*item->value] = item;
    if (auto* slot = slotOf(box.ping, box.pointer, box.announcement, *item)) *slot = item;
}

void InboxWords::unindex(Inbox& box, Inbox::Items::iterator item) {
    if (item->state) {
        const auto& s = *item->state;
        work::look(s.gone.size());
        for (uint32_t i = 0; i < s.gone.size(); ++i) {
            if (s.gone[i]) continue;
            if (auto at = box.stateOf.find(entityOf(s, i)); at != box.stateOf.end() && at->second.first == item)
                box.stateOf.erase(at);
        }
    }
    if (item->value)
        if (auto at = box.valueOf.find(*item->value); at != box.valueOf.end() && at->second == item)
            box.valueOf.erase(at);
    if (auto* slot = slotOf(box.ping, box.pointer, box.announcement, *item); slot && *slot == item) slot->reset();
}

void InboxWords::takeEntry(Inbox& box, Inbox::Items::iterator item, uint32_t entry) {
    auto& s = *item->state;
    if (entry >= s.gone.size() || s.gone[entry]) return;
    s.gone[entry] = 1;
    --s.live;
    if (auto at = box.stateOf.find(entityOf(s, entry)); at != box.stateOf.end() && at->second.first == item)
        box.stateOf.erase(at);
    if (s.live == 0) {
        box.take(item);
        return;
    }
    // Packed anew once most of it is gone: a state keeps only what it still
    // says, and each entry is moved a bounded number of times.
    if (s.live * 2 >= s.gone.size()) return;
    auto packed = std::make_shared<WaitingState>();
    packed->payload = liveEntries(s);
    packed->live = packed->payload->eid->size();
    packed->gone.assign(packed->live, 0);
    work::look(packed->live);
    item->state = packed;
    for (uint32_t i = 0; i < packed->live; ++i) box.stateOf[entityOf(*packed, i)] = {item, i};
    const size_t was = item->cost;
    item->cost = InboxCosts::of(*item);
    box.charges.change(was, item->cost);
}

size_t InboxWords::forgetObject(Inbox& box, int32_t id) {
    size_t taken = 0;
    // Only the newest entry of an object waits: a newer state took the others.
    work::look();
    if (auto at = box.stateOf.find(id); at != box.stateOf.end()) {
        auto [item, entry] = at->second;
        const size_t before = box.size();
        takeEntry(box, item, entry);
        taken += before - box.size();
    }
    // Its values, one per node, found by the object's range of the index.
    for (auto at = box.valueOf.lower_bound({id, INT32_MIN}); at != box.valueOf.end() && at->first.first == id;) {
        work::look();
        auto item = at->second;
        ++at;
        box.take(item);
        ++taken;
    }
    return taken;
}

std::shared_ptr<PeerMsgState> InboxWords::liveEntries(const WaitingState& s) {
    if (s.live == s.gone.size()) return s.payload;
    auto out = std::make_shared<PeerMsgState>(serial::Blank{});
    out->unserializeInit();
    // Its id within the bytes it is written to: 0 would name no object.
    out->uid_ = 1;
    out->f = s.payload->f;
    for (auto* list : {&*out->eid, &*out->x, &*out->y, &*out->r}) list->reserve(s.live);
    out->av->reserve(s.live);
    for (size_t i = 0; i < s.gone.size(); ++i) {
        if (s.gone[i]) continue;
        out->eid->push_back((*s.payload->eid)[i]);
        out->x->push_back((*s.payload->x)[i]);
        out->y->push_back((*s.payload->y)[i]);
        out->av->push_back((*s.payload->av)[i]);
        out->r->push_back((*s.payload->r)[i]);
    }
    return out;
}

}  // namespace server
