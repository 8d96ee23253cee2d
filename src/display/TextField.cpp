/*
 * Lays out, edits, scrolls and paints a box of formatted text with Pango and Cairo. Positions in
 * the text are code point indices, while Pango and std::string count bytes, so the code converts
 * between the two throughout. Setters bump _version, and changed() also marks the box unsettled.
 * Readers go through settle(), which applies auto-size and scroll limits, and layoutIfNeeded(),
 * which rebuilds the Pango layout when _version has moved on. Typing and deleting end in
 * editText(), which keeps text, format runs and caret in step.
 */
#include "display/TextField.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>

#include "display/Event.h"
#include "display/FocusEvent.h"
#include "display/Font.h"
#include "display/HitLayout.h"
#include "display/Keyboard.h"
#include "display/KeyboardEvent.h"
#include "display/MouseEvent.h"
#include "display/PlatformServices.h"
#include "display/Renderer.h"
#include "display/TextEvent.h"
#include "util/Codec.h"

namespace display {
namespace {

// Space kept free on each side of the text, so the room for text is the width or height of the box
// minus 4.
constexpr double GUTTER = 2;

// Built on first use and kept for the life of the process. The fields share this context, so a
// change to it affects the layout of them all.
PangoContext* sharedContext() {
    static PangoContext* ctx = [] {
        PangoContext* c = pango_font_map_create_context(Font::fontMap());
        cairo_font_options_t* fo = cairo_font_options_create();
        // Unhinted metrics: what is measured is what is drawn, at any scale.
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(c, fo);
        cairo_font_options_destroy(fo);
        // At 72 dots per inch one point equals one unit.
        pango_cairo_context_set_resolution(c, 72);
        return c;
    }();
    return ctx;
}

// Byte offset of the start of each code point, followed by the length in bytes. Continuation bytes
// have the form 10xxxxxx and are skipped. For "aé" (bytes 61 C3 A9) the result is {0, 1, 3}, so an
// index equal to the number of code points is valid too.
std::vector<int> codePointOffsets(const std::string& s) {
    std::vector<int> out;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out.push_back(static_cast<int>(i));
    out.push_back(static_cast<int>(s.size()));
    return out;
}

int countCodePoints(const std::string& s) { return static_cast<int>(codePointOffsets(s).size()) - 1; }

// The first n code points of s.
std::string prefixCodePoints(const std::string& s, int n) {
    // A count at or above the length gives the whole string, a negative one an empty string. The
    // cut falls on a code point boundary, so no sequence is split.
    auto offs = codePointOffsets(s);
    if (n >= static_cast<int>(offs.size()) - 1) return s;
    return s.substr(0, static_cast<size_t>(offs[static_cast<size_t>(std::max(0, n))]));
}

// Writes one code point as one to four UTF-8 bytes. U+00E9 lies below 0x800, so it becomes 0xC0 |
// 0x03 = C3 and 0x80 | 0x29 = A9.
std::string encodeUtf8(uint32_t cp) {
    std::string o;
    if (cp < 0x80) o += static_cast<char>(cp);
    else if (cp < 0x800) {
        o += static_cast<char>(0xC0 | (cp >> 6));
        o += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        o += static_cast<char>(0xE0 | (cp >> 12));
        o += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        o += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        o += static_cast<char>(0xF0 | (cp >> 18));
        o += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        o += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        o += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return o;
}

void setRgb(cairo_t* cr, uint32_t rgb, double alpha = 1) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

// Sets the byte range [startByte, endByte) and hands the attribute to the list, which then owns
// it.
void insertAttr(PangoAttrList* list, PangoAttribute* a, int startByte, int endByte) {
    a->start_index = static_cast<guint>(startByte);
    a->end_index = static_cast<guint>(endByte);
    pango_attr_list_insert(list, a);
}

// Attributes for the fields a format sets over the field's base format.
void addFormatAttrs(PangoAttrList* list, const TextFormat& f, const TextFormat& base, int b, int e) {
    // base has to be resolved already, since its font and size are dereferenced without a check.
    // The second family is the fallback for characters the chosen font lacks.
    if (f.font) insertAttr(list, pango_attr_family_new((Font::resolveFamily(*f.font) + ",DejaVu Sans").c_str()), b, e);
    // A pixel face changes the size it is drawn at, so a new face or a new size both set it.
    if ((f.font || f.size) && f.size.value_or(*base.size) > 0) {
        double size = Font::drawnSize(f.font.value_or(*base.font), f.size.value_or(*base.size));
        insertAttr(list, pango_attr_size_new_absolute(static_cast<int>(size * PANGO_SCALE)), b, e);
    }
    if (f.bold) insertAttr(list, pango_attr_weight_new(*f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL), b, e);
    if (f.italic) insertAttr(list, pango_attr_style_new(*f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL), b, e);
    if (f.underline)
        insertAttr(list, pango_attr_underline_new(*f.underline ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE), b, e);
    if (f.color) {
        uint32_t c = *f.color;
        // Pango colour channels have 16 bits. Multiplying by 257 maps 0..255 exactly onto
        // 0..65535: 0x80 becomes 0x8080.
        insertAttr(list,
                   pango_attr_foreground_new(static_cast<guint16>(((c >> 16) & 0xFF) * 257),
                                             static_cast<guint16>(((c >> 8) & 0xFF) * 257),
                                             static_cast<guint16>((c & 0xFF) * 257)),
                   b, e);
    }
    if (f.letterSpacing)
        insertAttr(list, pango_attr_letter_spacing_new(static_cast<int>(*f.letterSpacing * PANGO_SCALE)), b, e);
}

// Parses "a-z0-9^xyz" into an allow test.
bool restrictAllows(const std::string& restrict, uint32_t cp) {
    // An empty pattern allows everything. Otherwise the ranges are read from left to right and the
    // last one containing cp decides, while an unescaped '^' switches between allowing and
    // excluding. With "a-z^x", 'a' is accepted, but 'x' matches both parts and ends up refused.
    if (restrict.empty()) return true;
    auto chars = util::utf8CodePoints(restrict);
    bool excluding = false;
    // A pattern that opens with '^' starts with everything allowed: "^0-9" accepts 'a' and refuses
    // '5'.
    bool allowed = !chars.empty() && chars[0] == '^';
    for (size_t i = 0; i < chars.size(); ++i) {
        uint32_t c = chars[i];
        if (c == '^') {
            excluding = !excluding;
            continue;
        }
        // A backslash makes the next character literal, so '^' or the backslash itself can be
        // listed. The upper end of a range may be escaped too, which takes one more step of i
        // below.
        if (c == '\\' && i + 1 < chars.size()) c = chars[++i];
        uint32_t hi = c;
        if (i + 2 < chars.size() && chars[i + 1] == '-') {
            hi = chars[i + 2];
            if (hi == '\\' && i + 3 < chars.size()) {
                hi = chars[i + 3];
                ++i;
            }
            i += 2;
        }
        if (cp >= c && cp <= hi) allowed = !excluding;
    }
    return allowed;
}

// A newline becomes a br tag, which set_htmlText reads back as a newline, so line breaks survive
// the way out and in again. Quotes are escaped because the result is also used inside attribute
// values.
std::string escapeHtml(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
            case '<': o += "&lt;"; break;
            case '>': o += "&gt;"; break;
            case '&': o += "&amp;"; break;
            case '"': o += "&quot;"; break;
            case '\n': o += "<br/>"; break;
            default: o += c;
        }
    }
    return o;
}

std::string lowerMarkup(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

TextField::TextField() = default;

TextField::~TextField() {
    if (_layout) g_object_unref(_layout);
}

// Listeners are attached after make_shared, because ensureListeners needs a shared pointer to the
// field, which does not exist yet during construction.
std::shared_ptr<TextField> TextField::create() {
    auto tf = std::make_shared<TextField>();
    tf->ensureListeners();
    return tf;
}

// Attaches the input handlers once. While no shared pointer to the field can be had, _listening
// stays false and a later call tries again, which is why several setters call this too.
void TextField::ensureListeners() {
    if (_listening) return;
    auto me = std::dynamic_pointer_cast<TextField>(self());
    if (!me) return;
    _listening = true;
    addEventListener(KeyboardEvent::KEY_DOWN, me, &TextField::onKeyDown);
    addEventListener(TextEvent::TEXT_INPUT, me, &TextField::onTextInput);
    addEventListener(MouseEvent::MOUSE_DOWN, me, &TextField::onMouseDown);
    addEventListener(MouseEvent::MOUSE_MOVE, me, &TextField::onMouseMove);
    addEventListener(MouseEvent::MOUSE_UP, me, &TextField::onMouseUp);
    addEventListener(MouseEvent::MOUSE_WHEEL, me, &TextField::onMouseWheel);
    addEventListener(FocusEvent::FOCUS_IN, me, &TextField::onFocusIn);
    addEventListener(FocusEvent::FOCUS_OUT, me, &TextField::onFocusOut);
}

// ---------------------------------------------------------------- content

void TextField::set_text(const std::string& text) {
    ensureListeners();
    _text = text;
    // The new text starts without runs, so all of it shows in the default format. Caret and anchor
    // stay where they are if they still fit: a caret at 8 moves to 5 when the text becomes
    // "hello".
    _runs.clear();
    int n = get_length();
    _caret = std::min(_caret, n);
    _anchor = std::min(_anchor, n);
    changed();
}

int TextField::get_length() const { return countCodePoints(_text); }

void TextField::appendText(const std::string& text) {
    int n = get_length();
    replaceText(n, n, text);
}

// Accepts positions out of range, which editText does not. end is clamped to [begin, n], so a
// reversed range turns into an insertion at begin.
void TextField::replaceText(int begin, int end, const std::string& text) {
    int n = get_length();
    begin = std::clamp(begin, 0, n);
    end = std::clamp(end, begin, n);
    editText(begin, end, text);
}

void TextField::replaceSelectedText(const std::string& text) {
    editText(get_selectionBeginIndex(), get_selectionEndIndex(), text);
}

// Replaces the code points [begin, end), moves the format runs along and puts the caret after the
// insertion. Requires 0 <= begin <= end <= length, since both index the offset table directly. It
// sends no change event; insertTyped and deleteRange do that themselves.
void TextField::editText(int begin, int end, const std::string& text) {
    auto offs = codePointOffsets(_text);
    int added = countCodePoints(text);
    _text.replace(static_cast<size_t>(offs[static_cast<size_t>(begin)]),
                  static_cast<size_t>(offs[static_cast<size_t>(end)] - offs[static_cast<size_t>(begin)]), text);
    int removed = end - begin;
    // Maps a run boundary from the old text to the new. Text inserted at either end of a run joins
    // it: with 2 code points inserted at 5, a run 0..5 becomes 0..7. Boundaries inside the
    // replaced part move to its edges: when 2..4 is replaced by 3 code points, a run 3..6 becomes
    // 2..7.
    auto map = [&](int p, bool isEnd) {
        if (p < begin || (p == begin && !isEnd)) return p;
        if (p >= end) return p - removed + added;
        return begin + (isEnd ? added : 0);
    };
    for (auto& r : _runs) {
        int b = map(r.begin, false), e = map(r.end, true);
        r.begin = b;
        r.end = e;
    }
    // A run whose text was deleted is empty now. Left in the list, it would grow again over text
    // inserted at the same spot later.
    _runs.erase(std::remove_if(_runs.begin(), _runs.end(), [](const Run& r) { return r.end <= r.begin; }),
                _runs.end());
    _caret = _anchor = begin + added;
    changed();
}

void TextField::set_defaultTextFormat(const TextFormat& f) {
    ensureListeners();
    _defaultFormat = f;
    changed();
}

// Lays f over the formats already there. Two negative positions mean the whole text; a negative
// end alone means the one code point at begin. Runs are merged in list order, so a later run wins
// for the fields it sets.
void TextField::setTextFormat(const TextFormat& f, int begin, int end) {
    ensureListeners();
    int n = get_length();
    if (begin < 0 && end < 0) {
        begin = 0;
        end = n;
    } else if (end < 0) {
        end = begin + 1;
    }
    begin = std::clamp(begin, 0, n);
    end = std::clamp(end, begin, n);
    if (begin == 0 && end == n) {
        // The whole text: fold into one run so later whole-text changes stay cheap.
        for (auto& r : _runs) r.format.merge(f);
        // Goes in front so that the older runs still win for the fields f leaves unset. The fields
        // f does set were merged into them just above.
        _runs.insert(_runs.begin(), Run{0, n, f});
        // Empty text has nothing for a run to cover, so the format goes into the default and
        // applies to text added later.
        if (n == 0) _runs.clear(), _defaultFormat.merge(f);
    } else if (end > begin) {
        _runs.push_back(Run{begin, end, f});
    }
    changed();
}

// The format at begin alone: the default with each covering run merged over it in list order.
// Fields that neither sets stay unset, so callers that need a value use resolved().
TextFormat TextField::getTextFormat(int begin, int /*end*/) const {
    TextFormat f = _defaultFormat;
    int at = std::max(0, begin);
    for (const auto& r : _runs)
        if (r.begin <= at && at < r.end) f.merge(r.format);
    return f;
}

TextFormat TextField::baseFormat() const { return _defaultFormat; }

uint32_t TextField::get_textColor() const { return getTextFormat(0).resolved().color.value_or(0); }

void TextField::set_textColor(uint32_t rgb) {
    _defaultFormat.color = rgb & 0xFFFFFF;
    // A colour set by a run would hide the new default, so it is cleared; other run fields such as
    // bold stay.
    for (auto& r : _runs) r.format.color.reset();
    changed();
}

// ---------------------------------------------------------------- html

std::string TextField::get_htmlText() const {
    // Cuts the text at the run boundaries, so that the format is constant within a segment, and
    // wraps each segment in tags of its own. One run 2..4 in six code points gives the segments
    // 0..2, 2..4 and 4..6. The default format is not written, since f starts out empty.
    int n = get_length();
    auto offs = codePointOffsets(_text);
    std::string out;
    int pos = 0;
    while (pos < n) {
        TextFormat f;
        // Stays above pos in both branches below, because a covering run ends after pos and a
        // later run begins after it. The loop therefore advances on each pass.
        int next = n;
        for (const auto& r : _runs) {
            if (r.begin <= pos && pos < r.end) {
                f.merge(r.format);
                next = std::min(next, r.end);
            } else if (r.begin > pos) {
                next = std::min(next, r.begin);
            }
        }
        std::string seg = _text.substr(static_cast<size_t>(offs[static_cast<size_t>(pos)]),
                                       static_cast<size_t>(offs[static_cast<size_t>(next)] - offs[static_cast<size_t>(pos)]));
        // A closing tag is put in front of those collected so far, so they come out in the reverse
        // order of opening and nest properly.
        std::string open, close;
        if (f.font || f.size || f.color) {
            open += "<font";
            if (f.font) open += " face=\"" + escapeHtml(*f.font) + "\"";
            if (f.size) open += " size=\"" + std::to_string(static_cast<int>(*f.size)) + "\"";
            if (f.color) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "#%06X", *f.color & 0xFFFFFF);
                open += std::string(" color=\"") + buf + "\"";
            }
            open += ">";
            close = "</font>" + close;
        }
        if (f.bold.value_or(false)) open += "<b>", close = "</b>" + close;
        if (f.italic.value_or(false)) open += "<i>", close = "</i>" + close;
        if (f.underline.value_or(false)) open += "<u>", close = "</u>" + close;
        out += open + escapeHtml(seg) + close;
        pos = next;
    }
    return out;
}

