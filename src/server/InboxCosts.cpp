#include "server/InboxCosts.h"

#include <set>
#include <utility>

#include "messages/PeerMsg.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgState.h"

namespace server {

namespace {

// A node of an ordered map or set: its colour and three links, then the value.
constexpr size_t TREE_NODE = 4 * sizeof(void*);
// The block of a shared pointer made with its object: counts and a vtable.
constexpr size_t SHARED_BLOCK = 2 * sizeof(void*);

template <class V>
size_t heapOf(const std::vector<V>& v) {
    return v.capacity() * sizeof(V);
}
template <class V>
size_t heapOf(const std::optional<std::vector<V>>& v) {
    return v ? heapOf(*v) : 0;
}

}  // namespace

size_t InboxCosts::text(const std::string& s) {
    // Short texts live inside the string itself.
    return s.capacity() > 15 ? s.capacity() + 1 : 0;
}

size_t InboxCosts::of(const InboxItem& item) {
    // Its node in the list, the envelope with its block and its bytes.
    size_t cost = 2 * sizeof(void*) + sizeof(InboxItem) + SHARED_BLOCK + sizeof(PeerMsg);
    if (item.msg && item.msg->data) cost += item.msg->data->capacity();
    // Its node among the controls or in its lane, by its place in the order sent.
    cost += TREE_NODE + sizeof(std::pair<uint64_t, void*>);
    if (item.spawn)
        cost += SHARED_BLOCK + sizeof(PeerMsgSpawn) + TREE_NODE + sizeof(std::pair<std::pair<int32_t, uint64_t>, void*>);
    if (item.state) {
        const auto& s = *item.state;
        const auto& p = *s.payload;
        cost += SHARED_BLOCK + sizeof(WaitingState) + SHARED_BLOCK + sizeof(PeerMsgState) + s.gone.capacity() +
                heapOf(p.eid) + heapOf(p.x) + heapOf(p.y) + heapOf(p.av) + heapOf(p.r);
        // Each entry that is an object's newest word has its node in the index.
        cost += s.live * (TREE_NODE + sizeof(std::pair<int32_t, std::pair<void*, uint32_t>>));
    }
    if (item.value) cost += TREE_NODE + sizeof(std::pair<std::pair<int32_t, int32_t>, void*>);
    return cost;
}

size_t InboxCosts::entry(const std::string& peer) {
    // Keyed by the sender: the inbox's node in the table of inboxes; its
    // share of the budget and its place in the order of who gives way; its
    // place in the line of senders without a link and among the claims to
    // host, in the host waits and the backlog; the copies of its id in the
    // inbox and in its charges.
    const size_t key = sizeof(std::string) + text(peer);
    const size_t inbox = TREE_NODE + key + sizeof(Inbox);
    const size_t share = TREE_NODE + key + 2 * sizeof(size_t);
    const size_t order = TREE_NODE + 2 * sizeof(void*);
    const size_t lines = 4 * (TREE_NODE + key + sizeof(int64_t));
    return inbox + share + order + lines + 2 * text(peer);
}

}  // namespace server
