#pragma once
// The level editor's working surface: one sprite laid over the running level
// that turns pointer input into edits of the current level's placed objects.
// It snaps a cell cursor to the pointer, selects the object under the pointer
// (hover, with a glow), scrolls the world or drags the selected object into
// another cell, opens the create and edit wheel menus, paints clones in clone
// mode, scales the selected object with its handle, draws the node previews
// (proximity, ray cast, scroll area) and fades the layers that are not edited.
//
// One grid exists: `create` makes it (the first one becomes `instance`) and
// the application controller keeps it. The cell size, the edited layer and the
// proximity preview's settings are statics the whole program reads; the
// operations lower layers reach (the edited layer, the proximity preview,
// Delete) go through hooks the grid installs when it is made, so code below the
// editors reads this header without linking the editor. Without a grid the
// statics simply hold their values.
//
// The class is declared here, with the program-wide fields, so that every
// layer reads its statics; its operations belong to the level editor (the
// editors library defines them) and are reached from below only through the
// hooks.
//
// Pointer handlers run on the stage (move, press, release) and on the current
// level's render surface (over, out, press on an object's wrapper). Windows
// opened over the grid set `currentWindow`; while one is set, or the modal
// lock is on, the grid ignores the pointer.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/Point.h"
#include "display/Rectangle.h"
#include "display/Sprite.h"
#include "math/Size.h"
#include "math/Vector2D.h"
#include "util/Log.h"

namespace core {
class Entity;
class EntityClass;
}  // namespace core
namespace display {
class BitmapFilter;
class Event;
class MouseEvent;
class Shape;
class Timer;
}  // namespace display
namespace game {
class World;
}
namespace server {
class RESTClient;
class RESTClientEvent;
}  // namespace server
namespace widgets {
class Label;
class WheelMenu;
class WindowComponent;
}  // namespace widgets
namespace ui {
class TitleLabel;
class Toolbar;
}  // namespace ui

class Grid : public display::Sprite {
public:
    static constexpr int32_t LAYER_BG = 0;
    static constexpr int32_t LAYER_FG = 1;
    static constexpr int32_t LAYER_UI = 2;
    // The selection glow: strength, quality, alpha and blur.
    static constexpr double stren = 128;
    static constexpr int qual = 4;
    static constexpr double aleph = 1.0;
    static constexpr double outline = 7;
    // The strip along the bottom of the stage that belongs to the tool bar.
    static constexpr int32_t TOOLBAR_STRIP = 48;
    // The layer hint: alpha change per frame fading in and out, and how long
    // it stays before it fades out (ms).
    static constexpr double HINT_FADE_IN = 0.4;
    static constexpr double HINT_FADE_OUT = 0.6;
    static constexpr int HINT_SHOWN_MS = 5000;

    // --- program-wide statics (read without the editor linked) ---

    // The largest cell size a game record may set, in pixels; larger ones are
    // refused where the record is read. Games carry 32. At 256 the largest
    // object class (64 cells a side) is 16,384 pixels a side, the largest
    // picture the display makes; a view of 32 x 24 cells is 8,192 x 6,144; and
    // the one-cell placeholder picture every class holds while the game loads
    // is 256 KB (at 4,096 it would be 64 MB a class). Cell size times columns
    // or rows, added to a placed position (at most 2^24 pixels out), stays
    // below 2^25, far from the 32-bit limit.
    static constexpr int32_t MAX_SIZE = 256;
    // The cell size in pixels.
    static int32_t get_size() { return _size; }
    // Sets the cell size; the grid rebuilds its cursor and background.
    static int32_t set_size(int32_t value) {
        _size = value;
        halfSize = static_cast<int32_t>(value * 0.5);
        if (sizeHook) sizeHook();
        return value;
    }
    // Half the cell size, truncated; set only by set_size.
    static inline int32_t halfSize = 0;
    // The layer being edited: 0 background, 1 game, 2 user interface.
    static int32_t get_editingLayer() { return _editingLayer; }
    // Switches the edited layer and fades the others (with a grid); without
    // one only the value is stored.
    static int32_t set_editingLayer(int32_t layer) {
        if (editingLayerHook) return editingLayerHook(layer);
        return _editingLayer = layer;
    }
    // The proximity preview around the selected object: 0 or less hides it.
    static int32_t get_proximitySize() { return _proxSize; }
    static int32_t set_proximitySize(int32_t radius) {
        _proxSize = radius;
        if (proximityHook) proximityHook(true);
        return radius;
    }
    // Shape 0 circle, any other value a square.
    static int32_t get_proximityShape() { return _proxShape; }
    static int32_t set_proximityShape(int32_t shape) {
        _proxShape = shape;
        if (proximityHook) proximityHook(false);
        return shape;
    }
    // Deletes the selected object (the keyboard router's Backspace).
    static inline std::function<void()> onDeleteSelected;
    static void deleteSelected() {
        if (onDeleteSelected) onDeleteSelected();
    }
    // The editor window open over the grid, if any.
    static inline std::weak_ptr<widgets::WindowComponent> currentWindow;
    // Repaints the application's background grid; the shell installs it.
    static inline std::function<void()> drawBackground;
    // The world tells the grid about its levels: after a level loaded in edit
    // mode, and before a level unloads; a level that unloads ends the tutorial.
    static void levelLoaded() {
        if (levelHooks.loaded) levelHooks.loaded();
    }
    static void levelUnloading() {
        if (levelHooks.unloading) levelHooks.unloading();
    }
    static void levelUnloaded() {
        if (levelHooks.unloaded) levelHooks.unloaded();
    }

