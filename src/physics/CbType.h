#pragma once
// A callback type: a tag that bodies carry and listeners select by. Types are
// made at run time and never reused; ANY_BODY matches every body.

#include <cstdint>

namespace physics {

class CbType {
public:
    // A new type, distinct from every other.
    static CbType create();
    static CbType ANY_BODY();

    bool isAnyBody() const { return _id == 0; }
    uint64_t id() const { return _id; }
    bool operator==(const CbType&) const = default;
    bool operator<(const CbType& o) const { return _id < o._id; }

private:
    explicit CbType(uint64_t id) : _id(id) {}
    uint64_t _id;
};

}  // namespace physics
