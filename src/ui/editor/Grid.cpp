/*
 * Runs the level editor's pointer work: it turns the pointer's place into a grid cell and from
 * there selects, drags, creates, edits, clones and scales objects. A press records where it
 * started, moves past a threshold turn it into a drag, and the release decides between ending a
 * drag, sending a stroke of clones and opening a menu. That choice rests on shared state: the
 * selected entity, the two drag start points, the scale point, the clone class and the current
 * window. The first grid built becomes the static instance, and the hooks installed for other
 * classes reach the editor through it. Cell values come from updateCursorPos(), so handlers call
 * it before they use them.
 */
#include "ui/editor/Grid.h"

#include <algorithm>
#include <cmath>

#include "appstate/BuilderState.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/Perms.h"
#include "display/Bitmap.h"
#include "display/DropShadowFilter.h"
#include "display/MouseEvent.h"
#include "display/Shape.h"
#include "display/Stage.h"
#include "display/Timer.h"
#include "game/Level.h"
#include "game/World.h"
#include "render/IRenderSurface.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "tween/DisplayTween.h"
#include "widgets/BitmapLabel.h"
#include "ui/ConnectionAlert.h"
#include "ui/GridPreviews.h"
#include "ui/TitleLabel.h"
#include "ui/editor/EditorHooks.h"
#include "ui/editor/EntityWindow.h"
#include "ui/editor/Toolbar.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/Label.h"
#include "widgets/Style.h"
#include "widgets/WheelMenu.h"

