/*
 * Turns a scale mode into display text and a start-up name into a mode. The two vocabularies
 * differ, so "ExpandView" is not read back; that mode is "expand".
 */
#include "appstate/ScaleMode.h"

std::string_view scaleModeName(ScaleMode mode) {
    switch (mode) {
        case ScaleMode::None_: return "None";
        case ScaleMode::Zoom: return "Zoom";
        case ScaleMode::Letterbox: return "Letterbox";
        case ScaleMode::Stretch: return "Stretch";
        case ScaleMode::ExpandView: return "ExpandView";
    }
    // Reached only by a number cast to the enum that matches none of its values.
    return "None";
}

std::string scaleModeText(ScaleMode mode) { return "ScaleMode." + std::string(scaleModeName(mode)); }

// The match is exact and case-sensitive.
std::optional<ScaleMode> scaleModeFromName(std::string_view name) {
    if (name == "none") return ScaleMode::None_;
    if (name == "zoom") return ScaleMode::Zoom;
    if (name == "letterbox") return ScaleMode::Letterbox;
    if (name == "stretch") return ScaleMode::Stretch;
    if (name == "expand") return ScaleMode::ExpandView;
    return std::nullopt;
}
