/*
 * Stores listeners by event type and sends events to them along the chain of parents. Each type
 * has a list sorted by priority and an index of positions in that list, and the two must change
 * together. dispatchEvent() fixes the route and deliver() runs one node's listeners from a
 * snapshot, while broadcast() skips the route and visits registered dispatchers directly. The
 * registry and the scratch lists are static and have no lock, so all dispatching must stay on one
 * thread.
 */
#include "display/EventDispatcher.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <typeinfo>

namespace display {

namespace {

// addEventListener() registers a dispatcher only for these types, so broadcast() does not reach
// one that listens solely to others.
bool isBroadcastType(const std::string& type) {
    return type == Event::ENTER_FRAME || type == Event::EXIT_FRAME || type == Event::RENDER;
}

// Dispatchers that listen for a broadcast type, in the order they started listening.
std::vector<std::weak_ptr<EventDispatcher>>& broadcastRegistry() {
    // Weak pointers, so being registered keeps no dispatcher alive.
    static std::vector<std::weak_ptr<EventDispatcher>> registry;
    return registry;
}

// Lists reused from call to call, one per nesting level (handlers dispatch
// again), so a steady frame allocates none.
template <class T>
class ScratchLists {
public:
    // Holds one list until the end of its scope. Leases must end in the reverse order of taking,
    // as nested calls do, because only the depth tells which lists are in use.
    class Lease {
    public:
        Lease(ScratchLists& owner, std::vector<T>& list) : _owner(owner), _list(list) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() {
            // Lets go of the references in the list but keeps its memory for the next use.
            _list.clear();
            --_owner._depth;
        }
        std::vector<T>& list() { return _list; }

