/*
 * Names the blend modes as string constants, so code that sets or compares a blendMode shares one
 * spelling. They are plain C strings: compare them through std::string, since == between two
 * pointers compares addresses, not text.
 */
#pragma once
// Blend mode names (a display object's or tile's `blendMode`).

namespace display::BlendMode {
constexpr const char* ADD = "add";
constexpr const char* ALPHA = "alpha";
constexpr const char* DARKEN = "darken";
constexpr const char* DIFFERENCE = "difference";
constexpr const char* ERASE = "erase";
constexpr const char* HARDLIGHT = "hardlight";
constexpr const char* INVERT = "invert";
constexpr const char* LAYER = "layer";
constexpr const char* LIGHTEN = "lighten";
constexpr const char* MULTIPLY = "multiply";
constexpr const char* NORMAL = "normal";
constexpr const char* OVERLAY = "overlay";
constexpr const char* SCREEN = "screen";
constexpr const char* SHADER = "shader";
constexpr const char* SUBTRACT = "subtract";
}  // namespace display::BlendMode
