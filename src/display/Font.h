#pragma once
// Fonts for text fields. Font files shipped with the program are registered
// under the family name the program uses for them ("D-DIN", "PF Ronda Seven");
// text asks for that name and gets the file's real family. Any other name goes
// to fontconfig, which falls back to DejaVu Sans when it has no such family.
//
// A pixel face is registered with the size its outlines fill whole pixels at:
// text in it is laid out at a whole multiple of that size (requested sizes
// round to the nearest multiple, at least one), so at whole scales its glyphs
// land on whole pixels with no antialiasing grey and its advances stay whole;
// at fractional scales antialiasing keeps the strokes from breaking.

#include <string>
#include <vector>

typedef struct _PangoFontMap PangoFontMap;

namespace display {

class Font {
public:
    std::string fontName;
    std::string fontStyle = "regular";
    std::string fontType;  // "embedded" or "device"

    // Registers a font file under `name` (its own family name when empty);
    // false (logged) when the file is not a font. Returns the same for a repeat.
    // `pixelSize` > 0 makes it a pixel face whose outlines fill whole pixels at that size.
    static bool registerFont(const std::string& path, const std::string& name = "", int pixelSize = 0);
    // The program's own fonts ("D-DIN", "PF Ronda Seven") from the packaged
    // files when they exist, else from the system's copies of the same faces.
    // Only records them: the files are read when text first needs fonts.
    static void registerDefaultFonts();
    // True once text asked for fonts (fontconfig set up, registered files added).
    static bool fontconfigStarted();
    // Embedded fonts only, or every font the system knows as well (embedded first).
    static std::vector<Font> enumerateFonts(bool enumerateDeviceFonts = false);
    // The family to ask fontconfig for: a registered name maps to its file's family.
    static std::string resolveFamily(const std::string& name);
    // The size text asking for `name` at `size` is drawn at: `size` itself,
    // or for a pixel face the nearest whole multiple of its pixel size.
    static double drawnSize(const std::string& name, double size);

    // The shared Pango font map that sees registered fonts.
    static PangoFontMap* fontMap();
    // Forgets registrations made for tests (files stay known to fontconfig)
    // and waits again for the first use.
    static void resetForTests();
};

}  // namespace display
