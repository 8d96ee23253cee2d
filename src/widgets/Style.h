#pragma once
// The look of the whole interface, in statics: colours (0xRRGGBB), sizes, font
// settings, seven shared nine-slice skins and the background tile. Widgets read
// them when they build or draw; nothing is told when they change, so a theme
// change shows at each widget's next build or draw.
//
// setStyle(name) writes one theme's values over the current ones. Themes
// accumulate: a theme leaves the statics it does not list as they are. The
// themes "vantrel", "nord-dark", "dracula" and "nord-light" also build new
// skins; skins in use are never repainted. A skinned widget must not be built
// before the first of those (the application controller sets "nord-dark" when
// it is constructed).
//
//   widgets::Style::setStyle("nord-dark");
//   auto panel = widgets::Panel::create(parent);   // medSlices in 0x434C5E

#include <cstdint>
#include <memory>
#include <string>

namespace display {
class BitmapData;
}

namespace widgets {

class NineSlice;

class Style {
public:
    // --- written by themes (start values) ---
    static inline int32_t TEXT_BACKGROUND = 0xFFFFFF;
    static inline int32_t BACKGROUND = 0xCCCCCC;
    static inline int32_t BUTTON_BACKGROUND = 0xCCCCCC;
    static inline int32_t BUTTON_FOREGROUND = 0xABB4C8;
    static inline int32_t KNOB_EDGE = 0xCCCCCC;
    static inline int32_t BUTTON_FACE = 0xFFFFFF;
    static inline int32_t RADIO_BUTTON_FACE = 0xFFFFFF;
    static inline int32_t BUTTON_DOWN = 0xEEEEEE;
    static inline int32_t INPUT_TEXT = 0x333333;
    static inline int32_t LABEL_TEXT = 0x666666;
    static inline int32_t TEXT_HIGHLIGHT = 0x666666;
    static inline int32_t PANEL = 0xF3F3F3;
    static inline int32_t PROGRESS_BAR = 0xFFFFFF;
    static inline int32_t LIST_DEFAULT = 0xFFFFFF;
    static inline int32_t LIST_ALTERNATE = 0xF3F3F3;
    static inline int32_t LIST_SELECTED = 0xCCCCCC;
    static inline int32_t LIST_ROLLOVER = 0xDDDDDD;
    static inline int32_t DARKEST = 0x000000;
    static inline int32_t TOOLTIP_BG = 0x000000;
    static inline int32_t SELECT_AREA = 0x000000;
    static inline int32_t WINDOW_RADIUS = 10;
    static inline int32_t BUTTON_RADIUS = 10;
    static inline int32_t LINK_TERMINAL = 0xABABAB;
    static inline int32_t LINK_THROUGH = 0x999999;
    static inline int32_t LINK_ACTIVE = 0xECEFF4;
    static inline int32_t LINK_VALID = 0x00FF00;
    static inline int32_t LINK_DELETE = 0xFF0000;
    static inline int32_t LINK_TEXT = 0x47AFF8;
    static inline int32_t LINK_PENDING = 0xABABAB;
    static inline int32_t PORT_THROUGH = 0xBDD4DE;
    static inline int32_t PORT_TERMINAL = 0x083868;
    static inline int32_t PORT_BORDER = 0x446D85;
    static inline int32_t PORT_OUTLINE = 5;
    static inline int32_t NODE_BODY = 0x333A41;
    static inline int32_t NODE_LABEL = 0xE8A500;
    static inline int32_t WORKBENCH = 0x69D2E7;
    // Body text size in pixels.
    static inline double fontSize = 8;
    static inline int32_t HIGHLIGHT1 = 0x47AFF8;
    static inline int32_t BUTTON_HL = 0x4892C6;
    static inline int32_t SDARK = 0x202123;
    static inline int32_t SMED = 0x313236;
    static inline int32_t SLIGHT = 0x363D44;
    static inline int32_t LINK_TYPE_TEXT = 0xAC8BF6;
    static inline int32_t LINK_TYPE_LIST = 0xA0E96A;
    static inline int32_t BG_TEXTURE_LIGHT = 0x4E566A;
    static inline int32_t BG_TEXTURE_DARK = 0x4A5264;
    static inline int32_t BG_GRID = 0x6B7B96;
    static inline int32_t CURSOR = 0xE8A500;

    // --- shared skins (null until a skin-building theme) ---
    static inline std::shared_ptr<NineSlice> darkSlices;
    static inline std::shared_ptr<NineSlice> veryDarkSlices;
    static inline std::shared_ptr<NineSlice> medSlices;
    static inline std::shared_ptr<NineSlice> lightSlices;
    static inline std::shared_ptr<NineSlice> buttonSlices;
    static inline std::shared_ptr<NineSlice> nodeSlices;
    static inline std::shared_ptr<NineSlice> toolbarSlices;

    // --- never written by a theme ---
    static inline int32_t TITLE_TEXT = 0xFFFFFF;
    static inline int32_t DROPSHADOW = 0x000000;
    static inline int32_t BUTTON_OVER1 = 0x95D474;
    static inline int32_t BUTTON_OVER2 = 0x3CA1F8;
    static inline int32_t LINK_INNER = 0x999999;
    static inline int32_t PORT_SIZE = 6;
    static inline int32_t PORT_LABEL = 0x88C0D0;
    static inline bool embedFonts = true;
    static constexpr const char* DARK = "dark";
    static constexpr const char* BLACK = "black";
    static constexpr const char* LIGHT = "light";
    static inline std::string fontNameTitle = "sans";
    static inline double fontSizeTitle = 8;
    static inline int32_t ACTIVE = 0xF9EDA3;
    static inline int32_t VERY_DARK = 0x161E2C;
    static constexpr int32_t PICKER_WIDE = 145;
    static constexpr int32_t PICKER_TALL = 30;
    static constexpr int32_t INPUT_H = 32;
    static constexpr int32_t INPUT_W = 120;
    static constexpr int32_t STEPPER_W = 100;
    static inline std::string BITMAP_FONT = "din_ui";
    static inline double BITMAP_FONT_SIZE = 0.5;
    // The family name of the kit's embedded pixel font.
    static constexpr const char* EMBEDDED_FONT = "PF Ronda Seven";

    // Exact, case-sensitive names: "dark", "soba", "black", "dracula", "vantrel",
    // "nord-dark", "nord-light"; anything else (null included) is "light".
    static void setStyle(const std::string& name);

    // The body font's name: the embedded pixel font (registered on first use)
    // until set_fontName replaces it.
    static const std::string& get_fontName();
    static const std::string& set_fontName(const std::string& v);

    // The editor background tile, painted once per process: grid cell x screen
    // density square, dark top-left and bottom-right quarters, centre lines.
    static std::shared_ptr<display::BitmapData> get_background();

    // Every static back to its start value, skins and caches dropped (between tests).
    static void resetForTests();
};

}  // namespace widgets
