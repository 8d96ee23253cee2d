/*
 * Holds the colours, sizes, skins and font name that widgets read from statics, and switches them
 * together by theme. setStyle picks one column of a table, gathers its writes, applies them and,
 * for the later themes, builds new skins from the colours just written. It notifies no widget, so
 * whatever was copied out earlier stays as it was. The font name and the background picture are
 * made at first use and then kept. resetForTests walks the same table to put the start values
 * back.
 */
#include "widgets/Style.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "appstate/BuilderState.h"
#include "display/BitmapData.h"
#include "display/Font.h"
#include "display/Shape.h"
#include "appstate/Grid.h"
#include "widgets/NineSlice.h"

namespace widgets {

namespace {

// One theme's entry for one static: leave it, set a value, or copy another
// static's value as it stands when setStyle runs.
struct Cell {
    // Keep is the default, so an empty cell changes nothing and the static holds on to whatever
    // the previous theme or the start value left there.
    enum Kind : uint8_t { Keep, Set, Copy } kind = Keep;
    int32_t value = 0;
    // Read only for Copy, and only when setStyle runs: the table stores the address, so the cell
    // follows later changes of that static.
    const int32_t* source = nullptr;
};
// These three short names keep the table's columns narrow: leave alone, set a value, copy a
// static.
constexpr Cell _{};
constexpr Cell v(int32_t x) { return {Cell::Set, x, nullptr}; }
constexpr Cell c(const int32_t* s) { return {Cell::Copy, 0, s}; }

// Fixes the length of the name list and of each row. A row with too many cells does not compile,
// but one with too few does, and its missing cells at the end count as Keep.
constexpr int THEMES = 8;
// Column order of the table.
constexpr std::array<const char*, THEMES> THEME_NAMES = {"light",   "dark",      "black",   "soba",
                                                         "vantrel", "nord-dark", "dracula", "nord-light"};
// The numbers are indexes into both THEME_NAMES and a row's cells, so the three orders must agree:
// "dracula" is name 6, T_DRACULA is 6, and cells[6] is its column. setStyle also compares with
// T_VANTREL by order, so a theme's place decides whether it gets skins.
enum ThemeId { T_LIGHT, T_DARK, T_BLACK, T_SOBA, T_VANTREL, T_NORD_DARK, T_DRACULA, T_NORD_LIGHT };

struct Row {
    int32_t* field;
    // Used by resetForTests alone; setStyle does not fall back to it for a Keep cell.
    int32_t start;
    std::array<Cell, THEMES> cells;
};

// Built at the first call and shared from then on. It holds addresses of the statics, not their
// values, so the rows stay correct after any number of theme changes.
const std::vector<Row>& table() {
    using S = Style;
    // clang-format off
    static const std::vector<Row> rows = {
        //                                              light          dark           black          soba           vantrel             nord-dark      dracula        nord-light
        {&S::TEXT_BACKGROUND, 0xFFFFFF,             {v(0xFFFFFF),   v(0x555555),   v(0x555555),   v(0x555555),   v(0x555555),        v(0x555555),   v(0x555555),   v(0x555555)}},
        {&S::BACKGROUND, 0xCCCCCC,                  {v(0xCCCCCC),   v(0x444444),   v(0x444444),   v(0x202123),   c(&S::SDARK),       v(0x2E3440),   v(0x282A36),   v(0xECEFF4)}},
        {&S::BUTTON_BACKGROUND, 0xCCCCCC,           {_,             _,             _,             v(0x202123),   v(0x373B44),        v(0x434C5E),   v(0x44475A),   v(0xD8DEE9)}},
        {&S::BUTTON_FOREGROUND, 0xABB4C8,           {_,             _,             _,             _,             _,                  v(0x88C0D0),   v(0x50FA7B),   _}},
        {&S::KNOB_EDGE, 0xCCCCCC,                   {_,             _,             _,             v(0x47AFF8),   c(&S::HIGHLIGHT1),  v(0x74B9FF),   v(0x50FA7B),   v(0x5E81AC)}},
        {&S::BUTTON_FACE, 0xFFFFFF,                 {v(0xFFFFFF),   v(0x666666),   v(0x333333),   v(0x313236),   c(&S::SMED),        v(0x434C5E),   v(0x44475A),   v(0xD8DEE9)}},
        {&S::RADIO_BUTTON_FACE, 0xFFFFFF,           {_,             _,             _,             v(0x47AFF8),   c(&S::HIGHLIGHT1),  v(0x74B9FF),   v(0x50FA7B),   v(0x5E81AC)}},
        {&S::BUTTON_DOWN, 0xEEEEEE,                 {v(0xEEEEEE),   v(0x222222),   v(0x555555),   v(0x222222),   v(0x222222),        v(0x222222),   v(0x222222),   v(0x222222)}},
        {&S::INPUT_TEXT, 0x333333,                  {v(0x333333),   v(0xBBBBBB),   v(0xFFFFFF),   v(0xBBBBBB),   v(0xBBBBBB),        v(0xECEFF4),   v(0xFF79C6),   v(0x3B4252)}},
        {&S::LABEL_TEXT, 0x666666,                  {v(0x666666),   v(0xCCCCCC),   v(0xFFFFFF),   v(0xCCCCCC),   v(0xCCCCCC),        v(0xFFFFFF),   v(0xF8F8F2),   v(0x434C5E)}},
        {&S::TEXT_HIGHLIGHT, 0x666666,              {_,             _,             _,             v(0x47AFF8),   v(0x373B44),        v(0x434C5E),   v(0x44475A),   v(0xD8DEE9)}},
        {&S::PANEL, 0xF3F3F3,                       {v(0xF3F3F3),   v(0x666666),   v(0x000000),   v(0x363D44),   c(&S::SLIGHT),      v(0x4C566A),   _,             v(0xE5E9F0)}},
        {&S::PROGRESS_BAR, 0xFFFFFF,                {v(0xFFFFFF),   v(0x666666),   v(0x666666),   v(0x47AFF8),   c(&S::HIGHLIGHT1),  v(0x74B9FF),   v(0x50FA7B),   v(0x5E81AC)}},
        {&S::LIST_DEFAULT, 0xFFFFFF,                {v(0xFFFFFF),   v(0x444444),   v(0x444444),   v(0x444444),   v(0x444444),        v(0x3B4252),   v(0x3B4252),   v(0x444444)}},
        {&S::LIST_ALTERNATE, 0xF3F3F3,              {v(0xF3F3F3),   v(0x393939),   v(0x393939),   v(0x393939),   v(0x393939),        _,             _,             v(0x393939)}},
        {&S::LIST_SELECTED, 0xCCCCCC,               {v(0xCCCCCC),   v(0x666666),   v(0x666666),   v(0x666666),   v(0x666666),        v(0x626E85),   v(0x626E85),   v(0x666666)}},
        {&S::LIST_ROLLOVER, 0xDDDDDD,               {v(0xDDDDDD),   v(0x777777),   v(0x777777),   v(0x777777),   v(0x777777),        v(0x4C566A),   v(0x4C566A),   v(0x777777)}},
        {&S::DARKEST, 0x000000,                     {_,             _,             _,             _,             c(&S::SDARK),       v(0x2E3440),   v(0x282A36),   v(0xECEFF4)}},
        {&S::TOOLTIP_BG, 0x000000,                  {_,             _,             _,             _,             _,                  _,             _,             _}},
        {&S::SELECT_AREA, 0x000000,                 {_,             _,             _,             v(0x47AFF8),   c(&S::HIGHLIGHT1),  v(0x74B9FF),   v(0x50FA7B),   v(0x5E81AC)}},
        {&S::WINDOW_RADIUS, 10,                     {_,             _,             _,             v(0),          v(0),               v(0),          v(0),          v(0)}},
        {&S::BUTTON_RADIUS, 10,                     {_,             _,             _,             v(0),          v(0),               v(0),          v(0),          v(0)}},
        {&S::LINK_TERMINAL, 0xABABAB,               {_,             _,             _,             _,             _,                  v(0xA9B5CC),   v(0xFF0000),   _}},
        {&S::LINK_THROUGH, 0x999999,                {_,             _,             _,             _,             _,                  v(0xE5E9F0),   v(0xBD93F9),   _}},
        {&S::LINK_ACTIVE, 0xECEFF4,                 {_,             _,             _,             _,             _,                  v(0xFFEAA7),   v(0xF1FA8C),   _}},
        {&S::LINK_VALID, 0x00FF00,                  {_,             _,             _,             _,             _,                  v(0x00B894),   v(0x50FA7B),   _}},
        {&S::LINK_DELETE, 0xFF0000,                 {_,             _,             _,             _,             _,                  v(0xE17055),   v(0xFF5555),   _}},
        {&S::LINK_TEXT, 0x47AFF8,                   {_,             _,             _,             _,             _,                  v(0x434C5E),   v(0x434C5E),   _}},
        {&S::LINK_PENDING, 0xABABAB,                {_,             _,             _,             _,             _,                  v(0x74B9FF),   v(0xBD93F9),   _}},
        {&S::PORT_THROUGH, 0xBDD4DE,                {_,             _,             _,             _,             _,                  v(0xE5E9F0),   v(0xBD93F9),   _}},
        {&S::PORT_TERMINAL, 0x083868,               {_,             _,             _,             _,             _,                  v(0xA9B5CC),   v(0xFF0000),   _}},
        {&S::PORT_BORDER, 0x446D85,                 {_,             _,             _,             _,             _,                  v(0xD8DEE9),   v(0xD8DEE9),   _}},
        {&S::PORT_OUTLINE, 5,                       {_,             _,             _,             _,             _,                  v(2),          v(2),          _}},
        {&S::NODE_BODY, 0x333A41,                   {_,             _,             _,             _,             _,                  v(0x3B4252),   v(0x3B4252),   _}},
        {&S::NODE_LABEL, 0xE8A500,                  {_,             _,             _,             _,             _,                  v(0xFDCB6E),   v(0xFDCB6E),   _}},
        {&S::WORKBENCH, 0x69D2E7,                   {_,             _,             _,             _,             _,                  v(0x091726),   v(0x282A36),   _}},
        {&S::HIGHLIGHT1, 0x47AFF8,                  {_,             _,             _,             _,             _,                  v(0x74B9FF),   v(0x50FA7B),   v(0x5E81AC)}},
        {&S::BUTTON_HL, 0x4892C6,                   {_,             _,             _,             _,             _,                  v(0x74B9FF),   v(0xBD93F9),   v(0x8FBCBB)}},
        {&S::SDARK, 0x202123,                       {_,             _,             _,             _,             _,                  v(0x2E3440),   v(0x282A36),   v(0xECEFF4)}},
        {&S::SMED, 0x313236,                        {_,             _,             _,             _,             _,                  v(0x434C5E),   v(0x44475A),   v(0xD8DEE9)}},
        {&S::SLIGHT, 0x363D44,                      {_,             _,             _,             _,             _,                  v(0x4C566A),   _,             v(0xE5E9F0)}},
        {&S::LINK_TYPE_TEXT, 0xAC8BF6,              {_,             _,             _,             _,             _,                  _,             v(0xFF79C6),   _}},
        {&S::LINK_TYPE_LIST, 0xA0E96A,              {_,             _,             _,             _,             _,                  _,             v(0x50FA7B),   _}},
        {&S::BG_TEXTURE_LIGHT, 0x4E566A,            {_,             _,             _,             _,             _,                  _,             v(0x4D5168),   _}},
        {&S::BG_TEXTURE_DARK, 0x4A5264,             {_,             _,             _,             _,             _,                  _,             v(0x404457),   _}},
        {&S::BG_GRID, 0x6B7B96,                     {_,             _,             _,             _,             _,                  _,             v(0x282A36),   _}},
        {&S::CURSOR, 0xE8A500,                      {_,             _,             _,             _,             _,                  _,             v(0xFFB86C),   _}},
    };
    // clang-format on
    return rows;
}

// Empty means that no name has been chosen yet, which differs from a chosen name that is an empty
// string: that one is kept too.
std::optional<std::string> fontNameCache;
std::shared_ptr<display::BitmapData> backgroundTex;

}  // namespace

void Style::setStyle(const std::string& name) {
    // Light is the fallback for an unknown name, which is why the search can start at index 1.
    int theme = T_LIGHT;
    for (int i = 1; i < THEMES; ++i)
        if (name == THEME_NAMES[i]) theme = i;
    // Copies read what the statics hold now; no theme reads a static it writes.
    std::vector<std::pair<int32_t*, int32_t>> writes;
    for (const Row& row : table()) {
        // For example, "vantrel" copies SDARK into BACKGROUND and keeps SDARK itself. From the
        // start values that gives 0x202123; straight after "dracula", which set SDARK to 0x282A36,
        // it gives 0x282A36.
        const Cell& cell = row.cells[theme];
        if (cell.kind == Cell::Set) writes.emplace_back(row.field, cell.value);
        else if (cell.kind == Cell::Copy) writes.emplace_back(row.field, *cell.source);
    }
    // Applied only after the whole column has been read, so the order of the rows cannot influence
    // a copy.
    for (auto& [field, value] : writes) *field = value;
    // The first four themes end here: they change colours and radii, while the skins and fontSize
    // stay as they are.
    if (theme < T_VANTREL) return;
    // The skins must come after the writes above, since they take their colours from the statics.
    // Each assignment replaces a pointer, so a widget that holds the former skin goes on showing
    // it.
    darkSlices = NineSlice::create(DARKEST, 10, 10);
    veryDarkSlices = NineSlice::create(VERY_DARK, 10, 10);
    medSlices = NineSlice::create(BUTTON_BACKGROUND, 8, 8);
    lightSlices = NineSlice::create(BUTTON_FOREGROUND, 8, 8);
    buttonSlices = NineSlice::create(BUTTON_HL, 8, 8);
    // The other two themes that get this far leave nodeSlices as it was, possibly null if no theme
    // has built it.
    if (theme == T_NORD_DARK || theme == T_DRACULA) nodeSlices = NineSlice::create(NODE_BODY, 8, 8);
    // Shares one of the skins made above instead of building another, so it has to follow them.
    toolbarSlices = theme == T_DRACULA ? darkSlices : medSlices;
    // The table's TOOLTIP_BG row is Keep in every column and serves only the reset; the value for
    // these two themes is set here.
    if (theme == T_NORD_DARK || theme == T_DRACULA) TOOLTIP_BG = VERY_DARK;
    fontSize = 13;
}

// The default fonts are registered only when no name is cached, so a set_fontName before the first
// call skips that step. The reference points into the cache: a later set_fontName changes the text
// seen through it, and resetForTests ends its life.
const std::string& Style::get_fontName() {
    if (!fontNameCache) {
        display::Font::registerDefaultFonts();
        fontNameCache = EMBEDDED_FONT;
    }
    return *fontNameCache;
}

const std::string& Style::set_fontName(const std::string& name) {
    fontNameCache = name;
    return *fontNameCache;
}

// Draws one tile of a checkerboard with a line along each middle axis. Colours, grid size and
// screen density are read at the first call only; the picture then stays the same through theme
// changes until resetForTests drops it.
std::shared_ptr<display::BitmapData> Style::get_background() {
    if (backgroundTex) return backgroundTex;
    double sized = std::trunc(Grid::get_size() * BuilderState::screenDensity);
    // Whole pixels between 0 and 4096: a grid of 25 at density 1.25 gives 31.25, cut to 31. The
    // finite test comes first because converting NaN to int is undefined; such a size becomes 0.
    int size = std::isfinite(sized) ? static_cast<int>(std::clamp(sized, 0.0, 4096.0)) : 0;
    backgroundTex = std::make_shared<display::BitmapData>(size, size, false, 0xFFFFFFFF);
    auto shape = std::make_shared<display::Shape>();
    auto& g = shape->get_graphics();
    // Kept as a fraction, so an odd size is still split evenly: 31 gives 15.5.
    double half = size / 2.0;
    g.beginFill(static_cast<uint32_t>(BG_TEXTURE_LIGHT), 1);
    g.drawRect(0, 0, size, size);
    g.endFill();
    // Dark goes over the light ground in the top left and bottom right quarters, so copies laid
    // side by side continue the pattern.
    g.beginFill(static_cast<uint32_t>(BG_TEXTURE_DARK), 1);
    g.drawRect(0, 0, half, half);
    g.endFill();
    g.beginFill(static_cast<uint32_t>(BG_TEXTURE_DARK), 1);
    // The last two numbers are a width and a height, so this reaches past the picture; the
    // bitmap's edge cuts it down to the quarter.
    g.drawRect(half, half, size, size);
    g.endFill();
    // Set after the fills, so the rectangles get no outline and only the two middle lines are
    // stroked.
    g.lineStyle(0.5, static_cast<uint32_t>(BG_GRID));
    g.moveTo(half, 0);
    g.lineTo(half, size);
    g.moveTo(0, half);
    g.lineTo(size, half);
    backgroundTex->draw(*shape, nullptr, nullptr, "", nullptr, true);
    return backgroundTex;
}

void Style::resetForTests() {
    // Restores just the statics that have a row. A new themed static therefore needs one, even if
    // all its cells are Keep, or its value carries over from one test to the next.
    for (const Row& row : table()) *row.field = row.start;
    fontSize = 8;
    // With medSlices null again, a slider built before the next skinned theme gets SlicedRect's
    // plain grey face.
    darkSlices = veryDarkSlices = medSlices = lightSlices = buttonSlices = nodeSlices = toolbarSlices = nullptr;
    fontNameCache.reset();
    backgroundTex.reset();
}

}  // namespace widgets
