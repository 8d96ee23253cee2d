#pragma once
// The sprite editor's pixel canvas: a bitmap display object (smoothing off, so
// every pixel shows as a sharp square) magnified by a whole zoom from 1 to 20
// and centred in a holder, 24 pixels above the holder's middle.
//
// It offers the pixel operations the editor's tools call and keeps no tool or
// undo state: square pens (snapped to the pen grid when `snap` is on), brush
// stamps, flood fill, pixel reads, erasing and straight lines. Colours are
// 0xAARRGGBB; a colour whose alpha is 0 is stored as 0 (transparent black),
// so an erased pixel always reads back as 0 and flood fills treat every
// transparent pixel alike. Writes outside the bitmap are clipped, never refused.
//
// The holder is only measured (its displayed width and height) and is held
// weakly: it is normally the canvas's own parent.

#include <cstdint>
#include <memory>

#include "display/Bitmap.h"
#include "display/Rectangle.h"

namespace display {
class BitmapData;
class DisplayObject;
}  // namespace display

namespace ui::imageeditor {

class EditableBitmap : public display::Bitmap {
public:
    static constexpr int32_t MIN_ZOOM = 1;
    static constexpr int32_t MAX_ZOOM = 20;
    // The colour erasing writes (stored, and read back, as 0).
    static constexpr uint32_t ERASED = 0x00FFFFFF;

    // Without pixels the canvas gets a transparent bitmap of one grid cell.
    // Zoom 8, placed, then fitted to the bitmap.
    static std::shared_ptr<EditableBitmap> create(const std::shared_ptr<display::DisplayObject>& holder,
                                                  std::shared_ptr<display::BitmapData> bitmapData = nullptr);

    // Aligns `paint` squares of 2 pixels or more to the pen-size grid.
    bool snap = true;
    // The rectangle every `paint` square reuses (no allocation per stamp).
    display::Rectangle rectCache{0, 0, 32, 32};

    // A size x size square of `color` replacing the pixels (one pixel for size 1).
    // Unsnapped, the square's left edge is x - trunc(size / 2).
    void paint(int32_t x, int32_t y, uint32_t color, int32_t size);
    // Draws the brush's pixels over the bitmap (blended) with its top-left
    // corner at (x - trunc(size / 2), y - trunc(size / 2)).
    void paintBrush(int32_t x, int32_t y, display::DisplayObject& brush, int32_t size);
    // 4-neighbour flood fill of the region holding exactly the start pixel's value.
    void fill(int32_t x, int32_t y, uint32_t color);
    // 0 outside the bitmap.
    uint32_t colorAt(int32_t x, int32_t y) const;
    // The unsnapped paint square, transparent.
    void erase(int32_t x, int32_t y, int32_t size);
    // Every pixel transparent.
    void eraseAll();
    // New pixels of the size with the old ones at the top left; zoom and place unchanged.
    void resize(int32_t width, int32_t height);
    // A zoom from the bitmap's larger side (16 up to 63 pixels ... 1 from 288).
    void zoomToFit();
    void zoomIn() { set_zoom(_zoom + 1); }
    void zoomOut() { set_zoom(_zoom - 1); }
    int32_t get_zoom() const { return _zoom; }
    // Clamps to 1..20, scales and re-centres; returns the zoom set.
    int32_t set_zoom(int32_t value);
    // A line of `paint` squares from (x0, y0) to (x1, y1), both ends included
    // (integer Bresenham along the major axis; a 45-degree line walks x).
    void drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color, int32_t size);
    // Centres the canvas in its holder, 24 pixels above the middle.
    void recenter();

    // Displayed size: the bitmap's size times the zoom.
    double displayedWidth() const;
    double displayedHeight() const;

    std::string className() const override { return "EditableBitmap"; }

private:
    EditableBitmap(std::shared_ptr<display::BitmapData> bitmapData);

    std::weak_ptr<display::DisplayObject> _holder;
    int32_t _zoom = 8;
};

}  // namespace ui::imageeditor
