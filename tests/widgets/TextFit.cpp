/*
 * Walks a display tree and reports each visible text that reaches outside the boxes around it.
 * Text is measured in its own field, converted to stage pixels and compared with enclosing
 * buttons, clipping containers and the frame at the root. The walk keeps a stack of the containers
 * above the current object, and the checks read that stack. Text scrolled fully out of view is
 * skipped, and each finding becomes one readable line in the result.
 */
#include "TextFit.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "display/BitmapTextField.h"
#include "display/DisplayObjectContainer.h"
#include "display/TextField.h"
#include "display/TextFormat.h"
#include "widgets/Component.h"
#include "widgets/PushButton.h"

namespace widgettest {
namespace {

// An axis-aligned box in stage pixels.
struct Box {
    double x0, y0, x1, y1;
};

// `local` (x0, y0, x1, y1 in `o`'s space) on the stage; widgets are never rotated.
Box onStage(const display::DisplayObject& o, const Box& local) {
    // Two opposite corners are enough without rotation. Sorting them keeps x0 <= x1 and y0 <= y1
    // even if a negative scale mirrors the object, and the comparisons below rely on that.
    display::Point a = o.localToGlobal({local.x0, local.y0}), b = o.localToGlobal({local.x1, local.y1});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Half a pixel of slack: positions may be fractional, drawing lands on whole pixels.
constexpr double SLACK = 0.5;

// Keeps messages on one line: newlines turn into spaces, and text longer than 40 bytes is cut and
// marked with dots.
std::string shown(const std::string& text) {
    std::string s = text.substr(0, 40);
    for (char& c : s)
        if (c == '\n') c = ' ';
    return "'" + s + (text.size() > 40 ? "...'" : "'");
}

// Rounds to one decimal, so 12.34 prints as 12.3 and 12.0 as 12.
std::string fmt(double v) {
    std::ostringstream o;
    o << std::round(v * 10) / 10;
    return o.str();
}

// State of one walk. The frame is held by reference and the ancestors as plain pointers, so the
// tree must stay alive and unchanged until the walk ends.
struct TextFit {
    const display::DisplayObject& frame;
    std::vector<std::string> faults;
    std::vector<const display::DisplayObject*> ancestors;

    void fault(const std::string& text, const std::string& what) { faults.push_back(shown(text) + " " + what); }

    // The text's box checked against the boxes around it; `sideways` only for
    // a bitmap caption, whose line box reaches below its letters.
    void around(const std::string& text, const display::DisplayObject& owner, const Box& local, bool sideways = false) {
        Box t = onStage(owner, local);
        // Each enclosing box is checked on its own, so one text can be reported more than once.
        for (const display::DisplayObject* a : ancestors) {
            // Buttons are checked for width only; height is left to the clipping and frame checks.
            if (const auto* button = dynamic_cast<const widgets::PushButton*>(a)) {
                Box b = onStage(*a, {0, 0, button->get_width(), button->get_height()});
                if (t.x0 < b.x0 - SLACK || t.x1 > b.x1 + SLACK)
                    fault(text, "spans x " + fmt(t.x0) + ".." + fmt(t.x1) + " past its button's " + fmt(b.x0) + ".." +
                                    fmt(b.x1));
            }
            // The frame's own clipping is left out here because the frame's full box is checked
            // after the loop.
            if (const auto& r = a->get_scrollRect(); r && a != &frame) {
                Box b = onStage(*a, {r->x, r->y, r->x + r->width, r->y + r->height});
                if (t.x0 < b.x0 - SLACK || t.x1 > b.x1 + SLACK)
                    fault(text, "spans x " + fmt(t.x0) + ".." + fmt(t.x1) + " past its clipping container's " +
                                    fmt(b.x0) + ".." + fmt(b.x1));
                if (!sideways && (t.y0 < b.y0 - SLACK || t.y1 > b.y1 + SLACK))
                    fault(text, "spans y " + fmt(t.y0) + ".." + fmt(t.y1) + " past its clipping container's " +
                                    fmt(b.y0) + ".." + fmt(b.y1));
            }
        }
        // Only a Component supplies a size. For another kind of root the box is a single point,
        // and nearly any text would count as outside.
        const auto* widget = dynamic_cast<const widgets::Component*>(&frame);
        Box f = onStage(frame, {0, 0, widget ? widget->get_width() : 0, widget ? widget->get_height() : 0});
        bool across = t.x0 < f.x0 - SLACK || t.x1 > f.x1 + SLACK;
        if (across || (!sideways && (t.y0 < f.y0 - SLACK || t.y1 > f.y1 + SLACK)))
            fault(text, "covers " + fmt(t.x0) + "," + fmt(t.y0) + ".." + fmt(t.x1) + "," + fmt(t.y1) +
                            " past its window's " + fmt(f.x0) + "," + fmt(f.y0) + ".." + fmt(f.x1) + "," + fmt(f.y1));
    }

    // Scrolled wholly out of a clipping container: not shown.
    bool hidden(const display::DisplayObject& o, const Box& local) const {
        // The text counts as hidden once it lies wholly beyond one edge of a single clipping box;
        // merely touching the edge is enough. Unlike the checks above, this includes the frame's
        // own clipping and allows no slack.
        Box t = onStage(o, local);
        for (const display::DisplayObject* a : ancestors) {
            const auto& r = a->get_scrollRect();
            if (!r) continue;
            Box b = onStage(*a, {r->x, r->y, r->x + r->width, r->y + r->height});
            if (t.x1 <= b.x0 || t.x0 >= b.x1 || t.y1 <= b.y0 || t.y0 >= b.y1) return true;
        }
        return false;
    }

    void field(const display::TextField& tf) {
        const std::string& text = tf.get_text();
        double w = tf.get_width(), h = tf.get_height(), tw = tf.get_textWidth(), th = tf.get_textHeight();
        if (text.empty()) return;
        constexpr double GUTTER = 2;  // the field's inner margin
        bool fixed = tf.get_autoSize() == display::TextFieldAutoSize::NONE;
        // The width that alignment can use. A field that sizes itself without wrapping has no
        // spare room, so its text begins at the gutter.
        double avail = (fixed || tf.get_wordWrap()) ? w - 2 * GUTTER : tw;
        std::string align = *tf.get_defaultTextFormat().resolved().align;
        // In a field 100 wide with 40 of text, 96 are usable, so centred text starts at 2 + 28 =
        // 30 and right-aligned text at 2 + 56 = 58. Text wider than the room starts at the gutter,
        // never left of it.
        double x0 = GUTTER + (align == display::TextFormatAlign::CENTER  ? std::max(0.0, (avail - tw) / 2)
                              : align == display::TextFormatAlign::RIGHT ? std::max(0.0, avail - tw)
                                                                         : 0);
        double y1 = GUTTER + th;
        // A field may reach into view while its text lies wholly outside it.
        if (hidden(tf, {0, 0, w, h}) || hidden(tf, {x0, GUTTER, x0 + tw, y1})) return;
        // Only the gutter before the text counts: in a field of 100, a text of 98 ends at exactly
        // 100 and passes, while 99 ends at 101 and is reported.
        if (fixed && x0 + tw > w + SLACK) fault(text, "is " + fmt(x0 + tw) + " wide in a field of " + fmt(w));
        // Multiline fields are exempt, since their text may be taller than the field.
        if (fixed && !tf.get_multiline() && y1 > h + SLACK)
            fault(text, "is " + fmt(y1) + " high in a field of " + fmt(h));
        // A field clips at its own box: what lies past it is measured there already.
        around(text, tf, {x0, GUTTER, fixed ? std::min(x0 + tw, w) : x0 + tw, tf.get_multiline() ? std::min(y1, h) : y1});
    }

    void bitmapField(const display::BitmapTextField& bf) {
        const std::string& text = bf.get_text();
        // Bitmap text is measured from the field's origin, with no gutter added.
        Box local{0, 0, bf.get_textWidth(), bf.get_textHeight()};
        if (text.empty() || hidden(bf, local)) return;
        around(text, bf, local, true);
    }

    void walk(const display::DisplayObject& o) {
        // An invisible object ends the walk for its whole branch, so its children are not looked
        // at.
        if (!o.get_visible()) return;
        if (const auto* tf = dynamic_cast<const display::TextField*>(&o)) field(*tf);
        if (const auto* bf = dynamic_cast<const display::BitmapTextField*>(&o)) bitmapField(*bf);
        const auto* c = dynamic_cast<const display::DisplayObjectContainer*>(&o);
        if (!c) return;
        // Pushed only after the object's own text was checked, so the stack holds just what
        // encloses it. The matching pop restores the stack for the next sibling.
        ancestors.push_back(&o);
        for (const auto& child : c->children()) walk(*child);
        ancestors.pop_back();
    }
};

}  // namespace

// An empty result means that every text shown fits. Nothing here triggers a redraw, so sizes are
// taken as they are and pending layout has to be drawn before the call.
std::vector<std::string> textOutsideItsBox(const display::DisplayObject& frame) {
    TextFit fit{frame, {}, {}};
    fit.walk(frame);
    return fit.faults;
}

}  // namespace widgettest
