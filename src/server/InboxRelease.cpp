/*
 * Reads a sender's messages into inbox items and picks which waiting item the receiver gets next.
 * `read` decodes a payload once, so that later steps look at the item's fields and not at its
 * bytes. `split` parts a state between the two lanes, `next` puts the head of each order to the
 * gate, and `handOut` takes the chosen item out. A waiting state is its lists plus one `gone` flag
 * an entry, and `live` counts the flags still 0: whatever builds a state here sets the two
 * together.
 */
#include "server/InboxRelease.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "messages/PeerMsg.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgMouseMove.h"
#include "messages/PeerMsgSharedVal.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgState.h"
#include "messages/PeerWire.h"
#include "serial/Serializer.h"
#include "server/InboxWords.h"

namespace server {

namespace {

// Who plays the level and who hosts it, not its objects.
bool isControl(const PeerMsg& msg, int32_t event) {
    if (msg.msgType == PeerMsg::HOST_PING || msg.msgType == PeerMsg::HOST_ELECT || msg.msgType == PeerMsg::ELECT_OK)
        return true;
    return event == PeerMsgEvent::IN_LVL || event == PeerMsgEvent::LEAVE_LVL;
}

// The five lists made whole: an entry beyond the end of a list reads as 0,
// as the receiver reads it.
void padLists(PeerMsgState& state) {
    if (!state.eid) state.eid.emplace();
    // The ids set the length: with 3 ids, an x list of one entry becomes {x0, 0, 0} and one of
    // five loses its last two. Code that walks the entries later indexes all five lists by the
    // same number without a bounds check.
    const size_t n = state.eid->size();
    auto fit = [n](auto& list) {
        if (!list) list.emplace();
        list->resize(n);
        // Costs are counted by capacity, not by size, so room left over from a longer list would
        // be charged as well.
        list->shrink_to_fit();
    };
    fit(state.x);
    fit(state.y);
    fit(state.av);
    fit(state.r);
}

}  // namespace

// `msg` must not be null. A payload that can't be read leaves its field unset, and the item is
// returned all the same with its envelope.
InboxItem InboxRelease::read(serial::Serializer& s, std::shared_ptr<PeerMsg> msg) {
    InboxItem item;
    item.msg = std::move(msg);
    const auto& m = *item.msg;
    switch (m.msgType) {
        case PeerMsg::EVENT:
            if (auto e = wire::readPayload<PeerMsgEvent>(s, m, nullptr)) {
                item.event = e->event;
                item.eventValue = e->value;
            }
            break;
        case PeerMsg::SPAWN:
            if (auto spawn = wire::readPayload<PeerMsgSpawn>(s, m, nullptr))
                item.spawn = std::make_shared<PeerMsgSpawn>(std::move(*spawn));
            break;
        case PeerMsg::ENTITY_STATE:
            if (auto state = wire::readPayload<PeerMsgState>(s, m, nullptr)) {
                auto waiting = std::make_shared<WaitingState>();
                waiting->payload = std::make_shared<PeerMsgState>(std::move(*state));
                // Padded before the entries are counted: `eid` may be missing until this has run,
                // and the next line reads its size.
                padLists(*waiting->payload);
                waiting->live = waiting->payload->eid->size();
                waiting->gone.assign(waiting->live, 0);
                item.state = std::move(waiting);
            }
            break;
        case PeerMsg::MOUSE_MOVE:
            // Its frame: a newer pointer move is newer by it.
            if (auto move = wire::readPayload<PeerMsgMouseMove>(s, m, nullptr)) item.eventValue = move->f;
            break;
        case PeerMsg::SHARED_VAL:
            if (auto v = wire::readPayload<PeerMsgSharedVal>(s, m, nullptr)) item.value = {{v->entity, v->index}};
            break;
        default:
            break;
    }
    // After the switch, since `event` is filled in there: entering or leaving a level is told by
    // the event's code, not by the message's type.
    if (isControl(m, item.event)) item.kind = InboxItem::Kind::Control;
    return item;
}

// Nothing is taken out here: the iterator points into the inbox, and the item stays there until it
// is taken. Without a gate the item sent first goes.
std::optional<std::pair<Inbox::Items::iterator, Verdict>> InboxRelease::next(Inbox& box, const Inbox::Gate& gate,
                                                                             const std::string& peer,
                                                                             const Inbox::Sorter& lanes) {
    if (box.empty()) return std::nullopt;
    if (box.sorting() && lanes) {
        size_t few = SORTED_A_LOOK;
        box.sortSome(lanes, few);
    }
    // The heads of the three orders, the one sent first first: each lane's
    // content waits only behind its own lane, and who plays and who hosts
    // passes both.
    std::array<Inbox::Items::iterator, 3> heads{box.firstOf(Lane::Own), box.firstOf(Lane::Shared), box.firstControl()};
    // An order with nothing in it sorts last, so the loop below can stop at the first end it
    // meets: heads with seq 7, none and 5 are tried as 5, then 7.
    auto place = [&](Inbox::Items::iterator it) { return it == box.messages.end() ? UINT64_MAX : it->seq; };
    std::sort(heads.begin(), heads.end(), [&](auto a, auto b) { return place(a) < place(b); });
    for (auto head : heads) {
        if (head == box.messages.end()) break;
        // Any word but Wait ends the search, a drop included. If the gate holds back 5 and lets 7
        // go, 7 is returned and 5 stays the head of its own order.
        auto verdict = gate ? gate(box, *head, peer) : Verdict::Go;
        if (verdict != Verdict::Wait) return std::make_pair(head, verdict);
    }
    return std::nullopt;
}

// With ids 10, 11, 12 and flags 0, 1, 0, the item keeps 10 and 12 and the returned one holds 11.
// An entry beyond the end of `shared` counts as the sender's own, and one already gone is in
// neither.
std::optional<InboxItem> InboxRelease::split(InboxItem& item, const std::vector<uint8_t>& shared) {
    if (!item.state) return std::nullopt;
    const auto& whole = *item.state;
    auto part = [&](bool wanted) {
        WaitingState pick;
        pick.payload = whole.payload;
        // Starts with every entry gone and brings back those wanted, over the same payload:
        // nothing is copied until the entries are packed.
        pick.gone.assign(whole.gone.size(), 1);
        for (size_t i = 0; i < whole.gone.size(); ++i)
            if (!whole.gone[i] && (i < shared.size() && shared[i]) == wanted) {
                pick.gone[i] = 0;
                ++pick.live;
            }
        auto packed = std::make_shared<WaitingState>();
        packed->payload = InboxWords::liveEntries(pick);
        packed->live = packed->payload->eid->size();
        packed->gone.assign(packed->live, 0);
        return packed;
    };
    auto own = part(false), theirs = part(true);
    // Here the item keeps its state as it was, and only its lane is set. A state with no live
    // entry at all ends up in the shared lane.
    if (own->live == 0 || theirs->live == 0) {
        item.lane = own->live == 0 ? Lane::Shared : Lane::Own;
        return std::nullopt;
    }
    InboxItem out;
    // Both items point to the same envelope, which holds good because `handOut` makes a new one
    // for a state and leaves the old as it is.
    out.msg = item.msg;
    out.kind = item.kind;
    out.state = std::move(theirs);
    out.lane = Lane::Shared;
    item.state = std::move(own);
    item.lane = Lane::Own;
    return out;
}

InboxItem InboxRelease::handOut(Inbox& box, Inbox::Items::iterator item, serial::Serializer& s) {
    auto out = box.take(item);
    if (!out.state) return out;
    // The envelope let its bytes go while it waited: they are the entries
    // still standing now.
    auto msg = std::make_shared<PeerMsg>(serial::Blank{});
    msg->msgType = out.msg->msgType;
    msg->levelId = out.msg->levelId;
    msg->data = s.serialize(InboxWords::liveEntries(*out.state));
    out.msg = std::move(msg);
    return out;
}

}  // namespace server
