#pragma once
// A text display object over Pango: formatted text (whole-field or ranges, and
// a small HTML subset), alignment, leading, letter spacing, word wrap,
// auto-size, scrolling, and editing for input fields (caret, selection, typing,
// backspace/delete, arrows, clipboard, maxChars, restrict, password display).
//
// Geometry: the text sits inside a 2-pixel gutter on every side, so an
// auto-sized field is textWidth + 4 by textHeight + 4.
//
// Character indices (caret, selection, ranges) count Unicode code points.
// "change" is dispatched for user edits only, never for setters.
// Create with make_shared; input handling is wired on first use.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/InteractiveObject.h"
#include "display/TextFormat.h"
#include "display/VectorCache.h"
#include "display/VectorPainter.h"

typedef struct _PangoLayout PangoLayout;

namespace display {

class Event;
class KeyboardEvent;
class MouseEvent;
class TextEvent;
class FocusEvent;

struct TextFieldAutoSize {
    static constexpr const char* NONE = "none";
    static constexpr const char* LEFT = "left";
    static constexpr const char* CENTER = "center";
    static constexpr const char* RIGHT = "right";
};

struct TextFieldType {
    static constexpr const char* DYNAMIC = "dynamic";
    static constexpr const char* INPUT = "input";
};

class TextField : public InteractiveObject, public VectorPainter {
public:
    TextField();
    ~TextField() override;
    static std::shared_ptr<TextField> create();

    // --- content ---
    const std::string& get_text() const { return _text; }
    void set_text(const std::string& text);
    // The text as markup (b, i, u, font color/size/face, br, p align, a); other
    // tags are dropped, malformed markup is shown as plain text.
    std::string get_htmlText() const;
    void set_htmlText(const std::string& html);
    void appendText(const std::string& text);
    void replaceText(int begin, int end, const std::string& text);
    void replaceSelectedText(const std::string& text);
    int get_length() const;

    // --- formats ---
    const TextFormat& get_defaultTextFormat() const { return _defaultFormat; }
    void set_defaultTextFormat(const TextFormat& f);
    // Applies to [begin, end); -1/-1 is the whole text.
    void setTextFormat(const TextFormat& f, int begin = -1, int end = -1);
    TextFormat getTextFormat(int begin = -1, int end = -1) const;
    uint32_t get_textColor() const;
    void set_textColor(uint32_t rgb);

    // --- box ---
    double get_width() const override;
    void set_width(double w) override;
    double get_height() const override;
    void set_height(double h) override;
    const std::string& get_autoSize() const { return _autoSize; }
    void set_autoSize(const std::string& mode);
    bool get_wordWrap() const { return _wordWrap; }
    void set_wordWrap(bool v);
    bool get_multiline() const { return _multiline; }
    void set_multiline(bool v);
    bool get_border() const { return _border; }
    void set_border(bool v);
    uint32_t get_borderColor() const { return _borderColor; }
    void set_borderColor(uint32_t c);
    bool get_background() const { return _background; }
    void set_background(bool v);
    uint32_t get_backgroundColor() const { return _backgroundColor; }
    void set_backgroundColor(uint32_t c);
    bool get_embedFonts() const { return _embedFonts; }
    void set_embedFonts(bool v) { _embedFonts = v; }

    // --- measuring ---
    double get_textWidth() const;
    double get_textHeight() const;
    int get_numLines() const;
    int getLineIndexOfChar(int charIndex) const;
    int getCharIndexAtPoint(double x, double y) const;
    std::string getLineText(int lineIndex) const;

    // --- scrolling (lines are 1-based) ---
    int get_scrollV() const {
        settle();
        return _scrollV;
    }
    void set_scrollV(int line);
    int get_maxScrollV() const;
    int get_bottomScrollV() const;
    double get_scrollH() const {
        settle();
        return _scrollH;
    }
    void set_scrollH(double px);
    double get_maxScrollH() const;

