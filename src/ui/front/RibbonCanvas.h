#pragma once
// The splash screen's drawing surface: a fixed-size raster that keeps every
// strand drawn into it. Strands are one-pixel anti-aliased polylines written
// straight into the raster (Wu's lines), each composited over what lies below,
// so where strands cross their alpha adds up. A general stroker would cost a
// full path set-up per strand (400 per band, about 45 ms a frame); these cost
// a few pixel writes per segment. The compositor re-reads the raster only
// after a band has been finished, and otherwise blits its cached copy.
//
//   canvas->beginBand(rgb, 0.3);
//   canvas->moveTo(x, y); canvas->lineTo(x2, y2); ...   // one strand per moveTo
//   canvas->endBand();                                   // shown from the next frame

#include <cairo.h>

#include <cstddef>
#include <cstdint>

#include "display/DisplayObject.h"
#include "display/VectorCache.h"
#include "display/VectorPainter.h"

namespace ui {

class RibbonCanvas : public display::DisplayObject, private display::VectorPainter {
public:
    // Sizes are kept between 1 and 4096.
    RibbonCanvas(int width, int height);
    ~RibbonCanvas() override;
    RibbonCanvas(const RibbonCanvas&) = delete;
    RibbonCanvas& operator=(const RibbonCanvas&) = delete;

    // Starts a band in one colour (RGB) and alpha; a band already open is finished first.
    void beginBand(uint32_t rgb, double alpha);
    // Starts a strand at (x, y); opens a band in opaque white when none is open.
    void moveTo(double x, double y);
    // Draws a segment of the strand from the pen to (x, y).
    void lineTo(double x, double y);
    // Shows the band from the next composite.
    void endBand();
    // Segments drawn since the band began.
    size_t pendingSegments() const { return _pending; }
    // The raster's pixel as unpremultiplied ARGB (0 outside).
    uint32_t getPixel32(int x, int y) const;

    std::string className() const override { return "RibbonCanvas"; }
    void renderContent(display::Renderer& renderer) override;
    // A finished band changes what the stage draws.
    void hashContent(display::RenderHash& h) const override;
    display::Rectangle contentBounds() const override;

private:
    display::Rectangle paintBounds() const override;
    void paint(cairo_t* cr, const display::PaintOptions& options) const override;
    uint64_t paintVersion() const override { return _version; }
    // Composites the band's colour at alpha x coverage over one pixel.
    void plot(int x, int y, double coverage);
    void segment(double x0, double y0, double x1, double y1);

    int _width;
    int _height;
    cairo_surface_t* _surface = nullptr;
    unsigned char* _data = nullptr;
    int _stride = 0;
    bool _open = false;
    bool _pen = false;
    double _penX = 0, _penY = 0;
    double _red = 0, _green = 0, _blue = 0, _alpha = 0;
    size_t _pending = 0;
    uint64_t _version = 1;
    display::VectorCache _cache;
};

}  // namespace ui