    private:
        ScratchLists& _owner;
        std::vector<T>& _list;
    };
    Lease take() {
        if (_depth == _lists.size()) _lists.emplace_back();  // a deque: earlier lists stay in place
        // An outer dispatch holds list 0; a handler that dispatches again gets list 1, so the
        // outer loop's snapshot is untouched.
        return Lease(*this, _lists[_depth++]);
    }

private:
    std::deque<std::vector<T>> _lists;
    size_t _depth = 0;
};

}  // namespace

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

std::shared_ptr<EventDispatcher> EventDispatcher::self() {
    if (auto p = weak_from_this().lock()) return p;
    // With no shared_ptr owning the object, as during construction or on the stack, the result
    // points to it without owning it and must not outlive it.
    return std::shared_ptr<EventDispatcher>(std::shared_ptr<void>(), this);
}

std::shared_ptr<const EventDispatcher> EventDispatcher::self() const {
    if (auto p = weak_from_this().lock()) return p;
    return std::shared_ptr<const EventDispatcher>(std::shared_ptr<void>(), this);
}

// Keeps the capture and non-capture forms of one listener apart in the index. Keys may still
// collide, so users of the index compare the flag and the listener too.
std::size_t EventDispatcher::indexKey(const Listener& listener, bool useCapture) {
    return listener.identity() ^ (useCapture ? 0x9e3779b97f4a7c15ULL : 0);
}

EventDispatcher::EntryList::iterator EventDispatcher::findEntry(TypeListeners& tl, const Listener& listener,
                                                           bool useCapture) {
    auto [from, to] = tl.index.equal_range(indexKey(listener, useCapture));
    for (auto i = from; i != to; ++i) {
        auto& e = **i->second;
        if (e.useCapture == useCapture && e.listener.sameAs(listener)) return i->second;
    }
    return tl.entries.end();
}

// Adding the same listener again with the same capture flag returns the stored one and ignores the
// new priority; to change it, remove the listener first.
Listener EventDispatcher::addEventListener(const std::string& type, Listener listener, bool useCapture,
                                           int priority, bool useWeakReference) {
    // An owner already gone could never be called.
    if (listener.isEmpty() || listener.ownerGone()) return listener;
    auto& tl = _listeners[type];
    if (auto found = findEntry(tl, listener, useCapture); found != tl.entries.end()) return (*found)->listener;
    auto entry = std::make_shared<Entry>();
    entry->useCapture = useCapture;
    entry->priority = priority;
    if (listener.hasOwner()) {
        auto me = weak_from_this();
        // Neither pointer ordering before the other means both share one owner, so the listener
        // belongs to this very dispatcher. A strong reference would then make it keep itself
        // alive.
        bool selfOwned = !me.expired() && !listener.owner().owner_before(me) && !me.owner_before(listener.owner());
        // Otherwise the entry keeps the owner alive until it is removed. Entries without this
        // reference go dead with their owner and are pruned later.
        if (!useWeakReference && !listener.isDisplayOwned() && !selfOwned) entry->strongOwner = listener.owner().lock();
    }
    entry->listener = std::move(listener);
    // Most listeners share a priority: the place is found from the back.
    auto pos = tl.entries.end();
    while (pos != tl.entries.begin() && (*std::prev(pos))->priority < priority) --pos;
    // Higher priorities come first and equal ones keep the order of adding: a new 5 in 10, 5, 0
    // goes between the old 5 and the 0.
    auto at = tl.entries.insert(pos, entry);
    tl.index.emplace(indexKey(entry->listener, useCapture), at);
    if (tl.entries.size() >= tl.pruneAt) prune(tl);
    // The flag keeps a dispatcher from being registered twice. One not yet held by a shared_ptr
    // has no weak pointer to store, so its flag stays false and a later add tries again.
    if (!_inBroadcast && isBroadcastType(type)) {
        auto me = weak_from_this();
        if (!me.expired()) {
            broadcastRegistry().push_back(me);
            _inBroadcast = true;
        }
    }
    return entry->listener;
}

void EventDispatcher::removeEventListener(const std::string& type, const Listener& listener, bool useCapture) {
    auto it = _listeners.find(type);
    if (it == _listeners.end()) return;
    auto& tl = it->second;
    // Searches here instead of through findEntry(), because the index element is needed as well as
    // the list position.
    auto [from, to] = tl.index.equal_range(indexKey(listener, useCapture));
    for (auto i = from; i != to; ++i) {
        auto& e = **i->second;
        if (e.useCapture == useCapture && e.listener.sameAs(listener)) {
            // A dispatch under way keeps the entry in its snapshot.
            tl.entries.erase(i->second);
            // Comes second because it holds the position that the list erase needs.
            tl.index.erase(i);
            break;
        }
    }
    if (tl.entries.empty()) _listeners.erase(it);
}

void EventDispatcher::prune(const std::string& type) {
    auto it = _listeners.find(type);
    if (it == _listeners.end()) return;
    prune(it->second);
    if (it->second.entries.empty()) _listeners.erase(it);
}

// Drops entries whose owner is gone. If 40 remain, the next sweep from adding comes at 60, or at
// MIN_PRUNE if that is higher.
void EventDispatcher::prune(TypeListeners& tl) {
    for (auto at = tl.entries.begin(); at != tl.entries.end();) {
        auto& e = **at;
        if (!e.listener.ownerGone()) {
            ++at;
            continue;
        }
        // Several entries can share a key, so the right index element is found by its position in
        // the list.
        auto [from, to] = tl.index.equal_range(indexKey(e.listener, e.useCapture));
        for (auto i = from; i != to; ++i)
            if (i->second == at) {
                tl.index.erase(i);
                break;
            }
        at = tl.entries.erase(at);
    }
    // Sweep again once the list has grown by half, so each add pays a constant share.
    tl.pruneAt = std::max(MIN_PRUNE, tl.entries.size() + tl.entries.size() / 2);
}

// Entries with a gone owner may linger until a prune, so they are not counted.
bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto it = _listeners.find(type);
    if (it == _listeners.end()) return false;
    auto& entries = it->second.entries;
    return std::any_of(entries.begin(), entries.end(), [](auto& e) { return !e->listener.ownerGone(); });
}

// Parents count even for an event that does not bubble, since its capture phase passes through
// them.
bool EventDispatcher::willTrigger(const std::string& type) const {
    if (hasEventListener(type)) return true;
    for (auto p = propagationParent(); p; p = p->propagationParent())
        if (p->hasEventListener(type)) return true;
    return false;
}

