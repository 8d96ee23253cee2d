/*
 * Holds a picture as 32-bit ARGB pixels, with colours not multiplied by alpha, and edits, decodes,
 * encodes and draws onto it. Drawing works on premultiplied pixels, so surface() makes and caches
 * such a copy, and renderOnto converts the changed pixels back. An edit ends in changed(), which
 * raises the version and drops that copy. Rectangles become whole pixels through span() and are
 * clipped to the bitmap. fromPNG checks a picture against a shared memory budget before decoding
 * it.
 */
#include "display/BitmapData.h"

#include <functional>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>

#include "display/DisplayObject.h"
#include "display/PNGCodec.h"
#include "display/Renderer.h"
#include "display/Surface.h"
#include "util/Log.h"

namespace display {

namespace {
constexpr int MAX_SIDE = 16384;
constexpr long MAX_PIXELS = 1L << 25;

// Rounds to nearest: 0x80FF0000 becomes 0x80800000, as (255 * 128 + 127) / 255 is 128. Alpha 0
// gives 0, so a clear pixel loses its colour.
uint32_t premultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto m = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (m((p >> 16) & 0xFF) << 16) | (m((p >> 8) & 0xFF) << 8) | m(p & 0xFF);
}

uint32_t unpremultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    // The cap is for a colour larger than its alpha, which would otherwise spill into the next
    // channel.
    auto u = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (u((p >> 16) & 0xFF) << 16) | (u((p >> 8) & 0xFF) << 8) | u(p & 0xFF);
}

// Source over destination, both unpremultiplied.
uint32_t over(uint32_t s, uint32_t d) {
    uint32_t sa = s >> 24;
    if (sa == 255) return s;
    if (sa == 0) return d;
    uint32_t da = d >> 24;
    // Weights stay multiplied by 255 so that each channel is rounded only once. Red 0x80FF0000
    // over blue 0xFF0000FF: sa is 128, dw is 255 * 127 = 32385 and oa255 is 65025, so red comes to
    // 128, blue to 127 and alpha to 255, giving 0xFF80007F.
    uint32_t dw = da * (255 - sa);  // destination weight * 255
    uint32_t oa255 = sa * 255 + dw;
    if (oa255 == 0) return 0;
    auto ch = [&](int shift) {
        uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        return (sc * sa * 255 + dc * dw + oa255 / 2) / oa255;
    };
    uint32_t oa = (oa255 + 127) / 255;
    return (oa << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

// Pixel edges of a rectangle: fractional edges round up.
struct Span {
    // x1 and y1 lie just past the last pixel, so x1 <= x0 means an empty span.
    int x0, y0, x1, y1;
};
// NaN becomes 0 and huge values stop at a billion, because converting a double that does not fit
// an int is undefined. Two such edges still add up within 32 bits.
int edge(double v) {
    if (!(v == v)) return 0;
    double c = std::ceil(v);
    if (c < -1e9) return -1000000000;
    if (c > 1e9) return 1000000000;
    return int(c);
}
// The far edge is rounded from the sum: x 0.5 with width 2 gives 1 and 3, so columns 1 and 2.
Span span(const Rectangle& r) { return {edge(r.x), edge(r.y), edge(r.x + r.width), edge(r.y + r.height)}; }
}  // namespace

// A negative side counts as 0, and an oversized bitmap becomes 0 by 0 instead of failing. _pixels
// then points to an empty vector, so code that needs pixels must test the size as well as the
// pointer.
BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillColor) : _transparent(transparent) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width > MAX_SIDE || height > MAX_SIDE || long(width) * height > MAX_PIXELS) {
        LOG("ERROR - bitmap size refused: ", width, "x", height);
        width = height = 0;
    }
    _width = width;
    _height = height;
    _pixels = std::make_shared<std::vector<uint32_t>>(size_t(width) * height, fix(fillColor));
}

BitmapData::~BitmapData() = default;

