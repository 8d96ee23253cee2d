#pragma once
// A fixed-capacity ring of values: push at the newest end (overwriting the
// oldest when full), take from either end, or remove one value from the middle.
// The storage never grows after construction.

#include <optional>
#include <string>
#include <vector>

#include "util/Log.h"
#include "util/Numbers.h"

namespace util {

template <typename T>
class Ring {
public:
    // A capacity of 0 or less makes a ring that holds nothing.
    explicit Ring(int capacity) : a(capacity > 0 ? static_cast<size_t>(capacity) : 0) {}

    // The slot the next push fills.
    int32_t i = 0;
    // The oldest value's slot; equal to the capacity once the older run is used up.
    int32_t start = 0;
    // 0 while the values form one run; the capacity once the write index has
    // wrapped, marking that the older run ends at the end of the storage.
    int32_t left = 0;
    // The slots; popped and shifted values stay in them until overwritten.
    std::vector<std::optional<T>> a;

    int32_t get_cap() const { return static_cast<int32_t>(a.size()); }
    int32_t get_len() const { return left + i - start; }
    int32_t length() const { return get_cap(); }

    void push(T v) {
        const int32_t cap = get_cap();
        if (cap == 0) {
            LOG("ERROR - push into a ring of no capacity");
            return;
        }
        if (i == cap) {
            if (left > 0 && start == cap) start = 0;
            i = 0;
            left = cap;
        }
        if (left + i - start == cap) start = start + 1;
        a[static_cast<size_t>(i)] = std::move(v);
        i = i + 1;
    }

    // The newest value, or nothing when empty.
    std::optional<T> pop() {
        if (left + i <= start) return std::nullopt;
        if (i == 0) {
            i = get_cap();
            left = 0;
        }
        i = i - 1;
        return a[static_cast<size_t>(i)];
    }

    // The oldest value, or nothing when empty.
    std::optional<T> shift() {
        if (left + i <= start) return std::nullopt;
        if (start == get_cap()) {
            start = 0;
            left = 0;
        }
        return a[static_cast<size_t>(start++)];
    }

    // Removes the oldest value equal to v; later values move down one place.
    void remove(const T& v) {
        const int32_t n = left + i - start;
        if (n <= 0) return;
        const int32_t cap = get_cap();
        for (int32_t k = 0; k < n; ++k) {
            const int32_t j = (start + k) % cap;
            if (!(a[static_cast<size_t>(j)] == v)) continue;
            if (j == start) {
                start = j + 1;
                return;
            }
            if (i == 0) {
                i = cap;
                left = 0;
            }
            for (int32_t m = k + 1; m < n; ++m)
                a[static_cast<size_t>((start + m - 1) % cap)] = std::move(a[static_cast<size_t>((start + m) % cap)]);
            i = i - 1;
            return;
        }
    }

    // Empties the ring; the slots keep their old contents.
    void reset() {
        i = 0;
        start = 0;
        left = 0;
    }

    std::string toString() const {
        return util::str("[i: ", i, ", start: ", start, ", len: ", get_len(), ", left: ", left, "]");
    }
};

}  // namespace util
