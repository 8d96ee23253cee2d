#pragma once
// Laying cells out on a rectangular grid: how many columns and rows a count of
// cells needs, where a cell index falls, and snapping to a grid step. Points
// come back as vectors holding whole numbers.

#include <cstdint>

#include "math/Vector2D.h"

namespace math {

class GridUtils {
public:
    // x = columns = ceil(sqrt n), y = rows = sqrt n rounded half up; columns *
    // rows >= n for every n >= 0.
    static Vector2D calcGrid(int32_t n);
    // x = index mod columns (sign of index), y = index / columns truncated.
    // Throws util::ModByZeroError for 0 columns.
    static Vector2D gridPos(int32_t index, int32_t columns);
    // step * floor(v / step + 0.5) in 32-bit arithmetic; a step of 0 gives 0.
    static int32_t snapTo(int32_t v, int32_t step);
};

}  // namespace math
