#include "display/Font.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "display/Assets.h"
#include "util/Log.h"

namespace display {
namespace {

struct Face {
    std::string name;    // the program's name for it
    std::string family;  // the file's own family; empty until fontconfig has read the file
    int pixelSize = 0;   // > 0: a pixel face, exact at this size
    std::string path;
};

// Registering only records faces: fontconfig's configuration (every system
// configuration file and font cache) is read, and the files added to it, when
// text first needs fonts, so a program whose first frames show no text never pays for it.
struct Registry {
    std::vector<Face> embedded;
    std::set<std::string> files;  // given to fontconfig
    bool started = false;
    bool recorded = false;  // a face recorded since the last start
    PangoFontMap* map = nullptr;
};

Registry& fontRegistry() {
    static Registry r;
    return r;
}

FcChar8* fcString(const std::string& s) { return reinterpret_cast<FcChar8*>(const_cast<char*>(s.c_str())); }

// Reads the file itself (no configuration needed).
std::string familyOf(const std::string& path) {
    int count = 0;
    FcPattern* p = FcFreeTypeQuery(fcString(path), 0, nullptr, &count);
    if (!p) return {};
    FcChar8* family = nullptr;
    std::string out;
    if (FcPatternGetString(p, FC_FAMILY, 0, &family) == FcResultMatch && family)
        out = reinterpret_cast<const char*>(family);
    FcPatternDestroy(p);
    return out;
}

// The family fontconfig read from a file it was given, so the file is opened once.
std::string addedFamily(const std::string& path) {
    FcFontSet* set = FcConfigGetFonts(FcConfigGetCurrent(), FcSetApplication);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file &&
            path == reinterpret_cast<const char*>(file) &&
            FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
            return reinterpret_cast<const char*>(family);
    }
    return familyOf(path);
}

bool addFile(Registry& r, const std::string& path) {
    if (r.files.count(path)) return true;
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), fcString(path))) {
        LOG("ERROR - font file could not be added: ", path);
        return false;
    }
    r.files.insert(path);
    if (r.map) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(r.map));
    return true;
}

// Gives every recorded file to fontconfig and learns the families not known yet.
void start() {
    auto& r = fontRegistry();
    if (r.started && !r.recorded) return;
    r.started = true;
    r.recorded = false;
    for (auto it = r.embedded.begin(); it != r.embedded.end();) {
        bool added = addFile(r, it->path);
        if (it->family.empty() && added) {
            it->family = addedFamily(it->path);
            if (it->family.empty()) LOG("ERROR - not a font file: ", it->path);
        }
        if (!added || it->family.empty()) {
            it = r.embedded.erase(it);
            continue;
        }
        ++it;
    }
}

// A later registration under the same program name replaces the earlier face.
void record(Face face) {
    auto& r = fontRegistry();
    face.pixelSize = std::max(0, face.pixelSize);
    auto same = std::find_if(r.embedded.begin(), r.embedded.end(), [&](const Face& f) { return f.name == face.name; });
    if (same != r.embedded.end()) *same = std::move(face);
    else r.embedded.push_back(std::move(face));
    r.recorded = true;
    if (r.started) start();
}

}  // namespace

PangoFontMap* Font::fontMap() {
    auto& r = fontRegistry();
    start();
    if (!r.map) r.map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    return r.map;
}

bool Font::registerFont(const std::string& path, const std::string& name, int pixelSize) {
    std::string family = familyOf(path);
    if (family.empty()) {
        LOG("ERROR - not a font file: ", path);
        return false;
    }
    record({name.empty() ? family : name, family, pixelSize, path});
    return true;
}

void Font::registerDefaultFonts() {
    struct Default {
        const char* assetId;
        const char* systemFile;
        const char* name;
        int pixelSize;
    } defaults[] = {
        {"assets/D-DIN.otf", "/usr/share/fonts/truetype/opendin/OSP-DIN.ttf", "D-DIN", 0},
        {"assets/D-DIN.ttf", "/usr/share/fonts/truetype/opendin/OSP-DIN.ttf", "D-DIN", 0},
        // The interface's small pixel face: one font pixel per screen pixel at 16 px, 6 pixels a letter.
        {"assets/pf_ronda_seven.ttf", "/usr/share/fonts/truetype/proggy/ProggyTiny.ttf", "PF Ronda Seven", 16},
    };
    // An unreadable folder or a looping link reads as "not there", never as an exception.
    auto exists = [](const std::string& path) {
        std::error_code ec;
        return !path.empty() && std::filesystem::exists(path, ec);
    };
    auto& r = fontRegistry();
    for (const auto& d : defaults) {
        std::string path = Assets::getPath(d.assetId);
        if (!exists(path)) path = d.systemFile;
        if (!exists(path)) continue;
        // Registered again (each caller makes sure of the fonts): the family already read stays.
        std::string family;
        for (const auto& face : r.embedded)
            if (face.path == path) family = face.family;
        record({d.name, family, d.pixelSize, path});
    }
}

bool Font::fontconfigStarted() { return fontRegistry().started; }

std::vector<Font> Font::enumerateFonts(bool enumerateDeviceFonts) {
    start();
    std::vector<Font> out;
    for (const auto& face : fontRegistry().embedded) out.push_back({face.name, "regular", "embedded"});
    if (!enumerateDeviceFonts) return out;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(FcConfigGetCurrent(), pattern, os);
    std::set<std::string> families;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
            families.insert(reinterpret_cast<const char*>(family));
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pattern);
    for (const auto& f : families) out.push_back({f, "regular", "device"});
    return out;
}

std::string Font::resolveFamily(const std::string& name) {
    start();
    for (const auto& face : fontRegistry().embedded)
        if (face.name == name) return face.family;
    return name;
}

double Font::drawnSize(const std::string& name, double size) {
    for (const auto& face : fontRegistry().embedded) {
        if (face.name != name || face.pixelSize <= 0) continue;
        double times = std::max(1.0, std::round(size / face.pixelSize));
        return std::isfinite(times) ? times * face.pixelSize : face.pixelSize;
    }
    return size;
}

void Font::resetForTests() {
    fontRegistry().embedded.clear();
    fontRegistry().started = false;
}

}  // namespace display
