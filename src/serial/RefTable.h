#pragma once
// The objects of one serializer pass by id. A pass names a handful of objects
// (a message and its payload), so they sit in a flat list searched in order,
// kept with its capacity from pass to pass; past a few dozen, as in saved
// data, an index by id takes over the searches.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "serial/Serializable.h"

namespace serial {

class RefTable {
public:
    // The object of id, or null when the pass has none.
    const SerializablePtr* find(int32_t id) const {
        const size_t at = indexOf(id);
        return at == kNone ? nullptr : &_items[at].second;
    }

    // Enters obj under id, or replaces what id held.
    void set(int32_t id, SerializablePtr obj) {
        const size_t at = indexOf(id);
        if (at != kNone) {
            _items[at].second = std::move(obj);
            return;
        }
        _items.emplace_back(id, std::move(obj));
        if (!_index.empty()) _index.emplace(id, _items.size() - 1);
        else if (_items.size() > kLinear) reindex();
    }

    void erase(int32_t id) {
        const size_t at = indexOf(id);
        if (at == kNone) return;
        if (at + 1 != _items.size()) _items[at] = std::move(_items.back());
        _items.pop_back();
        if (!_index.empty()) {
            _index.erase(id);
            if (at < _items.size()) _index[_items[at].first] = at;
        }
    }

    void clear() {
        _items.clear();
        // Clearing an index that is empty would still sweep its buckets.
        if (!_index.empty()) _index.clear();
    }

private:
    static constexpr size_t kLinear = 32;
    static constexpr size_t kNone = static_cast<size_t>(-1);

    size_t indexOf(int32_t id) const {
        if (_index.empty()) {
            for (size_t i = 0; i < _items.size(); ++i)
                if (_items[i].first == id) return i;
            return kNone;
        }
        auto it = _index.find(id);
        return it == _index.end() ? kNone : it->second;
    }

    void reindex() {
        _index.reserve(_items.size() * 2);
        for (size_t i = 0; i < _items.size(); ++i) _index.emplace(_items[i].first, i);
    }

    std::vector<std::pair<int32_t, SerializablePtr>> _items;
    std::unordered_map<int32_t, size_t> _index;
};

}  // namespace serial
