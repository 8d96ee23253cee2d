/*
 * Turns the editor's tool actions into edits of one bitmap and keeps the magnified view centred
 * over its holder. Coordinates are bitmap pixels at every zoom. Lines are made of paint calls, and
 * every colour written by paint, fill or the erasers first passes through stored(), so transparent
 * pixels share one value. Each zoom change goes through set_zoom, which scales the object, records
 * the zoom and then has recenter place it from the new displayed size.
 */
#include "ui/imageeditor/EditableBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/BitmapData.h"
#include "display/DisplayObject.h"
#include "display/Matrix.h"
#include "appstate/Grid.h"
#include "util/Log.h"

namespace ui::imageeditor {

namespace {
// Upper-case hexadecimal of the unsigned value, no prefix, no leading zeros.
std::string hexOf(uint32_t v) {
    // A 32-bit value needs at most eight digits and the terminator, so the text is never cut
    // short.
    char text[16];
    std::snprintf(text, sizeof text, "%X", v);
    return text;
}

// Transparent pixels are stored as 0 whatever their colour bytes.
uint32_t stored(uint32_t color) { return (color >> 24) == 0 ? 0u : color; }
}  // namespace

std::shared_ptr<EditableBitmap> EditableBitmap::create(const std::shared_ptr<display::DisplayObject>& holder,
                                                       std::shared_ptr<display::BitmapData> bitmapData) {
    if (!bitmapData) bitmapData = std::make_shared<display::BitmapData>(Grid::get_size(), Grid::get_size(), true, 0);
    std::shared_ptr<EditableBitmap> canvas(new EditableBitmap(std::move(bitmapData)));
    // The holder has to be set before the zoom calls, because they end in recenter, which does
    // nothing without one.
    canvas->_holder = holder;
    canvas->set_zoom(canvas->_zoom);
    canvas->zoomToFit();
    return canvas;
}

EditableBitmap::EditableBitmap(std::shared_ptr<display::BitmapData> bitmapData)
    : display::Bitmap(std::move(bitmapData), "auto", false) {}

double EditableBitmap::displayedWidth() const {
    const auto& data = get_bitmapData();
    return data ? double(data->get_width()) * _zoom : 0;
}

double EditableBitmap::displayedHeight() const {
    const auto& data = get_bitmapData();
    return data ? double(data->get_height()) * _zoom : 0;
}

void EditableBitmap::paint(int32_t x, int32_t y, uint32_t color, int32_t size) {
    const auto& data = get_bitmapData();
    if (!data || size < 1) return;
    if (size == 1) {
        data->setPixel32(x, y, stored(color));
        return;
    }
    int32_t half = size / 2;
    rectCache.x = x - half;
    rectCache.y = y - half;
    rectCache.width = rectCache.height = size;
    // Snapping rounds the centred corner to the nearest multiple of size. With size 4, x = 4 to 7
    // gives corners 2 to 5, which all become 4; x = 8 gives 6, which becomes 8. The square
    // therefore stays put while the pointer moves inside one grid cell.
    if (snap) {
        rectCache.x = size * std::floor(rectCache.x / size + 0.5);
        rectCache.y = size * std::floor(rectCache.y / size + 0.5);
    }
    data->fillRect(rectCache, stored(color));
}

void EditableBitmap::paintBrush(int32_t x, int32_t y, display::DisplayObject& brush, int32_t size) {
    const auto& data = get_bitmapData();
    if (!data) return;
    display::Matrix m;
    // The size only shifts the stamp and does not scale it: the matrix holds a translation alone.
    // For size 5 and x = 10 the left edge is 8. The snap setting plays no part here.
    m.translate(x - size / 2, y - size / 2);
    data->draw(brush, &m, nullptr, "", nullptr, false);
}

void EditableBitmap::fill(int32_t x, int32_t y, uint32_t color) {
    const auto& data = get_bitmapData();
    if (!data) return;
    LOG("fill pixel:", hexOf(data->getPixel32(x, y)));
    data->floodFill(x, y, stored(color));
}

// Without a bitmap the result is 0, the same value a transparent pixel gives.
uint32_t EditableBitmap::colorAt(int32_t x, int32_t y) const {
    const auto& data = get_bitmapData();
    return data ? data->getPixel32(x, y) : 0;
}

void EditableBitmap::erase(int32_t x, int32_t y, int32_t size) {
    const auto& data = get_bitmapData();
    if (!data || size < 1) return;
    if (size == 1) {
        data->setPixel32(x, y, stored(ERASED));
        return;
    }
    // The fill rounds a fractional edge up, which lands on x - trunc(size / 2).
    data->fillRect(display::Rectangle(x - size / 2.0, y - size / 2.0, size, size), stored(ERASED));
}

void EditableBitmap::eraseAll() {
    const auto& data = get_bitmapData();
    if (!data) return;
    // The displayed size is the bitmap's size times a zoom of at least 1, so the rectangle covers
    // every pixel and the excess is clipped. A 32 x 32 bitmap at zoom 8 is filled with a 256 x 256
    // rectangle.
    data->fillRect(display::Rectangle(0, 0, displayedWidth(), displayedHeight()), stored(ERASED));
    LOG("pixel 0:", hexOf(data->getPixel32(0, 0)));
    LOG("pixel 1:", hexOf(data->getPixel32(0, 1)));
}

void EditableBitmap::resize(int32_t width, int32_t height) {
    const auto& old = get_bitmapData();
    if (old && old->get_width() == width && old->get_height() == height) return;
    auto grown = std::make_shared<display::BitmapData>(width, height, true, 0);
    // The copy has to come before set_bitmapData replaces the old pixels. Growing leaves the added
    // area transparent; shrinking drops what lies beyond the new right and bottom edges.
    if (old) grown->copyPixels(*old, old->get_rect(), display::Point(0, 0));
    set_bitmapData(std::move(grown));
}

void EditableBitmap::zoomToFit() {
    const auto& data = get_bitmapData();
    double w = data ? data->get_width() : 0, h = data ? data->get_height() : 0;
    // Both divisions that follow cut off fractions, and the lower bound of 1 prevents a division
    // by zero for small bitmaps. A larger side of 100 gives 3 and zoom 16 / 3 = 5; a side of 640
    // gives 20 and 16 / 20 = 0, which set_zoom raises to 1.
    int32_t side = std::max(1, static_cast<int32_t>(std::max(w / 32, h / 32)));
    set_zoom(16 / side);
}

int32_t EditableBitmap::set_zoom(int32_t value) {
    int32_t z = std::max(std::min(value, MAX_ZOOM), MIN_ZOOM);
    set_scaleX(z);
    set_scaleY(z);
    // The zoom is recorded before recenter runs, since the displayed size is computed from it.
    _zoom = z;
    recenter();
    return z;
}

void EditableBitmap::recenter() {
    auto holder = _holder.lock();
    if (!holder) return;
    // With a 400 x 300 holder and a 32 x 32 bitmap at zoom 8 (256 displayed), x is 200 - 128 = 72
    // and y is 150 - 128 - 24 = -2.
    set_x(holder->get_width() * 0.5 - displayedWidth() * 0.5);
    set_y(holder->get_height() * 0.5 - displayedHeight() * 0.5 - 24);
}

void EditableBitmap::drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color, int32_t size) {
    LOG("LINE COLOR - r:", (color >> 16) & 255, " g:", (color >> 8) & 255, " b:", color & 255, " a:", color >> 24);
    // The differences are taken in 64 bits because two 32-bit coordinates can lie further apart
    // than 32 bits can hold.
    int64_t dx = std::llabs(int64_t(x1) - x0), dy = std::llabs(int64_t(y1) - y0);
    bool steep = dy > dx;
    int64_t a0 = steep ? y0 : x0, b0 = steep ? x0 : y0;
    int64_t a1 = steep ? y1 : x1, b1 = steep ? x1 : y1;
    // The loop only counts upwards, so the ends are swapped when needed; both coordinates swap
    // together to keep each point intact.
    if (a0 > a1) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    int64_t dMajor = a1 - a0, dMinor = std::llabs(b1 - b0);
    // The error starts at half the major length, which centres the minor steps. From (0, 0) to (4,
    // 2) it starts at 2, and y runs 0, 0, 1, 1, 2. When both ends coincide the loop paints once.
    int64_t err = dMajor / 2;
    int64_t step = b1 > b0 ? 1 : -1;
    int64_t b = b0;
    for (int64_t a = a0; a <= a1; ++a) {
        if (steep)
            paint(static_cast<int32_t>(b), static_cast<int32_t>(a), color, size);
        else
            paint(static_cast<int32_t>(a), static_cast<int32_t>(b), color, size);
        err -= dMinor;
        if (err < 0) {
            b += step;
            err += dMajor;
        }
    }
}

}  // namespace ui::imageeditor
