/*
 * Drives text fields and fonts through their public calls and judges the outcome by measured
 * numbers and by pixels. A helper builds a field with a known face and size, others send it key
 * and text events directly, and another draws it onto a white bitmap whose dark pixels are then
 * bounded or counted. Later cases compare fields read after each step with fields read only at the
 * end, and count layouts to show that setters leave the work to the first reader. Font state is
 * shared by the whole process, so the last case resets it before checking when fontconfig starts.
 */
#include "display/TextField.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "display/BitmapData.h"
#include "display/FocusEvent.h"
#include "display/Font.h"
#include "display/Keyboard.h"
#include "display/KeyboardEvent.h"
#include "display/PlatformServices.h"
#include "display/TextEvent.h"

namespace {

using namespace display;

// Columns and rows that hold ink (pixels noticeably darker than the white page).
struct Ink {
    // The bounds start inverted, so the first dark pixel sets all four. A blank page leaves maxX
    // at -1, which is how any() tells that nothing was drawn; check it before trusting the other
    // bounds.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    bool any() const { return maxX >= 0; }
};

std::shared_ptr<BitmapData> render(TextField& tf, const char* screenshot = nullptr) {
    // Rounding up keeps the last partial row or column: a height of 40.5 gives 41 rows.
    auto bmp = std::make_shared<BitmapData>(static_cast<int>(std::ceil(tf.get_width())),
                                            static_cast<int>(std::ceil(tf.get_height())), false, 0xFFFFFFFF);
    bmp->draw(tf);
    // Pictures are written only when the environment variable names a folder. A file that can't be
    // opened is skipped and the test goes on, since the checks use the bitmap and not the file.
    if (screenshot && std::getenv("PEBBLE_SCREENSHOTS")) {
        auto png = bmp->encodePNG(bmp->get_rect());
        std::string path = std::string(std::getenv("PEBBLE_SCREENSHOTS")) + "/" + screenshot + ".png";
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
        }
    }
    return bmp;
}

Ink ink(const BitmapData& bmp) {
    Ink r;
    for (int y = 0; y < bmp.get_height(); ++y)
        for (int x = 0; x < bmp.get_width(); ++x) {
            uint32_t p = bmp.getPixel32(x, y);
            int lum = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
            // The three channels are summed, so the limit is an average of 160. Faint edge pixels
            // such as 200, 200, 200 (sum 600) don't count, while pure red (sum 255) does.
            if (lum < 3 * 160) {
                r.minX = std::min(r.minX, x);
                r.maxX = std::max(r.maxX, x);
                r.minY = std::min(r.minY, y);
                r.maxY = std::max(r.maxY, y);
            }
        }
    return r;
}

// The field is left at its default type, which takes no typed text; tests that edit must set INPUT
// themselves. The face is named outright so that widths don't hang on a default font.
std::shared_ptr<TextField> field(const std::string& text, double w = 200, double h = 40, double size = 20) {
    auto tf = TextField::create();
    tf->set_defaultTextFormat(TextFormat("DejaVu Sans", size, 0x000000));
    tf->set_width(w);
    tf->set_height(h);
    tf->set_text(text);
    return tf;
}

// The event goes straight to the field, so no stage or focus is needed. Only the key code is
// filled in; the character code stays 0, and characters arrive through type() instead.
void key(TextField& tf, uint32_t code, bool shift = false, bool ctrl = false) {
    KeyboardEvent e(KeyboardEvent::KEY_DOWN, true, false, 0, code);
    e.shiftKey = shift;
    e.ctrlKey = ctrl;
    tf.dispatchEvent(e);
}

void type(TextField& tf, const std::string& text) {
    TextEvent e(TextEvent::TEXT_INPUT, true, true, text);
    tf.dispatchEvent(e);
}

