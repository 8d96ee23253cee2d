/*
 * Builds fonts from a description and a glyph sheet, lays text out into positioned glyphs, and
 * paints those glyphs into a bitmap on the CPU. create() parses, clips and registers a font under
 * its face name in one process-wide map that has no lock. layout() works from the metrics alone
 * and touches no pixels. draw() runs layout(), stamps one tinted copy of the whole text at each
 * place borderOffsets() gives, then stamps the text itself on top.
 */
#include "display/BitmapFont.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "display/BitmapData.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"
#include "util/Codec.h"

namespace display {
namespace {

std::map<std::string, std::shared_ptr<BitmapFont>>& bitmapFonts() {
    static std::map<std::string, std::shared_ptr<BitmapFont>> fonts;
    return fonts;
}

// Rounds halves upward, also below zero: -1.5 becomes -1, where std::round would give -2.
double nearest(double v) { return std::floor(v + 0.5); }

// Source-over of an unpremultiplied ARGB colour onto an unpremultiplied pixel,
// in integers (this runs for every glyph pixel of every border copy).
uint32_t glyphOver(uint32_t dst, uint32_t src) {
    // Both weights stay scaled by 255 until the final division, so rounding happens once per
    // channel. White at alpha 128 over opaque black: dw = 255 * 127 = 32385, oa255 = 32640 + 32385
    // = 65025, each channel comes to 128 and the alpha to 255. The largest sum is near 255 *
    // 65025, which fits 32 bits, and oa255 cannot be 0 because sa is at least 1 here.
    uint32_t sa = src >> 24;
    if (sa == 0) return dst;
    uint32_t da = dst >> 24;
    if (sa == 255 || da == 0) return src;
    uint32_t dw = da * (255 - sa);         // destination weight, scaled by 255
    uint32_t oa255 = sa * 255 + dw;        // output alpha, scaled by 255
    auto ch = [&](int shift) {
        uint32_t sc = (src >> shift) & 0xFF, dc = (dst >> shift) & 0xFF;
        return (sc * sa * 255 + dc * dw + oa255 / 2) / oa255;
    };
    uint32_t oa = (oa255 + 127) / 255;
    return (oa << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

}  // namespace

std::shared_ptr<BitmapFont> BitmapFont::create(const std::shared_ptr<BitmapData>& sheet, const std::string& xml,
                                               std::string& error) {
    // The face name is known only after parsing, so an invalid description fails even when its
    // face is already registered.
    auto parsed = BitmapFontData::parse(xml, error);
    if (!parsed) return nullptr;
    auto& fonts = bitmapFonts();
    auto it = fonts.find(parsed->face);
    if (it != fonts.end()) return it->second;
    auto font = std::make_shared<BitmapFont>();
    font->_data = std::move(*parsed);
    font->_sheet = sheet;
    font->_tileset = std::make_shared<Tileset>(sheet);
    int sw = sheet ? sheet->get_width() : 0, sh = sheet ? sheet->get_height() : 0;
    for (auto& [code, g] : font->_data.glyphs) {
        // Clip to the sheet: a rectangle reaching outside it would read memory the sheet does not own.
        int x0 = std::clamp(g.x, 0, sw), y0 = std::clamp(g.y, 0, sh);
        // Both edges are clamped and the size is taken from their difference: x = -3 with width 10
        // becomes x = 0, width 7. The sums cannot overflow, as parse() limits each value to
        // MAX_EXTENT. Without a sheet sw and sh are 0, so every rectangle ends up empty.
        int x1 = std::clamp(g.x + g.width, 0, sw), y1 = std::clamp(g.y + g.height, 0, sh);
        g.x = x0;
        g.y = y0;
        g.width = std::max(0, x1 - x0);
        g.height = std::max(0, y1 - y0);
        // A glyph with no area gets no tile, but it stays in the map so that its xadvance still
        // moves the text on.
        g.tile = g.width > 0 && g.height > 0 ? font->_tileset->addRect(Rectangle(x0, y0, g.width, g.height)) : -1;
    }
    fonts[font->_data.face] = font;
    return font;
}

std::shared_ptr<BitmapFont> BitmapFont::find(const std::string& face) {
    auto it = bitmapFonts().find(face);
    return it == bitmapFonts().end() ? nullptr : it->second;
}

// Fonts still held through a shared_ptr elsewhere live on; they can just no longer be found by
// face.
void BitmapFont::resetRegistry() { bitmapFonts().clear(); }

std::shared_ptr<Tilemap> BitmapFont::tilemap(int width, int height) {
    // Only the first call's size counts; later calls get the same map whatever they pass.
    if (!_tilemap) _tilemap = std::make_shared<Tilemap>(std::max(0, width), std::max(0, height), _tileset, true);
    return _tilemap;
}

BitmapFont::Layout BitmapFont::layout(const std::string& text, double size, double maxWidth) const {
    Layout out;
    // One separator serves the whole text. When a '\r' is present, a '\n' stays in its paragraph
    // as an ordinary code point and takes no room unless the font has a glyph for it.
    char sep = text.find('\r') != std::string::npos ? '\r' : '\n';
    std::vector<std::string> paragraphs;
    size_t start = 0;
    // The piece after the last separator is kept even when empty, so empty text gives one line and
    // text ending in a separator gives a last blank one.
    while (true) {
        size_t p = text.find(sep, start);
        paragraphs.push_back(text.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    // A code point the font lacks advances by 0, so it vanishes without leaving a gap.
    auto advance = [&](uint32_t cp) {
        if (cp == ' ') return _data.spaceWidth * size;
        const BitmapGlyph* g = _data.glyph(cp);
        return g ? g->xadvance * size : 0.0;
    };
    auto widthOf = [&](const std::vector<uint32_t>& cps) {
        double w = 0;
        for (uint32_t c : cps) w += advance(c);
        return w;
    };
    // Break paragraphs into lines of code points.
    std::vector<std::vector<uint32_t>> lines;
    for (const auto& para : paragraphs) {
        auto cps = util::utf8CodePoints(para);
        if (maxWidth <= 0) {
            lines.push_back(cps);
            continue;
        }
        std::vector<uint32_t> line;
        size_t i = 0;
        // Greedy wrapping by measuring the whole candidate line. With every advance 10 and
        // maxWidth 50, "ab cd ef" grows to "ab cd" (exactly 50, still fits), then "ab cd ef"
        // measures 80, so "ef" starts the next line.
        while (i < cps.size()) {
            // The next word with the spaces before it.
            size_t j = i;
            while (j < cps.size() && cps[j] == ' ') ++j;
            while (j < cps.size() && cps[j] != ' ') ++j;
            std::vector<uint32_t> piece(cps.begin() + static_cast<long>(i), cps.begin() + static_cast<long>(j));
            std::vector<uint32_t> candidate = line;
            candidate.insert(candidate.end(), piece.begin(), piece.end());
            // The check for an empty line lets an overlong word in as it is, instead of pushing an
            // empty line before it.
            if (!line.empty() && widthOf(candidate) > maxWidth) {
                lines.push_back(line);
                // The word starts the next line without its leading spaces.
                size_t k = 0;
                while (k < piece.size() && piece[k] == ' ') ++k;
                line.assign(piece.begin() + static_cast<long>(k), piece.end());
            } else {
                line = std::move(candidate);
            }
            i = j;
        }
        // Also pushes the empty line of an empty paragraph, so blank lines keep their height.
        lines.push_back(line);
    }
    double lineHeight = _data.lineHeight * size;
    // Shifts the line right to make room for glyphs with negative offsets. With minXOffset -3 and
    // size 1.5 this is trunc(4.5) = 4, so such a glyph placed first sits at -0.5.
    double startX = std::trunc(std::abs(_data.minXOffset) * size);
    for (size_t li = 0; li < lines.size(); ++li) {
        double x = startX;
        double y = static_cast<double>(li) * lineHeight;
        for (uint32_t cp : lines[li]) {
            const BitmapGlyph* g = _data.glyph(cp);
            // The stored pointer refers into this font's glyph map, so a Layout must not outlive
            // the font.
            if (g && cp != ' ') out.glyphs.push_back({g, x + g->xoffset * size, y + g->yoffset * size});
            x += advance(cp);
        }
        // The width is the pen position after the last advance, including startX and trailing
        // spaces, not the edge of the last visible pixel.
        out.width = std::max(out.width, x);
        ++out.lineCount;
    }
    out.height = static_cast<double>(lines.size()) * lineHeight;
    return out;
}

std::vector<std::pair<int, int>> BitmapFont::borderOffsets(const DrawOptions& o) {
    std::vector<std::pair<int, int>> out;
    if (o.border == Border::Outline) {
        // Concentric rings of eight copies, d pixels apart. Size 4 with quality 0.5 gives n = 2
        // and d = 2, hence rings at 2 and 4 and 16 copies. Quality 0 still gives one ring, at the
        // full size.
        int n = std::max(1, static_cast<int>(o.borderSize * o.borderQuality));
        int d = static_cast<int>(o.borderSize / n);
        for (int ring = 1; ring <= n; ++ring) {
            int r = ring * d;
            for (auto [dx, dy] : {std::pair{-r, 0}, {r, 0}, {0, -r}, {0, r}, {-r, -r}, {r, -r}, {-r, r}, {r, r}})
                out.emplace_back(dx, dy);
        }
    } else if (o.border == Border::Shadow) {
        // A grid of steps from the text towards the shadow offset; the counts use absolute values
        // while dx and dy carry the sign. Offset (3, -2) at quality 1 gives 3 by 2 steps of (1,
        // -1), six copies ending at (3, -2). A zero offset counts as one step of 0, so the other
        // axis still gets its copies.
        int nx = std::max(1, static_cast<int>(nearest(std::abs(o.shadowOffsetX) * o.borderQuality)));
        int ny = std::max(1, static_cast<int>(nearest(std::abs(o.shadowOffsetY) * o.borderQuality)));
        int dx = static_cast<int>(nearest(o.shadowOffsetX / nx));
        int dy = static_cast<int>(nearest(o.shadowOffsetY / ny));
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i) out.emplace_back(i * dx, j * dy);
    }
    return out;
}

BitmapFont::Layout BitmapFont::draw(BitmapData& target, const std::string& text, double x, double y,
                                    const DrawOptions& o) const {
    Layout lay = layout(text, o.size, o.maxWidth);
    // The layout is returned even when nothing can be painted. Writing the test as !(size > 0)
    // also catches NaN.
    if (!_sheet || _sheet->isDisposed() || target.isDisposed() || !(o.size > 0)) return lay;
    const uint32_t* src = _sheet->pixels();
    uint32_t* dst = target.mutablePixels();
    int sw = _sheet->get_width(), sh = _sheet->get_height();
    int tw = target.get_width(), th = target.get_height();

    auto stamp = [&](double ox, double oy, bool tint, uint32_t color) {
        for (const auto& p : lay.glyphs) {
            const BitmapGlyph& g = *p.glyph;
            // floor instead of a plain cast, so that -0.5 goes to -1 and positions left of or
            // above the target round the same way as the others.
            int x0 = static_cast<int>(std::floor(x + p.x + ox));
            int y0 = static_cast<int>(std::floor(y + p.y + oy));
            int w = static_cast<int>(std::ceil(g.width * o.size));
            int h = static_cast<int>(std::ceil(g.height * o.size));
            for (int row = 0; row < h; ++row) {
                int ty = y0 + row;
                if (ty < 0 || ty >= th) continue;
                // Nearest-neighbour scaling: each target pixel looks up its source pixel. Width 3
                // at size 1.5 covers ceil(4.5) = 5 columns reading source columns 0, 0, 1, 2, 2.
                // The min keeps the last one inside the glyph, away from its neighbour on the
                // sheet.
                int sy = g.y + std::min(g.height - 1, static_cast<int>(row / o.size));
                if (sy < 0 || sy >= sh) continue;
                for (int col = 0; col < w; ++col) {
                    int tx = x0 + col;
                    if (tx < 0 || tx >= tw) continue;
                    int sx = g.x + std::min(g.width - 1, static_cast<int>(col / o.size));
                    if (sx < 0 || sx >= sw) continue;
                    uint32_t s = src[static_cast<size_t>(sy) * static_cast<size_t>(sw) + static_cast<size_t>(sx)];
                    if (tint) {
                        // The tint replaces the colour but multiplies the alphas, so soft glyph
                        // edges stay soft: 128 with a tint alpha of 128 gives 64.
                        uint32_t a = ((s >> 24) * (color >> 24) + 127) / 255;
                        s = (a << 24) | (color & 0xFFFFFF);
                    }
                    size_t di = static_cast<size_t>(ty) * static_cast<size_t>(tw) + static_cast<size_t>(tx);
                    dst[di] = glyphOver(dst[di], s);
                }
            }
        }
    };
    // The border colour's own alpha is overridden with 0xFF; only the glyph's alpha shapes the
    // border.
    for (auto [dx, dy] : borderOffsets(o)) stamp(dx, dy, true, o.borderColor | 0xFF000000u);
    stamp(0, 0, o.useTextColor, o.color);
    // The stamps write straight into the pixel store, so the target must be told once they are all
    // done.
    target.pixelsChanged();
    return lay;
}

}  // namespace display
