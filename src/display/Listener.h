#pragma once
// A listener with identity, so that adding the same listener twice is a no-op and
// removal finds it again.
//
//   Listener(owner, &Owner::onClick)   identity = (owner, member function)
//   Listener(owner, "key", fn)          identity = (owner, key)
//   Listener(fn)                        identity = this Listener value (keep it to remove)
//
// The owner is held weakly or strongly as the dispatcher decides (see
// EventDispatcher::addEventListener); a listener whose owner has gone is dropped.
// The owner is recognised by its object: pass a pointer to the owner itself (not
// to one of its members) so that adding and removing hash alike.

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace display {

class Event;
class DisplayObject;

class Listener {
public:
    using Invoke = std::function<void(void* owner, Event& e)>;

    Listener() = default;

    // A member function of `owner`. E may be Event or a subclass; events of another
    // class are not delivered to it.
    template <class T, class E>
        requires std::is_base_of_v<Event, E>
    Listener(const std::shared_ptr<T>& owner, void (T::*method)(E&)) : _owner(owner), _hasOwner(true) {
        _displayOwned = std::is_base_of_v<DisplayObject, T>;
        _key = typeid(T).name();
        _key.push_back('#');
        char bytes[sizeof(method)];
        std::memcpy(bytes, &method, sizeof(method));
        _key.append(bytes, sizeof(method));
        _identity = identityHash(_key, objectOf(owner));
        _invoke = [method](void* o, Event& e) {
            if (auto* ev = dynamic_cast<E*>(&e)) (static_cast<T*>(o)->*method)(*ev);
            else mismatch(e, typeid(E).name());
        };
    }

    // A function identified by (owner, key); owner may be any shared object.
    template <class T>
    Listener(const std::shared_ptr<T>& owner, std::string key, std::function<void(Event&)> fn)
        : _owner(owner), _hasOwner(true), _key("k#" + std::move(key)) {
        _displayOwned = std::is_base_of_v<DisplayObject, T>;
        _identity = identityHash(_key, objectOf(owner));
        _invoke = [f = std::move(fn)](void*, Event& e) { f(e); };
    }

    // A free function; this value (and its copies) is its identity.
    Listener(std::function<void(Event&)> fn);
    template <class F>
        requires(std::is_invocable_v<F, Event&> && !std::is_same_v<std::decay_t<F>, Listener> &&
                 !std::is_same_v<std::decay_t<F>, std::function<void(Event&)>>)
    Listener(F fn) : Listener(std::function<void(Event&)>(std::move(fn))) {}

    bool isEmpty() const { return !_invoke; }
    bool sameAs(const Listener& o) const;
    // Equal for listeners that are sameAs each other; a cheap pre-check and index key.
    std::size_t identity() const { return _identity; }
    bool hasOwner() const { return _hasOwner; }
    bool ownerGone() const { return _hasOwner && _owner.expired(); }
    bool isDisplayOwned() const { return _displayOwned; }
    const std::weak_ptr<void>& owner() const { return _owner; }

    // Calls the handler with the owner locked for the duration; false when the owner is gone.
    bool call(Event& e) const;

private:
    // Logs an event whose class does not fit the handler (a subclass without clone()?).
    static void mismatch(const Event& e, const char* expected);
    static std::size_t identityHash(const std::string& key, const void* owner);
    // The whole object, so that pointers to different bases of one owner agree.
    template <class T>
    static const void* objectOf(const std::shared_ptr<T>& p) {
        if constexpr (std::is_polymorphic_v<T>) return p ? dynamic_cast<const void*>(p.get()) : nullptr;
        else return p.get();
    }

    std::weak_ptr<void> _owner;
    bool _hasOwner = false;
    bool _displayOwned = false;
    std::string _key;
    std::size_t _identity = 0;
    Invoke _invoke;
};

}  // namespace display
