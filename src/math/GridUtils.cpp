/*
 * Converts between cell counts, indexes and grid positions, dividing in doubles before going back
 * to 32-bit integers.
 */
#include "math/GridUtils.h"

#include <cmath>

#include "util/Numbers.h"

namespace math {

Vector2D GridUtils::calcGrid(int32_t n) {
    double s = std::sqrt(static_cast<double>(n));
    // For 5 cells s is about 2.24, giving 3 columns and 2 rows; for 7 it is about 2.65, giving 3
    // and 3.
    return Vector2D{static_cast<double>(util::toInt32(std::ceil(s))),
                    static_cast<double>(util::toInt32(std::floor(s + 0.5)))};
}

Vector2D GridUtils::gridPos(int32_t index, int32_t columns) {
    int32_t col = util::modInt(index, columns);
    int32_t row = util::toInt32(static_cast<double>(index) / static_cast<double>(columns));
    return Vector2D{static_cast<double>(col), static_cast<double>(row)};
}

int32_t GridUtils::snapTo(int32_t v, int32_t step) {
    // Halves round up: with step 10, 5 gives 10 but -5 gives 0.
    double q = std::floor(static_cast<double>(v) / static_cast<double>(step) + 0.5);
    return util::wrapMul(step, util::toInt32(q));
}

}  // namespace math
