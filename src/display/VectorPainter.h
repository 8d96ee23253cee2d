#pragma once
// Content drawn with Cairo: vector graphics, text. The compositor rasterises it
// into a VectorCache at the object's device transform and re-rasterises only when
// paintVersion() or the transform's scale/rotation changes, so per-frame work is a
// pixman blit.

#include <cairo.h>

#include <cstdint>

#include "display/Rectangle.h"

namespace display {

struct PaintOptions {
    // Off when pixels are read back as ids (drawing into a bitmap without
    // smoothing) or when the stage quality is low.
    bool antialias = true;
};

class VectorPainter {
public:
    virtual ~VectorPainter() = default;
    // Local bounds of everything paint() may touch (strokes included).
    virtual Rectangle paintBounds() const = 0;
    // Paints in local coordinates; the context's matrix already maps them to device pixels.
    virtual void paint(cairo_t* cr, const PaintOptions& options) const = 0;
    // Changes whenever the painted content changes.
    virtual uint64_t paintVersion() const = 0;
};

}  // namespace display
