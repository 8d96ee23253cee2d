/*
 * Renders a range of characters from a font file into one PNG sheet and an XML description that
 * tells where each glyph lies and how to place it on a line. The generate function opens the main
 * face and an optional fallback with FreeType, renders glyphs into memory, packs them into
 * shelves, paints the sheet with cairo and writes the XML from the same glyph list. Sizes and
 * offsets from both faces are measured against the main face's ascender, so mixed glyphs share a
 * baseline. Failures return false with a message in error.
 */
#include "bmfont/BitmapFontGenerator.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace bmfont {
namespace {

// One rendered character. renderGlyph fills everything but x and y, its place on the sheet, which
// pack sets afterwards.
struct Glyph {
    uint32_t code = 0;
    int width = 0, height = 0;
    // Offsets run from the pen position and the top of the line to the bitmap's corner; xadvance
    // is how far the pen moves on.
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int x = 0, y = 0;
    std::vector<uint8_t> coverage;  // width * height alpha values
};

std::string xmlEscape(const std::string& s) {
    std::string out;
    // Works on one source character at a time, so the ampersands it writes are not escaped again:
    // "a<b" becomes "a&lt;b".
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    // Cairo hands over the PNG in pieces, so this must append. The closure has to be a
    // std::string, as the cast does not check it.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Shelf packing into a sheet `width` wide; returns the height used.
int pack(std::vector<Glyph>& glyphs, int width, int padding) {
    // Starts one padding in from the left and top edges, so border glyphs keep their distance too.
    int x = padding, y = padding, rowHeight = 0;
    for (auto& g : glyphs) {
        // In a sheet 128 wide with padding 1, glyphs 40 wide go to x = 1, 42 and 83; a fourth at
        // 124 would need 124 + 40 + 1 = 165, so it opens a new shelf below the tallest glyph of
        // this one.
        if (x + g.width + padding > width) {
            x = padding;
            y += rowHeight + padding;
            rowHeight = 0;
        }
        // Overwrites any earlier place, which lets the caller pack the same list again at another
        // width.
        g.x = x;
        g.y = y;
        x += g.width + padding;
        rowHeight = std::max(rowHeight, g.height);
    }
    return y + rowHeight + padding;
}

using FacePtr = std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)>;

FacePtr openFace(FT_Library lib, const std::string& file) {
    FT_Face face = nullptr;
    // FreeType returns non-zero on failure. The null face then makes an empty pointer, which
    // callers test and whose deleter is not run.
    if (FT_New_Face(lib, file.c_str(), 0, &face)) face = nullptr;
    return FacePtr(face, &FT_Done_Face);
}

// Height in pixels of the capital "H" at the face's current size; 0 when it has none.
int capHeight(FT_Face face) {
    FT_UInt index = FT_Get_Char_Index(face, 'H');
    if (!index || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT)) return 0;
    // FreeType metrics are in 64ths of a pixel: 1472 >> 6 is 23. The same shift is used for
    // advances and line metrics.
    return static_cast<int>(face->glyph->metrics.height >> 6);
}

// Renders `index` of `face` into a glyph placed on a line whose baseline is `ascender` below the top.
bool renderGlyph(FT_Face face, FT_UInt index, FT_Int32 flags, uint32_t code, int ascender, Glyph& g) {
    if (FT_Load_Glyph(face, index, flags)) return false;
    FT_GlyphSlot slot = face->glyph;
    g.code = code;
    g.width = static_cast<int>(slot->bitmap.width);
    g.height = static_cast<int>(slot->bitmap.rows);
    g.xoffset = slot->bitmap_left;
    // bitmap_top counts upwards from the baseline, while the offset counts down from the line's
    // top: an ascender of 30 and a top of 23 give 7. Glyphs from the fallback are passed the main
    // face's ascender too.
    g.yoffset = ascender - slot->bitmap_top;
    g.xadvance = static_cast<int>(slot->advance.x >> 6);
    // A blank such as the space has an empty bitmap: the loops below do nothing, but its advance
    // is still kept.
    g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
    for (int row = 0; row < g.height; ++row) {
        // Rows lie pitch bytes apart, which may differ from the width because of packing or
        // alignment.
        const unsigned char* src = slot->bitmap.buffer + row * slot->bitmap.pitch;
        for (int col = 0; col < g.width; ++col) {
            // Monochrome bitmaps hold eight pixels a byte, highest bit first: column 10 is byte 1,
            // shifted right by 7 - 2 = 5. Set bits become full coverage, so later steps see one
            // format.
            uint8_t a = slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                            ? ((src[col >> 3] >> (7 - (col & 7))) & 1 ? 255 : 0)
                            : src[col];
            g.coverage[static_cast<size_t>(row * g.width + col)] = a;
        }
    }
    return true;
}

}  // namespace

