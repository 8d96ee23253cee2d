// Surfaces small and large (the large ones have a mapping of their own): new
// pixels are transparent black, every pixel up to the last is writable, and
// pixman draws into the same memory the pixels are read from.

#include <gtest/gtest.h>

#include <memory>

#include "display/Surface.h"

namespace {

using display::Surface;

TEST(Surface, PixelsOfEverySizeStartClearAndAreDrawnThroughTheImage) {
    struct Size {
        int w, h;
    } sizes[] = {
        {0, 0},      // one pixel
        {64, 48},    // from the heap
        {767, 256},  // just below its own mapping
        {768, 320},  // a frame: its own mapping, part of one huge page
        {1024, 512}, // exactly one huge page
        {1280, 800}, // two huge pages, the second in part
    };
    for (auto [w, h] : sizes) {
        auto s = std::make_unique<Surface>(w, h);
        const int sw = s->width(), sh = s->height();
        size_t nonZero = 0;
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) nonZero += s->pixel(x, y) != 0;
        EXPECT_EQ(nonZero, 0u) << w << "x" << h;

        s->pixels()[0] = 0xFF0000FFu;
        EXPECT_EQ(s->getPixel32(0, 0), 0xFF0000FFu);
        s->pixels()[size_t(sw) * sh - 1] = 0xFFFF0000u;
        EXPECT_EQ(s->getPixel32(sw - 1, sh - 1), 0xFFFF0000u);

        // pixman fills the bottom row through the surface's image.
        pixman_color_t green{0, 0xFFFF, 0, 0xFFFF};
        pixman_rectangle16_t row{0, int16_t(sh - 1), uint16_t(sw), 1};
        pixman_image_fill_rectangles(PIXMAN_OP_SRC, s->image(), &green, 1, &row);
        EXPECT_EQ(s->getPixel32(sw - 1, sh - 1), 0xFF00FF00u) << w << "x" << h;

        s->clear(0x80000000u);
        EXPECT_EQ(s->pixel(sw / 2, sh / 2), 0x80000000u);
        EXPECT_EQ(s->pixel(sw - 1, sh - 1), 0x80000000u);
    }
}

// A big surface's memory is kept for the next one of its size when it goes:
// the next one still starts clear, and two alive at once never share it.
TEST(Surface, ABigSurfaceMadeAfterAnotherStartsClearAndOwnsItsPixels) {
    constexpr int W = 800, H = 600;
    auto whole = [](const Surface& s, uint32_t v) {
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                if (s.pixel(x, y) != v) return false;
        return true;
    };
    for (int round = 0; round < 4; ++round) {
        auto a = std::make_unique<Surface>(W, H);
        auto b = std::make_unique<Surface>(W, H);
        auto c = std::make_unique<Surface>(W, H);
        EXPECT_TRUE(whole(*a, 0) && whole(*b, 0) && whole(*c, 0)) << round;
        a->clear(0xFF111111u);
        b->clear(0xFF222222u);
        c->clear(0xFF333333u);
        EXPECT_TRUE(whole(*a, 0xFF111111u) && whole(*b, 0xFF222222u) && whole(*c, 0xFF333333u)) << round;
        if (round % 2) b.reset();  // gone in a different order every other round
    }
}

}  // namespace
