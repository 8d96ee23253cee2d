// Bitmap font descriptions come from the asset server: any bytes must parse to a
// font or an error, never crash or hang; a font built from them must lay out,
// draw and tile text without reading outside its glyph sheet.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "display/BitmapData.h"
#include "display/BitmapFont.h"
#include "display/BitmapFontData.h"
#include "display/BitmapTextField.h"
#include "display/Tilemap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto parsed = display::BitmapFontData::parse(text, error);
    if (!parsed) return 0;
    for (const auto& [code, g] : parsed->glyphs) (void)(g.x + g.width);

    // A font on a small sheet: every rectangle must be clipped to it.
    display::BitmapFont::resetRegistry();
    auto sheet = std::make_shared<display::BitmapData>(32, 16, true, 0xFFFFFFFF);
    auto font = display::BitmapFont::create(sheet, text, error);
    if (!font) return 0;
    std::string sample = "Ag 0!\nxy z";
    display::BitmapData target(64, 32, true, 0);
    display::BitmapFont::DrawOptions options;
    options.size = 0.5;
    options.maxWidth = 20;
    options.border = display::BitmapFont::Border::Outline;
    options.borderSize = 2;
    font->draw(target, sample, 1, 1, options);
    auto map = std::make_shared<display::Tilemap>(64, 32, font->tileset());
    auto field = display::BitmapTextField::create(font, sample, map);
    field->set_borderStyle(display::BitmapFont::Border::Shadow);
    field->set_size(1.5);
    field->dispose();
    display::BitmapFont::resetRegistry();
    return 0;
}
