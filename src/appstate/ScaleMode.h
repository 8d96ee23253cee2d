#pragma once
// How the world's designed view is fitted to the stage.

#include <optional>
#include <string>
#include <string_view>

// X11 defines a macro named None, so the first value carries a trailing underscore.
enum class ScaleMode { None_ = 0, Zoom = 1, Letterbox = 2, Stretch = 3, ExpandView = 4 };

// "ScaleMode." followed by the value's name ("ScaleMode.Letterbox").
std::string scaleModeText(ScaleMode mode);

// The value's bare name ("None", "Zoom", ...).
std::string_view scaleModeName(ScaleMode mode);

// The names used by start parameters and the build constant: "none", "zoom",
// "letterbox", "stretch", "expand". Anything else is nullopt.
std::optional<ScaleMode> scaleModeFromName(std::string_view name);
