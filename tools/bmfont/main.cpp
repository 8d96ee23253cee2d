// pebble-bmfont FONT.ttf SIZE NAME OUTDIR [--mono] [--last N]
// Writes OUTDIR/NAME.xml and OUTDIR/NAME.png: a bitmap font of the printable
// ASCII range (or up to code N) at SIZE pixels.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bmfont/BitmapFontGenerator.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s FONT.ttf SIZE NAME OUTDIR [--mono] [--last N]\n", argv[0]);
        return 2;
    }
    bmfont::Options o;
    o.fontFile = argv[1];
    o.pixelSize = std::atoi(argv[2]);
    o.face = argv[3];
    o.pageFile = std::string(argv[3]) + ".png";
    std::filesystem::path dir = argv[4];
    for (int i = 5; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--mono") o.antialias = false;
        else if (a == "--last" && i + 1 < argc) o.lastChar = static_cast<uint32_t>(std::atoi(argv[++i]));
    }
    bmfont::Result r;
    std::string error;
    if (!bmfont::generate(o, r, error)) {
        std::fprintf(stderr, "pebble-bmfont: %s\n", error.c_str());
        return 1;
    }
    std::filesystem::create_directories(dir);
    std::ofstream(dir / (o.face + ".xml"), std::ios::binary) << r.xml;
    std::ofstream(dir / (o.face + ".png"), std::ios::binary) << r.png;
    std::printf("%s: %d glyphs on a %dx%d sheet\n", o.face.c_str(), r.glyphCount, r.sheetWidth, r.sheetHeight);
    return 0;
}
