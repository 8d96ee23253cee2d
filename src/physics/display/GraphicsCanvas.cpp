/*
 * Passes each debug drawing call straight to the wrapped Graphics with its arguments unchanged,
 * keeping no drawing state, so coordinates must already be in that Graphics' own space.
 */
#include "physics/display/GraphicsCanvas.h"

namespace physics {

void GraphicsCanvas::clear() { _graphics.clear(); }
void GraphicsCanvas::lineStyle(double thickness, uint32_t colour, double alpha) {
    _graphics.lineStyle(thickness, colour, alpha);
}
void GraphicsCanvas::moveTo(double x, double y) { _graphics.moveTo(x, y); }
void GraphicsCanvas::lineTo(double x, double y) { _graphics.lineTo(x, y); }
void GraphicsCanvas::drawCircle(double x, double y, double radius) { _graphics.drawCircle(x, y, radius); }

}  // namespace physics
