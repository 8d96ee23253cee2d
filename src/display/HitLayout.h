#pragma once
// A count of the changes that can alter which object lies under a stage point:
// transforms, visibility, scroll rectangles, masks, mouse flags, child lists and
// the shapes, boxes and tiles objects are hit by. The stage tests a pointer that
// has not moved again only when this count has moved since its last test.

#include <cstdint>
#include <utility>

namespace display {

struct HitLayout {
    static inline uint64_t serial = 0;
    static void changed() { ++serial; }
    // Sets `field` to `v`, counting a change when the value differs.
    template <class T, class V>
    static void set(T& field, V&& v) {
        if (!(field == v)) changed();
        field = std::forward<V>(v);
    }
};

}  // namespace display
