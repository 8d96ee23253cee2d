#pragma once
// Renders the glyphs of a TrueType/OpenType file at one pixel size into a
// white-on-transparent PNG sheet and writes the matching BMFont XML description.

#include <cstdint>
#include <string>

namespace bmfont {

struct Options {
    std::string fontFile;    // .ttf / .otf
    int pixelSize = 32;      // em size in pixels
    std::string face;        // face name written into the description
    std::string pageFile;    // PNG file name written into the description
    uint32_t firstChar = 32;
    uint32_t lastChar = 126;
    bool antialias = true;   // off for pixel fonts: hard glyph edges
    int padding = 2;         // empty pixels around each glyph on the sheet
    // A second face for the characters `fontFile` lacks ("&" in a face without one),
    // drawn with its capitals as tall as the main face's. Empty: such characters are left out.
    std::string fallbackFile;
};

struct Result {
    std::string xml;
    std::string png;  // PNG bytes
    int sheetWidth = 0;
    int sheetHeight = 0;
    int glyphCount = 0;
};

// False with `error` set when the font cannot be read or rendered.
bool generate(const Options& options, Result& out, std::string& error);

}  // namespace bmfont