// The field is 200 wide, so centred ink has its middle near column 100. The limits at the two
// sides leave a few pixels for the margin and the glyphs' own side bearings.
TEST(TextField, AlignmentPlacesTheInk) {
    struct Case {
        const char* align;
        const char* shot;
    } cases[] = {{TextFormatAlign::LEFT, "text_left"}, {TextFormatAlign::CENTER, "text_center"},
                 {TextFormatAlign::RIGHT, "text_right"}};
    for (const auto& c : cases) {
        auto tf = field("Ab");
        TextFormat f;
        f.align = c.align;
        // Only the alignment is filled in here; face, size and colour were given by field().
        tf->setTextFormat(f);
        Ink i = ink(*render(*tf, c.shot));
        ASSERT_TRUE(i.any()) << c.align;
        double mid = (i.minX + i.maxX) / 2.0;
        if (std::string(c.align) == "left") {
            EXPECT_LE(i.minX, 4);
        } else if (std::string(c.align) == "center") {
            EXPECT_NEAR(mid, 100, 3);
        } else if (std::string(c.align) == "right") {
            EXPECT_GE(i.maxX, 193);
        }
    }
}

// The box is the text width rounded up plus 2 pixels on each side. A text 150.3 wide would give a
// field of 151 + 4 = 155, with its ink between columns 2 and 152.
TEST(TextField, MeasuredWidthMatchesTheDrawnExtent) {
    auto tf = field("Hello, wide world");
    tf->set_autoSize(TextFieldAutoSize::LEFT);
    double w = tf->get_textWidth();
    EXPECT_DOUBLE_EQ(tf->get_width(), std::ceil(w) + 4);
    Ink i = ink(*render(*tf, "text_measure"));
    ASSERT_TRUE(i.any());
    // The ink lies inside the measured box and fills it but for the glyphs'
    // side bearings (a few pixels at this size).
    EXPECT_GE(i.minX, 2);
    // maxX is the last inked column itself, so one is added to get the right edge of the ink.
    EXPECT_LE(i.maxX + 1, 2 + std::ceil(w));
    EXPECT_GE(i.maxX + 1 - i.minX, w - 6);
    EXPECT_GT(tf->get_textHeight(), 18);
}

TEST(TextField, WordWrapBreaksLinesInsideTheWidth) {
    auto tf = field("one two three four five six", 100, 200);
    // Without word wrap the text stays on one line, even though it is wider than the field.
    EXPECT_EQ(tf->get_numLines(), 1);
    tf->set_wordWrap(true);
    tf->set_multiline(true);
    EXPECT_GE(tf->get_numLines(), 3);
    Ink i = ink(*render(*tf, "text_wrap"));
    // The right margin of 2 pixels holds for wrapped lines too: 100 - 2 = 98.
    EXPECT_LE(i.maxX, 98);
    // Ink taller than 40 pixels at size 20 can't come from a single line, so the breaks show in
    // the drawing as well as in the line count.
    EXPECT_GT(i.maxY - i.minY, 2 * 20);
    tf->set_autoSize(TextFieldAutoSize::LEFT);  // wrapping keeps the width, grows the height
    EXPECT_DOUBLE_EQ(tf->get_width(), 100);
    EXPECT_DOUBLE_EQ(tf->get_height(), std::ceil(tf->get_textHeight()) + 4);
}