    // A grid that only sets the cell size (what code under test that measures
    // in cells needs); the editor's grid comes from create().
    explicit Grid(int32_t cellSize) { _size = cellSize; }
    ~Grid() override = default;

    // Back to the start size (between tests).
    static void resetSize() {
        _size = 32;
        _modalLock = false;
    }

    // --- the editor grid ---

    static inline std::shared_ptr<Grid> instance;
    static inline std::shared_ptr<ui::Toolbar> toolbar;
    static inline std::shared_ptr<ui::TitleLabel> hint;

    // Builds the grid over the world (Algorithms of construction); the first
    // grid made becomes `instance` and installs the hooks.
    static std::shared_ptr<Grid> create(int32_t size, const std::shared_ptr<game::World>& world);
    // Pointer travel that turns a press into a drag: 20 x the screen density.
    static double dragThreshold();
    // Removes the placement hint (once); the world calls it when a game with
    // object classes loads.
    static void hideHint() {
        if (hideHintHook) hideHintHook();
    }
    // Logs "flashui" (a HUD node was made); nothing else.
    static void flashUILayer() { LOG("flashui"); }
    // Rounds to the nearest multiple of 32.
    static int32_t nearest32(int32_t value);
    // Forgets the grid, its hooks and every static (between tests).
    static void resetStatics();

    void buildGrid();
    void buildCursor();

    // The placement hint is centred by its size, which lays out its text: that
    // waits until the grid is first drawn, measured or hit.
    display::Rectangle localBounds() const override {
        placeHint();
        return display::Sprite::localBounds();
    }
    void hashContent(display::RenderHash& h) const override {
        placeHint();
        display::Sprite::hashContent(h);
    }
    void renderContent(display::Renderer& renderer) override {
        placeHint();
        display::Sprite::renderContent(renderer);
    }
    std::shared_ptr<display::DisplayObject> hitTestDeepest(double stageX, double stageY,
                                                           const display::Matrix& parentToStage) override {
        placeHint();
        return display::Sprite::hitTestDeepest(stageX, stageY, parentToStage);
    }
    // Shows or hides the cell cursor; a HUD component hides it while it is
    // dragged (reached from the engine, so defined here).
    bool set_cursorVisible(bool visible) {
        if (cursor) cursor->set_visible(visible);
        return visible;
    }
    void updateCursorPos();
    // Converts a stage point, in place, to the column and row of its cell.
    display::Point& screenToCellPos(display::Point& point) const;
    bool get_enabled() const { return _enabled; }
    bool set_enabled(bool value);
    // While set the grid and its tool bar ignore input: a modal editor (the
    // sprite editor) is open over the level.
    static bool get_modalLock() { return _modalLock; }
    static bool set_modalLock(bool value);
    void showTutorial();
    void hideTutorial();
    void onLevelLoad();
    void onLevelUnload();
    void alphaUpdatComplete();

    // Selection, dragging and menus.
    void onMouseDown(display::MouseEvent& event);
    void onMouseMove(display::MouseEvent& event);
    void onMouseUp(display::MouseEvent& event);
    void onEntityMouseOver(display::MouseEvent& event);
    void onEntityMouseDown(display::MouseEvent& event);
    void onEntityMouseOut(display::MouseEvent& event);
    void createMenuHandler(display::Event& event);
    void editMenuHandler(display::Event& event);
    void clickHole(display::Event& event);
    void deselect();
    void reselect();
    bool isEntityWindowOpen() const;
    void deleteSelectedEntity();
    void arrangeEntityWindow(const std::shared_ptr<core::Entity>& entity);
    void checkForWorldDrag();
    void checkForTileDrag();
    void dropDraggingTile();

