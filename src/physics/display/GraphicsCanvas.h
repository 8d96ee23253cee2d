#pragma once
// Debug outlines drawn into a display Graphics.

#include "display/Graphics.h"
#include "physics/DebugCanvas.h"

namespace physics {

class GraphicsCanvas : public DebugCanvas {
public:
    // The graphics must outlive the canvas.
    explicit GraphicsCanvas(display::Graphics& graphics) : _graphics(graphics) {}

    void clear() override;
    void lineStyle(double thickness, uint32_t colour, double alpha) override;
    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void drawCircle(double x, double y, double radius) override;

private:
    display::Graphics& _graphics;
};

}  // namespace physics
