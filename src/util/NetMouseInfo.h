#pragma once
// The pointer of another player: eased position, the sender's camera scroll,
// the last received point and whether the eased position still moves.

#include <cstdint>

namespace util {

struct NetMouseInfo {
    double x = 0;
    double y = 0;
    int32_t sx = 0;
    int32_t sy = 0;
    double targetX = 0;
    double targetY = 0;
    bool dirty = false;
};

}  // namespace util