namespace {

// Whether the text from `at` (just after a '<') names one of the tags that
// set_htmlText reads, opening or closing: b, i, u, a, p, font, br.
bool startsKnownTag(const std::string& html, size_t at) {
    if (at < html.size() && html[at] == '/') ++at;
    // In "a < b" a space follows the '<', so the name comes out empty, matches nothing, and the
    // caller keeps the '<' as text.
    size_t end = at;
    while (end < html.size() && std::isalpha(static_cast<unsigned char>(html[end]))) ++end;
    std::string name = lowerMarkup(html.substr(at, end - at));
    static const char* const known[] = {"b", "i", "u", "a", "p", "font", "br"};
    if (std::find(std::begin(known), std::end(known), name) == std::end(known)) return false;
    // The name must end there: "<bold>" is not "<b>".
    return end >= html.size() || std::string_view(" \t\r\n/>").find(html[end]) != std::string_view::npos;
}

}  // namespace

// Parses into local variables and stores them at the end, so the field keeps its content while the
// input may still prove malformed. For "abc" with a bold tag around the b, the result is the text
// "abc" and one bold run 1..2.
void TextField::set_htmlText(const std::string& html) {
    ensureListeners();
    std::string text;
    std::vector<Run> runs;
    std::vector<std::pair<std::string, TextFormat>> stack;  // open tags and what they set
    bool malformed = false;
    // Merged from the outermost open tag inwards, so an inner tag overrides an outer one for the
    // same field.
    auto current = [&] {
        TextFormat f;
        for (const auto& [tag, fmt] : stack) f.merge(fmt);
        return f;
    };
    // Appends text and, if the open tags set at least one field, a run for it. Positions are
    // counted in code points, as everywhere in _runs.
    auto emit = [&](const std::string& s) {
        if (s.empty()) return;
        int b = countCodePoints(text);
        text += s;
        int e = countCodePoints(text);
        TextFormat f = current();
        if (f.font || f.size || f.color || f.bold || f.italic || f.underline || f.url || f.align)
            runs.push_back(Run{b, e, f});
    };
    // Replaces character references. A numeric one may be decimal or, after an x, hexadecimal: 65
    // and x41 both give A, and numbers outside 1..0x10FFFF give nothing. A '&' with no ';' within
    // the next 10 bytes stays a plain '&', and an unknown name is copied as it stands.
    auto decodeEntities = [](const std::string& s) {
        std::string o;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] != '&') {
                o += s[i];
                continue;
            }
            size_t semi = s.find(';', i);
            if (semi == std::string::npos || semi - i > 10) {
                o += '&';
                continue;
            }
            std::string name = s.substr(i + 1, semi - i - 1);
            if (name == "lt") o += '<';
            else if (name == "gt") o += '>';
            else if (name == "amp") o += '&';
            else if (name == "quot") o += '"';
            else if (name == "apos") o += '\'';
            else if (name == "nbsp") o += "\xC2\xA0";
            else if (name.size() > 1 && name[0] == '#') {
                long cp = name[1] == 'x' || name[1] == 'X' ? std::strtol(name.c_str() + 2, nullptr, 16)
                                                            : std::strtol(name.c_str() + 1, nullptr, 10);
                if (cp > 0 && cp < 0x110000) o += encodeUtf8(static_cast<uint32_t>(cp));
            } else {
                o += s.substr(i, semi - i + 1);
            }
            i = semi;
        }
        return o;
    };
    size_t i = 0;
    while (i < html.size()) {
        if (html[i] != '<') {
            size_t lt = html.find('<', i);
            std::string raw = html.substr(i, lt == std::string::npos ? std::string::npos : lt - i);
            emit(decodeEntities(raw));
            i = lt == std::string::npos ? html.size() : lt;
            continue;
        }
        // Only the tags read below are markup; any other '<' (a comparison, a
        // tag outside the list) is text and shown as such.
        if (!startsKnownTag(html, i + 1)) {
            emit("<");
            ++i;
            continue;
        }
        size_t gt = html.find('>', i);
        if (gt == std::string::npos) {
            malformed = true;
            break;
        }
        std::string tag = html.substr(i + 1, gt - i - 1);
        i = gt + 1;
        bool closing = !tag.empty() && tag[0] == '/';
        if (closing) tag.erase(0, 1);
        bool selfClosing = !tag.empty() && tag.back() == '/';
        if (selfClosing) tag.pop_back();
        size_t sp = tag.find_first_of(" \t\r\n");
        std::string name = lowerMarkup(tag.substr(0, sp));
        std::string attrs = sp == std::string::npos ? "" : tag.substr(sp);
        // Looks up an attribute value. The search runs on a lowercased copy of equal length, so
        // its positions also hold for attrs, where values keep their case. Quoted values end at
        // the matching quote and have their entities decoded; unquoted ones end at a blank. A
        // missing key or closing quote gives nullopt.
        auto attr = [&](const std::string& key) -> std::optional<std::string> {
            std::string la = lowerMarkup(attrs);
            size_t k = la.find(key + "=");
            if (k == std::string::npos) return std::nullopt;
            size_t v = k + key.size() + 1;
            if (v >= attrs.size()) return std::nullopt;
            char q = attrs[v];
            if (q == '"' || q == '\'') {
                size_t e = attrs.find(q, v + 1);
                if (e == std::string::npos) return std::nullopt;
                return decodeEntities(attrs.substr(v + 1, e - v - 1));
            }
            size_t e = attrs.find_first_of(" \t", v);
            return attrs.substr(v, e == std::string::npos ? std::string::npos : e - v);
        };
        // Tested before the closing case, so the opening, closing and self-closing forms each give
        // one newline.
        if (name == "br") {
            emit("\n");
            continue;
        }
        if (closing) {
            // Closes the innermost open tag of this name together with the tags opened inside it.
            // A closing tag without an open partner leaves the stack as it is.
            for (size_t k = stack.size(); k-- > 0;) {
                if (stack[k].first == name) {
                    stack.erase(stack.begin() + static_cast<long>(k), stack.end());
                    break;
                }
            }
            // The end of a paragraph breaks the line if more input follows, so two paragraphs "a"
            // and "b" become two lines without a trailing newline.
            if (name == "p" && i < html.size()) emit("\n");
            continue;
        }
        TextFormat f;
        if (name == "b") f.bold = true;
        else if (name == "i") f.italic = true;
        else if (name == "u") f.underline = true;
        else if (name == "a") f.url = attr("href").value_or("");
        else if (name == "p") {
            if (auto a = attr("align")) f.align = lowerMarkup(*a);
        } else if (name == "font") {
            if (auto c = attr("color")) {
                std::string hex = *c;
                if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
                f.color = static_cast<uint32_t>(std::strtoul(hex.c_str(), nullptr, 16) & 0xFFFFFF);
            }
            if (auto s = attr("size")) f.size = std::strtod(s->c_str(), nullptr);
            if (auto face = attr("face")) f.font = *face;
        }
        // A self-closing tag encloses nothing, so it must not stay open for the text after it.
        if (!selfClosing) stack.emplace_back(name, f);
    }
    if (malformed) {
        // Drops the partial result and shows the raw input, markup included, as plain text.
        set_text(html);
        return;
    }
    _text = text;
    _runs = std::move(runs);
    // A paragraph alignment applies to the whole field.
    for (const auto& r : _runs)
        if (r.format.align) _defaultFormat.align = r.format.align;
    int n = get_length();
    _caret = std::min(_caret, n);
    _anchor = std::min(_anchor, n);
    changed();
}

