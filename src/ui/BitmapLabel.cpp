/*
 * Renders the caption into a bitmap of its own and shows that bitmap as a child. draw() fetches
 * the font when it needs it, repaints only if the text or colour differs from what is shown, then
 * applies alignment and size. Setters just store a value and invalidate.
 */
#include "ui/BitmapLabel.h"

#include <cmath>

#include "display/Assets.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/BitmapFont.h"
#include "util/Log.h"
#include "widgets/Style.h"

namespace ui {

std::shared_ptr<BitmapLabel> BitmapLabel::create(const Parent& parent, const std::string& text,
                                                 std::function<void()> fontReadyCallback, bool /*sharedTilemap*/,
                                                 double x, double y) {
    std::shared_ptr<BitmapLabel> label(new BitmapLabel(text, std::move(fontReadyCallback)));
    label->construct(parent, x, y);
    return label;
}

BitmapLabel::BitmapLabel(const std::string& text, std::function<void()> fontReadyCallback)
    : widgets::Label(text, 1, true),
      _fontReadyCallback(std::move(fontReadyCallback)),
      _color(static_cast<uint32_t>(widgets::Style::LABEL_TEXT) & 0xFFFFFF) {}

std::shared_ptr<display::BitmapFont> BitmapLabel::font() {
    if (_font) return _font;
    const std::string& name = widgets::Style::BITMAP_FONT;
    _font = display::BitmapFont::find(name);
    // The registry is asked again on each call until it has the font, but loading from the
    // packaged files is tried once, so a missing font does not cost a load per draw.
    if (!_font && !_loadTried) {
        _loadTried = true;
        std::string base = "fonts/" + name + "/" + name;
        auto sheet = display::Assets::getBitmapData(base + ".png");
        auto xml = display::Assets::getText(base + ".xml");
        if (sheet && xml) {
            std::string error;
            _font = display::BitmapFont::create(sheet, *xml, error);
            if (!_font) LOG("ERROR - bitmap font ", name, ": ", error);
        }
    }
    if (_font && _fontReadyCallback) {
        // Moved out and cleared before the call, so it runs once even if it leads back into
        // font().
        auto callback = std::move(_fontReadyCallback);
        _fontReadyCallback = nullptr;
        callback();
    }
    return _font;
}

void BitmapLabel::addChildren() {
    _bitmap = std::make_shared<display::Bitmap>();
    addChild(_bitmap);
}

const std::string& BitmapLabel::set_textAlign(const std::string& align) {
    _align = align;
    invalidate();
    return _align;
}

uint32_t BitmapLabel::set_color(uint32_t rgb) {
    // Dropping the top byte keeps the comparison with _shownColor exact; draw() adds full alpha
    // itself.
    _color = rgb & 0xFFFFFF;
    invalidate();
    return _color;
}

void BitmapLabel::draw() {
    Component::draw();
    auto f = font();
    // The missing-bitmap test makes the first draw paint even when text and colour equal the
    // initial shown values.
    if (f && (_text != _shownText || _color != _shownColor || !_bitmap->get_bitmapData())) {
        auto layout = f->layout(_text, 1);
        _textWidth = std::ceil(layout.width);
        _textHeight = std::ceil(layout.height);
        // Empty text still gets a 1 x 1 transparent bitmap, while the measured text size stays as
        // laid out.
        auto data = std::make_shared<display::BitmapData>(std::max(1, int(_textWidth)), std::max(1, int(_textHeight)),
                                                          true, 0);
        display::BitmapFont::DrawOptions options;
        options.color = 0xFF000000u | _color;
        if (!_text.empty()) f->draw(*data, _text, 0, 0, options);
        _bitmap->set_bitmapData(data);
        _shownText = _text;
        _shownColor = _color;
    }
    double offset = 0;
    // Rounded down to keep the bitmap on whole pixels: a text 41 wide is shifted by -20.
    if (_align == "center") offset = -std::floor(_textWidth / 2);
    else if (_align == "right") offset = -_textWidth;
    _bitmap->set_x(offset);
    if (_autoSize) {
        _width = _textWidth;
        _height = _textHeight;
    }
}

}  // namespace ui
