/*
 * Keeps one constant table that pairs each name with a function building its effect; listing and
 * creation both walk it, so an entry added there shows up in both.
 */
#include "shaders/EffectTable.h"

#include "shaders/Blur.h"
#include "shaders/Calibration.h"
#include "shaders/DotScreen.h"
#include "shaders/FilmShader.h"
#include "shaders/Glitch.h"
#include "shaders/GrayScale.h"
#include "shaders/Hexagonate.h"
#include "shaders/Hq2x.h"
#include "shaders/HueShift.h"
#include "shaders/Invert.h"
#include "shaders/Pixelated.h"
#include "shaders/Scanline.h"
#include "shaders/Shockwave.h"
#include "shaders/Threshold.h"
#include "shaders/Wavy.h"

namespace shaders {

namespace {
struct Entry {
    std::string_view name;
    std::shared_ptr<Shader> (*make)();
};

// Returns the base pointer so that every instantiation has the one function type Entry stores; T
// must be constructible without arguments.
template <typename T>
std::shared_ptr<Shader> make() {
    return std::make_shared<T>();
}

// The order here is the order names() gives. Names must stay unique, as create() takes the first
// match.
constexpr Entry kEntries[] = {
    {"retro tv", make<Scanline>},     {"glitch", make<Glitch>},   {"dot screen", make<DotScreen>},
    {"blur", make<Blur>},             {"shockwave", make<Shockwave>}, {"wavy", make<Wavy>},
    {"film", make<FilmShader>},       {"hexagon", make<Hexagonate>},  {"grayscale", make<GrayScale>},
    {"pixelize", make<Pixelated>},    {"invert", make<Invert>},   {"color shift", make<HueShift>},
    {"threshold", make<Threshold>},   {"hq2x", make<Hq2x>},       {"calibration", make<Calibration>},
};
}  // namespace

const std::vector<std::string_view>& EffectTable::names() {
    // Built once, on the first call; the views point at string literals, so they stay valid.
    static const std::vector<std::string_view> list = [] {
        std::vector<std::string_view> v;
        for (const Entry& e : kEntries) v.push_back(e.name);
        return v;
    }();
    return list;
}

std::shared_ptr<Shader> EffectTable::create(std::string_view name) {
    // The match is exact, case included: "Blur" finds nothing.
    for (const Entry& e : kEntries)
        if (e.name == name) return e.make();
    return nullptr;
}

}  // namespace shaders