// ---------------------------------------------------------------- box

double TextField::get_width() const {
    // Auto-size is applied lazily, so pending changes have to take effect before the width is
    // read.
    settle();
    return _width * std::abs(get_scaleX());
}
void TextField::set_width(double w) {
    // NaN, infinities and negative sizes become 0, which keeps the later layout and scroll
    // arithmetic finite.
    if (!std::isfinite(w) || w < 0) w = 0;
    HitLayout::set(_width, w);
    changed();
}
double TextField::get_height() const {
    settle();
    return _height * std::abs(get_scaleY());
}
void TextField::set_height(double h) {
    if (!std::isfinite(h) || h < 0) h = 0;
    HitLayout::set(_height, h);
    changed();
}
void TextField::set_autoSize(const std::string& mode) {
    if (mode != _autoSize) settle();  // what changed before sizes by the old mode
    _autoSize = (mode == TextFieldAutoSize::LEFT || mode == TextFieldAutoSize::CENTER ||
                 mode == TextFieldAutoSize::RIGHT)
                    ? mode
                    : TextFieldAutoSize::NONE;
    changed();
}
void TextField::set_wordWrap(bool v) {
    // As with the auto-size mode, earlier changes are sized under the old setting before it
    // switches.
    if (v != _wordWrap) settle();
    _wordWrap = v;
    changed();
}
// This flag decides whether filterTyped lets newlines in. The layout does not test it, so newlines
// already in the text still break lines.
void TextField::set_multiline(bool v) {
    _multiline = v;
    changed();
}
// Border and background affect neither layout nor size, so these setters bump _version for a
// repaint and leave the box settled.
void TextField::set_border(bool v) {
    _border = v;
    ++_version;
}
void TextField::set_borderColor(uint32_t c) {
    _borderColor = c & 0xFFFFFF;
    ++_version;
}
void TextField::set_background(bool v) {
    _background = v;
    ++_version;
}
void TextField::set_backgroundColor(uint32_t c) {
    _backgroundColor = c & 0xFFFFFF;
    ++_version;
}
void TextField::set_type(const std::string& type) {
    ensureListeners();
    _type = type == TextFieldType::INPUT ? TextFieldType::INPUT : TextFieldType::DYNAMIC;
    ++_version;
}
void TextField::set_selectable(bool v) {
    ensureListeners();
    _selectable = v;
    ++_version;
}
void TextField::set_displayAsPassword(bool v) {
    _password = v;
    changed();
}
bool TextField::takesFocusOnClick() const { return _type == TextFieldType::INPUT || _selectable; }

