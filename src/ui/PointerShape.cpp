/*
 * Supplies the default hit test, which ignores the coordinates it receives.
 */
#include "ui/PointerShape.h"

namespace ui {

bool PointerShape::contains(int32_t, int32_t) const { return true; }

}  // namespace ui
