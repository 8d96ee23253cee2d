// Bitmap font descriptions come from the asset server: any bytes must parse to a
// font or an error, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "display/BitmapFontData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto font = display::BitmapFontData::parse(text, error);
    if (font) {
        for (const auto& [code, g] : font->glyphs) (void)(g.x + g.width);
    }
    return 0;
}