    // --- editing ---
    const std::string& get_type() const { return _type; }
    void set_type(const std::string& type);
    bool get_selectable() const { return _selectable; }
    void set_selectable(bool v);
    bool get_displayAsPassword() const { return _password; }
    void set_displayAsPassword(bool v);
    int get_maxChars() const { return _maxChars; }
    void set_maxChars(int n) { _maxChars = n < 0 ? 0 : n; }
    // Allowed typed characters: "a-z0-9", "^" excludes what follows, "\\" escapes.
    const std::string& get_restrict() const { return _restrict; }
    void set_restrict(const std::string& r) { _restrict = r; }
    int get_caretIndex() const { return _caret; }
    int get_selectionBeginIndex() const { return std::min(_anchor, _caret); }
    int get_selectionEndIndex() const { return std::max(_anchor, _caret); }
    void setSelection(int begin, int end);
    bool hasFocus() const { return _focused; }

    bool takesFocusOnClick() const override;
    std::string className() const override { return "TextField"; }

    // --- drawing ---
    void renderContent(Renderer& renderer) override;
    void hashContent(RenderHash& h) const override;
    Rectangle contentBounds() const override;
    bool hitTestContent(double localX, double localY) const override;
    Rectangle paintBounds() const override;
    void paint(cairo_t* cr, const PaintOptions& options) const override;
    uint64_t paintVersion() const override {
        settle();
        return _version;
    }

    // Layouts made by every text field so far (start-up checks count them).
    static uint64_t layoutsMade() { return _layoutsMade; }

private:
    struct Run {
        int begin = 0, end = 0;
        TextFormat format;
    };
    void ensureListeners();
    // Text or format changed: the layout goes stale, and auto-size and the
    // scroll clamp wait for settle(), which whatever reads a size, a metric or
    // the pixels calls first, so a field nobody measures or shows is never laid out.
    void changed();
    void settle() const;
    void layoutIfNeeded() const;
    void applyAutoSize();
    TextFormat baseFormat() const;
    std::string displayText() const;
    int byteOfChar(int charIndex) const;  // in the displayed text
    int charOfByte(int byteIndex) const;
    void insertTyped(const std::string& text);
    void deleteRange(int begin, int end);
    void editText(int begin, int end, const std::string& text);  // user edit: restrict/maxChars applied by caller
    void keepCaretVisible();
    int lineStartChar(int line) const;
    double lineTop(int line) const;
    double alignOffset(int line) const;
    void dispatchChange();
    std::string filterTyped(const std::string& text) const;

    void onKeyDown(KeyboardEvent& e);
    void onTextInput(TextEvent& e);
    void onMouseDown(MouseEvent& e);
    void onMouseMove(MouseEvent& e);
    void onMouseUp(MouseEvent& e);
    void onMouseWheel(MouseEvent& e);
    void onFocusIn(FocusEvent& e);
    void onFocusOut(FocusEvent& e);

    std::string _text;
    std::vector<Run> _runs;
    TextFormat _defaultFormat;
    double _width = 100, _height = 100;
    std::string _autoSize = TextFieldAutoSize::NONE;
    std::string _type = TextFieldType::DYNAMIC;
    bool _wordWrap = false, _multiline = false;
    bool _border = false, _background = false;
    uint32_t _borderColor = 0x000000, _backgroundColor = 0xFFFFFF;
    bool _embedFonts = false;
    bool _selectable = true, _password = false;
    int _maxChars = 0;
    std::string _restrict;
    int _caret = 0, _anchor = 0;
    int _scrollV = 1;
    double _scrollH = 0;
    bool _focused = false, _dragging = false;
    bool _listening = false;
    uint64_t _version = 1;
    mutable bool _settled = true;  // false while auto-size and the scroll clamp wait
    static inline uint64_t _layoutsMade = 0;
    struct LineInfo {
        double top = 0, height = 0, baseline = 0, width = 0;
        int startByte = 0, lengthBytes = 0;
    };
    mutable std::vector<LineInfo> _lines;
    mutable std::vector<int> _charBytes;  // byte offset of each code point of the text, plus the end
    mutable double _textWidth = 0, _textHeight = 0;
    int caretAt(double localX, double localY) const;
    int lineOfChar(int charIndex) const;
    mutable PangoLayout* _layout = nullptr;
    mutable uint64_t _layoutVersion = 0;
    VectorCache _cache;
};

}  // namespace display