namespace {
// Pictures may be decoded off the main thread.
std::atomic<size_t> liveDecoded{0};
// Counts pictures turned away by the memory budget, not those that fail to decode.
std::atomic<size_t> refused{0};

// The bytes a PNG's pixels take decoded, as its header (the first chunk) states
// them, before anything is decoded; 0 when the bytes are too short to say.
uint64_t statedBytes(const uint8_t* data, size_t size) {
    // The signature takes 8 bytes and the first chunk's length and type 8 more, so the width
    // stands at 16 and the height at 20, both big-endian. A 100 by 50 picture states 20000 bytes.
    if (size < 24) return 0;
    auto word = [data](size_t at) {
        return uint64_t(data[at]) << 24 | uint64_t(data[at + 1]) << 16 | uint64_t(data[at + 2]) << 8 | data[at + 3];
    };
    const uint64_t w = word(16), h = word(20);
    if (w > uint64_t(MAX_SIDE) || h > uint64_t(MAX_SIDE)) return 0;  // the decoder refuses it anyway
    return w * h * sizeof(uint32_t);
}
}  // namespace

size_t BitmapData::decodedBytes() { return liveDecoded; }
size_t BitmapData::refusedPictures() { return refused; }

std::shared_ptr<BitmapData> BitmapData::fromPNG(const uint8_t* data, size_t size) {
    const uint64_t stated = statedBytes(data, size);
    const size_t inUse = liveDecoded;
    // The min keeps the unsigned subtraction from wrapping when more than the limit is in use. A
    // stated size of 0 passes and is left to the decoder.
    if (stated > MAX_DECODED_BYTES - std::min(inUse, MAX_DECODED_BYTES)) {
        ++refused;
        LOG("ERROR - picture refused: ", stated >> 20, " MB more would take the decoded pictures past ",
            MAX_DECODED_BYTES >> 20, " MB (", inUse >> 20, " MB in use)");
        return nullptr;
    }
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    std::string error;
    if (!PNGCodec::decode(data, size, px, w, h, error)) {
        LOG("ERROR - cannot decode PNG: ", error);
        return nullptr;
    }
    const size_t bytes = px.size() * sizeof(uint32_t);
    auto b = std::make_shared<BitmapData>(0, 0, true, 0);
    b->_width = w;
    b->_height = h;
    // Counted while any bitmap still shares these decoded pixels.
    liveDecoded += bytes;
    // The deleter subtracts the same captured amount once the last owner lets go, which makes room
    // for later pictures.
    b->_pixels = std::shared_ptr<std::vector<uint32_t>>(new std::vector<uint32_t>(std::move(px)),
                                                        [bytes](std::vector<uint32_t>* p) {
                                                            liveDecoded -= bytes;
                                                            delete p;
                                                        });
    return b;
}

std::shared_ptr<BitmapData> BitmapData::fromPNGFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        LOG("ERROR - cannot read image file: ", path);
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return fromPNG(bytes);
}

std::shared_ptr<BitmapData> BitmapData::fromSurface(const Surface& s) {
    auto b = std::make_shared<BitmapData>(s.width(), s.height(), true, 0);
    // Surface pixels are premultiplied, so each is converted back.
    if (auto* px = b->mutablePixels())
        for (int i = 0, n = s.width() * s.height(); i < n; ++i) px[i] = unpremultiply(s.pixels()[i]);
    return b;
}

std::vector<uint8_t> BitmapData::encodePNG(const Rectangle& rect, bool) const {
    if (!_pixels) return {};
    Span s = span(rect.intersection(get_rect()));
    if (s.x1 <= s.x0 || s.y1 <= s.y0) return {};
    // Rows of the cut-out lie a full bitmap width apart, hence _width as the last argument; no
    // copy is needed.
    const uint32_t* start = _pixels->data() + size_t(s.y0) * _width + s.x0;
    return PNGCodec::encode(start, s.x1 - s.x0, s.y1 - s.y0, _width);
}

// Must follow every write to the pixels: otherwise surface() would go on returning the old
// picture, and Bitmap::hashContent would not notice the edit.
void BitmapData::changed() {
    ++_version;
    _surface.reset();
}

void BitmapData::pixelsChanged() {
    if (!_transparent && _pixels)
        for (auto& p : *_pixels) p |= 0xFF000000u;
    changed();
}

