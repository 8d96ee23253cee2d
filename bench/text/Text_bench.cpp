// Costs of text: laying out a field after its text changes, drawing it into a
// bitmap, and drawing bitmap-font text (the per-label work of the interface).
#include <benchmark/benchmark.h>

#include <string>

#include "display/BitmapData.h"
#include "display/BitmapFont.h"
#include "display/TextField.h"

namespace {

using namespace display;

const char* kParagraph =
    "Pebbles fall, bounce and settle; the storm gathers them into heaps that topple "
    "when the wind turns. Press the arrows to steer and space to jump.";

// The argument switches word wrap, so the same text is measured without wrapping (0) and wrapped
// at a width of 300 (1).
void BM_TextFieldLayout(benchmark::State& state) {
    auto tf = TextField::create();
    tf->set_defaultTextFormat(TextFormat("DejaVu Sans", 14, 0x000000));
    tf->set_width(300);
    tf->set_wordWrap(state.range(0) != 0);
    int n = 0;
    for (auto _ : state) {
        // The growing number makes each string differ from the last, so a layout of the previous
        // text cannot serve; reading the width inside the loop puts that query in the timing too.
        tf->set_text(std::string(kParagraph) + std::to_string(n++));
        benchmark::DoNotOptimize(tf->get_textWidth());
    }
}
BENCHMARK(BM_TextFieldLayout)->Arg(0)->Arg(1);

void BM_TextFieldDraw(benchmark::State& state) {
    auto tf = TextField::create();
    tf->set_defaultTextFormat(TextFormat("DejaVu Sans", 14, 0x000000));
    tf->set_width(300);
    tf->set_height(80);
    tf->set_wordWrap(true);
    tf->set_text(kParagraph);
    BitmapData target(300, 80, true, 0);
    for (auto _ : state) {
        tf->set_textColor(static_cast<uint32_t>(state.iterations()) & 0xFF);  // forces a repaint
        target.draw(*tf);
    }
}
BENCHMARK(BM_TextFieldDraw);

void BM_BitmapFontDraw(benchmark::State& state) {
    BitmapFont::resetRegistry();
    auto sheet = std::make_shared<BitmapData>(64, 64, true, 0);
    // One white 8 x 12 block stands in for every visible glyph, since all the entries below point
    // at x = 0, y = 0.
    sheet->fillRect({0, 0, 8, 12}, 0xFFFFFFFF);
    std::string xml = R"(<font><info face="bench" size="12" bold="0" italic="0"/><common lineHeight="14"/><chars>)";
    // Codes 33 to 126 get an advance of 9, one more than the block's width, so a five-letter word
    // advances 45 pixels. The space is added separately with no area.
    for (int c = 33; c < 127; ++c)
        xml += "<char id=\"" + std::to_string(c) + R"(" x="0" y="0" width="8" height="12" xadvance="9"/>)";
    xml += R"(<char id="32" x="0" y="0" width="0" height="0" xadvance="4"/></chars></font>)";
    std::string error;
    auto font = BitmapFont::create(sheet, xml, error);
    BitmapData target(400, 100, true, 0);
    BitmapFont::DrawOptions o;
    o.maxWidth = 380;
    o.border = state.range(0) ? BitmapFont::Border::Outline : BitmapFont::Border::None;
    // The target is not cleared between passes, so each one draws over the last and only the
    // drawing is timed.
    for (auto _ : state) font->draw(target, kParagraph, 0, 0, o);
}
BENCHMARK(BM_BitmapFontDraw)->Arg(0)->Arg(1);

}  // namespace
