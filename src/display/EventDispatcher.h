#pragma once
// String-typed event dispatch with capture, target and bubble phases.
//
// - Listeners have identity (see Listener): adding the same (type, listener,
//   capture) twice keeps the first registration.
// - Adding and removing cost the same however many listeners a type has (every
//   placed object listens on its class): an index by identity finds duplicates
//   and removals, and listeners whose owner has gone are swept in batches.
// - Higher priority runs first; equal priorities in registration order.
// - Each node's listeners are snapshotted when the event reaches it, so handlers
//   may add or remove listeners (their own too) and dispatch again.
// - The dispatcher and each listener's owner stay alive while a handler runs.
// - Dispatching an event that was already dispatched sends its clone().
// - Owners are held weakly (dropped silently when gone) when the listener asks
//   for a weak reference, when the owner is a display object, or when the owner is
//   the dispatcher itself; otherwise strongly. Display objects are kept by the
//   tree and their holders: a listener on a child must not keep its parent alive
//   in a cycle.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/Event.h"
#include "display/Listener.h"

namespace display {

class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    // Returns the registered listener (the earlier one when it was already there).
    Listener addEventListener(const std::string& type, Listener listener, bool useCapture = false,
                              int priority = 0, bool useWeakReference = false);
    template <class T, class E>
    Listener addEventListener(const std::string& type, const std::shared_ptr<T>& owner, void (T::*method)(E&),
                              bool useCapture = false, int priority = 0, bool useWeakReference = false) {
        return addEventListener(type, Listener(owner, method), useCapture, priority, useWeakReference);
    }

    void removeEventListener(const std::string& type, const Listener& listener, bool useCapture = false);
    template <class T, class E>
    void removeEventListener(const std::string& type, const std::shared_ptr<T>& owner, void (T::*method)(E&),
                             bool useCapture = false) {
        removeEventListener(type, Listener(owner, method), useCapture);
    }

    // Returns false when a listener called preventDefault() on a cancelable event.
    bool dispatchEvent(Event& event);
    bool dispatchEvent(const std::shared_ptr<Event>& event);

    bool hasEventListener(const std::string& type) const;
    // Whether this object or an object on its propagation path listens for the type.
    bool willTrigger(const std::string& type) const;

    // "[object ClassName]".
    virtual std::string toString() const;
    virtual std::string className() const { return "EventDispatcher"; }

    // Sends a non-propagating event to every live dispatcher that listens for its
    // type, in the order they started listening ("enterFrame", "exitFrame", "render").
    static void broadcast(const Event& prototype);

    // A shared pointer to this object (non-owning when it is not shared-owned).
    std::shared_ptr<EventDispatcher> self();
    std::shared_ptr<const EventDispatcher> self() const;

protected:
    // The next dispatcher up the capture/bubble path; display objects return their parent.
    virtual std::shared_ptr<EventDispatcher> propagationParent() const { return nullptr; }

private:
    struct Entry {
        Listener listener;
        std::shared_ptr<void> strongOwner;
        bool useCapture = false;
        int priority = 0;
    };
    using EntryList = std::list<std::shared_ptr<Entry>>;
    struct TypeListeners {
        EntryList entries;  // by priority, then registration
        std::unordered_multimap<std::size_t, EntryList::iterator> index;  // by indexKey()
        std::size_t pruneAt = MIN_PRUNE;  // sweep gone owners when entries reach this
    };
    static constexpr std::size_t MIN_PRUNE = 16;

    static std::size_t indexKey(const Listener& listener, bool useCapture);
    static EntryList::iterator findEntry(TypeListeners& tl, const Listener& listener, bool useCapture);
    // Runs the node's listeners for the phase.
    static void deliver(const std::shared_ptr<EventDispatcher>& node, Event& e, uint32_t phase);
    void prune(const std::string& type);
    static void prune(TypeListeners& tl);

    std::unordered_map<std::string, TypeListeners> _listeners;
    bool _inBroadcast = false;  // already in the broadcast registry
};

}  // namespace display
