#pragma once
// Per-object state of a node kind: one entry per placed object, filled at the
// object's first signal. Keys are held weakly, by the object's identity: a
// class owns its nodes, so a strong key would keep every object of the class
// (and the class) alive for ever, and an address would be inherited by the
// next object allocated there. An object that was destroyed keeps its entry
// until the node forgets it (onDespawn, a reset); entries of a null object
// (a signal without one) share one slot.
//
//     EntityStates<double> states;
//     double& n = states.getOr(entity, startVal);   // made at first use
//     states.dropResettable();                       // what reset(flag) does

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/Entity.h"

namespace logic::logic {

template <class T>
class EntityStates {
public:
    using Key = std::weak_ptr<core::Entity>;
    using Map = std::map<Key, T, std::owner_less<Key>>;

    // The object's entry, or null when it has none.
    T* find(const std::shared_ptr<core::Entity>& entity) {
        auto it = map.find(Key(entity));
        return it == map.end() ? nullptr : &it->second;
    }
    const T* find(const std::shared_ptr<core::Entity>& entity) const {
        auto it = map.find(Key(entity));
        return it == map.end() ? nullptr : &it->second;
    }
    bool has(const std::shared_ptr<core::Entity>& entity) const { return find(entity) != nullptr; }
    // The object's entry, made from `start` when it has none.
    template <class U>
    T& getOr(const std::shared_ptr<core::Entity>& entity, U&& start) {
        auto it = map.find(Key(entity));
        if (it == map.end()) it = map.emplace(Key(entity), T(std::forward<U>(start))).first;
        return it->second;
    }
    // Stores `value` as the object's entry, replacing any.
    template <class U>
    T& set(const std::shared_ptr<core::Entity>& entity, U&& value) {
        return map.insert_or_assign(Key(entity), T(std::forward<U>(value))).first->second;
    }
    bool erase(const std::shared_ptr<core::Entity>& entity) { return map.erase(Key(entity)) > 0; }
    // Drops the entries of objects that start over on a reset (edit mode, no
    // class, or a class that keeps nothing), and of objects that are gone.
    // Entries of objects of persistent classes stay.
    // Returns how many entries went.
    size_t dropResettable() {
        size_t dropped = 0;
        for (auto it = map.begin(); it != map.end();) {
            auto e = it->first.lock();
            if (!e || e->get_canReset()) {
                it = map.erase(it);
                ++dropped;
            } else {
                ++it;
            }
        }
        return dropped;
    }
    // Calls f(entity, entry) for every live object with an entry (a snapshot
    // of the keys: f may erase).
    template <class F>
    void forEach(F&& f) {
        std::vector<Key> keys;
        keys.reserve(map.size());
        for (const auto& [k, _] : map) keys.push_back(k);
        for (const auto& k : keys) {
            auto e = k.lock();
            auto it = map.find(k);
            if (e && it != map.end()) f(e, it->second);
        }
    }
    void clear() { map.clear(); }
    size_t size() const { return map.size(); }
    bool empty() const { return map.empty(); }
    size_t count(const std::shared_ptr<core::Entity>& entity) const { return map.count(Key(entity)); }

private:
    Map map;
};

}  // namespace logic::logic
