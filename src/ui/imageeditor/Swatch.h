#pragma once
// One colour swatch: a rectangle of WIDTH x HEIGHT in the colour's red, green
// and blue, always opaque, with the hand pointer over it. The size is a pair of
// statics that every palette's owner sets before building its palette; a swatch
// reads them each time it draws.

#include <cstdint>
#include <memory>

#include "display/Sprite.h"

namespace display {
class Shape;
}

namespace ui::imageeditor {

class Swatch : public display::Sprite {
public:
    static double WIDTH;
    static int32_t HEIGHT;

    static std::shared_ptr<Swatch> create(int32_t color);

    int32_t get_color() const { return _color; }
    // Stores and redraws.
    int32_t set_color(int32_t value);
    void draw();

    std::shared_ptr<display::Shape> child;

    // Back to 30 x 22 (between tests).
    static void resetStatics();

    std::string className() const override { return "Swatch"; }

private:
    Swatch() = default;
    int32_t _color = 0;
};

}  // namespace ui::imageeditor
