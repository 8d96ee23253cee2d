/*
 * Times a running level's node behaviours and physics, averages them over 60 level frames and
 * draws the averages on an overlay. think() counts level frames and calls gatherResults(), which
 * turns the summed seconds into milliseconds per frame, zeroes the sums and raises resultsReady.
 * onEnterFrame() runs on display frames instead, and lowers that flag when it redraws the panel.
 * show() obtains the atlas and hands it to build(), which creates the whole display tree, so the
 * panel's parts are null until then. The static accounting needs no overlay.
 */
#include "render/Profiler.h"

#include <algorithm>
#include <cmath>

#include "appstate/BuilderState.h"
#include "display/BitmapData.h"
#include "display/BitmapFont.h"
#include "display/BitmapTextField.h"
#include "display/Clock.h"
#include "display/Event.h"
#include "display/MouseEvent.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"
#include "game/World.h"
#include "logic/Node.h"
#include "widgets/BitmapLabel.h"
#include "ui/Spinner.h"
#include "widgets/AssetLoader.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/Style.h"

namespace util {

bool& Profiler::enabled = logic::Node::timingEnabled;
int32_t Profiler::frame = 0;
std::map<std::string, double, std::less<>>& Profiler::behaviorStats = logic::Node::behaviorStats;
std::vector<Profiler::Result> Profiler::behaviorResults;
bool Profiler::resultsReady = false;
double Profiler::behaviorsTotal = 0;
double Profiler::physicsStart = 0;
double Profiler::physicsElapsed = 0;
double Profiler::physicsResults = 0;
int32_t Profiler::entities = 0;
int32_t Profiler::smart = 0;
std::function<std::shared_ptr<display::BitmapData>()> Profiler::atlasProvider;
std::function<std::shared_ptr<display::Sprite>()> Profiler::parentProvider;
std::shared_ptr<Profiler> Profiler::_instance;

namespace {

// Whole milliseconds of the frame clock, non-positive readings as 0.
int64_t clockMs() { return std::max<int64_t>(display::Clock::getTimer(), 0); }
// Times come in whole milliseconds, so a step shorter than that measures as 0 or 1 ms, depending
// on where the tick falls.
double clockSeconds() { return static_cast<double>(clockMs()) / 1000.0; }

constexpr const char* ATLAS_TAG = "profilerAtlas";

// Atlas regions: (x, y, width, height).
const display::Rectangle R_HEADER(0, 0, 286, 52);
const display::Rectangle R_PLUS(0, 124, 24, 24);
const display::Rectangle R_MINUS(24, 124, 24, 24);
const display::Rectangle R_CAPTION(0, 52, 114, 48);
const display::Rectangle R_LIST(0, 100, 212, 24);
const display::Rectangle R_BANG(212, 52, 20, 22);

std::shared_ptr<display::Tile> atlasTile(display::Tileset& set, const display::Rectangle& region, double x, double y,
                                         bool shown) {
    auto tile = std::make_shared<display::Tile>(set.addRect(region), x, y, 0.5, 0.5);
    tile->visible = shown;
    return tile;
}

// One overlay label: a text field of the theme's bitmap font drawing into the shared map.
std::shared_ptr<display::BitmapTextField> overlayLabel(const std::shared_ptr<display::BitmapFont>& font,
                                                       const std::shared_ptr<display::Tilemap>& map, double x,
                                                       double y, uint32_t color, const std::string& text) {
    auto field = display::BitmapTextField::create(font, text, map);
    field->set_updateImmediately(false);
    field->set_size(widgets::Style::BITMAP_FONT_SIZE);
    field->set_textColor(color);
    field->set_useTextColor(true);
    field->set_autoSize(true);
    field->set_x(x);
    field->set_y(y);
    field->set_updateImmediately(true);
    return field;
}

}  // namespace

// --- static accounting ---

void Profiler::think() {
    if (!enabled) return;
    const int32_t before = frame;
    ++frame;
    // frame runs from 0 to 59, so the gathering falls on the 60th counted call; while disabled the
    // count stands still.
    if (before == FRAMES_TO_SUM - 1) {
        frame = 0;
        gatherResults();
    }
}

void Profiler::startPhysics() {
    if (enabled) physicsStart = clockSeconds();
}

void Profiler::endPhysics() {
    // Adds to the sum, so several physics steps between two gatherings count together; each needs
    // its own startPhysics() first, since there is one start time.
    if (enabled) physicsElapsed += clockSeconds() - physicsStart;
}

void Profiler::startBehavior(std::string_view name) { logic::Node::startBehavior(name); }

void Profiler::endBehavior(std::string_view name) { logic::Node::endBehavior(name); }

std::optional<std::string_view> Profiler::profiling() { return logic::Node::profiling(); }

double Profiler::startTime() { return logic::Node::profileStartTime(); }

void Profiler::gatherResults() {
    std::vector<Result> records;
    records.reserve(behaviorStats.size());
    // Seconds over 60 frames become milliseconds per frame, rounded to two decimals: 0.1 s gives
    // 100 / 60 = 1.666..., stored as 1.67. The divisor is 60 even for a node that ran in few of
    // those frames.
    for (const auto& [name, seconds] : behaviorStats)
        records.push_back({name, std::floor(seconds * 1000.0 / FRAMES_TO_SUM * 100.0 + 0.5) / 100.0});
    // Costliest first; the stable sort leaves equal times in the map's name order, so tied rows do
    // not swap places between gatherings.
    std::stable_sort(records.begin(), records.end(), [](const Result& a, const Result& b) { return a.time > b.time; });
    const std::size_t shown = std::min<std::size_t>(records.size(), MAX_RESULTS);
    if (behaviorResults.size() < shown) behaviorResults.resize(shown);
    std::copy(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(shown), behaviorResults.begin());
    double total = 0;
    // Names beyond the ten shown count towards the total too; it adds the rounded figures.
    for (const auto& r : records) total += r.time;
    behaviorsTotal = std::floor(total * 1000.0 + 0.5) / 1000.0;
    // Zeroed, not erased: a name that does not run again stays in the map and yields 0, which the
    // overlay shows as an empty row.
    for (auto& [name, seconds] : behaviorStats) seconds = 0;
    // Three decimals here: 0.1 s of physics gives 1.667 ms per frame.
    physicsResults = std::floor(physicsElapsed * 1000.0 / FRAMES_TO_SUM * 1000.0 + 0.5) / 1000.0;
    physicsElapsed = 0;
    resultsReady = true;
}

double Profiler::markStart() { return clockSeconds(); }

void Profiler::markEnd(const std::string& label, double mark) {
    LOG(label, " in ", (clockSeconds() - mark) * 1000.0, "ms");
}

void Profiler::resetForTests() {
    if (_instance) {
        // Hidden first, so the overlay leaves its parent and drops its frame listener before the
        // instance goes.
        _instance->hide();
        _instance.reset();
    }
    enabled = false;
    logic::Node::resetTiming();
    frame = 0;
    behaviorResults.clear();
    resultsReady = false;
    behaviorsTotal = 0;
    physicsStart = physicsElapsed = physicsResults = 0;
    entities = 0;
    smart = 0;
    atlasProvider = nullptr;
    parentProvider = nullptr;
}

// --- the overlay ---

std::shared_ptr<Profiler> Profiler::get_instance() {
    if (!_instance) _instance = std::make_shared<Profiler>();
    return _instance;
}

Profiler::Profiler() : fpsStartTime(clockMs()) {}

Profiler::~Profiler() = default;

// Takes the atlas from the earlier overlay's tileset, else from atlasProvider, else from the asset
// loader. visible turns true only in build(), so with the loader the overlay appears once
// LOAD_COMPLETE arrives.
void Profiler::show() {
    if (visible) return;
    reset();
    if (display && _header) {
        // The atlas came with an earlier showing.
        build(_header->get_tileset() ? _header->get_tileset()->get_bitmapData() : nullptr);
        return;
    }
    if (atlasProvider) {
        build(atlasProvider());
        return;
    }
    tileLoader = AssetLoader::create();
    // shared_from_this() needs an instance owned by a shared_ptr, as get_instance() makes it.
    auto self = std::static_pointer_cast<Profiler>(shared_from_this());
    tileLoader->addEventListener(AssetLoader::LOAD_COMPLETE, self, &Profiler::onTilemapReady, false, 0, true);
    tileLoader->enqueue(std::string(TILEMAP_PATH), std::string(ATLAS_TAG));
    tileLoader->load();
}

// Keeps display and _header, so the next show() can rebuild from the same atlas without loading
// it.
void Profiler::hide() {
    if (!visible) return;
    if (display) {
        if (auto parent = display->get_parent()) parent->removeChild(display);
        auto self = std::static_pointer_cast<Profiler>(shared_from_this());
        display->removeEventListener(display::Event::ENTER_FRAME, self, &Profiler::onEnterFrame);
    }
    visible = false;
}

// Clears the running sums in the node engine's own map as well as the displayed times; names and
// physics figures are left alone.
void Profiler::reset() {
    minimized = false;
    for (auto& [name, seconds] : behaviorStats) seconds = 0;
    for (auto& r : behaviorResults) r.time = 0;
}

void Profiler::onTilemapReady(display::Event&) {
    std::shared_ptr<display::BitmapData> atlas;
    if (tileLoader) atlas = tileLoader->getBitmapData(ATLAS_TAG);
    build(atlas);
}

// Makes the display parts anew. The order of the addChild calls sets what lies on top: background,
// tiles, charts, ring, labels and last the click area.
void Profiler::build(const std::shared_ptr<display::BitmapData>& atlas) {
    auto self = std::static_pointer_cast<Profiler>(shared_from_this());
    if (display) {
        // Only one overlay at a time: the earlier one leaves.
        if (auto parent = display->get_parent()) parent->removeChild(display);
        display->removeEventListener(display::Event::ENTER_FRAME, self, &Profiler::onEnterFrame);
    }
    auto set = std::make_shared<display::Tileset>(atlas);
    display = std::make_shared<display::Sprite>();
    bg = std::make_shared<display::Shape>();
    drawBG(MAXIMIZED);
    bg->set_alpha(0.6);
    display->addChild(bg);

    _header = std::make_shared<display::Tilemap>(PANEL_W, std::max(BuilderState::HEIGHT, 1), set, true);
    headerTile = atlasTile(*set, R_HEADER, 0, 0, true);
    plus = atlasTile(*set, R_PLUS, 120, 7, false);
    minus = atlasTile(*set, R_MINUS, 119, 7, true);
    auto caption = atlasTile(*set, R_CAPTION, 60, 42, true);
    behaviorTile = atlasTile(*set, R_LIST, 5, topLine + 120, false);
    for (auto& t : {headerTile, plus, minus, caption, behaviorTile}) _header->addTile(t);
    display->addChild(_header);

    display->set_mouseEnabled(false);
    charts = std::make_shared<display::Sprite>();
    display->addChild(charts);

    spinner = ui::Spinner::create(CIRCLE_SIZE, CIRCLE_THICK, 32, 54,
                                  std::vector<uint32_t>{COLOR_PHYSICS, COLOR_BEHAVIORS, COLOR_FPS});
    drawRing(90, 160);
    spinner->set_cacheAsBitmap(true);
    display->addChild(spinner);

    // The labels need the theme's bitmap font cached by the interface's labels;
    // without it they stay empty.
    auto cachedFont = [] {
        auto it = ui::BitmapLabel::fontCache.find(widgets::Style::BITMAP_FONT);
        return it == ui::BitmapLabel::fontCache.end() ? nullptr : it->second;
    };
    std::shared_ptr<display::BitmapFont> font = cachedFont();
    if (!font && !_fontLoader) {
        // No label has loaded the theme's font yet (play mode shows none): a label
        // of our own loads it; a packaged font arrives at once, a fetched one by
        // the next showing.
        _fontLoader = ui::BitmapLabel::create(nullptr, "", nullptr, false);
        font = cachedFont();
    }
    if (!font) LOG("Profiler - no bitmap font cached for ", widgets::Style::BITMAP_FONT);
    _labels = std::make_shared<display::Tilemap>(WIDTH, HEIGHT, font ? font->tileset() : nullptr, true);
    auto labels = _labels;
    // On the display before the fields are made, so they share it instead of owning it.
    display->addChild(labels);
    fpsLabel = overlayLabel(font, labels, 32, 46, COLOR_FPS, "");
    setFps("60");
    entitiesLabel = overlayLabel(font, labels, MARGIN, topLine + 20, COLOR_FPS,
                                 "Total Objects: " + util::toText(entities));
    viewLabel = overlayLabel(font, labels, MARGIN, topLine + 40, COLOR_FPS, "");
    physicsLabel = overlayLabel(font, labels, MARGIN, topLine + 60, COLOR_PHYSICS, "");
    behaviorTotalLabel = overlayLabel(font, labels, MARGIN, topLine + 80, COLOR_BEHAVIORS, "");
    behaviorLabels.clear();
    bangs.clear();
    // All ten rows are made here, empty or hidden, because onEnterFrame() indexes both lists from
    // 0 to 9 without checking their size. With topLine 64, the labels sit at y 204, 224, 244 and
    // so on.
    for (int i = 0; i < MAX_RESULTS; ++i) {
        behaviorLabels.push_back(overlayLabel(font, labels, 12, topLine + 140 + LINE_H * i, COLOR_OK, ""));
        bangs.push_back(atlasTile(*set, R_BANG, 7, topLine + 144 + LINE_H * i, false));
        _header->addTile(bangs.back());
    }

    std::shared_ptr<display::Sprite> parent = parentProvider ? parentProvider() : nullptr;
    if (!parent) {
        auto world = game::World::get_instance();
        parent = std::dynamic_pointer_cast<display::Sprite>(world);
        // A game's HUD keeps its labels and bars in the top corners of the
        // view (the packaged game's coins and health at the left, the level's
        // name at the right): the overlay goes in the middle, clear of them.
        if (world) display->set_x(std::trunc(world->get_viewWidth() * 0.5));
    }
    if (parent) parent->addChild(display);
    // Attached to this display object, which is why hide() and a later build() remove it from the
    // same one before letting go.
    display->addEventListener(display::Event::ENTER_FRAME, self, &Profiler::onEnterFrame, false, 0, true);
    visible = true;

    // An invisible click area over the top 76 pixels, the SHORT height, added last so that it lies
    // above the other parts and serves both the minimized and the expanded panel.
    toggle = std::make_shared<display::Sprite>();
    toggle->get_graphics().beginFill(0xFF0000, 1);
    toggle->get_graphics().drawRect(0, 0, PANEL_W, 76);
    toggle->get_graphics().endFill();
    toggle->set_alpha(0);
    display->addChild(toggle);
    toggle->addEventListener(display::MouseEvent::CLICK, self, &Profiler::onClick, false, 0, true);
}

// The bottom edge lies 10 below h, with the lower right corner rounded: 160 draws down to 170.
void Profiler::drawBG(double h) {
    if (!bg) return;
    auto& g = bg->get_graphics();
    g.clear();
    g.beginFill(0x000000, 1);
    g.moveTo(0, 0);
    g.lineTo(PANEL_W, 0);
    g.lineTo(PANEL_W, h);
    g.curveTo(PANEL_W, h + 10, PANEL_W - 10, h + 10);
    g.lineTo(0, h + 10);
    g.lineTo(0, 0);
    g.endFill();
}

void Profiler::drawRing(int32_t a, int32_t b) {
    if (spinner) spinner->draw(CIRCLE_THICK, 0, a, b);
}

void Profiler::setFps(const std::string& text) {
    if (!fpsLabel) return;
    fpsLabel->set_text(text);
    // Centred on x 32: a text 25 wide starts at 32 - 12 = 20.
    fpsLabel->set_x(32 - std::trunc(fpsLabel->get_textWidth() / 2));
}

// Minimizing blanks the rows, bars and other labels but leaves the FPS figure and the ring.
// Expanding restores only the background here; onEnterFrame() fills in the rest.
void Profiler::onClick(display::MouseEvent&) {
    minimized = !minimized;
    if (plus) plus->visible = minimized;
    if (minus) minus->visible = !minimized;
    LOG("Profiler Toggle - minimized: ", minimized);
    if (!minimized) {
        drawBG(MAXIMIZED);
        return;
    }
    if (behaviorTile) behaviorTile->visible = false;
    for (auto& b : bangs) b->visible = false;
    drawBG(SHORT);
    if (charts) charts->get_graphics().clear();
    for (auto& l : {entitiesLabel, physicsLabel, behaviorTotalLabel, viewLabel})
        if (l) l->set_text("");
    for (auto& l : behaviorLabels) l->set_text("");
}

void Profiler::colorPerThreshold(display::BitmapTextField& field, double ms) {
    // Both limits are exclusive: 5.0 ms is still a warning and 2.5 ms still normal.
    field.set_textColor(ms > DANGER_CUTOFF ? COLOR_DANGER : (ms > WARN_CUTOFF ? COLOR_WARN : COLOR_OK));
}

void Profiler::onEnterFrame(display::Event&) {
    ++frames;
    const int64_t now = clockMs();
    const int64_t elapsed = now - fpsStartTime;
    // At least a second must pass, so the divisor is never 0: 61 frames in 1016 ms give 60.04,
    // shown as 60.
    if (elapsed > 999) {
        fps = util::toInt32(std::floor(frames * 1000.0 / static_cast<double>(elapsed) + 0.5));
        frames = 0;
        fpsStartTime = now;
        setFps(util::toText(fps));
    }
    // The flag is left set while minimized, so the latest results are drawn on the first frame
    // after expanding.
    if (resultsReady && !minimized) {
        resultsReady = false;
        auto& g = charts->get_graphics();
        g.clear();
        entitiesLabel->set_text("Total Objects: " + util::toText(entities));
        physicsLabel->set_text("Physics: " + util::numberToText(physicsResults) + " ms");
        behaviorTotalLabel->set_text("Behaviors: " + util::numberToText(behaviorsTotal) + " ms");
        // The y of the lowest filled row, unset when no row has a time above 0; it decides the
        // panel's height below.
        std::optional<double> lastY;
        for (int i = 0; i < MAX_RESULTS; ++i) {
            const double y = topLine + 158 + LINE_H * i;
            if (static_cast<std::size_t>(i) < behaviorResults.size() && behaviorResults[i].time > 0) {
                const auto& r = behaviorResults[i];
                auto& field = *behaviorLabels[i];
                field.set_text(r.name + " " + util::numberToText(r.time) + " ms");
                colorPerThreshold(field, r.time);
                bangs[i]->visible = r.time > DANGER_CUTOFF;
                const uint32_t color =
                    r.time > DANGER_CUTOFF ? COLOR_DANGER : (r.time > WARN_CUTOFF ? COLOR_WARN : COLOR_OK);
                // 5 ms fills the 118 pixel bar: 1.25 ms gives 29.5, 8 ms is cut to 118, and 0.01
                // ms is raised to 1 so that it can still be seen.
                const double length = std::clamp(r.time / 5.0 * 118.0, 1.0, 118.0);
                g.lineStyle(1, color);
                g.moveTo(14, y);
                g.lineTo(14 + length, y);
                lastY = y;
            } else {
                bangs[i]->visible = false;
                behaviorLabels[i]->set_text("");
            }
        }
        // With topLine 64, three filled rows end at y 64 + 158 + 40 = 262, so the panel is drawn
        // with h 267.
        drawBG(lastY ? *lastY + 5 : MAXIMIZED);
        behaviorTile->visible = lastY.has_value();
        // 5 ms make half the ring, so 10 ms of both together fill it: physics 2 ms and behaviours
        // 1 ms give the angles 72 and 108.
        const double p = physicsResults / 5.0 * 180.0, b = behaviorsTotal / 5.0 * 180.0;
        drawRing(util::toInt32(p), util::toInt32(p + b));
    }
    // A plain count rather than a 60-frame average, so it is refreshed on every display frame
    // while expanded.
    if (!minimized && viewLabel) viewLabel->set_text("Smart Objects: " + util::toText(smart));
}

}  // namespace util