// ---------------------------------------------------------------- layout

std::string TextField::displayText() const {
    // One '*' per code point, so char indices for runs, selection and caret mean the same in the
    // displayed text as in _text, even though the byte offsets can differ.
    if (!_password) return _text;
    return std::string(static_cast<size_t>(get_length()), '*');
}

// The offset is in the displayed text. The last entry of _charBytes is the end of the text, so an
// index equal to the length is valid, as the caret needs.
int TextField::byteOfChar(int charIndex) const {
    layoutIfNeeded();
    charIndex = std::clamp(charIndex, 0, static_cast<int>(_charBytes.size()) - 1);
    return _charBytes[static_cast<size_t>(charIndex)];
}

// The inverse of byteOfChar, by binary search. An offset inside a multi-byte sequence gives the
// next code point: with the offsets {0, 1, 3}, byte 2 gives 2.
int TextField::charOfByte(int byteIndex) const {
    layoutIfNeeded();
    auto it = std::lower_bound(_charBytes.begin(), _charBytes.end(), byteIndex);
    return static_cast<int>(it - _charBytes.begin());
}

// Records a change that may affect layout or size. In the usual case the work waits until a reader
// calls settle(), so a series of setters costs one layout.
void TextField::changed() {
    ++_version;
    _settled = false;
    // Centring and right auto-size move x, which is read without asking this
    // field; and a scrolled field clamps after each change, not once for several.
    if (_autoSize == TextFieldAutoSize::CENTER || _autoSize == TextFieldAutoSize::RIGHT || _scrollV != 1 ||
        _scrollH != 0)
        settle();
}

