/*
 * Reuses the base set-up for the size and then swaps the painted tiles for ones cut from a
 * supplied bitmap, through the render() hook.
 */
#include "widgets/NineSlicedBitmap.h"

#include "display/BitmapData.h"
#include "display/Tileset.h"
#include "util/Log.h"

namespace widgets {

std::shared_ptr<NineSlicedBitmap> NineSlicedBitmap::create(std::shared_ptr<display::BitmapData> data, int32_t size,
                                                           int32_t offsetX, int32_t offsetY) {
    std::shared_ptr<NineSlicedBitmap> n(new NineSlicedBitmap());
    // Stored before the base set-up, whose render() reads them.
    n->offsetX = offsetX;
    n->offsetY = offsetY;
    n->data = std::move(data);
    // Colour and radius are 0 because the tiles painted here are replaced when setup() reaches
    // render().
    n->setup(0, size, 0);
    return n;
}

void NineSlicedBitmap::render() {
    // Drops the base tileset; the ids are assigned again because they belong to the new one. With
    // size 16 and offset (32, 0), tile 5 starts at (64, 16).
    tileset = std::make_shared<display::Tileset>(data);
    int32_t* ids[9] = {&rectTL, &rectTC, &rectTR, &rectCL, &rectCC, &rectCR, &rectBL, &rectBC, &rectBR};
    for (int i = 0; i < 9; ++i)
        *ids[i] = tileset->addRect(display::Rectangle(double(offsetX + (i % 3) * size),
                                                      double(offsetY + (i / 3) * size), size, size));
    LOG("9slice tiles created:", color);
}

}  // namespace widgets
