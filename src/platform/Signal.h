#pragma once
// A typed callback list with listener identity: adding the same (owner, member)
// twice is one registration; removal by the same pair or by the returned key.
// Owners are held weakly and dropped when gone; calls go to a snapshot, so a
// handler may add or remove handlers.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace platform {

template <class... Args>
class Signal {
public:
    using Fn = std::function<void(Args...)>;

    // A free function; keep the key to remove it.
    uint64_t add(Fn fn) {
        auto s = std::make_shared<Slot>();
        s->key = "f#" + std::to_string(++_serial);
        s->fn = std::move(fn);
        _slots.push_back(s);
        return _serial;
    }

    template <class T>
    void add(const std::shared_ptr<T>& owner, void (T::*method)(Args...)) {
        std::string key = keyOf(method);
        for (auto& s : _slots)
            if (s->hasOwner && s->key == key && sameOwner(s->owner, owner)) return;
        auto s = std::make_shared<Slot>();
        s->key = key;
        s->hasOwner = true;
        s->owner = owner;
        std::weak_ptr<T> w = owner;
        s->fn = [w, method](Args... args) {
            if (auto o = w.lock()) ((*o).*method)(args...);
        };
        _slots.push_back(s);
    }

    void remove(uint64_t key) { eraseIf([&](const Slot& s) { return !s.hasOwner && s.key == "f#" + std::to_string(key); }); }

    template <class T>
    void remove(const std::shared_ptr<T>& owner, void (T::*method)(Args...)) {
        std::string key = keyOf(method);
        eraseIf([&](const Slot& s) { return s.hasOwner && s.key == key && sameOwner(s.owner, owner); });
    }

    void removeAll() { _slots.clear(); }
    bool has() const { return !_slots.empty(); }

    void dispatch(Args... args) {
        eraseIf([](const Slot& s) { return s.hasOwner && s.owner.expired(); });
        auto snapshot = _slots;
        for (auto& s : snapshot) s->fn(args...);
    }

private:
    struct Slot {
        std::string key;
        bool hasOwner = false;
        std::weak_ptr<void> owner;
        Fn fn;
    };

    template <class M>
    static std::string keyOf(M method) {
        std::string key = typeid(M).name();
        char bytes[sizeof(M)];
        std::memcpy(bytes, &method, sizeof(M));
        key.append(bytes, sizeof(M));
        return key;
    }
    template <class T>
    static bool sameOwner(const std::weak_ptr<void>& a, const std::shared_ptr<T>& b) {
        std::weak_ptr<void> wb = b;
        return !a.owner_before(wb) && !wb.owner_before(a);
    }
    template <class P>
    void eraseIf(P pred) {
        std::erase_if(_slots, [&](const std::shared_ptr<Slot>& s) { return pred(*s); });
    }

    std::vector<std::shared_ptr<Slot>> _slots;
    uint64_t _serial = 0;
};

}  // namespace platform