void TextField::settle() const {
    if (_settled) return;
    // Set before the work starts: applyAutoSize and get_maxScrollV call layoutIfNeeded, which
    // calls settle again, and the flag makes that inner call return at once.
    _settled = true;
    // A text field is only ever made non-const (make_shared); readers settle it on the way.
    auto* self = const_cast<TextField*>(this);
    self->applyAutoSize();
    if (_scrollV == 1 && _scrollH == 0) return;  // the clamp cannot move the origin
    int maxV = get_maxScrollV();
    self->_scrollV = std::clamp(_scrollV, 1, maxV);
    self->_scrollH = std::clamp(_scrollH, 0.0, get_maxScrollH());
}

// Brings _layout, _charBytes, _lines and the text size up to date with _version; methods that read
// them call this first. Pango counts in units of 1/PANGO_SCALE, so values are multiplied on the
// way in and divided on the way out.
void TextField::layoutIfNeeded() const {
    settle();
    if (_layout && _layoutVersion == _version) return;
    ++_layoutsMade;
    if (!_layout) _layout = pango_layout_new(sharedContext());
    else pango_layout_context_changed(_layout);
    _layoutVersion = _version;

    // The base fields used below have to be set after resolved(), as they are dereferenced
    // directly; letterSpacing is the one that is tested first.
    TextFormat base = _defaultFormat.resolved();
    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, (Font::resolveFamily(*base.font) + ",DejaVu Sans").c_str());
    pango_font_description_set_absolute_size(fd, Font::drawnSize(*base.font, std::max(1.0, *base.size)) * PANGO_SCALE);
    pango_font_description_set_weight(fd, *base.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(fd, *base.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(_layout, fd);
    pango_font_description_free(fd);

    std::string shown = displayText();
    _charBytes = codePointOffsets(shown);
    pango_layout_set_text(_layout, shown.data(), static_cast<int>(shown.size()));

    PangoAttrList* list = pango_attr_list_new();
    int endByte = static_cast<int>(shown.size());
    // The base attributes cover the whole text and go in before those of the runs, so that a run
    // can override them.
    if (*base.underline) insertAttr(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), 0, endByte);
    if (base.letterSpacing && *base.letterSpacing != 0)
        insertAttr(list, pango_attr_letter_spacing_new(static_cast<int>(*base.letterSpacing * PANGO_SCALE)), 0, endByte);
    int n = static_cast<int>(_charBytes.size()) - 1;
    for (const auto& r : _runs) {
        int b = std::clamp(r.begin, 0, n), e = std::clamp(r.end, 0, n);
        if (e > b)
            addFormatAttrs(list, r.format, base, _charBytes[static_cast<size_t>(b)], _charBytes[static_cast<size_t>(e)]);
    }
    pango_layout_set_attributes(_layout, list);
    pango_attr_list_unref(list);

    if (_wordWrap) {
        // The wrap width is the box less both gutters and at least 1: a box 100 wide wraps at 96,
        // which is 98304 in Pango units. In the other branch, -1 turns wrapping off, so lines
        // break at newlines alone.
        pango_layout_set_width(_layout, static_cast<int>(std::max(1.0, _width - 2 * GUTTER) * PANGO_SCALE));
        pango_layout_set_wrap(_layout, PANGO_WRAP_WORD_CHAR);
    } else {
        pango_layout_set_width(_layout, -1);
    }
    // Pango sets lines at the left here. Centre and right alignment come from alignOffset(), which
    // painting adds and hit testing subtracts.
    pango_layout_set_alignment(_layout, PANGO_ALIGN_LEFT);
    pango_layout_set_justify(_layout, _wordWrap && *base.align == TextFormatAlign::JUSTIFY);
    pango_layout_set_spacing(_layout, static_cast<int>(*base.leading * PANGO_SCALE));

    _lines.clear();
    PangoLayoutIter* it = pango_layout_get_iter(_layout);
    double maxWidth = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        LineInfo li;
        li.top = static_cast<double>(logical.y) / PANGO_SCALE;
        li.height = static_cast<double>(logical.height) / PANGO_SCALE;
        li.baseline = static_cast<double>(pango_layout_iter_get_baseline(it)) / PANGO_SCALE;
        li.width = static_cast<double>(logical.width) / PANGO_SCALE;
        li.startByte = line->start_index;
        li.lengthBytes = line->length;
        maxWidth = std::max(maxWidth, li.width);
        _lines.push_back(li);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    // Empty text counts as 0 wide, although Pango still gives it one line, whose height remains in
    // _textHeight.
    _textWidth = shown.empty() ? 0 : maxWidth;
    PangoRectangle logical;
    pango_layout_get_extents(_layout, nullptr, &logical);
    _textHeight = static_cast<double>(logical.height) / PANGO_SCALE;
}

// Fits the box to the text plus gutters; with word wrap the width is given and just the height
// follows. Text 56.2 wide and 13.5 high gives a box of 61 by 18.
void TextField::applyAutoSize() {
    if (_autoSize == TextFieldAutoSize::NONE) return;
    layoutIfNeeded();
    uint64_t laidOut = _version;
    double h = std::ceil(_textHeight) + 2 * GUTTER;
    if (!_wordWrap) {
        double w = std::ceil(_textWidth) + 2 * GUTTER;
        double dx = 0;
        // Needs the old _width, so this comes before the assignment below. Shrinking from 100 to
        // 60 at scale 1 moves x by 20 for CENTER and by 40 for RIGHT, which keeps the middle or
        // the right edge in place.
        if (_autoSize == TextFieldAutoSize::CENTER) dx = (_width - w) / 2;
        else if (_autoSize == TextFieldAutoSize::RIGHT) dx = _width - w;
        if (dx != 0) set_x(get_x() + dx * get_scaleX());
        if (w != _width) {
            HitLayout::set(_width, w);
            ++_version;
        }
    }
    if (h != _height) {
        HitLayout::set(_height, h);
        ++_version;
    }
    // The new box repaints, but the layout stands: an auto-sized width never
    // wraps, and the height does not shape the text.
    if (_layoutVersion == laidOut) _layoutVersion = _version;
}

double TextField::get_textWidth() const {
    layoutIfNeeded();
    return _textWidth;
}

double TextField::get_textHeight() const {
    layoutIfNeeded();
    return _textHeight;
}

int TextField::get_numLines() const {
    layoutIfNeeded();
    return static_cast<int>(_lines.size());
}

