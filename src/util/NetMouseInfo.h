#pragma once
// The pointer of another player: eased position, the sender's camera scroll,
// the last received point and whether the eased position still moves.

#include <cstdint>

namespace util {

struct NetMouseInfo {
    NetMouseInfo() = default;
    NetMouseInfo(int32_t x_, int32_t y_, int32_t sx_, int32_t sy_)
        : x(x_), y(y_), sx(sx_), sy(sy_), targetX(x_), targetY(y_), dirty(true) {}

    double x = 0;
    double y = 0;
    int32_t sx = 0;
    int32_t sy = 0;
    double targetX = 0;
    double targetY = 0;
    bool dirty = false;
};

}  // namespace util
