#pragma once
// A skin whose nine tiles come from an atlas bitmap: the 3 x 3 block of
// size x size tiles at (offsetX, offsetY).

#include <memory>

#include "widgets/NineSlice.h"

namespace display {
class BitmapData;
}

namespace widgets {

class NineSlicedBitmap : public NineSlice {
public:
    static std::shared_ptr<NineSlicedBitmap> create(std::shared_ptr<display::BitmapData> data, int32_t size,
                                                    int32_t offsetX = 0, int32_t offsetY = 0);

    int32_t offsetX = 0;
    int32_t offsetY = 0;
    std::shared_ptr<display::BitmapData> data;

protected:
    NineSlicedBitmap() = default;
    void render() override;
};

}  // namespace widgets
