#pragma once
// The interface's text label drawn with a bitmap font: push-button captions,
// window titles, pop-up texts, HUD labels. A Label of the widget kit whose own
// text field is never made; it takes no mouse input.
//
// Fonts are pairs of files, "/fonts/<name>/<name>.png" (glyph sheet) and
// ".xml" (BMFont description), under the configured "assetURL"; packaged copies
// answer first ("assets/" + MD5 of the sheet's path + ".png", "assets/" + MD5 of
// the description's whole URL + ".xml"). A label loads its font on first use
// and keeps it in fontCache by name, shared by every later label of that name.
// With both files packaged the whole load finishes inside set_fontName.
//
// States: loading (font-name changes ignored, nothing drawn), ready (the next
// draw makes the text field and calls fontReadyCallback once, with the font),
// showing. A failed load (description missing, unreadable or invalid) logs,
// draws nothing and ends the load, so a later font change loads again.
// Font names come from saved data: only [A-Za-z0-9_-]{1,64} is accepted; any
// other name is logged and replaced by Style::BITMAP_FONT.
//
// Redraws go through the kit's deferred draw pass, except set_size, which
// draws at once. The owner calls cleanup() when it discards the label.
//
//   auto title = ui::BitmapLabel::create(panel, "Level 1", nullptr, false, 5, 1);
//   title->set_textAlign("center");
//   title->set_borderStyle(ui::BitmapLabel::BORDER_STYLE_OUTLINE);

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/BitmapFont.h"
#include "widgets/Label.h"

namespace display {
class BitmapTextField;
class Event;
class Tilemap;
class URLLoader;
}  // namespace display

namespace util {
class AssetLoader;
}

namespace ui {

class BitmapLabel : public widgets::Label {
public:
    using FontReadyCallback = std::function<void(const std::shared_ptr<display::BitmapFont>&)>;

    static constexpr const char* BORDER_STYLE_NONE = "None";
    static constexpr const char* BORDER_STYLE_OUTLINE = "Outline";
    static constexpr const char* BORDER_STYLE_SHADOW = "Shadow";

    // Built fonts by name, shared by every label; entries are added or replaced, never removed.
    static std::map<std::string, std::shared_ptr<display::BitmapFont>> fontCache;

    // sharedTilemap: draw into the font's own tile map instead of one of the label's.
    static std::shared_ptr<BitmapLabel> create(const Parent& parent, const std::string& text,
                                               FontReadyCallback fontReadyCallback = nullptr,
                                               bool sharedTilemap = true, double x = 0, double y = 0);

    // "/fonts/" + name + "/" + name + "." + extension.
    static std::string fontPath(const std::string& name, const std::string& extension);
    // The fonts the interface offers (the font picker): two lists, 38 and 51
    // names, each of which is a font directory of the asset server and the package.
    static const std::vector<std::string>& fontNames();
    static const std::vector<std::string>& moreFontNames();
    // Whether a font name may go into a request path.
    static bool isValidFontName(const std::string& name);

    const std::string& get_fontName() const { return _fontName; }
    // Ignored while a load runs; a name not cached starts a load (see the class comment).
    const std::string& set_fontName(const std::string& name);
    // Stored with its alpha byte forced to FF.
    uint32_t get_color() const { return _color; }
    uint32_t set_color(uint32_t c);
    // "None", "Outline" or "Shadow"; any other text is "None".
    std::string get_borderStyle() const;
    const std::string& set_borderStyle(const std::string& s);
    uint32_t get_borderColor() const { return _borderColor; }
    uint32_t set_borderColor(uint32_t c);
    // Pixels: the outline's ring count or the shadow's offset.
    double get_borderSize() const { return _borderSize; }
    double set_borderSize(double v);
    // Glyph scale (1 = the sheet's pixels); draws at once.
    double get_size() const { return _size; }
    double set_size(double v);
    // "left": x is the left edge of the text; "center": its centre; "right": its right edge.
    const std::string& get_textAlign() const { return _textAlign; }
    const std::string& set_textAlign(const std::string& s);

    // Wrap width in pixels, read at the next draw; 0 = no wrapping.
    int32_t maxWidth = 0;
    // Called once, with the font, when a draw first makes the text field.
    FontReadyCallback fontReadyCallback;
    const bool sharedTilemap;
    std::shared_ptr<display::Tilemap> tilemap;
    std::shared_ptr<display::BitmapTextField> bmTextField;
    std::shared_ptr<util::AssetLoader> assetLoader;
    std::shared_ptr<display::URLLoader> fontDefLoader;
    // A font load started by this label is under way.
    bool loading = false;

    // Pushes the border settings to the text field and lets it redraw.
    void updateBorderStyle();
    // Drops the loaders and the text field; the font stays cached.
    void cleanup();

    // Loader handlers.
    void loadFontDef(display::Event& event);
    void fontDefLoadHandler(display::Event& event);
    void errorHandler(display::Event& event);
    void buildFont(const std::string& xml);

    double get_width() const override;
    double get_height() const override;
    void addChildren() override;
    void setSize(double w, double h) override;
    void draw() override;

    std::string toString() const override;
    std::string className() const override { return "BitmapLabel"; }

    // Empties fontCache (between tests).
    static void resetFontCache();

private:
    BitmapLabel(const std::string& text, FontReadyCallback fontReadyCallback, bool sharedTilemap);
    void createTextField(const std::shared_ptr<display::BitmapFont>& font);
    void failLoad();

    std::string _fontName;
    uint32_t _color;
    display::BitmapFont::Border _borderStyle = display::BitmapFont::Border::None;
    uint32_t _borderColor = 0xFFFFFF;
    double _borderSize = 1;
    double _size;
    std::string _textAlign = "left";
};

}  // namespace ui
