#pragma once
// The users the signalling channel lists, in the order learned. A thousand of
// them, and one leaving or making way at every claim of a flood: each is
// taken out in a log of their number, where a list kept as a vector would
// shift every later one.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <unordered_map>

namespace server {

class Listings {
    using Order = std::map<uint64_t, std::string>;

public:
    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;
        const_iterator() = default;
        explicit const_iterator(Order::const_iterator at) : it(at) {}
        const std::string& operator*() const { return it->second; }
        const std::string* operator->() const { return &it->second; }
        const_iterator& operator++() {
            ++it;
            return *this;
        }
        const_iterator operator++(int) {
            auto was = *this;
            ++it;
            return was;
        }
        const_iterator& operator--() {
            --it;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return it == other.it; }

    private:
        Order::const_iterator it;
    };

    size_t size() const { return order.size(); }
    bool empty() const { return order.empty(); }
    const_iterator begin() const { return const_iterator(order.begin()); }
    const_iterator end() const { return const_iterator(order.end()); }
    const std::string& front() const { return order.begin()->second; }
    bool contains(const std::string& id) const { return number.count(id) > 0; }
    // Listed last; one listed already keeps its place.
    void push_back(const std::string& id) {
        if (!number.try_emplace(id, next).second) return;
        order.emplace(next++, id);
    }
    bool erase(const std::string& id) {
        auto n = number.find(id);
        if (n == number.end()) return false;
        order.erase(n->second);
        number.erase(n);
        return true;
    }
    void clear() {
        order.clear();
        number.clear();
    }

private:
    Order order;
    std::unordered_map<std::string, uint64_t> number;
    uint64_t next = 0;
};

}  // namespace server
