#pragma once
// What one tutorial step points at: the highlighted shape, the pointer line
// (direction in degrees and length in pixels), the hint text shown beyond the
// line's end (moved by textOffset), further highlighted rectangles, and the
// name of the target the shape is relative to. A plain record the tutorial fills.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/Point.h"
#include "display/Rectangle.h"
#include "ui/PointerShape.h"

namespace ui {

struct PointerData {
    std::shared_ptr<PointerShape> shape;
    int32_t angle = 0;
    int32_t length = 0;
    std::string text;
    std::optional<display::Point> textOffset;
    std::optional<std::vector<display::Rectangle>> rects;
    std::string target;
};

}  // namespace ui