namespace {

// Toward zero, as the cell maths want; a value that is not finite becomes 0.
int32_t gridTrunc(double v) { return std::isfinite(v) ? util::toInt32(v) : 0; }

// Plain pixel distance; the drag checks compare it with dragThreshold().
double distance(const display::Point& a, const display::Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::shared_ptr<game::Level> currentLevel() { return game::World::get_instance()->get_level(); }

// The render surface as something that dispatches pointer events (the tile
// renderer is a sprite); none for a surface that is not on the display.
std::shared_ptr<display::EventDispatcher> surfaceDispatcher(const std::shared_ptr<game::Level>& level) {
    // A level without a surface gives null here, and a surface that cannot dispatch events gives
    // null from the cast below, so callers need one null test for both.
    if (!level || !level->renderSurface) return nullptr;
    return std::dynamic_pointer_cast<display::EventDispatcher>(level->renderSurface);
}

// Names a cell as "x/y", so cell 3, -2 gives "3/-2". The same text marks the cells already used in
// a clone stroke and is sent to the server as the clone's position.
std::string cellKey(int32_t x, int32_t y) { return std::to_string(x) + "/" + std::to_string(y); }

}  // namespace

// --- construction and statics ---

Grid::Grid(int32_t size, const std::shared_ptr<game::World>& w) : world(w) { _size = size; }

// Creation takes two steps because build() hands out shared and weak pointers to the grid, which
// do not exist until the constructor has finished and a shared_ptr owns the object.
std::shared_ptr<Grid> Grid::create(int32_t size, const std::shared_ptr<game::World>& w) {
    std::shared_ptr<Grid> grid(new Grid(size, w));
    grid->build();
    return grid;
}

// Pointer travel that turns a press into a drag, scaled by screen density: 20 px at density 1, 40
// px at density 2. Shorter travel counts as a click.
double Grid::dragThreshold() { return 20 * BuilderState::screenDensity; }

// The order matters: cursor has to exist before buildCursor(), which adds children to it, and the
// menus have to exist before they are hidden at the end.
void Grid::build() {
    worldDragging = false;
    scaleDirty = false;
    startingScale = display::Point(1, 1);
    scaleDragPos = display::Point(0, 0);
    startingSize.reset();
    scalePoint.reset();
    // A glow is a shadow that does not move: distance 0 around the whole object.
    blueGlow = std::make_shared<display::DropShadowFilter>(0, 45, static_cast<uint32_t>(widgets::Style::HIGHLIGHT1),
                                                           aleph, outline, outline, stren, qual, false, false);
    mousePointer = display::Point(0, 0);
    worldStartDragPos.reset();
    selectX = selectY = cellX = cellY = 0;
    auto self = selfGrid();
    // The first grid becomes the shared instance and installs the hooks. A grid built while
    // another is the instance gets its own cursor and menus but neither hooks, tool bar nor hint.
    if (!instance) {
        instance = self;
        installHooks();
    }
    buildGrid();

    scrollDisplay = std::make_shared<display::Sprite>();
    scrollDisplay->set_alpha(0.7);
    scrollDisplay->set_visible(false);
    addChild(scrollDisplay);

    cursor = std::make_shared<display::Sprite>();
    // The cursor and the previews only show: the pointer goes through them to
    // the objects below.
    cursor->set_mouseEnabled(false);
    cursor->set_mouseChildren(false);
    scrollDisplay->set_mouseEnabled(false);
    scrollDisplay->set_mouseChildren(false);
    posLabel = widgets::Label::create(nullptr, 0, -1, "");
    // Builds the outline, the ray display and the scale handle. The position label joins the
    // cursor afterwards, so it is drawn above the outline made here.
    buildCursor();
    cursor->addChild(posLabel);
    addChild(cursor);

    // The menu callbacks hold the grid weakly, because the grid owns the menus and a strong
    // capture would make a cycle that keeps both alive.
    std::weak_ptr<Grid> weak = self;
    createMenu = widgets::WheelMenu::create(self, 2, 80, 44, 10, [weak](display::Event& e) {
        if (auto g = weak.lock()) g->createMenuHandler(e);
    });
    // Slot numbers are what createMenuHandler() tests, so labels and branches have to change
    // together. Cancel is slot 0 here but slot 1 in the edit menu.
    createMenu->setItem(0, std::string("Cancel"));
    createMenu->setItem(1, std::string("Create"));
    editMenu = widgets::WheelMenu::create(self, 4, 80, 44, 10, [weak](display::Event& e) {
        if (auto g = weak.lock()) g->editMenuHandler(e);
    });
    // editMenuHandler() branches on these numbers: 0 edits, 1 cancels, 2 deletes, 3 starts
    // cloning.
    editMenu->setItem(0, std::string("Edit"));
    editMenu->setItem(1, std::string("Cancel"));
    editMenu->setItem(2, std::string("Delete"));
    editMenu->setItem(3, std::string("Clone"));
    createMenu->hide();
    editMenu->hide();

    if (instance == self) {
        toolbar = ui::Toolbar::create();
        addChild(toolbar);
        toolbar->placeHints();
        hint = ui::TitleLabel::create(self, 0, 0, "Click anywhere to create a new game object");
        hint->set_autoSize(true);
        hint->set_mouseEnabled(false);
        hint->set_mouseChildren(false);
        hint->draw();
        _hintArea = display::Point(BuilderState::WIDTH, BuilderState::HEIGHT);
    }
    cursor->set_visible(_enabled);
}

// Fills the static callbacks through which other classes reach the grid. They look up the instance
// or the hint when called instead of capturing it, so a call made after the instance has gone does
// nothing to the display.
void Grid::installHooks() {
    placeHintHook = [](display::Point area) {
        if (!hint) return;
        // Centres the hint in the area, cut to whole pixels: an area 801 wide and a hint 300 wide
        // give 250.5, so x becomes 250.
        hint->set_x(gridTrunc((area.x - hint->get_width()) * 0.5));
        hint->set_y(gridTrunc((area.y - hint->get_height()) * 0.5));
    };
    sizeHook = [] {
        if (!instance) return;
        // The cursor outline and the background both depend on the cell size, so both are drawn
        // again with the current one.
        instance->buildCursor();
        instance->buildGrid();
    };
    editingLayerHook = [](int32_t layer) {
        // With no grid there is nothing to switch, so the number is just stored; set_enabled(true)
        // applies the stored layer later, once a grid is on the stage.
        if (!instance) return _editingLayer = layer;
        auto level = currentLevel();
        auto surface = level ? level->renderSurface : nullptr;
        if (!surface || surface->spriteLayers.size() < 3) return layer;
        auto& layers = surface->spriteLayers;
        // Close every sprite layer to the pointer first, then open the chosen one, so that a press
        // reaches objects of the edited layer alone. A number outside 0 to 2 leaves them all
        // closed.
        for (auto& l : layers) {
            l->set_mouseEnabled(false);
            l->set_mouseChildren(false);
        }
        if (layer >= 0 && layer <= 2) {
            layers[layer]->set_mouseEnabled(true);
            layers[layer]->set_mouseChildren(true);
        }
        // Layers above the edited one are dimmed so that it stands out. Editing layer 0 takes
        // sprite layers 1 and 2 to 0.2 and the level's UI layer to 0.1; editing layer 1 gives 1.0,
        // 0.4 and 0.2; editing layer 2 gives full alpha throughout.
        double game = layer == 0 ? 0.2 : 1.0;
        double ui = layer == 0 ? 0.2 : (layer == 1 ? 0.4 : 1.0);
        double uiLayer = layer == 0 ? 0.1 : (layer == 1 ? 0.2 : 1.0);
        tween::DisplayTween::to(layers[1], "alpha", game, 0.2);
        tween::DisplayTween::to(layers[2], "alpha", ui, 0.2);
        std::weak_ptr<Grid> weak = instance;
        tween::TweenOptions done;
        done.onComplete = [weak] {
            if (auto g = weak.lock()) g->alphaUpdatComplete();
        };
        // The completion callback hangs on this tween alone, so alphaUpdatComplete() runs once per
        // switch, and not at all for a level that has no UI layer.
        if (level->uiLayer) tween::DisplayTween::to(level->uiLayer, "alpha", uiLayer, 0.2, done);
        instance->showLayerHints(layer);
        return _editingLayer = layer;
    };
    proximityHook = [](bool sizeChanged) {
        if (!instance) return;
        // A size of zero or less hides the display and leaves the old drawing in place. A change
        // of shape comes with sizeChanged false: it redraws but leaves the visibility as it was.
        if (sizeChanged && _proxSize <= 0) {
            instance->proximityDisplay->set_visible(false);
            return;
        }
        if (sizeChanged) instance->proximityDisplay->set_visible(BuilderState::mode == BuilderState::BUILD_MODE);
        instance->drawProximity();
    };
    onDeleteSelected = [] {
        if (instance) instance->deleteSelectedEntity();
    };
    hideHintHook = [] { removeHint(); };
    ui::GridPreviews::rayDrawer = [](int32_t length, int32_t angle) {
        if (instance) instance->rayCastIndicator(length, angle);
    };
    ui::GridPreviews::scrollAreaDrawer = [](std::optional<ui::GridPreviews::CellRect> area) {
        if (!instance) return;
        if (!area) instance->set_scrollArea(std::nullopt);
        else instance->set_scrollArea(display::Rectangle(area->x, area->y, area->width, area->height));
    };
    levelHooks.loaded = [] {
        if (instance) instance->onLevelLoad();
    };
    levelHooks.unloading = [] {
        if (instance) instance->onLevelUnload();
    };
    levelHooks.unloaded = [] {
        if (instance) instance->hideTutorial();
    };
    ui::PopUp::closing = [](ui::PopUp& popUp) {
        // A pop-up over the grid leaves no tool-bar mark and no current window.
        if (!instance || popUp.get_parent() != instance) return;
        // Another window already current (the library coming back after its
        // class window) keeps its place, its mark and the grid.
        if (toolbar && toolbar->currentPop && toolbar->currentPop.get() != &popUp) {
            if (currentWindow.lock().get() == &popUp) currentWindow.reset();
            return;
        }
        if (toolbar) {
            toolbar->currentPop.reset();
            toolbar->activateButton(nullptr);
        }
        // Whatever window the grid still records goes too: a library hidden
        // behind the class window the tool bar just closed would otherwise
        // keep the grid from taking any press.
        currentWindow.reset();
    };
}

// Returns the static state to its starting values, including the callbacks that installHooks()
// placed in GridPreviews and PopUp. As the instance is empty afterwards, the next grid built takes
// its place and installs them again.
void Grid::resetStatics() {
    instance.reset();
    toolbar.reset();
    hint.reset();
    sizeHook = nullptr;
    editingLayerHook = nullptr;
    proximityHook = nullptr;
    onDeleteSelected = nullptr;
    levelHooks = {};
    hideHintHook = nullptr;
    placeHintHook = nullptr;
    ui::GridPreviews::rayDrawer = nullptr;
    ui::GridPreviews::scrollAreaDrawer = nullptr;
    ui::PopUp::closing = nullptr;
    currentWindow.reset();
    drawBackground = nullptr;
    _size = 32;
    halfSize = 0;
    _editingLayer = 1;
    _proxSize = 0;
    _proxShape = 0;
}

void Grid::removeHint() {
    if (!hint) return;
    if (auto parent = hint->get_parent()) parent->removeChild(hint);
    hint.reset();
}

// Rounds to the nearest multiple of 32, with halves going up: 47 gives 32, 48 gives 64, -16 gives
// 0 and -17 gives -32. The floor keeps the rule the same on both sides of zero, which a plain cast
// would not.
int32_t Grid::nearest32(int32_t value) { return static_cast<int32_t>(std::floor(value / 32.0 + 0.5) * 32); }

// Redraws the background through drawBackground, which may be unset, and refreshes the hint's area
// while there still is a hint.
void Grid::buildGrid() {
    if (drawBackground) drawBackground();
    if (hint) _hintArea = display::Point(BuilderState::WIDTH, BuilderState::HEIGHT);
}

// May be called repeatedly: from build(), from sizeHook and from set_clone(). The displays are
// made the first time and kept, while the outline is redrawn and the clone preview rebuilt on each
// call.
void Grid::buildCursor() {
    if (!proximityDisplay) {
        proximityDisplay = std::make_shared<display::Sprite>();
        proximityDisplay->set_alpha(0.3);
        // Shows only: the pointer goes through to the object it surrounds.
        proximityDisplay->set_mouseEnabled(false);
        proximityDisplay->set_mouseChildren(false);
        addChild(proximityDisplay);
    }
    if (!raycastDisplay) {
        raycastDisplay = std::make_shared<display::Sprite>();
        raycastDisplay->set_alpha(0.8);
        // A child of the cursor, so the ray follows the cell under the pointer without being
        // placed again.
        cursor->addChild(raycastDisplay);
    }
    if (!scaleHandle) {
        scaleHandle = std::make_shared<display::Sprite>();
        auto& g = scaleHandle->get_graphics();
        g.lineStyle(2, 0x74B9FF);
        g.drawRect(0, 0, 12, 12);
        auto fill = std::make_shared<display::Shape>();
        fill->set_alpha(0.4);
        fill->get_graphics().beginFill(0x74B9FF);
        fill->get_graphics().drawRect(0, 0, 12, 12);
        fill->get_graphics().endFill();
        scaleHandle->addChild(fill);
        scaleHandle->set_visible(false);
        // The handle has to receive presses itself, so unlike the cursor and the proximity display
        // it keeps its pointer events on.
        scaleHandle->addEventListener(display::MouseEvent::MOUSE_DOWN, selfGrid(), &Grid::onScaleMouseDown);
        addChild(scaleHandle);
    }
    // The old preview goes before a new one is made; otherwise previews would pile up in the
    // cursor at each change of size or clone class.
    if (cursorChild && cursor->contains(cursorChild.get())) cursor->removeChild(cursorChild);
    if (!bgOn) {
        bgOn = std::make_shared<display::Shape>();
        cursor->addChild(bgOn);
    }
    auto& g = bgOn->get_graphics();
    g.clear();
    g.lineStyle(1, static_cast<uint32_t>(widgets::Style::CURSOR));
    // Starts one pixel in, so the outline lies within the cell: for a size of 32 it runs from 1 to
    // 32.
    g.drawRect(1, 1, _size - 1, _size - 1);
    // Hidden until the next pointer move finds the cell empty and shows it again.
    bgOn->set_visible(false);
    cursorChild.reset();
    // In clone mode a bitmap of the class image travels with the cursor. With no clone class
    // cursorChild stays empty, which is how the preview vanishes when cloning ends.
    if (_clone) {
        cursorChild = std::make_shared<display::Sprite>();
        cursor->addChild(cursorChild);
        if (auto image = _clone->get_image()) {
            cursorChild->addChild(std::make_shared<display::Bitmap>(image->get_bitmapData()));
            LOG("CLONE CURSOR - X:", image->get_x(), " Y:", image->get_y());
        }
    }
}

// Snaps the cursor to the cell under the pointer and stores its place twice: selectX and selectY
// in screen pixels, cellX and cellY as cell numbers in the world.
void Grid::updateCursorPos() {
    // An open menu freezes the cell, so the chosen action applies to the cell that was clicked and
    // not to the one under the menu button.
    if (menuVisible()) return;
    mousePointer = display::Point(BuilderState::get_mousePosX(), BuilderState::get_mousePosY());
    display::Point p = mousePointer;
    auto w = world.lock();
    double wx = w ? w->get_x() : 0, wy = w ? w->get_y() : 0;
    // The phase is how far the world's offset shifts the grid lines on screen. With size 32, world
    // x -40 and pointer x 100, the phase is -8, (100 + 8) / 32 cuts to 3, selectX is 88 and cellX
    // is 4.
    int32_t phaseX = gridTrunc(std::fmod(wx, _size)), phaseY = gridTrunc(std::fmod(wy, _size));
    selectX = gridTrunc((p.x - phaseX) / _size) * _size + phaseX;
    selectY = gridTrunc((p.y - phaseY) / _size) * _size + phaseY;
    // Truncation goes toward zero, so a pointer left of the first grid line would land one cell
    // too far right. With world x 20 and pointer x 5 the phase is 20 and selectX comes out as 20;
    // this step makes it -12, which is cell -1.
    if (phaseX > p.x) selectX -= _size;
    if (phaseY > p.y) selectY -= _size;
    cursor->set_x(selectX);
    cursor->set_y(selectY);
    // The phase lost its fraction above, so this quotient can be slightly off a whole number, and
    // adding a half before the floor absorbs that. With world x 10.6 and selectX 42 it is 0.98,
    // which gives cell 1.
    cellX = static_cast<int32_t>(std::floor((selectX - wx) / _size + 0.5));
    cellY = static_cast<int32_t>(std::floor((selectY - wy) / _size + 0.5));
}

// Does the sums of updateCursorPos() for a given point without moving the cursor. The point passed
// in is overwritten with the cell numbers and returned, so a caller that still needs the screen
// position has to copy it first.
display::Point& Grid::screenToCellPos(display::Point& p) const {
    auto w = world.lock();
    double wx = w ? w->get_x() : 0, wy = w ? w->get_y() : 0;
    int32_t phaseX = gridTrunc(std::fmod(wx, _size)), phaseY = gridTrunc(std::fmod(wy, _size));
    int32_t sx = gridTrunc((p.x - phaseX) / _size) * _size + phaseX;
    int32_t sy = gridTrunc((p.y - phaseY) / _size) * _size + phaseY;
    if (phaseX > p.x) sx -= _size;
    if (phaseY > p.y) sy -= _size;
    p.x = std::floor((sx - wx) / _size + 0.5);
    p.y = std::floor((sy - wy) / _size + 0.5);
    return p;
}

bool Grid::set_enabled(bool value) {
    // Returning early on an unchanged value keeps the listeners from being added or removed twice.
    if (value == _enabled) return value;
    _enabled = value;
    LOG("world.stopDrag enabled");
    stopWorldDrag();
    if (get_stage()) {
        stageListeners(value);
        // Applies the stored layer again, so that the current level's surface gets the right
        // pointer flags and alphas.
        if (value) set_editingLayer(_editingLayer);
        objectListeners(value);
        // An entity being dragged has been taken out of the level, so switching the grid off puts
        // it down in the current cell instead of leaving it outside the level.
        if (!value) dropDraggingTile();
    } else {
        LOG("cannot enable grid without stage");
    }
    cursor->set_visible(_enabled);
    createMenu->hide();
    editMenu->hide();
    return value;
}

void Grid::stageListeners(bool on) {
    auto stage = get_stage();
    if (!stage) return;
    auto self = selfGrid();
    if (on) {
        stage->addEventListener(display::MouseEvent::MOUSE_MOVE, self, &Grid::onMouseMove);
        stage->addEventListener(display::MouseEvent::MOUSE_DOWN, self, &Grid::onMouseDown);
        stage->addEventListener(display::MouseEvent::MOUSE_UP, self, &Grid::onMouseUp);
    } else {
        stage->removeEventListener(display::MouseEvent::MOUSE_MOVE, self, &Grid::onMouseMove);
        stage->removeEventListener(display::MouseEvent::MOUSE_DOWN, self, &Grid::onMouseDown);
        stage->removeEventListener(display::MouseEvent::MOUSE_UP, self, &Grid::onMouseUp);
    }
}

void Grid::objectListeners(bool on) {
    auto self = selfGrid();
    // A level may have gone since the listeners were added: take them off the
    // surface they were put on.
    auto surface = on ? surfaceDispatcher(currentLevel()) : _listenedSurface.lock();
    if (!surface) return;
    if (on) {
        surface->addEventListener(display::MouseEvent::MOUSE_OVER, self, &Grid::onEntityMouseOver);
        surface->addEventListener(display::MouseEvent::MOUSE_OUT, self, &Grid::onEntityMouseOut);
        surface->addEventListener(display::MouseEvent::MOUSE_DOWN, self, &Grid::onEntityMouseDown);
        // Held weakly, so remembering the surface does not keep it alive. If it is gone by the
        // time the listeners should come off, there is nothing to remove and the call returns
        // early.
        _listenedSurface = surface;
    } else {
        surface->removeEventListener(display::MouseEvent::MOUSE_OVER, self, &Grid::onEntityMouseOver);
        surface->removeEventListener(display::MouseEvent::MOUSE_OUT, self, &Grid::onEntityMouseOut);
        surface->removeEventListener(display::MouseEvent::MOUSE_DOWN, self, &Grid::onEntityMouseDown);
        _listenedSurface.reset();
    }
}

// While locked, presses and moves are ignored and the tool bar is off. A scale drag already under
// way still follows the pointer and is saved on release, because those steps come before the lock
// is tested.
bool Grid::set_modalLock(bool value) {
    _modalLock = value;
    if (toolbar) toolbar->set_enabled(!value);
    return value;
}

void Grid::showTutorial() {
    if (!ui::TutorialHooks::show) return;
    tutorial = ui::TutorialHooks::show();
    if (tutorial) addChild(tutorial);
}

void Grid::hideTutorial() {
    if (!tutorial) return;
    if (contains(tutorial.get())) removeChild(tutorial);
    if (ui::TutorialHooks::stop) ui::TutorialHooks::stop();
}

void Grid::onLevelLoad() { objectListeners(true); }

void Grid::onLevelUnload() {
    // The listeners belong to the surface of the level that is going.
    auto surface = surfaceDispatcher(currentLevel());
    if (surface) _listenedSurface = surface;
    objectListeners(false);
}

// A layer fade started in build mode can end after play has begun, which would leave the game
// dimmed. In play mode this puts sprite layer 1 and the level's UI layer back to full alpha.
void Grid::alphaUpdatComplete() {
    if (BuilderState::mode != BuilderState::PLAY_MODE) return;
    auto level = currentLevel();
    if (!level) return;
    if (level->renderSurface && level->renderSurface->spriteLayers.size() > 1 &&
        level->renderSurface->spriteLayers[1])
        level->renderSurface->spriteLayers[1]->set_alpha(1);
    if (level->uiLayer) level->uiLayer->set_alpha(1);
}

void Grid::showLayerHints(int32_t layer) {
    if (!toolbar || !toolbar->bgLayerHint) return;
    const std::shared_ptr<ui::BitmapLabel> hints[3] = {toolbar->bgLayerHint, toolbar->fgLayerHint,
                                                       toolbar->uiLayerHint};
    // Shows the hint whose position matches the layer; a number outside 0 to 2 hides all three and
    // starts no fade.
    for (int i = 0; i < 3; ++i) hints[i]->set_visible(i == layer);
    if (layer < 0 || layer > 2) return;
    auto shown = hints[layer];
    // The bitmap text's fade: alpha steps of HINT_FADE_IN a frame in, and of
    // HINT_FADE_OUT out five seconds later, as linear tweens over as many
    // frames. A newer hint's timer replaces the older one, so it cannot fade
    // the new hint early.
    auto stage = get_stage();
    // Seconds per frame, with 60 frames a second assumed when there is no stage or no rate.
    // Divided by an alpha step it gives the fade's length: a step of 0.05 at 60 frames a second
    // would take 20 frames, a third of a second.
    double frame = 1.0 / (stage && stage->get_frameRate() > 0 ? stage->get_frameRate() : 60);
    tween::TweenOptions linear;
    linear.ease = tween::Ease::Linear;
    shown->set_alpha(0);
    tween::DisplayTween::to(shown, "alpha", 1, frame / HINT_FADE_IN, linear);
    if (_hintTimer) _hintTimer->stop();
    // The timer and its callback must not keep the label alive; if it has gone by then, the fade
    // out is skipped.
    std::weak_ptr<ui::BitmapLabel> weak = shown;
    _hintTimer = display::Timer::delay(
        [weak, frame, linear] {
            if (auto h = weak.lock()) tween::DisplayTween::to(h, "alpha", 0, frame / HINT_FADE_OUT, linear);
        },
        HINT_SHOWN_MS);
}

// --- selection, dragging and menus ---

bool Grid::menuVisible() const {
    return (createMenu && createMenu->get_visible()) || (editMenu && editMenu->get_visible());
}

void Grid::stopWorldDrag() {
    if (auto w = world.lock()) w->stopDrag();
    worldDragging = false;
}

// A press opens nothing; it notes where a drag might start or begins a stroke of clones, and
// onMouseUp() decides what it was.
void Grid::onMouseDown(display::MouseEvent&) {
    if (!currentLevel()) {
        LOG("no level loaded");
        return;
    }
    if (window() || returningFromUIClick || _modalLock) return;
    // Has to come before the tests below, which read mousePointer, and before buildClone(), which
    // reads cellX and cellY.
    updateCursorPos();
    if (mousePointer.y > BuilderState::HEIGHT - TOOLBAR_STRIP) return;
    if (!_clone) {
        // With an object selected the press may become a drag of that object, otherwise a drag of
        // the world. Setting just one start point keeps both drags from starting in the same
        // gesture.
        if (selectedEntity) tileStartDragPos = mousePointer;
        else worldStartDragPos = mousePointer;
        return;
    }
    // A fresh list for each stroke: the pressed cell gets the first clone, onMouseMove() adds
    // more, and onMouseUp() sends the list and drops it. A clone that could not be built is not
    // recorded.
    cloneList.emplace();
    if (auto clone = buildClone()) cloneList->emplace_back(cellKey(cellX, cellY), clone);
}

void Grid::onMouseMove(display::MouseEvent&) {
    // Scaling comes before the window test because the handle is used while the edit window is
    // open, and that test would otherwise end the move here.
    if (scalePoint) {
        updateScale();
        return;
    }
    if (_modalLock || window()) return;
    auto level = currentLevel();
    if (!level || menuVisible()) return;
    updateCursorPos();
    // Both drag checks measure from mousePointer, so they follow updateCursorPos().
    if (!worldDragging && worldStartDragPos) checkForWorldDrag();
    if (tileStartDragPos) checkForTileDrag();
    bool empty = !level->cellContents(cellX, cellY);
    if (_clone && empty && cloneList) {
        LOG("ADD CLONE");
        auto key = cellKey(cellX, cellY);
        // A cell already in the stroke is skipped, so sweeping back over it adds no second clone.
        bool has = std::any_of(cloneList->begin(), cloneList->end(), [&](const auto& c) { return c.first == key; });
        if (!has)
            if (auto clone = buildClone()) cloneList->emplace_back(key, clone);
    }
    bgOn->set_visible(empty);
    posLabel->set_text(std::to_string(cellX) + "/" + std::to_string(cellY));
}

void Grid::onMouseUp(display::MouseEvent&) {
    // The new scale is saved once, on release, and not for each move. This stands above the early
    // returns so that an open window or a modal lock cannot lose it.
    if (scaleDirty && selectedEntity) {
        scaleDirty = false;
        LOG("save updated scale");
        selectedEntity->save();
    }
    tileStartDragPos.reset();
    if (scalePoint) {
        positionScaleHandle();
        scalePoint.reset();
    }
    if (!currentLevel() || _modalLock) return;
    // Clears the flag as it uses it, so one release is swallowed and the next click works as
    // usual. clickHole() sets the flag for clicks inside a window, which keeps them from closing
    // it below.
    if (returningFromUIClick) {
        returningFromUIClick = false;
        return;
    }
    // An open window takes the release, and the grid opens no menu. The alpha is restored because
    // onScaleMouseDown() may have set it to 0. While a tutorial runs the window stays open.
    if (auto win = window()) {
        win->set_alpha(1);
        if (ui::TutorialHooks::isRunning()) return;
        if (auto entityWindow = std::dynamic_pointer_cast<ui::EntityWindow>(win)) entityWindow->close();
        return;
    }
    if (draggingTile) {
        dropDraggingTile();
        return;
    }
    LOG("world.stopDrag mouse up");
    stopWorldDrag();
    display::Point pointer(BuilderState::get_mousePosX(), BuilderState::get_mousePosY());
    // Travel beyond the threshold was a drag of the world, so the background is redrawn and no
    // menu opens. At density 1, 20 px still counts as a click and 21 px as a drag.
    if (worldStartDragPos && distance(*worldStartDragPos, pointer) > dragThreshold()) {
        buildGrid();
        worldStartDragPos.reset();
        return;
    }
    worldStartDragPos.reset();
    if (_clone) {
        LOG("DONE CLONING");
        // saveClones() copies the entities it needs for the reply, so the list can be dropped
        // straight away. If the press made no list, it logs that and returns.
        saveClones();
        cloneList.reset();
        return;
    }
    if (pointer.y > BuilderState::HEIGHT - TOOLBAR_STRIP) return;
    // A plain click on a selected object opens the edit menu. On empty ground it opens the create
    // menu, unless a running tutorial rejects the spot or the cursor is hidden.
    if (selectedEntity) {
        editMenu->show();
        return;
    }
    if (ui::TutorialHooks::isRunning() && !ui::TutorialHooks::validClick(gridTrunc(pointer.x), gridTrunc(pointer.y)))
        return;
    if (!cursor->get_visible()) return;
    createMenu->show();
}

// Common to hover and press; the flag changes nothing but the logged message. While something is
// selected, or a menu or window is open, the call is ignored, so one selection has to end before
// another starts.
void Grid::select(const std::shared_ptr<display::DisplayObject>& target, bool press) {
    if (BuilderState::playOnly) {
        LOG("No entity select in playMode...");
        return;
    }
    if (selectedEntity || menuVisible() || window()) {
        LOG("skip entity select - open:", menuVisible() || window() != nullptr, " selected:",
            selectedEntity != nullptr);
        return;
    }
    // The pointer lands on the image inside the wrapper, or on the wrapper.
    auto wrapper = std::dynamic_pointer_cast<display::DisplayObjectContainer>(target);
    std::shared_ptr<assets::Image> image;
    if (auto asImage = std::dynamic_pointer_cast<assets::Image>(target)) {
        image = asImage;
        wrapper = target->get_parent();
    } else if (wrapper && wrapper->get_numChildren() > 0) {
        image = std::dynamic_pointer_cast<assets::Image>(wrapper->getChildAt(0));
    }
    auto entity = image ? image->entity.lock() : nullptr;
    if (!image || !wrapper || !entity) {
        auto child = wrapper && wrapper->get_numChildren() > 0 ? wrapper->getChildAt(0) : nullptr;
        if (press) LOG("ERROR - weird type in onEntityMouseDown:", child ? child->toString() : std::string("null"));
        else LOG("ERROR - got weird type in onEntityMouseOver");
        return;
    }
    selectedEntity = entity;
    wrapper->set_filters({blueGlow});
    // Brings the wrapper to the top of its parent, so the glow and the object are not covered by
    // siblings.
    if (auto parent = wrapper->get_parent()) parent->setChildIndex(wrapper, parent->get_numChildren() - 1);
}

void Grid::onEntityMouseOver(display::MouseEvent& event) {
    select(std::dynamic_pointer_cast<display::DisplayObject>(event.get_target()), false);
}

void Grid::onEntityMouseDown(display::MouseEvent& event) {
    select(std::dynamic_pointer_cast<display::DisplayObject>(event.get_target()), true);
}

void Grid::onEntityMouseOut(display::MouseEvent&) {
    // A press on the selected object keeps it while the pointer travels out
    // of it towards the drag threshold.
    if (menuVisible() || window() || tileStartDragPos || draggingTile) return;
    deselect();
}

// Takes off the glow and the handle and remembers the entity for reselect(). Only an entity that
// still has its wrapper is remembered, so a call with nothing selected leaves the earlier one in
// place.
void Grid::deselect() {
    scaleHandle->set_visible(false);
    if (selectedEntity && selectedEntity->imageWrapper) {
        LOG("------ DESELECT > ", selectedEntity->toString());
        selectedEntity->imageWrapper->set_filters({});
        prevSelectedEntity = selectedEntity;
    }
    selectedEntity.reset();
}

void Grid::reselect() {
    if (!prevSelectedEntity) return;
    selectedEntity = prevSelectedEntity;
    // The wrapper may have gone since the entity was deselected. There would be nothing to
    // highlight then, so the selection is cleared instead.
    if (!selectedEntity->imageWrapper) {
        selectedEntity.reset();
        return;
    }
    scaleHandle->set_visible(true);
    LOG("+++++ RESELECT > ", selectedEntity->toString());
    selectedEntity->imageWrapper->set_filters({blueGlow});
}

// Wider than its name: it is also true while either wheel menu shows, and for any current window,
// not just an entity window.
bool Grid::isEntityWindowOpen() const { return menuVisible() || window() != nullptr; }

void Grid::deleteSelectedEntity() {
    auto win = window();
    if (BuilderState::mode != BuilderState::BUILD_MODE || win) {
        LOG("skip delete mode:", BuilderState::mode == BuilderState::BUILD_MODE, " cw:", win ? win->toString() : "null");
        return;
    }
    if (!selectedEntity) {
        LOG("no entity is selected, nothing to delete...");
        return;
    }
    if (auto level = currentLevel()) level->destroyEntity(selectedEntity);
    deselect();
}

// Listens to presses and releases on the window itself. The flag makes the stage handlers treat
// them as the window's own, so a click inside starts no drag and does not close the window.
void Grid::clickHole(display::Event&) { returningFromUIClick = true; }

// Reads the window through window(), so currentWindow has to be set before the call. The window
// points at the entity's image or, for a new object, at the cell's rectangle on screen.
void Grid::arrangeEntityWindow(const std::shared_ptr<core::Entity>& entity) {
    auto win = std::dynamic_pointer_cast<ui::PopUp>(window());
    if (!win) return;
    auto self = selfGrid();
    win->addEventListener(display::MouseEvent::MOUSE_DOWN, self, &Grid::clickHole);
    win->addEventListener(display::MouseEvent::MOUSE_UP, self, &Grid::clickHole);
    if (entity && entity->get_image()) win->set_targetObject(entity->get_image());
    else win->set_targetRect(display::Rectangle(selectX, selectY, _size, _size));
}

// The start point is kept once the drag begins, because onMouseUp() measures from it again to tell
// a drag from a click.
void Grid::checkForWorldDrag() {
    if (!worldStartDragPos || distance(*worldStartDragPos, mousePointer) <= dragThreshold()) return;
    LOG("we dragged far enough, start moving world");
    if (auto w = world.lock()) w->startDrag(false);
    worldDragging = true;
}

void Grid::checkForTileDrag() {
    if (draggingTile || !tileStartDragPos || !selectedEntity || !selectedEntity->get_image()) return;
    if (distance(*tileStartDragPos, mousePointer) < dragThreshold()) return;
    LOG("world.stopDrag");
    stopWorldDrag();
    auto entity = selectedEntity;
    // The entity leaves the level while it is carried, and dropDraggingTile() inserts it again.
    if (auto level = currentLevel()) level->removeEntity(entity);
    draggingTile = DraggingTile{std::make_shared<display::Sprite>(), entity};
    LOG("we are dragging an object:", entity->toString());
    auto image = entity->get_image();
    if (auto parent = image->get_parent()) parent->removeChild(image);
    // The sprite carries the position from now on, so the image's old offset has to go or it would
    // be added on top.
    image->set_x(0);
    image->set_y(0);
    auto sprite = draggingTile->sprite;
    sprite->addChild(image);
    addChild(sprite);
    // Centres the sprite on the pointer; the steps below then shift larger objects so that the
    // pointer holds the middle of their first cell. Three columns of 32 px give x - 48 + 32, so
    // the pointer sits 16 px in from the left edge.
    double x = mousePointer.x - sprite->get_width() * 0.5, y = mousePointer.y - sprite->get_height() * 0.5;
    if (entity->entityClass && entity->entityClass->get_cols() > 1)
        x += gridTrunc(_size * (entity->entityClass->get_cols() - 1) * 0.5);
    if (entity->entityClass && entity->entityClass->get_rows() > 1)
        y += gridTrunc(_size * (entity->entityClass->get_rows() - 1) * 0.5);
    sprite->set_x(x);
    sprite->set_y(y);
    sprite->startDrag(false);
    LOG("drag");
}

// Puts the carried entity into the cell last found by updateCursorPos(), saves it and leaves it
// selected. Without a tile in hand it does nothing, so set_enabled() can call it freely.
void Grid::dropDraggingTile() {
    if (!draggingTile) return;
    tileStartDragPos.reset();
    auto tile = *draggingTile;
    if (tile.entity) {
        auto entity = tile.entity;
        auto image = entity->get_image();
        tile.sprite->stopDrag();
        // The image has to leave the drag sprite before the sprite is thrown away, as the entity
        // goes on using it.
        if (image && tile.sprite->contains(image.get())) tile.sprite->removeChild(image);
        if (contains(tile.sprite.get())) removeChild(tile.sprite);
        LOG("DROP TILE into cell: ", cellX, ",", cellY);
        LOG("SET DISPLAY POS: ", _size * cellX, ",", _size * cellY);
        entity->setDisplayPos(_size * cellX, _size * cellY);
        // A scaled image is placed by its cell's centre, not by the corner used above: with size
        // 32 and cell 3 that is 16 + 96 = 112.
        if (image && (image->get_scaleX() != 1 || image->get_scaleY() != 1)) {
            LOG("SET SCALE: ", image->get_scaleX(), ",", image->get_scaleY());
            image->setScale(gridTrunc(_size * 0.5 + _size * cellX), gridTrunc(_size * 0.5 + _size * cellY),
                            image->get_scaleX(), image->get_scaleY());
        }
        entity->reset();
        if (auto level = currentLevel()) level->insert(entity);
        if (image) image->physicsDirty = true;
        entity->preRender();
        entity->save();
        // The entity stays selected after the drop, so its glow is put back on the wrapper it has
        // now.
        selectedEntity = entity;
        if (entity->imageWrapper) entity->imageWrapper->set_filters({blueGlow});
        if (image) LOG("RESULT5 image - image:", image->get_x(), ",", image->get_y());
    }
    draggingTile.reset();
}

void Grid::createMenuHandler(display::Event& event) {
    int32_t index = createMenu->get_selectedIndex();
    if (index == 0) {
        deselect();
    } else if (index == 1) {
        // The new object's place is the cell's corner in world pixels. The cell is still the
        // clicked one, because updateCursorPos() stands still while the menu is open.
        auto win = ui::EntityWindow::buildCreateWindow(selfGrid(), _size * cellX, _size * cellY);
        currentWindow = win;
        arrangeEntityWindow(nullptr);
        hideHint();
        ui::TutorialHooks::target(ui::TutorialHooks::ENTITY_WINDOW, win);
        display::Timer::delay([] { ui::TutorialHooks::hook("editSprite"); }, 20);
    }
    event.stopImmediatePropagation();
    // Forgets the press that led to the menu; a start point left over would let the next move
    // begin a drag from it.
    tileStartDragPos.reset();
    worldStartDragPos.reset();
}

void Grid::editMenuHandler(display::Event& event) {
    int32_t index = editMenu->get_selectedIndex();
    if (index == 0) {
        auto win = ui::EntityWindow::buildEditWindow(selfGrid(), selectedEntity);
        if (!win) return;
        currentWindow = win;
        arrangeEntityWindow(selectedEntity);
        scaleHandle->set_visible(true);
        positionScaleHandle();
    } else if (index == 1) {
        deselect();
    } else if (index == 2) {
        if (auto level = currentLevel()) level->destroyEntity(selectedEntity);
        deselect();
    } else if (index == 3) {
        // Cloning works from the entity's class, not from the entity, so the class is taken before
        // deselect() drops the selection.
        if (selectedEntity) set_clone(selectedEntity->entityClass);
        if (toolbar) toolbar->showDoneCloning();
        ui::TutorialHooks::hook("doneCloning");
        deselect();
    }
    event.stopImmediatePropagation();
    tileStartDragPos.reset();
    worldStartDragPos.reset();
}

// --- clone mode ---

std::shared_ptr<core::EntityClass> Grid::set_clone(const std::shared_ptr<core::EntityClass>& cls) {
    // A class starts clone mode and null ends it. The cursor is rebuilt either way, so its preview
    // appears or goes at once.
    _clone = cls;
    buildCursor();
    return cls;
}

std::shared_ptr<core::Entity> Grid::buildClone() {
    LOG("make new clone");
    auto level = currentLevel();
    if (!_clone || !level) return nullptr;
    auto entity = _clone->createEntity(_size * cellX, _size * cellY, false);
    if (!entity) return nullptr;
    entity->isMine = true;
    // The clone appears in the level at once, ahead of the server's answer; saveHandler() gives it
    // its id once the reply arrives.
    level->insert(entity);
    return entity;
}

void Grid::saveClones() {
    if (!cloneList) {
        LOG("unable to save null cloneList");
        return;
    }
    if (!core::Perms::get_canSave()) {
        LOG("no permission to add clones, skipping...");
        return;
    }
    // Two lists in the same order: the keys go out with the request, and the ids in the reply are
    // matched to the clones by position.
    std::vector<std::string> keys;
    std::vector<std::shared_ptr<core::Entity>> clones;
    for (const auto& [key, clone] : *cloneList) {
        keys.push_back(key);
        clones.push_back(clone);
    }
    if (clones.empty()) {
        LOG("no need to save empty clone list");
        return;
    }
    std::string positions;
    // Joins the keys with commas, as in "3/4,4/4,5/4", with none before the first.
    for (size_t i = 0; i < keys.size(); ++i) positions += (i ? "," : "") + keys[i];
    auto w = game::World::get_instance();
    auto level = currentLevel();
    auto request = server::requests::entityClone(w->id, level ? level->id : 0, _clone ? _clone->get_id() : 0,
                                                 core::Entity::nameCount, positions);
    auto client = server::RESTClient::create(request);
    auto self = selfGrid();
    client->addEventListener(server::RESTClientEvent::FAILURE, self, &Grid::saveFailedHandler);
    // One-shot: the stroke's own clones, captured now, take the reply's ids.
    std::weak_ptr<Grid> weak = self;
    // The listener is stored in the client, so capturing the client strongly would make it keep
    // itself alive.
    std::weak_ptr<server::RESTClient> weakClient = client;
    client->addEventListener(server::RESTClientEvent::SUCCESS,
                             display::Listener(self, "cloneSaved", [weak, weakClient, clones](display::Event& e) {
                                 auto g = weak.lock();
                                 auto* ev = dynamic_cast<server::RESTClientEvent*>(&e);
                                 if (g && ev) g->saveHandler(*ev, clones);
                                 if (auto c = weakClient.lock(); c && g)
                                     c->removeEventListener(server::RESTClientEvent::SUCCESS,
                                                            display::Listener(g, "cloneSaved", nullptr));
                             }));
    // Sent last, so both listeners are in place before any reply can come.
    client->invoke(request);
}

// Takes the ids from the reply. A reply that arrives without an "ids" array counts as a failed
// save and ends in the alert below.
void Grid::saveHandler(server::RESTClientEvent& event, const std::vector<std::shared_ptr<core::Entity>>& clones) {
    const auto& r = event.response;
    if (r.is_object() && r.contains("ids") && r["ids"].is_array()) {
        LOG(r.dump());
        const auto& ids = r["ids"];
        // Stops at the shorter list, so a reply with too few or too many ids cannot run past
        // either end.
        for (size_t i = 0; i < ids.size() && i < clones.size(); ++i) {
            if (!clones[i]) continue;
            const auto& id = ids[i];
            // Ids may come as numbers or as text: 17 and "17" both give 17. Another type, or text
            // that does not start with a number, gives 0.
            double v = id.is_number() ? id.get<double>() : (id.is_string() ? std::strtod(id.get<std::string>().c_str(), nullptr) : 0);
            clones[i]->set_id(util::toInt32(v));
        }
        return;
    }
    LOG("ERROR!! unable to save clones.");
    ui::ConnectionAlert::show("Unable to save clones");
    if (toolbar) toolbar->doneCloning();
    returningFromUIClick = true;
}

// Takes itself off the client that reported the failure, then tells the user and ends clone mode
// in the tool bar. The flag at the end makes the grid ignore the next release.
void Grid::saveFailedHandler(server::RESTClientEvent& event) {
    if (auto client = std::dynamic_pointer_cast<server::RESTClient>(event.get_target()))
        client->removeEventListener(server::RESTClientEvent::FAILURE, selfGrid(), &Grid::saveFailedHandler);
    LOG("ERROR!! unable to save clones. Server error response.");
    ui::ConnectionAlert::show("Unable to save clones");
    if (toolbar) toolbar->doneCloning();
    returningFromUIClick = true;
}

// --- scale handle and node previews ---

void Grid::onScaleMouseDown(display::MouseEvent&) {
    if (auto win = window()) win->set_alpha(0);  // hidden, not closed: the release shows it again
    if (!selectedEntity || !selectedEntity->get_image()) return;
    if (selectedEntity->imageWrapper) selectedEntity->imageWrapper->set_filters({});
    // Having a scale point is what sends later moves to updateScale(). The size and scale taken
    // below stay fixed for the whole drag, so rounding in one move does not carry into the next.
    scalePoint = display::Point(BuilderState::get_mousePosX(), BuilderState::get_mousePosY());
    auto image = selectedEntity->get_image();
    startingSize = math::Size(gridTrunc(image->get_width()), gridTrunc(image->get_height()));
    startingScale = display::Point(selectedEntity->currentScale.x, selectedEntity->currentScale.y);
}

void Grid::updateScale() {
    if (!selectedEntity || !scalePoint || !startingSize) return;
    double sw = startingSize->get_w(), sh = startingSize->get_h();
    // The drag stops at half the starting size left of or above the press, which keeps the width
    // and height below from going negative.
    scaleDragPos = display::Point(std::max(BuilderState::get_mousePosX(), scalePoint->x - sw * 0.5),
                                  std::max(BuilderState::get_mousePosY(), scalePoint->y - sh * 0.5));
    // One pixel of travel adds two to the size, as the object grows on both sides. A width of 32
    // dragged 10 px right gives 2 * (16 + 10) = 52.
    int32_t w = 2 * gridTrunc(scaleDragPos.x + sw * 0.5 - scalePoint->x);
    int32_t h = 2 * gridTrunc(sh * 0.5 + scaleDragPos.y - scalePoint->y);
    if (_size > 0) {
        // Within 5 px of a whole number of cells snaps to it.
        auto snap = [](int32_t v, int32_t size) {
            // With 32 px cells, 62 leaves 30 and snaps to 64, while 52 leaves 20 and stays. A
            // width of 3 snaps to 0, which the minimum scale below catches.
            int32_t r = v % size;
            if (r < 6 || r > size - 6) return static_cast<int32_t>(std::floor(static_cast<double>(v) / size + 0.5) * size);
            return v;
        };
        w = snap(w, _size);
        h = snap(h, _size);
    }
    // The new scale is the ratio of sizes times the starting scale, and not less than 0.1, so the
    // object cannot shrink to nothing. A starting size of zero keeps the old scale and avoids
    // dividing by zero.
    double sx = sw > 0 ? std::max(0.1, w / sw * startingScale.x) : startingScale.x;
    double sy = sh > 0 ? std::max(0.1, h / sh * startingScale.y) : startingScale.y;
    selectedEntity->updateInitialScale(sx, sy);
    positionScaleHandle();
    scaleDirty = true;
}

// Places the handle at the image's lower right corner. The corner goes from the image's own
// coordinates through global ones to the grid's, so scale and world offset are included. The class
// image's bounds are preferred when there is one.
void Grid::positionScaleHandle() {
    if (!selectedEntity || !selectedEntity->get_image()) return;
    auto image = selectedEntity->get_image();
    auto cls = selectedEntity->entityClass;
    auto bounds = cls && cls->get_image() ? cls->get_image()->bounds : image->bounds;
    display::Point p = globalToLocal(image->localToGlobal(display::Point(bounds.width, bounds.height)));
    scaleHandle->set_x(p.x);
    scaleHandle->set_y(p.y);
}

void Grid::drawProximity() {
    if (!selectedEntity) {
        LOG("no entity selected - cannot render prox");
        return;
    }
    auto& g = proximityDisplay->get_graphics();
    g.clear();
    g.lineStyle(1, 0x000000);
    g.beginFill(0xFFFFFF);
    auto w = world.lock();
    auto origin = selectedEntity->get_fastOrigin();
    // The display belongs to the grid, not to the world, so the world's offset is added to the
    // entity's origin by hand.
    proximityDisplay->set_x((w ? w->get_x() : 0) + origin.x);
    proximityDisplay->set_y((w ? w->get_y() : 0) + origin.y);
    double r = _proxSize;
    // The size is a reach from the centre: 50 gives a circle of radius 50 or a square with sides
    // of 100.
    if (_proxShape == 0) g.drawCircle(0, 0, r);
    else g.drawRect(-r, -r, 2 * r, 2 * r);
    g.endFill();
}

// Draws the ray flat along the x axis from the middle of the cursor's cell, then turns the whole
// display to the angle. A length of zero or less hides it.
void Grid::rayCastIndicator(int32_t length, int32_t angle) {
    if (length <= 0) {
        raycastDisplay->set_visible(false);
        return;
    }
    raycastDisplay->set_x(_size * 0.5);
    raycastDisplay->set_y(_size * 0.5);
    raycastDisplay->set_visible(true);
    auto& g = raycastDisplay->get_graphics();
    g.clear();
    g.lineStyle(4, 0xFFFFFF);
    g.moveTo(0, 0);
    g.lineTo(length, 0);
    raycastDisplay->set_rotation(angle);
}

// Frames an area given in cells and shrinks the level to fit. The value returned is in pixels, not
// cells. With no area, the level's scale and position and the frame's scale are reset, and the
// frame is hidden.
std::optional<display::Rectangle> Grid::set_scrollArea(std::optional<display::Rectangle> area) {
    auto level = currentLevel();
    auto w = world.lock();
    if (!area) {
        scrollDisplay->set_scaleX(1);
        scrollDisplay->set_scaleY(1);
        if (level) {
            level->set_scaleX(1);
            level->set_scaleY(1);
            level->set_x(0);
            level->set_y(0);
        }
        scrollDisplay->set_visible(false);
        return std::nullopt;
    }
    scrollDisplay->set_visible(true);
    auto& g = scrollDisplay->get_graphics();
    g.clear();
    g.lineStyle(4, static_cast<uint32_t>(widgets::Style::HIGHLIGHT1));
    display::Rectangle r = *area;
    r.x *= _size;
    r.y *= _size;
    r.width *= _size;
    r.height *= _size;
    g.drawRect(0, 0, r.width, r.height);
    double s = 1;
    // Shrinks to leave 264 px free across and 64 px down, taking the smaller factor so that both
    // sides fit; the scale does not go above 1. On a stage 1024 wide, an area of 1520 px gives 760
    // / 1520 = 0.5.
    if (r.width > BuilderState::WIDTH - 264) s = (BuilderState::WIDTH - 264) / r.width;
    if (r.height > BuilderState::HEIGHT - 64) s = std::min(s, (BuilderState::HEIGHT - 64) / r.height);
    scrollDisplay->set_scaleX(s);
    scrollDisplay->set_scaleY(s);
    if (level) {
        level->set_scaleX(s);
        level->set_scaleY(s);
    }
    // Centres the scaled frame and then moves it 64 px right: at 1024 wide, a frame of 760 px
    // starts at 132 + 64 = 196.
    scrollDisplay->set_x((BuilderState::WIDTH - r.width * s) * 0.5 + 64);
    scrollDisplay->set_y((BuilderState::HEIGHT - r.height * s) * 0.5);
    if (level) {
        level->set_x(scrollDisplay->get_x() - (w ? w->get_x() : 0) + std::abs(r.x) * s);
        level->set_y(scrollDisplay->get_y() - (w ? w->get_y() : 0) + std::abs(r.y) * s);
    }
    return r;
}