    // Clone mode.
    const std::shared_ptr<core::EntityClass>& get_clone() const { return _clone; }
    std::shared_ptr<core::EntityClass> set_clone(const std::shared_ptr<core::EntityClass>& cls);
    std::shared_ptr<core::Entity> buildClone();
    void saveClones();
    void saveHandler(server::RESTClientEvent& event, const std::vector<std::shared_ptr<core::Entity>>& clones);
    void saveFailedHandler(server::RESTClientEvent& event);

    // Scale handle and node previews.
    void onScaleMouseDown(display::MouseEvent& event);
    void updateScale();
    void positionScaleHandle();
    void drawProximity();
    void rayCastIndicator(int32_t length, int32_t angle);
    std::optional<display::Rectangle> set_scrollArea(std::optional<display::Rectangle> area);

    // The display tree.
    std::shared_ptr<display::Shape> bgOn;
    std::shared_ptr<display::Sprite> cursor;
    std::shared_ptr<display::Sprite> cursorChild;
    std::shared_ptr<display::Sprite> proximityDisplay;
    std::shared_ptr<display::Sprite> raycastDisplay;
    std::shared_ptr<display::Sprite> scrollDisplay;
    std::shared_ptr<display::Sprite> scaleHandle;
    std::shared_ptr<display::BitmapFilter> blueGlow;
    std::shared_ptr<widgets::Label> posLabel;
    std::shared_ptr<widgets::WheelMenu> createMenu;
    std::shared_ptr<widgets::WheelMenu> editMenu;
    std::shared_ptr<display::DisplayObject> tutorial;

    // Scale drag.
    std::optional<display::Point> scalePoint;
    std::optional<math::Size> startingSize;
    display::Point scaleDragPos;
    display::Point startingScale{1, 1};
    bool scaleDirty = false;

    std::shared_ptr<core::Entity> selectedEntity;
    std::shared_ptr<core::Entity> prevSelectedEntity;
    // The stroke's clones by cell key "c/r", in the order they were made.
    std::optional<std::vector<std::pair<std::string, std::shared_ptr<core::Entity>>>> cloneList;
    bool returningFromUIClick = false;
    display::Point mousePointer;
    std::optional<display::Point> worldStartDragPos;
    int32_t selectX = 0, selectY = 0;
    int32_t cellX = 0, cellY = 0;
    struct DraggingTile {
        std::shared_ptr<display::Sprite> sprite;
        std::shared_ptr<core::Entity> entity;
    };
    std::optional<DraggingTile> draggingTile;
    std::optional<display::Point> tileStartDragPos;
    std::weak_ptr<game::World> world;
    bool worldDragging = false;

    std::string className() const override { return "Grid"; }

private:
    Grid(int32_t size, const std::shared_ptr<game::World>& world);
    void build();
    void installHooks();
    std::shared_ptr<Grid> selfGrid() { return std::static_pointer_cast<Grid>(shared_from_this()); }
    void stageListeners(bool on);
    void objectListeners(bool on);
    void select(const std::shared_ptr<display::DisplayObject>& target, bool press);
    bool menuVisible() const;
    std::shared_ptr<widgets::WindowComponent> window() const { return currentWindow.lock(); }
    void stopWorldDrag();
    void showLayerHints(int32_t layer);

    static inline int32_t _size = 32;
    static inline int32_t _editingLayer = 1;
    static inline int32_t _proxSize = 0;
    static inline int32_t _proxShape = 0;
    static inline bool _modalLock = false;
    static inline std::function<void()> sizeHook;
    static inline std::function<int32_t(int32_t)> editingLayerHook;
    static inline std::function<void(bool)> proximityHook;
    struct LevelHooks {
        std::function<void()> loaded, unloading, unloaded;
    };
    static inline LevelHooks levelHooks;
    static inline std::function<void()> hideHintHook;
    static void removeHint();

    bool _enabled = false;
    std::shared_ptr<core::EntityClass> _clone;
    std::weak_ptr<display::EventDispatcher> _listenedSurface;
    std::shared_ptr<display::Timer> _hintTimer;
    // The area the hint is to be centred in, until it is.
    mutable std::optional<display::Point> _hintArea;
    static inline std::function<void(display::Point)> placeHintHook;
    void placeHint() const {
        if (!_hintArea) return;
        auto area = *_hintArea;
        _hintArea.reset();
        if (placeHintHook) placeHintHook(area);
    }
    friend struct GridTestAccess;
};