std::shared_ptr<Surface> BitmapData::surface() const {
    if (!_pixels || _width == 0 || _height == 0) return nullptr;
    // Converted once and kept until changed() or dispose() drops it. Callers share ownership, so a
    // surface in use outlives an edit.
    if (!_surface) {
        auto s = std::make_shared<Surface>(_width, _height);
        const uint32_t* src = _pixels->data();
        uint32_t* dst = s->pixels();
        for (size_t i = 0, n = _pixels->size(); i < n; ++i) dst[i] = premultiply(src[i]);
        _surface = s;
    }
    return _surface;
}

uint32_t BitmapData::getPixel32(int x, int y) const {
    // Outside the bitmap reads as clear; copyPixels relies on this when the alpha bitmap does not
    // cover the copied area.
    if (!_pixels || x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    return (*_pixels)[size_t(y) * _width + x];
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (!_pixels || x < 0 || y < 0 || x >= _width || y >= _height) return;
    (*_pixels)[size_t(y) * _width + x] = fix(argb);
    changed();
}

void BitmapData::setPixel(int x, int y, uint32_t rgb) {
    if (!_pixels || x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint32_t& p = (*_pixels)[size_t(y) * _width + x];
    // Keeps the alpha already there and replaces only the colour.
    p = fix((p & 0xFF000000u) | (rgb & 0xFFFFFF));
    changed();
}

void BitmapData::fillRect(const Rectangle& rect, uint32_t argb) {
    if (!_pixels) return;
    Span s = span(rect);
    s.x0 = std::max(s.x0, 0);
    s.y0 = std::max(s.y0, 0);
    s.x1 = std::min(s.x1, _width);
    s.y1 = std::min(s.y1, _height);
    if (s.x1 <= s.x0 || s.y1 <= s.y0) return;
    uint32_t v = fix(argb);
    for (int y = s.y0; y < s.y1; ++y)
        std::fill(_pixels->begin() + long(y) * _width + s.x0, _pixels->begin() + long(y) * _width + s.x1, v);
    changed();
}

void BitmapData::copyPixels(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint,
                            const BitmapData* alphaBitmap, const Point* alphaPoint, bool mergeAlpha) {
    if (!_pixels || !src._pixels) return;
    // Cutting one side shifts the other equally, so pixels keep their partners: srcRect x -2 and
    // width 10, sent to destination 5, becomes source columns 0 to 7 at destination columns 7 to
    // 14.
    Span s = span(srcRect);
    int dx = edge(destPoint.x), dy = edge(destPoint.y);
    // Clip to the source.
    if (s.x0 < 0) { dx -= s.x0; s.x0 = 0; }
    if (s.y0 < 0) { dy -= s.y0; s.y0 = 0; }
    s.x1 = std::min(s.x1, src._width);
    s.y1 = std::min(s.y1, src._height);
    // Clip to the destination.
    if (dx < 0) { s.x0 -= dx; dx = 0; }
    if (dy < 0) { s.y0 -= dy; dy = 0; }
    // _width - dx is the room left; it goes negative when the destination starts past the edge,
    // and the empty test below catches that.
    s.x1 = std::min(s.x1, s.x0 + (_width - dx));
    s.y1 = std::min(s.y1, s.y0 + (_height - dy));
    if (s.x1 <= s.x0 || s.y1 <= s.y0) return;
    int w = s.x1 - s.x0, h = s.y1 - s.y0;
    // Copy rows through a buffer: source and destination may be the same bitmap.
    std::vector<uint32_t> buf(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        std::copy_n(src._pixels->begin() + long(s.y0 + y) * src._width + s.x0, w, buf.begin() + long(y) * w);
    int ax = alphaPoint ? edge(alphaPoint->x) : 0, ay = alphaPoint ? edge(alphaPoint->y) : 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t p = buf[size_t(y) * w + x];
            if (alphaBitmap) {
                // Scales the source alpha by the other bitmap's: 128 with 128 gives (128 * 128 +
                // 127) / 255 = 64.
                uint32_t m = alphaBitmap->getPixel32(ax + x, ay + y) >> 24;
                uint32_t a = ((p >> 24) * m + 127) / 255;
                p = (p & 0xFFFFFF) | (a << 24);
            }
            uint32_t& d = (*_pixels)[size_t(dy + y) * _width + dx + x];
            d = fix(mergeAlpha ? over(p, d) : p);
        }
    }
    changed();
}

void BitmapData::renderOnto(const ColorTransform* ct, const std::string& blendMode, const Rectangle* clipRect,
                            bool smoothing, const std::function<void(Renderer&)>& paint) {
    Surface target(_width, _height);
    // Needs pixels and a size above zero, since surface() returns null otherwise; both draw()
    // overloads test this first. `before` is kept for the comparison after painting.
    auto before = surface();
    std::copy_n(before->pixels(), size_t(_width) * _height, target.pixels());
    Renderer::Options opt;
    opt.antialias = smoothing;
    opt.smoothing = smoothing;
    if (ct) opt.colorTransform = *ct;
    opt.blendMode = blendMode;
    if (clipRect) opt.clip = *clipRect;
    {
        Renderer r(target, opt);
        paint(r);
    }
    // Only pixels the drawing touched change, so untouched ones keep their exact values.
    const uint32_t* was = before->pixels();
    // Converting back loses detail at low alpha: 0x01FF8000 premultiplies to 0x01010100, which
    // would return as 0x01FFFF00.
    const uint32_t* now = target.pixels();
    bool any = false;
    for (size_t i = 0, n = size_t(_width) * _height; i < n; ++i)
        if (was[i] != now[i]) {
            (*_pixels)[i] = fix(unpremultiply(now[i]));
            any = true;
        }
    if (any) changed();
}

void BitmapData::draw(DisplayObject& source, const Matrix* matrix, const ColorTransform* ct,
                      const std::string& blendMode, const Rectangle* clipRect, bool smoothing) {
    if (!_pixels || _width == 0 || _height == 0) return;
    renderOnto(ct, blendMode, clipRect, smoothing,
               [&](Renderer& r) { r.renderTree(source, matrix ? *matrix : Matrix(), true); });
}

void BitmapData::draw(const BitmapData& source, const Matrix* matrix, const ColorTransform* ct,
                      const std::string& blendMode, const Rectangle* clipRect, bool smoothing) {
    if (!_pixels || !source._pixels || _width == 0 || _height == 0) return;
    renderOnto(ct, blendMode, clipRect, smoothing,
               [&](Renderer& r) { r.drawBitmap(source, source.get_rect(), matrix ? *matrix : Matrix(), smoothing); });
}

void BitmapData::colorTransform(const Rectangle& rect, const ColorTransform& ct) {
    if (!_pixels) return;
    Span s = span(rect.intersection(get_rect()));
    if (s.x1 <= s.x0 || s.y1 <= s.y0) return;
    for (int y = s.y0; y < s.y1; ++y)
        for (int x = s.x0; x < s.x1; ++x) {
            uint32_t& p = (*_pixels)[size_t(y) * _width + x];
            p = fix(ct.apply(p));
        }
    changed();
}

uint32_t BitmapData::threshold(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint,
                               const std::string& op, uint32_t thresholdValue, uint32_t color, uint32_t mask,
                               bool copySource) {
    if (!_pixels || !src._pixels) return 0;
    auto test = [&](uint32_t v) {
        // Both sides are masked, then compared as unsigned numbers. With mask 0xFF000000, "<" and
        // threshold 0x80000000, pixel 0x40FFFFFF compares as 0x40000000 and passes whatever its
        // colour. An unknown op passes nothing.
        uint32_t a = v & mask, t = thresholdValue & mask;
        if (op == "<") return a < t;
        if (op == "<=") return a <= t;
        if (op == ">") return a > t;
        if (op == ">=") return a >= t;
        if (op == "==") return a == t;
        if (op == "!=") return a != t;
        return false;
    };
    Span s = span(srcRect);
    int dx = edge(destPoint.x), dy = edge(destPoint.y);
    // Only source pixels that exist are visited.
    if (s.x0 < 0) { dx -= s.x0; s.x0 = 0; }
    if (s.y0 < 0) { dy -= s.y0; s.y0 = 0; }
    s.x1 = std::min(s.x1, src._width);
    s.y1 = std::min(s.y1, src._height);
    if (s.x1 <= s.x0 || s.y1 <= s.y0) return 0;
    std::vector<uint32_t> srcCopy = *src._pixels;  // src may be this bitmap
    uint32_t count = 0;
    for (int y = s.y0; y < s.y1; ++y)
        for (int x = s.x0; x < s.x1; ++x) {
            long tx = long(dx) + (x - s.x0), ty = long(dy) + (y - s.y0);
            if (tx < 0 || ty < 0 || tx >= _width || ty >= _height) continue;
            uint32_t v = srcCopy[size_t(y) * src._width + x];
            uint32_t& d = (*_pixels)[size_t(ty) * _width + tx];
            if (test(v)) {
                d = fix(color);
                // Pixels merely copied through copySource are not counted, nor are those that fall
                // outside the destination.
                ++count;
            } else if (copySource) {
                d = fix(v);
            }
        }
    changed();
    return count;
}

Rectangle BitmapData::getColorBoundsRect(uint32_t mask, uint32_t color, bool findColor) const {
    if (!_pixels) return {};
    // The box starts inside out, so the first match sets all four sides and r still at -1 means no
    // match. Matches at (2, 3) and (5, 3) give Rectangle(2, 3, 4, 1).
    int l = _width, t = _height, r = -1, b = -1;
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) {
            // Only the pixel is masked, so a `color` with bits outside `mask` equals no pixel.
            bool eq = ((*_pixels)[size_t(y) * _width + x] & mask) == color;
            if (eq == findColor) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
        }
    if (r < 0) return {};
    return Rectangle(l, t, r - l + 1, b - t + 1);
}

