#pragma once
// Red tint squares, one per alpha level 0.0 ... 0.9, made on first request and
// kept; and the test whether a placed object is small enough (one grid cell)
// for its alpha to be merged.

#include <memory>
#include <vector>

#include "display/Point.h"
#include "display/Sprite.h"

namespace display {
class BitmapData;
}
namespace core {
class Entity;
}

namespace assets {

class AlphaChannel : public display::Sprite {
public:
    display::Point topLeft;
    // Tint of each level, by level x 10; filled on first request.
    std::vector<std::shared_ptr<display::BitmapData>> channels;

    // The tint of the alpha's level (truncated to tenths); null outside 0 ... 0.9.
    std::shared_ptr<display::BitmapData> getChannel(double alpha);
    // Whether the object's class sprite spans at most one grid cell each way.
    bool canMergeAlpha(const core::Entity& entity) const;

    std::string className() const override { return "AlphaChannel"; }
};

}  // namespace assets
