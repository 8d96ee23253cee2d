#pragma once
// The frames of one animation: delay, atlas cell of each frame and the tile id
// of each frame's atlas rectangle. Shared by an animation and its clones.

#include <cstdint>
#include <vector>

#include "display/Point.h"

namespace assets {

class AnimationData {
public:
    // Each frame is held for delay + 1 steps of the image.
    int32_t delay = 5;
    // Tile id of each frame, parallel to frameOffsets; filled by updateGeometry.
    std::vector<int32_t> geometryBuffer;
    // Atlas cell (x = column, y = row) of each frame, in frame order.
    std::vector<display::Point> frameOffsets;
};

}  // namespace assets
