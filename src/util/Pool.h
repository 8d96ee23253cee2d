#pragma once
// A stock of ready-made objects of one kind: take one instead of building it,
// give it back instead of dropping it. The most recently returned object goes
// out first; an empty pool makes a new one.

#include <functional>
#include <memory>
#include <vector>

#include "util/Log.h"

namespace util {

template <typename T>
class Pool {
public:
    using Object = std::shared_ptr<T>;
    using Allocator = std::function<Object()>;

    // Calls the allocator `size` times up front (none for 0 or less).
    explicit Pool(Allocator allocator, int size = 0) : len(size), _allocator(std::move(allocator)) {
        if (size > 0 && _allocator) {
            objects.reserve(static_cast<size_t>(size));
            for (int i = 0; i < size; ++i) objects.push_back(_allocator());
        }
    }

    // The free objects; the last one is handed out next.
    std::vector<Object> objects;
    // The initial size; never changes.
    int len;
    // Objects made because the pool was empty (the initial fill not counted).
    int totalAllocated = 0;

    Object getObject() {
        if (!objects.empty()) {
            Object o = std::move(objects.back());
            objects.pop_back();
            return o;
        }
        if (!_allocator) {
            LOG("ERROR - object pool used after destroy");
            return nullptr;
        }
        ++totalAllocated;
        return _allocator();
    }

    // Anything may come back, from this pool or not, even twice; it is not
    // reset. A missing object is not kept, so the pool never hands one out.
    void releaseObject(Object o) {
        if (!o) return;
        objects.push_back(std::move(o));
    }

    // Lets go of the allocator and every free object.
    void destroy() {
        _allocator = nullptr;
        objects.clear();
        objects.shrink_to_fit();
    }

private:
    Allocator _allocator;
};

}  // namespace util
