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
    std::string family;  // the file's own family
    int pixelSize = 0;   // > 0: a pixel face, exact at this size
};

struct Registry {
    std::vector<Face> embedded;
    std::set<std::string> files;
    PangoFontMap* map = nullptr;
};

Registry& registry() {
    static Registry r;
    return r;
}

std::string familyOf(const std::string& path) {
    int count = 0;
    FcPattern* p = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
    if (!p) return {};
    FcChar8* family = nullptr;
    std::string out;
    if (FcPatternGetString(p, FC_FAMILY, 0, &family) == FcResultMatch && family)
        out = reinterpret_cast<const char*>(family);
    FcPatternDestroy(p);
    return out;
}

}  // namespace

PangoFontMap* Font::fontMap() {
    auto& r = registry();
    if (!r.map) r.map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    return r.map;
}

bool Font::registerFont(const std::string& path, const std::string& name, int pixelSize) {
    auto& r = registry();
    std::string family = familyOf(path);
    if (family.empty()) {
        LOG("ERROR - not a font file: ", path);
        return false;
    }
    if (!r.files.count(path)) {
        if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str()))) {
            LOG("ERROR - font file could not be added: ", path);
            return false;
        }
        r.files.insert(path);
        if (r.map) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(r.map));
    }
    pixelSize = std::max(0, pixelSize);
    std::string programName = name.empty() ? family : name;
    for (auto& face : r.embedded) {
        if (face.name == programName) {
            face.family = family;
            face.pixelSize = pixelSize;
            return true;
        }
    }
    r.embedded.push_back({programName, family, pixelSize});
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
    for (const auto& d : defaults) {
        std::string path = Assets::getPath(d.assetId);
        if (!exists(path)) path = d.systemFile;
        if (exists(path)) registerFont(path, d.name, d.pixelSize);
    }
}

std::vector<Font> Font::enumerateFonts(bool enumerateDeviceFonts) {
    std::vector<Font> out;
    for (const auto& face : registry().embedded) out.push_back({face.name, "regular", "embedded"});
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
    for (const auto& face : registry().embedded)
        if (face.name == name) return face.family;
    return name;
}

double Font::drawnSize(const std::string& name, double size) {
    for (const auto& face : registry().embedded) {
        if (face.name != name || face.pixelSize <= 0) continue;
        double times = std::max(1.0, std::round(size / face.pixelSize));
        return std::isfinite(times) ? times * face.pixelSize : face.pixelSize;
    }
    return size;
}

void Font::resetForTests() { registry().embedded.clear(); }

}  // namespace display
