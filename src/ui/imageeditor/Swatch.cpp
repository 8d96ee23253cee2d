/*
 * Draws a colour as a filled rectangle in one child shape, which is created before the first draw
 * and reused for each redraw.
 */
#include "ui/imageeditor/Swatch.h"

#include "display/Graphics.h"
#include "display/Shape.h"

namespace ui::imageeditor {

double Swatch::WIDTH = 30;
int32_t Swatch::HEIGHT = 22;

std::shared_ptr<Swatch> Swatch::create(int32_t color) {
    std::shared_ptr<Swatch> swatch(new Swatch());
    swatch->child = std::make_shared<display::Shape>();
    swatch->_color = color;
    swatch->draw();
    swatch->set_buttonMode(true);
    return swatch;
}

int32_t Swatch::set_color(int32_t value) {
    _color = value;
    draw();
    return _color;
}

void Swatch::draw() {
    auto& g = child->get_graphics();
    g.clear();
    // The mask drops the top byte from the drawing only: 0xFF336699 is painted as 0x336699, while
    // get_color still returns the full value.
    g.beginFill(static_cast<uint32_t>(_color) & 0xFFFFFF, 1);
    g.drawRect(0, 0, WIDTH, HEIGHT);
    g.endFill();
    // Re-adding moves the shape to the top.
    addChild(child);
}

void Swatch::resetStatics() {
    WIDTH = 30;
    HEIGHT = 22;
}

}  // namespace ui::imageeditor
