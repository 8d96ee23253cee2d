#pragma once
// The interface caption font ("din_ui") made at run time from the Debian face
// the package's own copy is made from, at the package's 28 pixels, so widget
// tests and benchmarks never load a font.

#include <cstdint>
#include <memory>
#include <string>

#include "bmfont/BitmapFontGenerator.h"
#include "display/BitmapData.h"
#include "display/BitmapFont.h"

namespace testsupport {

// The font already made in this process, or a new one; null with `error` set
// when the face cannot be rendered.
inline std::shared_ptr<display::BitmapFont> captionFont(std::string& error) {
    if (auto font = display::BitmapFont::find("din_ui")) return font;
    bmfont::Options o;
    o.fontFile = "/usr/share/fonts/truetype/opendin/OSP-DIN.ttf";
    o.pixelSize = 28;
    o.face = "din_ui";
    o.pageFile = "din_ui.png";
    bmfont::Result r;
    if (!bmfont::generate(o, r, error)) return nullptr;
    auto sheet = display::BitmapData::fromPNG(reinterpret_cast<const uint8_t*>(r.png.data()), r.png.size());
    if (!sheet) {
        error = "the generated glyph sheet is not a readable PNG";
        return nullptr;
    }
    return display::BitmapFont::create(sheet, r.xml, error);
}

}  // namespace testsupport