double TextField::lineTop(int line) const {
    layoutIfNeeded();
    if (_lines.empty()) return 0;
    return _lines[static_cast<size_t>(std::clamp(line, 0, static_cast<int>(_lines.size()) - 1))].top;
}

// How far a line is shifted to the right. The last run that sets an alignment decides for the
// whole field. In a fixed box 100 wide, a line of 40 leaves 96 - 40 = 56, so it shifts by 28 when
// centred and by 56 when right-aligned.
double TextField::alignOffset(int line) const {
    layoutIfNeeded();
    if (line < 0 || line >= static_cast<int>(_lines.size())) return 0;
    std::string align = *_defaultFormat.resolved().align;
    for (const auto& r : _runs)
        if (r.format.align) align = *r.format.align;
    // An auto-sized box without wrapping follows its widest line, so shorter lines are aligned
    // against the text width.
    double avail = (_wordWrap || _autoSize == TextFieldAutoSize::NONE) ? _width - 2 * GUTTER : _textWidth;
    double extra = avail - _lines[static_cast<size_t>(line)].width;
    if (align == TextFormatAlign::CENTER) return std::max(0.0, extra / 2);
    if (align == TextFormatAlign::RIGHT) return std::max(0.0, extra);
    return 0;
}

// Searches backwards for the last line that starts at or before the character, so at a soft wrap
// the first character after the break belongs to the lower line.
int TextField::lineOfChar(int charIndex) const {
    layoutIfNeeded();
    int byte = byteOfChar(charIndex);
    for (size_t i = _lines.size(); i-- > 0;)
        if (_lines[i].startByte <= byte) return static_cast<int>(i);
    return 0;
}

int TextField::getLineIndexOfChar(int charIndex) const {
    // Out-of-range positions give -1 here, including the one just after the last character,
    // whereas lineOfChar clamps them.
    if (charIndex < 0 || charIndex >= get_length()) return -1;
    return lineOfChar(charIndex);
}

int TextField::lineStartChar(int line) const {
    layoutIfNeeded();
    if (line < 0 || line >= static_cast<int>(_lines.size())) return -1;
    return charOfByte(_lines[static_cast<size_t>(line)].startByte);
}

// Line positions are bytes of the displayed text, which differs from _text in a password field.
// They are therefore turned into char indices first and then into bytes of _text.
std::string TextField::getLineText(int lineIndex) const {
    layoutIfNeeded();
    if (lineIndex < 0 || lineIndex >= static_cast<int>(_lines.size())) return {};
    int b = charOfByte(_lines[static_cast<size_t>(lineIndex)].startByte);
    int e = charOfByte(_lines[static_cast<size_t>(lineIndex)].startByte + _lines[static_cast<size_t>(lineIndex)].lengthBytes);
    auto offs = codePointOffsets(_text);
    int n = static_cast<int>(offs.size()) - 1;
    b = std::clamp(b, 0, n);
    e = std::clamp(e, b, n);
    return _text.substr(static_cast<size_t>(offs[static_cast<size_t>(b)]),
                        static_cast<size_t>(offs[static_cast<size_t>(e)] - offs[static_cast<size_t>(b)]));
}

// Caret position for a point in local coordinates, found by undoing gutter, scroll and alignment.
// A point below the last line counts as being on it.
int TextField::caretAt(double localX, double localY) const {
    layoutIfNeeded();
    if (_lines.empty()) return 0;
    double y = localY - GUTTER + lineTop(_scrollV - 1);
    int line = static_cast<int>(_lines.size()) - 1;
    for (size_t i = 0; i < _lines.size(); ++i) {
        if (y < _lines[i].top + _lines[i].height) {
            line = static_cast<int>(i);
            break;
        }
    }
    double x = localX - GUTTER + _scrollH - alignOffset(line);
    PangoLayoutLine* l = pango_layout_get_line_readonly(_layout, line);
    int index = 0, trailing = 0;
    pango_layout_line_x_to_index(l, static_cast<int>(x * PANGO_SCALE), &index, &trailing);
    // trailing is above 0 when the point lies in the right half of a character: a click there on
    // character 3 gives 3 + 1 = 4, the caret after it.
    return std::clamp(charOfByte(index) + trailing, 0, get_length());
}

// The character under a point, or -1 where Pango finds none. Which half of the character was hit
// does not matter here, so trailing is left out, unlike in caretAt.
int TextField::getCharIndexAtPoint(double x, double y) const {
    layoutIfNeeded();
    int index = 0, trailing = 0;
    int line = 0;
    double ly = y - GUTTER + lineTop(_scrollV - 1);
    for (size_t i = 0; i < _lines.size(); ++i)
        if (ly >= _lines[i].top) line = static_cast<int>(i);
    double lx = x - GUTTER + _scrollH - alignOffset(line);
    if (!pango_layout_xy_to_index(_layout, static_cast<int>(lx * PANGO_SCALE), static_cast<int>(ly * PANGO_SCALE),
                                  &index, &trailing))
        return -1;
    return charOfByte(index);
}

// ---------------------------------------------------------------- scrolling

int TextField::get_maxScrollV() const {
    // Finds the first line, counted from 1, from which the rest of the text fits the box. Ten
    // lines of 12 in a box 64 high have room for 60, so the result is 6. The 0.01 absorbs rounding
    // in the metrics.
    layoutIfNeeded();
    int n = static_cast<int>(_lines.size());
    double avail = _height - 2 * GUTTER;
    if (n == 0) return 1;
    double bottom = _lines.back().top + _lines.back().height;
    for (int k = 0; k < n; ++k)
        if (bottom - _lines[static_cast<size_t>(k)].top <= avail + 0.01) return k + 1;
    return n;
}

// The last line that is fully visible, but at least _scrollV itself, even if that line is taller
// than the box.
int TextField::get_bottomScrollV() const {
    layoutIfNeeded();
    int n = static_cast<int>(_lines.size());
    double top = lineTop(_scrollV - 1);
    double avail = _height - 2 * GUTTER;
    int last = _scrollV;
    for (int k = _scrollV - 1; k < n; ++k)
        if (_lines[static_cast<size_t>(k)].top + _lines[static_cast<size_t>(k)].height - top <= avail + 0.01) last = k + 1;
    return last;
}

void TextField::set_scrollV(int line) {
    int v = std::clamp(line, 1, get_maxScrollV());
    // The event goes out after the value is stored, so a listener reads the new position. If
    // clamping leaves the position as it was, nothing is sent.
    if (v != _scrollV) {
        _scrollV = v;
        ++_version;
        Event e(Event::SCROLL);
        dispatchEvent(e);
    }
}

double TextField::get_maxScrollH() const {
    if (_wordWrap) return 0;
    // Text 150.2 wide in a box of 100 can scroll by 151 - 96 = 55.
    return std::max(0.0, std::ceil(get_textWidth()) - (_width - 2 * GUTTER));
}