TEST(TextField, ColourAndHtml) {
    auto tf = field("");
    tf->set_htmlText("<b>Hi</b> <font color=\"#FF0000\">red</font>!");
    EXPECT_EQ(tf->get_text(), "Hi red!");
    EXPECT_TRUE(tf->getTextFormat(0).bold.value_or(false));
    // Tags take no index: in "Hi red!" the space is 2 and the "r" is 3, the first character after
    // the bold run and inside the red one.
    EXPECT_FALSE(tf->getTextFormat(3).bold.value_or(false));
    EXPECT_EQ(tf->getTextFormat(3).color, 0xFF0000u);
    auto bmp = render(*tf, "text_html");
    int red = 0, black = 0;
    for (int y = 0; y < bmp->get_height(); ++y)
        for (int x = 0; x < bmp->get_width(); ++x) {
            uint32_t p = bmp->getPixel32(x, y);
            int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Smoothed glyph edges blend with the white page and fall in neither count, so the two
            // totals come from the solid parts of the strokes.
            if (r > 200 && g < 60 && b < 60) ++red;
            if (r < 60 && g < 60 && b < 60) ++black;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(black, 20);

    tf->set_htmlText("<b>open &amp; shut");  // an unclosed tag is fine
    EXPECT_EQ(tf->get_text(), "open & shut");
    // The fallback covers the whole string, not just its tail: "&amp;" stays as written here,
    // whereas the call before it decoded the same entity.
    tf->set_htmlText("1 < 2 &amp; <b");  // a tag that never ends: shown as plain text
    EXPECT_EQ(tf->get_text(), "1 < 2 &amp; <b");
    // Outside the tags read, '<' is text: a comparison or another tag shows as written.
    struct Case {
        const char* html;
        const char* shown;
    } cases[] = {
        {"if a < b and c > d then <i>x</i>", "if a < b and c > d then x"},
        {"<unknown>!</unknown>", "<unknown>!</unknown>"},
        {"<script>alert(1)</script><b>bold</b>", "<script>alert(1)</script>bold"},
        {"<bold>no</bold> <br/>yes", "<bold>no</bold> \nyes"},
        {"a <3 b", "a <3 b"},
    };
    // One field serves every row, so each call must replace the former text entirely. In the rows,
    // known tags vanish, a "<br/>" becomes a newline, and unknown tags stay visible together with
    // what they enclose.
    for (const auto& c : cases) {
        tf->set_htmlText(c.html);
        EXPECT_EQ(tf->get_text(), c.shown) << c.html;
    }
    tf->set_htmlText("if a < b then <i>x</i>");
    // The literal "<" takes an index like any other character: it sits at 5, and the "x" at 14.
    // Italic must cover the latter without reaching back to the former.
    EXPECT_TRUE(tf->getTextFormat(14).italic.value_or(false));
    EXPECT_FALSE(tf->getTextFormat(5).italic.value_or(false));
    tf->set_textColor(0x0000FF);
    EXPECT_EQ(tf->get_textColor(), 0x0000FFu);
}

TEST(TextField, InputEditsWithKeysAndReportsChange) {
    auto tf = field("");
    tf->set_type(TextFieldType::INPUT);
    int changes = 0;
    tf->addEventListener(Event::CHANGE, [&](Event&) { ++changes; });
    type(*tf, "abcd");
    EXPECT_EQ(tf->get_text(), "abcd");
    EXPECT_EQ(tf->get_caretIndex(), 4);
    // The caret goes from 4 to 3, so backspace takes the character at index 2 and leaves the caret
    // between "b" and "d".
    key(*tf, Keyboard::LEFT);
    key(*tf, Keyboard::BACKSPACE);  // removes 'c'
    EXPECT_EQ(tf->get_text(), "abd");
    key(*tf, Keyboard::HOME);
    key(*tf, Keyboard::DELETE);
    EXPECT_EQ(tf->get_text(), "bd");
    key(*tf, Keyboard::RIGHT, true);  // select 'b'
    // Typing over a selection replaces it in one edit and counts as one change, not a removal plus
    // an insertion.
    type(*tf, "XY");
    EXPECT_EQ(tf->get_text(), "XYd");
    // The four are the typed "abcd", the backspace, the delete and the replacement. Moving the
    // caret or selecting adds none.
    EXPECT_EQ(changes, 4);
    tf->set_text("set by code");  // setters never report "change"
    EXPECT_EQ(changes, 4);

    // Clipboard: select all, copy, paste at the end.
    key(*tf, Keyboard::A, false, true);
    // Letter key codes run in alphabetical order, so A + 2 is C, and A + 21 further down is V.
    key(*tf, Keyboard::A + 2, false, true);
    EXPECT_EQ(PlatformServices::current().getClipboardText(), "set by code");
    // This drops the selection and puts the caret last. With everything still selected, the paste
    // would replace the text and leave a single "set by code".
    key(*tf, Keyboard::END);
    key(*tf, Keyboard::A + 21, false, true);
    EXPECT_EQ(tf->get_text(), "set by codeset by code");

    // Enter only breaks lines in multi-line fields.
    tf->set_text("ab");
    tf->setSelection(2, 2);
    key(*tf, Keyboard::ENTER);
    EXPECT_EQ(tf->get_text(), "ab");
    tf->set_multiline(true);
    key(*tf, Keyboard::ENTER);
    type(*tf, "c");
    EXPECT_EQ(tf->get_text(), "ab\nc");
    // The caret stands after "c" on the second line. Moving up must land on "ab", whose positions
    // run from 0 to 2; the exact column is left open.
    key(*tf, Keyboard::UP);
    EXPECT_LE(tf->get_caretIndex(), 2);
}

TEST(TextField, MaxCharsRestrictAndPassword) {
    auto tf = field("");
    tf->set_type(TextFieldType::INPUT);
    tf->set_maxChars(5);
    tf->set_restrict("a-z0-9");
    type(*tf, "ab-C9xyz");
    // Characters are filtered before the limit is applied: "ab-C9xyz" loses "-" and "C", and the
    // remaining "ab9xyz" is cut to five. Cutting first would have left only "ab9".
    EXPECT_EQ(tf->get_text(), "ab9xy");
    // A leading "^" turns the set into an exclusion, so the digit is dropped and the accented
    // letter passes. A maximum of 0 means no limit, which lets the text grow to seven characters.
    tf->set_restrict("^0-9");
    tf->set_maxChars(0);
    type(*tf, "q1é");
    EXPECT_EQ(tf->get_text(), "ab9xyqé");

    // A known value on the clipboard makes a refused copy visible: it must still be there
    // afterwards.
    PlatformServices::current().setClipboardText("before");
    tf->set_displayAsPassword(true);
    tf->setSelection(0, 3);
    key(*tf, Keyboard::A + 2, false, true);  // copying a password is refused
    EXPECT_EQ(PlatformServices::current().getClipboardText(), "before");
    auto shown = ink(*render(*tf, "text_password"));
    EXPECT_TRUE(shown.any());

    auto dynamicField = field("fixed");
    type(*dynamicField, "x");  // not an input field
    EXPECT_EQ(dynamicField->get_text(), "fixed");
}

TEST(TextField, ScrollingClampsToTheLines) {
    auto tf = field("1\n2\n3\n4\n5\n6\n7\n8\n9\n10", 100, 0, 12);
    tf->set_multiline(true);
    // The line height is taken from the layout, so the field can be sized in whole lines whatever
    // the font's metrics are.
    double line = tf->get_textHeight() / 10;
    // Room for three lines, the 4 pixels of margin, and half a pixel so that rounding can't push
    // the third line out.
    tf->set_height(3 * line + 4 + 0.5);
    EXPECT_EQ(tf->get_numLines(), 10);
    // Scroll positions count from 1. With ten lines and three visible, the last useful top line is
    // 10 - 3 + 1 = 8, and the bottom line is then 10.
    EXPECT_EQ(tf->get_maxScrollV(), 8);
    tf->set_scrollV(100);
    EXPECT_EQ(tf->get_scrollV(), 8);
    EXPECT_EQ(tf->get_bottomScrollV(), 10);
    tf->set_scrollV(-3);
    EXPECT_EQ(tf->get_scrollV(), 1);
    // Line indexes count from 0, unlike scroll positions. Character 1 is the newline, so character
    // 2 is the "2" on the second line.
    EXPECT_EQ(tf->getLineIndexOfChar(2), 1);
    EXPECT_EQ(tf->getLineText(9), "10");
}

TEST(TextField, FocusShowsTheCaret) {
    auto tf = field("");
    tf->set_type(TextFieldType::INPUT);
    // An empty field without focus draws nothing, so the ink found after the focus event can only
    // be the caret's.
    EXPECT_FALSE(ink(*render(*tf)).any());
    FocusEvent in(FocusEvent::FOCUS_IN);
    tf->dispatchEvent(in);
    EXPECT_TRUE(tf->hasFocus());
    EXPECT_TRUE(ink(*render(*tf, "text_caret")).any());
}

TEST(Font, RegisteredFamiliesAndEnumeration) {
    Font::registerDefaultFonts();
    auto embedded = Font::enumerateFonts(false);
    std::vector<std::string> names;
    for (const auto& f : embedded) names.push_back(f.fontName);
    EXPECT_NE(std::find(names.begin(), names.end(), "D-DIN"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "PF Ronda Seven"), names.end());
    // A registered name is an alias: it resolves to a different family name, the one fontconfig is
    // asked for.
    EXPECT_NE(Font::resolveFamily("D-DIN"), "D-DIN");
    bool dejavu = false;
    for (const auto& f : Font::enumerateFonts(true)) dejavu |= f.fontName == "DejaVu Sans" && f.fontType == "device";
    EXPECT_TRUE(dejavu);

    // The two program faces draw differently from each other and from the fallback.
    auto din = field("Pebblestorm");
    din->set_defaultTextFormat(TextFormat("D-DIN", 20, 0));
    auto ronda = field("Pebblestorm");
    ronda->set_defaultTextFormat(TextFormat("PF Ronda Seven", 20, 0));
    auto fallback = field("Pebblestorm");
    // An unregistered name still has to give a usable width, so a missing font shows text in
    // another face rather than none.
    fallback->set_defaultTextFormat(TextFormat("No Such Font", 20, 0));
    render(*din, "font_ddin");
    render(*ronda, "font_ronda");
    EXPECT_NE(din->get_textWidth(), ronda->get_textWidth());
    EXPECT_NE(din->get_textWidth(), fallback->get_textWidth());
    EXPECT_GT(fallback->get_textWidth(), 0);
}

// The interface's pixel face: laid out on its 16-pixel grid whatever size is
// asked, six pixels a letter at one grid, and drawn as whole pixels of ink.
TEST(Font, APixelFaceKeepsToItsGridAndDrawsWithoutGrey) {
    Font::registerDefaultFonts();
    // Small sizes go up to one full grid, so 8 gives 16. In between, 26 goes to 32, and 40, midway
    // between two grids, goes to 48.
    for (auto [asked, drawn] : {std::pair{13.0, 16.0}, {8.0, 16.0}, {16.0, 16.0}, {26.0, 32.0}, {40.0, 48.0}})
        EXPECT_EQ(Font::drawnSize("PF Ronda Seven", asked), drawn) << asked;
    EXPECT_EQ(Font::drawnSize("D-DIN", 13), 13);  // an outline face keeps the size asked

    auto small = field("Are you sure?", 200, 40, 13);
    small->set_defaultTextFormat(TextFormat("PF Ronda Seven", 13, 0x000000));
    // Spaces and the question mark advance like letters: 13 characters at 6 pixels make 78.
    EXPECT_EQ(small->get_textWidth(), 13 * 6);
    // A run at another size is drawn on the grid too: "sure?" at two grids.
    small->setTextFormat(TextFormat(std::nullopt, 26), 8, 13);
    EXPECT_EQ(small->get_textWidth(), 8 * 6 + 5 * 12);

    auto shown = field("Cancel Label MW", 200, 40, 13);
    shown->set_defaultTextFormat(TextFormat("PF Ronda Seven", 13, 0x000000));
    auto bmp = render(*shown, "font_pixel_face");
    int ink = 0, grey = 0;
    for (int y = 0; y < bmp->get_height(); ++y)
        for (int x = 0; x < bmp->get_width(); ++x) {
            uint32_t p = bmp->getPixel32(x, y) & 0xFFFFFF;
            // The mask drops alpha. Black text on white leaves only two legal colours, so any
            // smoothing would show up in the grey count.
            ink += p == 0x000000;
            grey += p != 0x000000 && p != 0xFFFFFF;
        }
    EXPECT_GT(ink, 50);
    EXPECT_EQ(grey, 0);
}

// The display face has no "&", "#" or "$": text in it takes them from the
// fallback face rather than leaving a gap.
TEST(Font, TheDisplayFaceDrawsTheSignsItLacks) {
    Font::registerDefaultFonts();
    for (const char* sign : {"&", "#", "$"}) {
        auto tf = field(sign, 60, 40, 26);
        tf->set_defaultTextFormat(TextFormat("D-DIN", 26, 0x000000));
        EXPECT_GT(tf->get_textWidth(), 8) << sign;
        auto bmp = render(*tf);
        int ink = 0;
        for (int y = 0; y < bmp->get_height(); ++y)
            for (int x = 0; x < bmp->get_width(); ++x) ink += (bmp->getPixel32(x, y) & 0xFF) < 0x80;
        EXPECT_GT(ink, 20) << sign;
    }
}

}  // namespace