void EventDispatcher::deliver(const std::shared_ptr<EventDispatcher>& node, Event& e, uint32_t phase) {
    auto it = node->_listeners.find(e.get_type());
    if (it == node->_listeners.end()) return;
    // Capture listeners run only on the way down; at the target and while bubbling the others run.
    bool wantCapture = phase == EventPhase::CAPTURING_PHASE;
    // Handlers may add and remove listeners: this dispatch runs the ones there now.
    auto& entries = it->second.entries;
    static ScratchLists<std::shared_ptr<Entry>> scratch;
    auto lease = scratch.take();
    auto& snapshot = lease.list();
    for (auto& entry : entries)
        if (entry->useCapture == wantCapture) snapshot.push_back(entry);
    if (snapshot.empty()) return;
    e._currentTarget = node;
    e._eventPhase = phase;
    e.onCurrentTarget();
    bool sawGone = false;
    for (auto& entry : snapshot) {
        // Checked before each listener, while a plain stopPropagation() lets this node finish and
        // takes effect in dispatchEvent().
        if (e._stoppedNow) break;
        if (!entry->listener.call(e)) sawGone = true;
    }
    // Looks the type up again by name, because a handler may have removed its last listener and
    // with it the list used above.
    if (sawGone) node->prune(e.get_type());
}

bool EventDispatcher::dispatchEvent(const std::shared_ptr<Event>& event) {
    if (!event) return false;
    return dispatchEvent(*event);
}

bool EventDispatcher::dispatchEvent(Event& event) {
    if (event._dispatched) {
        // The caller's event keeps the state of its first dispatch; the outcome of this one comes
        // back only as the return value.
        auto copy = event.clone();
        return dispatchEvent(*copy);
    }
    Event& e = event;
    // Set before any handler runs, so one that sends the same event on gets a clone.
    e._dispatched = true;
    std::shared_ptr<EventDispatcher> me = self();

    // The route is fixed and held by strong references before the first handler, so moving or
    // removing the target midway does not change it. For a button in a box on a stage, capture
    // visits stage and box, then the button, and bubbling visits box and stage.
    std::vector<std::shared_ptr<EventDispatcher>> path;  // parents, nearest first
    for (auto p = propagationParent(); p; p = p->propagationParent()) path.push_back(p);

    e._target = me;
    for (auto it = path.rbegin(); it != path.rend() && !e._stopped; ++it) deliver(*it, e, EventPhase::CAPTURING_PHASE);
    if (!e._stopped) deliver(me, e, EventPhase::AT_TARGET);
    if (e._bubbles)
        for (auto it = path.begin(); it != path.end() && !e._stopped; ++it) deliver(*it, e, EventPhase::BUBBLING_PHASE);
    // The target stays readable after the dispatch; only the current node is cleared.
    e._currentTarget.reset();
    return !e._defaultPrevented;
}

std::string EventDispatcher::toString() const { return "[object " + className() + "]"; }

void EventDispatcher::broadcast(const Event& prototype) {
    auto& reg = broadcastRegistry();
    // Dead dispatchers leave the registry here; ones that merely stopped listening stay and are
    // skipped below.
    reg.erase(std::remove_if(reg.begin(), reg.end(), [](auto& w) { return w.expired(); }), reg.end());
    static ScratchLists<std::weak_ptr<EventDispatcher>> scratch;
    auto lease = scratch.take();
    auto& snapshot = lease.list();  // handlers may start or stop listening
    snapshot.assign(reg.begin(), reg.end());
    // A plain event is copied in place; a subclass is cloned to keep its fields.
    const bool plain = typeid(prototype) == typeid(Event);
    for (auto& w : snapshot) {
        auto d = w.lock();
        // Checked at its turn, since an earlier handler may have destroyed this dispatcher or
        // removed its listeners. Dispatchers that register during the run wait for the next
        // broadcast.
        if (!d || !d->hasEventListener(prototype.get_type())) continue;
        std::shared_ptr<Event> cloned;
        std::optional<Event> copy;
        if (plain) {
            copy.emplace(prototype);
            copy->resetDispatchState();
        } else {
            cloned = prototype.clone();
        }
        // Each dispatcher gets its own event, so stopping it in one does not silence the rest.
        Event& e = plain ? *copy : *cloned;
        // deliver() is called without dispatchEvent(), so the mark and the target have to be set
        // here.
        e._dispatched = true;
        e._target = d;
        deliver(d, e, EventPhase::AT_TARGET);
    }
}

}  // namespace display
