#include <gtest/gtest.h>

#include "display/Bitmap.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/Surface.h"

using namespace display;

TEST(Compositor, BitmapOverStageColourAtIntegerPosition) {
    auto stage = Stage::create(4, 3, 0x0000FF);
    auto bmp = std::make_shared<BitmapData>(2, 2, false, 0xFF0000);
    auto b = std::make_shared<Bitmap>(bmp);
    b->set_x(1);
    b->set_y(1);
    stage->addChild(b);
    Surface frame(4, 3);
    stage->render(frame);
    const uint32_t B = 0xFF0000FF, R = 0xFFFF0000;
    uint32_t want[3][4] = {{B, B, B, B}, {B, R, R, B}, {B, R, R, B}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(frame.getPixel32(x, y), want[y][x]) << x << "," << y;
}