// A changed field lays out only when something reads it. Each case runs its
// steps twice: reading every metric after each step (what an eager layout
// showed) and reading only at the end; sizes, metrics and pixels agree.
struct LazyCase {
    const char* name;
    std::vector<std::function<void(TextField&)>> steps;
};

struct Reading {
    std::vector<double> numbers;
    std::vector<uint32_t> pixels;
    // The comparison is exact, for fractional metrics too: both fields must reach the same
    // numbers, not merely close ones.
    bool operator==(const Reading&) const = default;
};

// Reading is what makes a pending layout happen, so calling this is itself a step in the test. The
// numbers are taken before the drawing, so the getters can't lean on a layout that render()
// caused.
Reading read(TextField& tf) {
    Reading r;
    r.numbers = {tf.get_width(),        tf.get_height(),       tf.get_x(),
                 tf.get_textWidth(),    tf.get_textHeight(),   double(tf.get_numLines()),
                 double(tf.get_scrollV()), double(tf.get_maxScrollV()), tf.get_scrollH(),
                 tf.get_maxScrollH(),   double(tf.getCharIndexAtPoint(12, 10))};
    auto bmp = render(tf);
    for (int y = 0; y < bmp->get_height(); ++y)
        for (int x = 0; x < bmp->get_width(); ++x) r.pixels.push_back(bmp->getPixel32(x, y));
    return r;
}

