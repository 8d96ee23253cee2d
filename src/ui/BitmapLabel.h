#pragma once
// Text drawn with a bitmap font (BMFont description and glyph sheet) instead
// of a text field: the caption of push buttons and the title of windows. It is
// a Label that sizes itself to its text and takes no mouse input; the font is
// Style::BITMAP_FONT, found in the bitmap-font registry or loaded from the
// packaged "/fonts/<name>/<name>.png" and ".xml". Without the font it shows
// nothing and measures 0 x 0.
//
// This is the widget kit's minimal caption; the common interface pieces give
// it its full behaviour (font switching, shared tile maps, ready callbacks
// after loading).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "widgets/Label.h"

namespace display {
class Bitmap;
class BitmapFont;
}  // namespace display

namespace ui {

class BitmapLabel : public widgets::Label {
public:
    static std::shared_ptr<BitmapLabel> create(const Parent& parent, const std::string& text,
                                               std::function<void()> fontReadyCallback = nullptr,
                                               bool sharedTilemap = true, double x = 0, double y = 0);

    // "left": the text starts at x; "center": centred on x; "right": ends at x.
    const std::string& set_textAlign(const std::string& align);
    const std::string& get_textAlign() const { return _align; }
    // Opaque RGB.
    uint32_t set_color(uint32_t rgb);
    uint32_t get_color() const { return _color; }

    void addChildren() override;
    void draw() override;

    std::string className() const override { return "BitmapLabel"; }

private:
    BitmapLabel(const std::string& text, std::function<void()> fontReadyCallback);
    std::shared_ptr<display::BitmapFont> font();

    std::function<void()> _fontReadyCallback;
    std::shared_ptr<display::Bitmap> _bitmap;
    std::shared_ptr<display::BitmapFont> _font;
    std::string _align = "left";
    uint32_t _color;
    bool _loadTried = false;
    // What the bitmap shows, so an unchanged draw repaints nothing.
    std::string _shownText;
    uint32_t _shownColor = 0;
    double _textWidth = 0, _textHeight = 0;
};

}  // namespace ui