void TextField::set_scrollH(double px) {
    double v = std::clamp(std::isfinite(px) ? px : 0.0, 0.0, get_maxScrollH());
    if (v != _scrollH) {
        _scrollH = v;
        ++_version;
    }
}

// Scrolls just far enough to show the caret. _version is bumped even when nothing scrolls, because
// the caret itself has moved and needs painting.
void TextField::keepCaretVisible() {
    layoutIfNeeded();
    PangoRectangle pos;
    pango_layout_index_to_pos(_layout, byteOfChar(_caret), &pos);
    int line = lineOfChar(_caret);
    double x = static_cast<double>(pos.x) / PANGO_SCALE + alignOffset(line);
    double avail = _width - 2 * GUTTER;
    if (!_wordWrap) {
        // With room for 96 and the caret at 130, the offset becomes 34, which puts the caret at
        // the right edge. A caret left of the visible part becomes the new left edge.
        if (x - _scrollH > avail) _scrollH = x - avail;
        if (x < _scrollH) _scrollH = x;
        _scrollH = std::clamp(_scrollH, 0.0, get_maxScrollH());
    }
    // The same in whole lines, counted from 1. The limit at get_maxScrollV ends the loop below
    // even when the caret's line does not fit the box.
    if (line + 1 < _scrollV) _scrollV = line + 1;
    while (line + 1 > get_bottomScrollV() && _scrollV < get_maxScrollV()) ++_scrollV;
    ++_version;
}

void TextField::setSelection(int begin, int end) {
    ensureListeners();
    int n = get_length();
    // The caret goes to end, so begin may be the larger of the two; a later shift movement extends
    // from begin.
    _anchor = std::clamp(begin, 0, n);
    _caret = std::clamp(end, 0, n);
    ++_version;
}

// ---------------------------------------------------------------- editing

std::string TextField::filterTyped(const std::string& text) const {
    // Carriage returns become newlines, which single-line fields drop; other control characters
    // except tab are dropped too. What remains, newlines and tabs included, must also pass the
    // restrict pattern.
    std::string out;
    for (uint32_t cp : util::utf8CodePoints(text)) {
        if (cp == '\r') cp = '\n';
        if (cp == '\n' && !_multiline) continue;
        if (cp < 0x20 && cp != '\n' && cp != '\t') continue;
        if (cp == 0x7F) continue;
        if (!restrictAllows(_restrict, cp)) continue;
        out += encodeUtf8(cp);
    }
    return out;
}

void TextField::insertTyped(const std::string& typed) {
    if (_type != TextFieldType::INPUT) return;
    std::string text = filterTyped(typed);
    int b = get_selectionBeginIndex(), e = get_selectionEndIndex();
    // The selection is about to be replaced, so it does not count: with a limit of 10, 10
    // characters present and 3 of them selected, there is room for 3. A _maxChars of 0 means no
    // limit.
    if (_maxChars > 0) {
        int room = _maxChars - (get_length() - (e - b));
        text = prefixCodePoints(text, std::max(0, room));
    }
    // If there is a selection, empty input still goes on and deletes it.
    if (text.empty() && b == e) return;
    editText(b, e, text);
    keepCaretVisible();
    dispatchChange();
}

void TextField::deleteRange(int begin, int end) {
    if (end <= begin) return;
    editText(begin, end, "");
    keepCaretVisible();
    dispatchChange();
}

// Reports an edit made through typing, pasting or deleting. The event bubbles and cannot be
// cancelled; set_text and replaceText do not send it.
void TextField::dispatchChange() {
    Event e(Event::CHANGE, true, false);
    dispatchEvent(e);
}

void TextField::onTextInput(TextEvent& e) {
    if (_type != TextFieldType::INPUT || e.isDefaultPrevented()) return;
    insertTyped(e.text);
}

void TextField::onKeyDown(KeyboardEvent& e) {
    // Selectable fields that take no input handle keys as well, for moving the caret and copying.
    // The branches that change text test the field type.
    if (_type != TextFieldType::INPUT && !_selectable) return;
    int n = get_length();
    bool input = _type == TextFieldType::INPUT;
    // Without shift the anchor follows the caret, which drops the selection; with shift it stays,
    // which extends it.
    auto move = [&](int to) {
        _caret = std::clamp(to, 0, n);
        if (!e.shiftKey) _anchor = _caret;
        keepCaretVisible();
    };
    bool hasSelection = _anchor != _caret;
    if (e.ctrlKey) {
        switch (e.keyCode) {
            case Keyboard::A:
                setSelection(0, n);
                return;
            case Keyboard::A + 2:  // C
            case Keyboard::A + 23:  // X
                // Password text is not copied to the clipboard. Cutting in a field that takes no
                // input just copies.
                if (hasSelection && !_password) {
                    auto offs = codePointOffsets(_text);
                    int b = get_selectionBeginIndex(), en = get_selectionEndIndex();
                    PlatformServices::current().setClipboardText(
                        _text.substr(static_cast<size_t>(offs[static_cast<size_t>(b)]),
                                     static_cast<size_t>(offs[static_cast<size_t>(en)] - offs[static_cast<size_t>(b)])));
                    if (e.keyCode == Keyboard::A + 23 && input) deleteRange(b, en);
                }
                return;
            case Keyboard::A + 21:  // V
                if (input) insertTyped(PlatformServices::current().getClipboardText());
                return;
            // Other ctrl combinations go on to the switch below, where ctrl with HOME or END jumps
            // to the start or end of the text.
            default:
                break;
        }
    }
    switch (e.keyCode) {
        case Keyboard::LEFT:
            // With a selection and no shift, the arrow goes to the edge of the selection instead
            // of moving by one character.
            move(hasSelection && !e.shiftKey ? get_selectionBeginIndex() : _caret - 1);
            break;
        case Keyboard::RIGHT:
            move(hasSelection && !e.shiftKey ? get_selectionEndIndex() : _caret + 1);
            break;
        case Keyboard::HOME:
            move(e.ctrlKey ? 0 : lineStartChar(lineOfChar(_caret)));
            break;
        case Keyboard::END: {
            int line = lineOfChar(_caret);
            // One before the start of the next line. If the lines are "ab" and "cd", split by a
            // newline, the second starts at 3, so END on the first gives 2, just before the
            // newline.
            int end = line + 1 < get_numLines() ? lineStartChar(line + 1) - 1 : n;
            move(e.ctrlKey ? n : std::max(end, lineStartChar(line)));
            break;
        }
        case Keyboard::UP:
        case Keyboard::DOWN: {
            layoutIfNeeded();
            int line = lineOfChar(_caret);
            int target = line + (e.keyCode == Keyboard::UP ? -1 : 1);
            // Going up from the first line or down from the last moves the caret to the start or
            // end of the text.
            if (target < 0) {
                move(0);
                break;
            }
            if (target >= get_numLines()) {
                move(n);
                break;
            }
            PangoRectangle pos;
            pango_layout_index_to_pos(_layout, byteOfChar(_caret), &pos);
            int index = 0, trailing = 0;
            pango_layout_line_x_to_index(pango_layout_get_line_readonly(_layout, target), pos.x, &index, &trailing);
            move(charOfByte(index) + trailing);
            break;
        }
        case Keyboard::BACKSPACE:
            if (!input) break;
            if (hasSelection) deleteRange(get_selectionBeginIndex(), get_selectionEndIndex());
            else if (_caret > 0) deleteRange(_caret - 1, _caret);
            break;
        case Keyboard::DELETE:
            if (!input) break;
            if (hasSelection) deleteRange(get_selectionBeginIndex(), get_selectionEndIndex());
            else if (_caret < n) deleteRange(_caret, _caret + 1);
            break;
        case Keyboard::ENTER:
        case Keyboard::NUMPAD_ENTER:
            if (input && _multiline) insertTyped("\n");
            break;
        default:
            break;
    }
}