TEST(TextField, ALazyLayoutReadsAsAnEagerOne) {
    auto text = [](std::string s) { return [s](TextField& tf) { tf.set_text(s); }; };
    auto autoSize = [](const char* mode) { return [mode](TextField& tf) { tf.set_autoSize(mode); }; };
    // Only the first three characters change, which leaves one line with two sizes and two
    // colours.
    auto big = [](TextField& tf) { tf.setTextFormat(TextFormat(std::nullopt, 30, 0x3366AA), 0, 3); };
    auto wrap = [](TextField& tf) {
        tf.set_wordWrap(true);
        tf.set_multiline(true);
    };
    const std::string longText = "one two three four five six seven eight nine ten eleven twelve";
    // The order inside a row is the point of it. "scrolled" shortens the text while scrolled down
    // and then restores it: the eager field is read with a single line in between, the lazy one is
    // not, and both must end at the same scroll position.
    std::vector<LazyCase> cases = {
        {"text change", {text("a"), text("Hello world")}},
        {"format change", {text("Hello"), big, [](TextField& tf) { tf.set_defaultTextFormat(TextFormat("DejaVu Sans", 14, 0)); }}},
        {"auto-size left", {autoSize(TextFieldAutoSize::LEFT), text("Wide text here"), text("x")}},
        {"auto-size centre", {autoSize(TextFieldAutoSize::CENTER), text("Wide text here"), text("xy")}},
        {"auto-size right", {autoSize(TextFieldAutoSize::RIGHT), text("Wide"), big}},
        {"auto-size off again", {autoSize(TextFieldAutoSize::LEFT), text("Long enough text"), autoSize(TextFieldAutoSize::NONE)}},
        {"width after auto-size", {autoSize(TextFieldAutoSize::LEFT), text("abc"), [](TextField& tf) { tf.set_width(150); }}},
        {"wrap", {wrap, autoSize(TextFieldAutoSize::LEFT), text(longText), [](TextField& tf) { tf.set_width(80); }}},
        {"html", {[](TextField& tf) { tf.set_htmlText("<b>Bold</b> and <font size='30' color='#AA0000'>big</font>"); }}},
        {"scrolled", {wrap, text(longText), [](TextField& tf) { tf.set_scrollV(3); }, text("short"), text(longText)}},
        {"password", {text("secret"), [](TextField& tf) { tf.set_displayAsPassword(true); }}},
    };
    for (const auto& c : cases) {
        auto eager = field("start", 120, 40, 16);
        auto lazy = field("start", 120, 40, 16);
        // Both fields start fully laid out, so a difference can come only from the steps.
        read(*eager);
        read(*lazy);
        for (const auto& step : c.steps) {
            step(*eager);
            read(*eager);
            step(*lazy);
        }
        // This is the lazy field's first reading since its steps began, so one layout has to
        // account for all of them.
        EXPECT_TRUE(read(*lazy) == read(*eager)) << c.name;
    }
}