bool generate(const Options& o, Result& out, std::string& error) {
    if (o.pixelSize <= 0 || o.pixelSize > 512 || o.lastChar < o.firstChar) {
        error = "bad size or character range";
        return false;
    }
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) {
        error = "freetype unavailable";
        return false;
    }
    // Declared before the faces so that it is destroyed after them; closing the library first
    // would free faces that their own guards still release.
    std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libGuard(lib, &FT_Done_FreeType);
    FacePtr faceGuard = openFace(lib, o.fontFile);
    FT_Face face = faceGuard.get();
    if (!face) {
        error = "cannot read font file " + o.fontFile;
        return false;
    }
    // A width of 0 tells FreeType to use the same size as the height.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(o.pixelSize))) {
        error = "font cannot be set to that size";
        return false;
    }
    int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    int lineHeight = static_cast<int>(face->size->metrics.height >> 6);

    FacePtr fallbackGuard(nullptr, &FT_Done_Face);
    if (!o.fallbackFile.empty()) {
        fallbackGuard = openFace(lib, o.fallbackFile);
        if (!fallbackGuard) {
            error = "cannot read font file " + o.fallbackFile;
            return false;
        }
        // Sized so its capitals stand as tall as the main face's.
        int size = o.pixelSize;
        if (FT_Set_Pixel_Sizes(fallbackGuard.get(), 0, static_cast<FT_UInt>(size)) == 0) {
            int mainCap = capHeight(face), ownCap = capHeight(fallbackGuard.get());
            // Scales by the ratio of the capitals, and adding half the divisor rounds to nearest:
            // size 32 with capitals of 23 and 20 gives (736 + 10) / 20 = 37. When either face has
            // no "H" the requested size is kept.
            if (mainCap > 0 && ownCap > 0) size = std::max(1, (o.pixelSize * mainCap + ownCap / 2) / ownCap);
        }
        // Needed even after the call above, which set a trial size for measuring only.
        if (FT_Set_Pixel_Sizes(fallbackGuard.get(), 0, static_cast<FT_UInt>(size))) {
            error = "fallback font cannot be set to that size";
            return false;
        }
    }

    std::vector<Glyph> glyphs;
    FT_Int32 flags = FT_LOAD_RENDER | (o.antialias ? FT_LOAD_TARGET_NORMAL : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME));
    for (uint32_t c = o.firstChar; c <= o.lastChar; ++c) {
        FT_Face from = face;
        FT_UInt index = FT_Get_Char_Index(face, c);
        // Index 0 means that the face lacks the character. The space is exempt, so it always comes
        // from the main face.
        if (index == 0 && c != ' ' && fallbackGuard) {
            from = fallbackGuard.get();
            index = FT_Get_Char_Index(from, c);
        }
        if (index == 0 && c != ' ') continue;  // neither face has such a glyph
        Glyph g;
        // A glyph that fails to render is left out instead of ending the run; the count written
        // later covers only those kept.
        if (renderGlyph(from, index, flags, c, ascender, g)) glyphs.push_back(std::move(g));
    }
    if (glyphs.empty()) {
        error = "no glyph in the requested range";
        return false;
    }

    int width = 128;
    int height = pack(glyphs, width, o.padding);
    // Doubles the width until the sheet is no taller than wide, or 4096 is reached: 128 by 300 is
    // tried again at 256. The height is whatever the shelves used, not a power of two.
    while (height > width && width < 4096) {
        width *= 2;
        height = pack(glyphs, width, o.padding);
    }

    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo requires a flush before its pixels are touched directly, and mark_dirty afterwards so
    // that it sees the new ones.
    cairo_surface_flush(sheet);
    unsigned char* data = cairo_image_surface_get_data(sheet);
    int stride = cairo_image_surface_get_stride(sheet);
    std::memset(data, 0, static_cast<size_t>(stride) * static_cast<size_t>(height));
    for (const auto& g : glyphs) {
        for (int row = 0; row < g.height; ++row) {
            // The stride is in bytes, so rows are stepped before the cast; g.x is added after it
            // and counts whole pixels.
            auto* dst = reinterpret_cast<uint32_t*>(data + (g.y + row) * stride) + g.x;
            for (int col = 0; col < g.width; ++col) {
                uint32_t a = g.coverage[static_cast<size_t>(row * g.width + col)];
                // ARGB32 stores colour already multiplied by alpha, so white at coverage 0x80 is
                // 0x80808080. Without that, soft edges would come out wrong in the PNG.
                dst[col] = (a << 24) | (a << 16) | (a << 8) | a;  // premultiplied white
            }
        }
    }
    cairo_surface_mark_dirty(sheet);
    // The callback appends, so leftovers from an earlier use of the result must go first.
    out.png.clear();
    cairo_status_t st = cairo_surface_write_to_png_stream(sheet, &appendPng, &out.png);
    // Released before the status is looked at, so that the failing path frees it as well.
    cairo_surface_destroy(sheet);
    if (st != CAIRO_STATUS_SUCCESS) {
        error = "cannot encode the glyph sheet";
        return false;
    }

    std::string x = "<?xml version=\"1.0\"?>\n<font>\n";
    x += "  <info face=\"" + xmlEscape(o.face) + "\" size=\"" + std::to_string(o.pixelSize) +
         "\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"" +
         (o.antialias ? "1" : "0") + "\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"" + std::to_string(o.padding) + "," +
         std::to_string(o.padding) + "\"/>\n";
    // The base is the same ascender that yoffset was taken from, so both must change together or
    // text would shift vertically.
    x += "  <common lineHeight=\"" + std::to_string(lineHeight) + "\" base=\"" + std::to_string(ascender) +
         "\" scaleW=\"" + std::to_string(width) + "\" scaleH=\"" + std::to_string(height) +
         "\" pages=\"1\" packed=\"0\"/>\n";
    x += "  <pages>\n    <page id=\"0\" file=\"" + xmlEscape(o.pageFile) + "\"/>\n  </pages>\n";
    x += "  <chars count=\"" + std::to_string(glyphs.size()) + "\">\n";
    // Uses the places from the last pack call, the same ones the sheet was painted with.
    for (const auto& g : glyphs) {
        x += "    <char id=\"" + std::to_string(g.code) + "\" x=\"" + std::to_string(g.x) + "\" y=\"" +
             std::to_string(g.y) + "\" width=\"" + std::to_string(g.width) + "\" height=\"" +
             std::to_string(g.height) + "\" xoffset=\"" + std::to_string(g.xoffset) + "\" yoffset=\"" +
             std::to_string(g.yoffset) + "\" xadvance=\"" + std::to_string(g.xadvance) +
             "\" page=\"0\" chnl=\"15\"/>\n";
    }
    x += "  </chars>\n</font>\n";
    // The XML and the sizes are stored only after the PNG has been encoded, so a failed run does
    // not change them.
    out.xml = std::move(x);
    out.sheetWidth = width;
    out.sheetHeight = height;
    out.glyphCount = static_cast<int>(glyphs.size());
    return true;
}

}  // namespace bmfont