void TextField::onMouseDown(MouseEvent& e) {
    if (!_selectable && _type != TextFieldType::INPUT) return;
    _caret = caretAt(e.localX, e.localY);
    if (!e.shiftKey) _anchor = _caret;
    _dragging = true;
    ++_version;
}

void TextField::onMouseMove(MouseEvent& e) {
    if (!_dragging) return;
    // The anchor is left alone, so the selection stretches from it to the pointer, and the text
    // scrolls when the caret leaves the visible part.
    _caret = caretAt(e.localX, e.localY);
    keepCaretVisible();
}

void TextField::onMouseUp(MouseEvent&) { _dragging = false; }

void TextField::onMouseWheel(MouseEvent& e) {
    // One line per wheel step, up for positive deltas.
    if (e.delta != 0 && get_maxScrollV() > 1) set_scrollV(_scrollV - (e.delta > 0 ? 1 : -1));
}

void TextField::onFocusIn(FocusEvent&) {
    _focused = true;
    ++_version;
}

void TextField::onFocusOut(FocusEvent&) {
    _focused = false;
    // Ends a drag as well, so later mouse moves no longer change the selection.
    _dragging = false;
    ++_version;
}

// ---------------------------------------------------------------- drawing

Rectangle TextField::contentBounds() const {
    // Auto-size may still be pending, and it can change the box, so it is applied before the size
    // is used, here as in the hit test, rendering and hashing below.
    settle();
    return {0, 0, _width, _height};
}

bool TextField::hitTestContent(double x, double y) const {
    settle();
    return x >= 0 && y >= 0 && x < _width && y < _height;
}

Rectangle TextField::paintBounds() const {
    settle();
    return {0, 0, _width, _height};
}

void TextField::renderContent(Renderer& renderer) {
    settle();
    if (_width <= 0 || _height <= 0) return;
    renderer.drawVector(_cache, *this);
}

void TextField::hashContent(RenderHash& h) const {
    settle();
    h.add(_width);
    h.add(_height);
    h.add(paintVersion());
}

void TextField::paint(cairo_t* cr, const PaintOptions&) const {
    layoutIfNeeded();
    cairo_save(cr);
    if (_background) {
        setRgb(cr, _backgroundColor);
        cairo_rectangle(cr, 0, 0, _width, _height);
        cairo_fill(cr);
    }
    // Cuts off text that is scrolled or too long. The translation then puts the top of the first
    // visible line at the gutter, so drawing up to cairo_restore uses layout coordinates.
    cairo_rectangle(cr, 0, 0, _width, _height);
    cairo_clip(cr);
    cairo_translate(cr, GUTTER - _scrollH, GUTTER - lineTop(_scrollV - 1));

    TextFormat base = _defaultFormat.resolved();
    int selB = get_selectionBeginIndex(), selE = get_selectionEndIndex();
    // An input field shows its selection while focused, other fields regardless of focus. It is
    // drawn before the text so that the glyphs lie on top.
    if (selE > selB && (_focused || _type != TextFieldType::INPUT)) {
        int b = byteOfChar(selB), e = byteOfChar(selE);
        cairo_set_source_rgba(cr, 0.2, 0.56, 1.0, 0.45);
        for (size_t i = 0; i < _lines.size(); ++i) {
            const auto& li = _lines[i];
            if (b > li.startByte + li.lengthBytes || e < li.startByte) continue;
            int* ranges = nullptr;
            int count = 0;
            // The range is limited to this line, because Pango extends the highlight to the edge
            // of the layout for indices beyond it. The result is an array of start and end pairs,
            // possibly several when text directions mix, which the caller has to free.
            pango_layout_line_get_x_ranges(pango_layout_get_line_readonly(_layout, static_cast<int>(i)),
                                           std::max(b, li.startByte), std::min(e, li.startByte + li.lengthBytes),
                                           &ranges, &count);
            for (int k = 0; k < count; ++k) {
                double x0 = static_cast<double>(ranges[2 * k]) / PANGO_SCALE + alignOffset(static_cast<int>(i));
                double x1 = static_cast<double>(ranges[2 * k + 1]) / PANGO_SCALE + alignOffset(static_cast<int>(i));
                cairo_rectangle(cr, x0, li.top, x1 - x0, li.height);
            }
            g_free(ranges);
        }
        cairo_fill(cr);
    }

    setRgb(cr, *base.color);
    // Lines are drawn one at a time because each has its own alignment offset, which Pango does
    // not know. The base colour set above shows where no run sets another.
    for (size_t i = 0; i < _lines.size(); ++i) {
        cairo_move_to(cr, alignOffset(static_cast<int>(i)), _lines[i].baseline);
        pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(_layout, static_cast<int>(i)));
    }

    if (_focused && _type == TextFieldType::INPUT) {
        PangoRectangle pos;
        pango_layout_index_to_pos(_layout, byteOfChar(_caret), &pos);
        int line = lineOfChar(_caret);
        double x = std::floor(static_cast<double>(pos.x) / PANGO_SCALE + alignOffset(line));
        setRgb(cr, *base.color);
        cairo_rectangle(cr, x, static_cast<double>(pos.y) / PANGO_SCALE, 1, static_cast<double>(pos.height) / PANGO_SCALE);
        cairo_fill(cr);
    }
    cairo_restore(cr);

    if (_border) {
        // Drawn after cairo_restore, so neither clip nor scroll applies. The inset of 0.5 keeps
        // the line inside the box: at a width of 100 it covers 0 to 1 on the left and 99 to 100 on
        // the right.
        setRgb(cr, _borderColor);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, 0.5, 0.5, std::max(0.0, _width - 1), std::max(0.0, _height - 1));
        cairo_stroke(cr);
    }
}

}  // namespace display
