/*
 * Rasterises strands straight into a Cairo image surface and shows them as one cached picture.
 * moveTo and lineTo move a pen, segment splits each stretch into weighted pixels and plot blends
 * them in. endBand raises _version, which goes into the stage hash and tells the cache of new
 * content, so writes belong between beginBand and endBand.
 */
#include "ui/front/RibbonCanvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "display/Renderer.h"

namespace ui {

namespace {
double ribbonFrac(double v) { return v - std::floor(v); }
}  // namespace

RibbonCanvas::RibbonCanvas(int width, int height)
    : _width(std::clamp(width, 1, 4096)), _height(std::clamp(height, 1, 4096)) {
    // _data and _stride describe the surface's own memory, valid until the destructor destroys it.
    _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, _width, _height);
    _data = cairo_image_surface_get_data(_surface);
    _stride = cairo_image_surface_get_stride(_surface);
}

RibbonCanvas::~RibbonCanvas() { cairo_surface_destroy(_surface); }

void RibbonCanvas::beginBand(uint32_t rgb, double alpha) {
    if (_open) endBand();
    // Cairo needs a flush before its pixels are written directly, and the matching mark_dirty in
    // endBand afterwards.
    cairo_surface_flush(_surface);
    _open = true;
    _pen = false;
    _red = (rgb >> 16) & 0xFF;
    _green = (rgb >> 8) & 0xFF;
    _blue = rgb & 0xFF;
    _alpha = std::clamp(alpha, 0.0, 1.0);
    _pending = 0;
}

void RibbonCanvas::moveTo(double x, double y) {
    if (!_open) beginBand(0xFFFFFF, 1);
    _penX = x;
    _penY = y;
    // A non-finite start lifts the pen, so lineTo draws nothing until the next finite moveTo.
    _pen = std::isfinite(x) && std::isfinite(y);
}

void RibbonCanvas::lineTo(double x, double y) {
    if (!_open || !_pen || !std::isfinite(x) || !std::isfinite(y)) return;
    // Pixel (i, j) covers [i, i + 1) x [j, j + 1): its centre is where the line algorithm puts i, j.
    segment(_penX - 0.5, _penY - 0.5, x - 0.5, y - 0.5);
    _penX = x;
    _penY = y;
    ++_pending;
}

void RibbonCanvas::endBand() {
    if (!_open) return;
    _open = false;
    cairo_surface_mark_dirty(_surface);
    // A band without segments leaves the version alone, so it causes no repaint.
    if (_pending > 0) ++_version;
    _pending = 0;
}

// Source-over on premultiplied pixels. At alpha 0.5 and full coverage, white over an empty pixel
// stores 128 in each channel; a second pass gives 192.
void RibbonCanvas::plot(int x, int y, double coverage) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    double a = _alpha * coverage;
    if (a <= 0) return;
    auto* p = reinterpret_cast<uint32_t*>(_data + size_t(y) * _stride) + x;
    double keep = 1 - a;
    auto mix = [&](int shift, double src) {
        double d = ((*p >> shift) & 0xFF) * keep + src * a;
        return static_cast<uint32_t>(std::min(255.0, d + 0.5)) << shift;
    };
    *p = mix(24, 255) | mix(16, _red) | mix(8, _green) | mix(0, _blue);
}

void RibbonCanvas::segment(double x0, double y0, double x1, double y1) {
    // Segments far outside the raster would only spin through columns that draw nothing.
    constexpr double FAR = 1e5;
    if (std::fabs(x0) > FAR || std::fabs(x1) > FAR || std::fabs(y0) > FAR || std::fabs(y1) > FAR) return;
    // Steep lines swap axes, and both kinds then run from low to high, so the loop below fills one
    // pixel pair per column and the gradient stays between -1 and 1.
    bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    auto put = [&](int major, int minor, double c) {
        if (steep)
            plot(minor, major, c);
        else
            plot(major, minor, c);
    };
    double dx = x1 - x0;
    // After the swaps dx is 0 only when both ends coincide; the 1 avoids 0 / 0.
    double gradient = dx == 0 ? 1 : (y1 - y0) / dx;
    // The ends are weighted by how much of their pixel the segment covers, so
    // two segments meeting at a point share that pixel instead of doubling it.
    double xend = std::round(x0);
    double yend = y0 + gradient * (xend - x0);
    // For a joint at 2.25, the segment starting there gets 1 - 0.75 = 0.25 of pixel 2 and the one
    // ending there 0.75, together one full pixel.
    double gap = 1 - ribbonFrac(x0 + 0.5);
    int first = static_cast<int>(xend);
    put(first, static_cast<int>(std::floor(yend)), (1 - ribbonFrac(yend)) * gap);
    put(first, static_cast<int>(std::floor(yend)) + 1, ribbonFrac(yend) * gap);
    double intery = yend + gradient;
    xend = std::round(x1);
    yend = y1 + gradient * (xend - x1);
    gap = ribbonFrac(x1 + 0.5);
    int last = static_cast<int>(xend);
    if (last != first) {
        put(last, static_cast<int>(std::floor(yend)), (1 - ribbonFrac(yend)) * gap);
        put(last, static_cast<int>(std::floor(yend)) + 1, ribbonFrac(yend) * gap);
    }
    // Each column's full coverage is split by height: at 4.25, pixel 4 gets 0.75 and pixel 5 gets
    // 0.25.
    for (int x = first + 1; x < last; ++x) {
        int base = static_cast<int>(std::floor(intery));
        put(x, base, 1 - ribbonFrac(intery));
        put(x, base + 1, ribbonFrac(intery));
        intery += gradient;
    }
}

uint32_t RibbonCanvas::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    uint32_t p = reinterpret_cast<const uint32_t*>(_data + size_t(y) * _stride)[x];
    uint32_t a = p >> 24;
    if (a == 0) return 0;
    // Undoes the premultiplication with rounding: alpha 128 and a stored 64 give (16320 + 64) /
    // 128 = 128.
    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
}

void RibbonCanvas::renderContent(display::Renderer& renderer) { renderer.drawVector(_cache, *this); }

display::Rectangle RibbonCanvas::contentBounds() const { return display::Rectangle(0, 0, _width, _height); }

display::Rectangle RibbonCanvas::paintBounds() const { return display::Rectangle(0, 0, _width, _height); }

void RibbonCanvas::hashContent(display::RenderHash& h) const {
    // The version counts bands of this canvas only; the serial tells canvases apart.
    h.add(drawSerial());
    h.add(_version);
}

void RibbonCanvas::paint(cairo_t* cr, const display::PaintOptions&) const {
    cairo_set_source_surface(cr, _surface, 0, 0);
    cairo_paint(cr);
}

}  // namespace ui