void BitmapData::scroll(int dx, int dy) {
    if (!_pixels || (dx == 0 && dy == 0)) return;
    // Shifting in place could read pixels already overwritten. Pixels without a source keep their
    // value: scroll(3, 0) moves column 2 to column 5 and leaves columns 0 to 2 alone.
    std::vector<uint32_t> old = *_pixels;
    for (int y = 0; y < _height; ++y) {
        int sy = y - dy;
        if (sy < 0 || sy >= _height) continue;
        for (int x = 0; x < _width; ++x) {
            int sx = x - dx;
            if (sx < 0 || sx >= _width) continue;
            (*_pixels)[size_t(y) * _width + x] = old[size_t(sy) * _width + sx];
        }
    }
    changed();
}

void BitmapData::floodFill(int x, int y, uint32_t argb) {
    if (!_pixels || x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint32_t target = (*_pixels)[size_t(y) * _width + x];
    uint32_t v = fix(argb);
    // A filled pixel is known by no longer matching target, so filling with the same value would
    // never end.
    if (target == v) return;
    std::vector<std::pair<int, int>> stack{{x, y}};
    while (!stack.empty()) {
        auto [px, py] = stack.back();
        stack.pop_back();
        uint32_t& p = (*_pixels)[size_t(py) * _width + px];
        // Several neighbours can push the same pixel before its turn; later visits find it filled
        // and stop here.
        if (p != target) continue;
        p = v;
        if (px > 0) stack.push_back({px - 1, py});
        if (px + 1 < _width) stack.push_back({px + 1, py});
        if (py > 0) stack.push_back({px, py - 1});
        if (py + 1 < _height) stack.push_back({px, py + 1});
    }
    changed();
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    auto b = std::make_shared<BitmapData>(0, 0, _transparent, 0);
    b->_width = _width;
    b->_height = _height;
    // A deep copy, so edits do not reach the other bitmap. It has no counting deleter and is not
    // part of decodedBytes().
    b->_pixels = _pixels ? std::make_shared<std::vector<uint32_t>>(*_pixels) : nullptr;
    return b;
}

void BitmapData::dispose() {
    // _width and _height keep their values, so the other methods test _pixels to recognise a
    // disposed bitmap.
    _pixels.reset();
    _surface.reset();
    ++_version;
}

}  // namespace display
