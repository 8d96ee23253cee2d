/*
 * Paints a rounded square three tiles wide into a bitmap and registers its nine tiles in a
 * tileset. create() calls setup() after construction, so the virtual hooks at its end reach a
 * subclass, which a call from the base constructor would not.
 */
#include "widgets/NineSlice.h"

#include <cmath>

#include "display/BitmapData.h"
#include "display/Shape.h"
#include "display/Tileset.h"
#include "util/Log.h"

namespace widgets {

std::shared_ptr<NineSlice> NineSlice::create(int32_t color, int32_t size, int32_t radius) {
    std::shared_ptr<NineSlice> n(new NineSlice());
    n->setup(color, size, radius);
    return n;
}

NineSlice::~NineSlice() = default;

void NineSlice::setup(int32_t colorArg, int32_t sizeArg, int32_t radiusArg) {
    scale = 1;
    size = sizeArg;
    color = colorArg;
    radius = static_cast<int32_t>(std::trunc(scale * radiusArg));
    LOG("new 9slice - size:", size, "(", sizeArg, ") scale:", scale);
    int s = size;
    // Starts fully transparent, so the area outside the rounded corners stays clear.
    auto bitmap = std::make_shared<display::BitmapData>(3 * s, 3 * s, true, 0x00000000);
    auto shape = std::make_shared<display::Shape>();
    auto& g = shape->get_graphics();
    g.beginFill(static_cast<uint32_t>(color) & 0xFFFFFF, 1);
    g.drawRoundRect(0, 0, 3 * s, 3 * s, radiusArg);
    g.endFill();
    // Smoothed, so rounded corners are anti-aliased once here rather than per frame.
    bitmap->draw(*shape, nullptr, nullptr, "", nullptr, true);
    tileset = std::make_shared<display::Tileset>(bitmap);
    int32_t* ids[9] = {&rectTL, &rectTC, &rectTR, &rectCL, &rectCC, &rectCR, &rectBL, &rectBC, &rectBR};
    // Column is i % 3 and row is i / 3: with size 8, tile 5 lies at (16, 8).
    for (int i = 0; i < 9; ++i)
        *ids[i] = tileset->addRect(display::Rectangle(double((i % 3) * s), double((i / 3) * s), s, s));
    LOG("9slice tiles created:", color);
    // The hooks come last, so a subclass can replace the finished tileset and ids.
    constructTextures();
    render();
}

}  // namespace widgets