TEST(TextField, SettersLayOutNothingUntilSomethingReads) {
    auto tf = TextField::create();
    // The counter is shared by all fields, so only differences mean anything. It is taken after
    // create() so that making the field isn't counted.
    uint64_t before = TextField::layoutsMade();
    tf->set_defaultTextFormat(TextFormat("DejaVu Sans", 16, 0));
    tf->set_text("Press ESCAPE");
    tf->set_autoSize(TextFieldAutoSize::LEFT);
    tf->set_width(300);
    tf->set_text("Press ESCAPE to open editor.");
    EXPECT_EQ(TextField::layoutsMade(), before);
    EXPECT_GT(tf->get_width(), 100);  // auto-sized to the text, not the 300 set before it
    EXPECT_LT(tf->get_width(), 300);
    uint64_t read = TextField::layoutsMade();
    EXPECT_GT(read, before);
    tf->get_textHeight();
    tf->get_height();
    tf->get_numLines();
    EXPECT_EQ(TextField::layoutsMade(), read);  // laid out once for every reader until the next change
}

// Registering only records the faces; the first use gives all of them to
// fontconfig at once.
TEST(Font, RegisteringWaitsForTheFirstUseWhichSeesEveryFace) {
    // Earlier tests in the same process may have started fontconfig already; without the reset the
    // check that it is still waiting would depend on test order.
    Font::resetForTests();
    Font::registerDefaultFonts();
    Font::registerDefaultFonts();  // every caller makes sure
    EXPECT_FALSE(Font::fontconfigStarted());
    EXPECT_EQ(Font::drawnSize("PF Ronda Seven", 13), 16);  // known without fontconfig
    EXPECT_FALSE(Font::fontconfigStarted());

    auto embedded = Font::enumerateFonts(false);
    EXPECT_TRUE(Font::fontconfigStarted());
    // Two faces after two registrations: the repeated call adds no duplicates.
    ASSERT_EQ(embedded.size(), 2u);
    std::set<std::string> added;
    // The application set holds the fonts the program added, apart from the system's. It can be
    // null, which the loop condition allows for; the family strings belong to the patterns, so
    // they are copied and not freed.
    FcFontSet* set = FcConfigGetFonts(FcConfigGetCurrent(), FcSetApplication);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
            added.insert(reinterpret_cast<const char*>(family));
    }
    for (const auto& f : embedded) {
        std::string family = Font::resolveFamily(f.fontName);
        EXPECT_NE(family, f.fontName);
        EXPECT_TRUE(added.count(family)) << family;
    }
    // Text in a registered face right after the first use: six pixels a letter.
    auto tf = field("Pebble", 200, 40, 13);
    tf->set_defaultTextFormat(TextFormat("PF Ronda Seven", 13, 0));
    EXPECT_EQ(tf->get_textWidth(), 6 * 6);
}
