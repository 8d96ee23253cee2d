#pragma once
// Where a running game's time goes. Static accounting, switched by `enabled`:
// node evaluation times each node's own work by node name, the level update
// times its physics step and reports its smart-object count, placed objects
// count themselves; every 60 level frames the figures become per-frame
// averages. One overlay object draws them in the top left corner of the world:
// frames per second, object counts, physics and behaviour time, and the ten
// costliest node names with a bar, a colour and a warning icon.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/EventDispatcher.h"

namespace display {
class BitmapData;
class BitmapTextField;
class Event;
class MouseEvent;
class Shape;
class Sprite;
class Tile;
class Tilemap;
}  // namespace display

namespace ui {
class BitmapLabel;
class Spinner;
}

namespace util {

class AssetLoader;

class Profiler : public display::EventDispatcher {
public:
    struct Result {
        std::string name;
        double time = 0;  // milliseconds per level frame, 2 decimals
    };

    static constexpr const char* TILEMAP_PATH = "/assets/tilemaps/profiler.png";
    static constexpr int32_t FRAMES_TO_SUM = 60;
    static constexpr int32_t MAX_RESULTS = 10;
    static constexpr int32_t WIDTH = 300;
    static constexpr int32_t HEIGHT = 600;
    static constexpr int32_t SHORT = 76;
    static constexpr int32_t MAXIMIZED = 160;
    static constexpr int32_t MARGIN = 5;
    static constexpr int32_t LINE_H = 20;
    static constexpr uint32_t COLOR_FPS = 0x2FE262;
    static constexpr uint32_t COLOR_BEHAVIORS = 0x00BBF9;
    static constexpr uint32_t COLOR_PHYSICS = 0xFEE440;
    static constexpr uint32_t COLOR_OK = 0xFFFFFF;
    static constexpr uint32_t COLOR_WARN = 0xFEAB40;
    static constexpr uint32_t COLOR_DANGER = 0xFE4540;
    static constexpr double DANGER_CUTOFF = 5.0;
    static constexpr double WARN_CUTOFF = 2.5;
    static constexpr int32_t CHART_MAX = 128;
    static constexpr int32_t CHART_MIN = 1;
    static constexpr int32_t CIRCLE_SIZE = 20;
    static constexpr int32_t CIRCLE_THICK = 6;
    // The panel's width.
    static constexpr int32_t PANEL_W = 143;

    // --- static accounting ---
    // The switch and the per-name seconds are the node engine's own timing
    // record (logic::Node), so node evaluation and the overlay share one count.
    static bool& enabled;
    static int32_t frame;
    static std::map<std::string, double, std::less<>>& behaviorStats;  // seconds since the last gathering
    static std::vector<Result> behaviorResults;
    static bool resultsReady;
    static double behaviorsTotal;
    // The node name of the open profile, if any, and when it opened (seconds).
    static std::optional<std::string_view> profiling();
    static double startTime();
    static double physicsStart;
    static double physicsElapsed;
    static double physicsResults;
    static int32_t entities;
    static int32_t smart;

    // Once per level update, first: every 60th call gathers the results.
    static void think();
    static void startPhysics();
    static void endPhysics();
    static void startBehavior(std::string_view name);
    static void endBehavior(std::string_view name);
    static void gatherResults();
    // The clock in seconds; markEnd logs "<label> in <ms>ms".
    static double markStart();
    static void markEnd(const std::string& label, double mark);
    // Back to the start state, the overlay dropped (between tests).
    static void resetForTests();

    // Where the atlas comes from; unset, it is loaded from TILEMAP_PATH.
    static std::function<std::shared_ptr<display::BitmapData>()> atlasProvider;
    // The world display the overlay is added to; unset, the world singleton.
    static std::function<std::shared_ptr<display::Sprite>()> parentProvider;

    // --- the overlay ---
    static std::shared_ptr<Profiler> get_instance();
    Profiler();
    ~Profiler() override;

    std::shared_ptr<display::Sprite> display;
    std::shared_ptr<display::Sprite> toggle;
    std::shared_ptr<display::Sprite> charts;
    std::shared_ptr<ui::Spinner> spinner;
    std::shared_ptr<display::Shape> bg;
    std::shared_ptr<display::Tile> headerTile, behaviorTile, plus, minus;
    bool visible = false;
    bool minimized = false;
    // Bitmap-font text fields of the theme's font, all drawing into one tile map.
    std::shared_ptr<display::BitmapTextField> fpsLabel, entitiesLabel, viewLabel, physicsLabel, behaviorTotalLabel;
    std::vector<std::shared_ptr<display::BitmapTextField>> behaviorLabels;
    std::vector<std::shared_ptr<display::Tile>> bangs;
    int64_t fpsStartTime = 0;
    int32_t frames = 0;
    int32_t fps = 0;
    int32_t topLine = 64;
    std::shared_ptr<AssetLoader> tileLoader;

    void show();
    void hide();
    void reset();
    void onTilemapReady(display::Event& event);
    void drawBG(double h);
    void onClick(display::MouseEvent& event);
    void colorPerThreshold(display::BitmapTextField& label, double ms);
    void onEnterFrame(display::Event& event);
    // Redraws the ring: physics from 0 to a degrees, behaviours to b, the rest in the FPS colour.
    void drawRing(int32_t a, int32_t b);

    // Builds the overlay from the atlas and shows it.
    void build(const std::shared_ptr<display::BitmapData>& atlas);

    std::string className() const override { return "Profiler"; }

private:
    static std::shared_ptr<Profiler> _instance;
    std::shared_ptr<display::Tilemap> _header;
    // Loads the theme's bitmap font when no label has.
    std::shared_ptr<ui::BitmapLabel> _fontLoader;
    // The labels' shared tile map (WIDTH x HEIGHT on the font's tileset).
    std::shared_ptr<display::Tilemap> _labels;
    // Keeps the FPS figure centred on its x as its width changes.
    void setFps(const std::string& text);
};

}  // namespace util
