/*
 * Runs the editing window for one class's behaviour canvas, with a palette, zoom and play buttons
 * on the left and the canvas on the right. Opening either builds the interface at once or waits
 * for a version check and perhaps a reload. Pointer events go on to the canvas in focus; palette
 * buttons end in addNode, library bundles in addGroup. Live play swaps the program's mode while
 * the window stays open. Closing stops play, detaches the listeners, hands the class to save and
 * then lets go of the shared pieces. The flags _built, _closed and _undoListening keep these
 * stages from running twice, and button and timer callbacks hold the window weakly.
 */
#include "ui/behavior/BehaviorWindow.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "appstate/BuilderState.h"
#include "appstate/Grid.h"
#include "appstate/MainState.h"
#include "core/BehaviorReader.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Assets.h"
#include "display/Event.h"
#include "display/Graphics.h"
#include "display/KeyboardEvent.h"
#include "display/MouseEvent.h"
#include "display/Rectangle.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/Timer.h"
#include "events/EntityClassEvent.h"
#include "events/VersionCheckEvent.h"
#include "game/World.h"
#include "logic/LiveMode.h"
#include "logic/Node.h"
#include "logic/NodeGroup.h"
#include "logic/NodeGroupLibrary.h"
#include "logic/Port.h"
#include "logic/Workbench.h"
#include "logic/hud/Alert.h"
#include "logic/hud/Label.h"
#include "logic/logic/Expression.h"
#include "logic/logic/Global.h"
#include "logic/triggers/KeyHandler.h"
#include "logic/triggers/Timer.h"
#include "model/BehaviorComponent.h"
#include "model/BehaviorHistory.h"
#include "ui/ClearPanel.h"
#include "ui/ColorChooserEnhanced.h"
#include "ui/ConflictAlert.h"
#include "ui/CustomButton.h"
#include "ui/IconButton.h"
#include "ui/ToolTip.h"
#include "ui/behavior/NodePopups.h"
#include "ui/behavior/NodeProperties.h"
#include "ui/behavior/Palette.h"
#include "ui/WorkbenchPanel.h"
#include "ui/editor/EditorHooks.h"
#include "util/Json.h"
#include "util/Log.h"
#include "widgets/Accordion.h"
#include "widgets/BitmapLabel.h"
#include "widgets/HBox.h"
#include "widgets/ScrollPane.h"
#include "widgets/Style.h"
#include "widgets/VBox.h"
#include "widgets/WheelMenu.h"

namespace ui::behavior {

namespace {

using Json = nlohmann::ordered_json;

// A library flag counts when it is true or a non-zero number.
bool flagSet(const Json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0;
    // Text, null and other kinds count as unset, so a quoted "1" is false while a plain 1 is true.
    return false;
}

// A null class or one without a name gives an empty string, so log lines and the object label can
// be put together without checks.
std::string nameOf(const std::shared_ptr<core::EntityClass>& cls) {
    return cls && cls->get_name() ? *cls->get_name() : std::string();
}

}  // namespace

// The extra 20 in the height pairs with the y of -20 given to construct in create: the window
// spans from 20 above the parent's origin down to HEIGHT.
BehaviorWindow::BehaviorWindow()
    : widgets::WindowComponent(std::string(), BuilderState::WIDTH, BuilderState::HEIGHT + 20) {}

BehaviorWindow::~BehaviorWindow() = default;

// Null both when no window is open and when the open one is of another kind, because the cast then
// fails; callers test the result before using it.
std::shared_ptr<BehaviorWindow> BehaviorWindow::current() {
    return std::dynamic_pointer_cast<BehaviorWindow>(ui::BehaviorWindow::instance);
}

std::shared_ptr<BehaviorWindow> BehaviorWindow::create(const Parent& parent,
                                                       const std::shared_ptr<core::EntityClass>& entityClass,
                                                       const std::shared_ptr<core::Entity>& entity) {
    LOG("New behavior window created c:", nameOf(entityClass), " e:", entity ? entity->toString() : "null");
    std::shared_ptr<BehaviorWindow> window(new BehaviorWindow());
    // Kept weakly and looked up again in buildUI: the entity may be gone by the time a version
    // check has been answered.
    window->watched = entity;
    // The library has to be ready before buildUI, whose bundle section lists its entries.
    logic::NodeGroupLibrary::init();
    window->entityClass = entityClass;
    window->container = parent;
    window->construct(parent, 0, -20);
    window->set_draggable(false);
    auto comp = entityClass ? entityClass->behaviorComponent : nullptr;
    // Only a component with a positive id in a team game is compared with the stored version.
    // Otherwise, including for a class with no component yet, the interface is built straight
    // away.
    if (comp && comp->id > 0 && game::World::get_instance()->get_teamEnabled()) {
        LOG("Team game, check behavior version");
        // Listening comes before checkVersion, so an answer given during that call is not missed.
        comp->addEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, window,
                               &BehaviorWindow::onLoadVersionCheckComplete);
        comp->checkVersion();
    } else {
        LOG("No need to check behavior version - comp:", comp ? comp->toString() : "null",
            " id:", comp ? comp->id : 0);
        window->buildUI();
    }
    if (auto keys = BuilderState::keyEvents.lock()) {
        // The window remembers the very dispatcher it listened to, so onClose removes the listener
        // from that one even if BuilderState::keyEvents has been changed meanwhile.
        window->_keyEvents = keys;
        keys->addEventListener(KeyHandler::MODE_CHANGE, window, &BehaviorWindow::onToggleMode);
    }
    return window;
}

// --- frame ---

void BehaviorWindow::addChildren() {
    // The kit's title bar, grips and buttons are never shown: the window is a
    // bare full-stage frame whose panel begins at the stage's top.
    auto panel = ClearPanel::create(nullptr, 0, TITLE_HEIGHT, 0.2);
    panel->set_mouseEnabled(false);
    _panel = panel;
    _panel->set_visible(!_minimized);
    auto& g = _panel->get_content()->get_graphics();
    // Paints the strip behind the accordion and buttons in the button colour; the rest of the
    // frame is left to the canvas panel that buildUI adds beside it.
    g.beginFill(static_cast<uint32_t>(widgets::Style::BUTTON_BACKGROUND), 1);
    g.drawRect(0, 0, LEFT_PANE_W, BuilderState::HEIGHT);
    g.endFill();
    addRawChild(_panel);
    set_filters({});
}

void BehaviorWindow::draw() {
    WindowComponent::draw();
    // Drawing can happen while a version check is pending, before buildUI has made the accordion
    // and its panes.
    if (!leftPane) return;
    for (const auto& pane : scrollPanes) {
        // The accordion decides how tall an open section is, so the pane heights are taken from it
        // again on each draw instead of being fixed when the panes are made.
        pane->set_height(leftPane->getWindowHeight() - 20);
        pane->update();
    }
}

void BehaviorWindow::onMouseGoDown(display::MouseEvent& e) {
    // An open properties panel is closed first, so a press on the window ends the editing of a
    // node before the base class handles it.
    Workbench::closeProps();
    WindowComponent::onMouseGoDown(e);
}

// --- version check on opening ---

void BehaviorWindow::onLoadVersionCheckComplete(events::VersionCheckEvent& event) {
    // Holds the window for the whole call, since removing the listener or a close in the meantime
    // may drop other references to it.
    auto me = self();
    if (auto comp = entityClass->behaviorComponent)
        comp->removeEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, me,
                                  &BehaviorWindow::onLoadVersionCheckComplete);
    // The answer may arrive after the window was closed; then removing the listener above is all
    // that is wanted, and no interface may be built.
    if (_closed) return;
    if (event.failed || !event.needsUpdate) {
        // A failed check would leave only a frame with no way out: edit what is
        // loaded, and let the check before saving decide.
        buildUI();
        return;
    }
    LOG("ERROR: Behaviors were updated since last loaded, needs refresh!");
    // The order matters: listen for the end of loading, clear the outdated component, then load.
    // The interface is built in onBehaviorReload, once the fresh nodes are there.
    entityClass->addEventListener(display::Event::COMPLETE, me, &BehaviorWindow::onBehaviorReload);
    if (auto comp = entityClass->behaviorComponent) comp->cleanup();
    entityClass->loadBehaviors();
}

void BehaviorWindow::onBehaviorReload(display::Event&) {
    LOG("fresh set of behaviors loaded, carry on...");
    // Removed at once, so a later load of the same class does not come back here.
    entityClass->removeEventListener(display::Event::COMPLETE, self(), &BehaviorWindow::onBehaviorReload);
    if (!_closed) buildUI();
}

// --- interface ---

std::shared_ptr<IconButton> BehaviorWindow::toolButton(const std::shared_ptr<display::DisplayObjectContainer>& row,
                                                       const std::string& icon, void (BehaviorWindow::*handler)(),
                                                       bool toggle) {
    // The button belongs to the window, so its handler holds the window weakly; a strong pointer
    // would form a cycle and keep both alive.
    std::weak_ptr<BehaviorWindow> weak = self();
    // Packaged pictures under their own names, read before the button is made.
    IconButton::Icon picture = icon;
    // When the picture is not among the loaded assets, the path itself is handed on as the icon.
    if (auto bitmap = display::Assets::getBitmapData(icon)) picture = bitmap;
    auto button = IconButton::create(
        row, picture, 0, 0, "",
        [weak, handler](display::Event&) {
            if (auto w = weak.lock()) ((*w).*handler)();
        },
        true, 4, 16, 34, 34);
    button->drawLabel = false;
    button->set_toggle(toggle);
    return button;
}

// Fills one accordion section with a scroll pane and returns the box inside it for the buttons.
// With `add` false the section at `index` must already exist: buildUI passes false for indexes 0
// and 1 and true from 2 on.
std::shared_ptr<widgets::VBox> BehaviorWindow::addWindowToPane(const std::string& title, int index, bool add,
                                                               int rows) {
    if (add) leftPane->addWindow(title);
    auto section = leftPane->getWindowAt(index);
    auto pane = widgets::ScrollPane::create();
    // The scrollable height is reckoned from the number of rows, not measured, so a section whose
    // rows change later must set it again, as resetNodeGroupButtons does.
    pane->contentHeight = rows * ROW_H;
    scrollPanes.push_back(pane);
    // Only the bundle section's pane is remembered by name, because its list is rebuilt while the
    // window is open.
    if (title == BUNDLES_TITLE) groupScroller = pane;
    if (section) {
        section->set_title(title);
        section->addChild(pane);
    }
    pane->set_width(LEFT_PANE_W);
    auto box = widgets::VBox::create(pane, 4, 4);
    box->set_spacing(2);
    return box;
}

std::shared_ptr<IconButton> BehaviorWindow::addButton(const std::shared_ptr<widgets::VBox>& box,
                                                      const std::string& name, const std::string& icon,
                                                      std::function<void()> click,
                                                      const std::optional<std::string>& description, bool noHelp) {
    // Without a handler of its own, a button adds the node kind it is labelled with. The label
    // must then be a name that Palette::classPath knows, or addNode logs an error and adds
    // nothing.
    if (!click) {
        std::weak_ptr<BehaviorWindow> weak = self();
        click = [weak, name] {
            if (auto w = weak.lock()) w->addNode(name);
        };
    }
    auto button = IconButton::create(
        box, Palette::iconPath(icon), 0, 0, name, [click](display::Event&) { click(); }, true, 20);
    button->setSize(120, BTN_H);
    // Library bundles pass noHelp, as their label is free text from the library and not the name
    // of a palette entry.
    std::optional<std::string> snippet = noHelp ? std::nullopt : Palette::helpSnippet(name);
    // The tip is registered with keep false, so the clearTips call in onClose drops it together
    // with the window.
    if (description) ToolTip::addTip(button, *description, TipPos::Right, false, snippet);
    return button;
}

// Builds the whole interface, once. The order is constrained: the canvas panel comes before the
// pointer listeners and the canvas, the canvas is pushed before its scale is read, and the window
// becomes the shared instance before the sections are filled.
void BehaviorWindow::buildUI() {
    if (_built) return;
    _built = true;
    auto me = self();
    const double W = get_width(), H = BuilderState::HEIGHT + 20.0;

    auto mainRow = widgets::HBox::create(me, 0, 0);
    mainRow->set_spacing(0);
    auto leftColumn = widgets::VBox::create(mainRow, 0, 0);
    leftColumn->set_spacing(5);
    leftPane = widgets::Accordion::create(leftColumn, 0, 0);

    auto row1 = widgets::HBox::create(leftColumn);
    zoomInBtn = toolButton(row1, "assets/fatcow/zoom_in.png", &BehaviorWindow::zoomIn, false);
    zoomOutBtn = toolButton(row1, "assets/fatcow/zoom_out.png", &BehaviorWindow::zoomOut, false);
    selectBtn = toolButton(row1, "assets/fatcow/select.png", &BehaviorWindow::selectMode, true);
    auto row2 = widgets::HBox::create(leftColumn);
    playBtn = toolButton(row2, "assets/fatcow/control_play_blue.png", &BehaviorWindow::livePlay, false);
    pauseBtn = toolButton(row2, "assets/fatcow/control_pause_blue.png", &BehaviorWindow::livePause, true);
    stopBtn = toolButton(row2, "assets/fatcow/control_stop_blue.png", &BehaviorWindow::liveStop, false);
    // Nothing is playing yet, so pause and stop start disabled; the zoom buttons get their real
    // state below, once the canvas and its scale are known.
    zoomInBtn->set_enabled(false);
    pauseBtn->set_enabled(false);
    stopBtn->set_enabled(false);
    row1->set_spacing(10);
    row2->set_spacing(10);

    std::weak_ptr<BehaviorWindow> weak = me;
    okBtn = CustomButton::create(
        leftColumn, 0, 0, "OK",
        [weak](display::Event& e) {
            if (auto w = weak.lock()) w->onClose(e);
        },
        LEFT_PANE_W, 32, widgets::Style::buttonSlices);

    workbenchPanel = WorkbenchPanel::create(mainRow, LEFT_PANE_W, 0, 0.7);
    workbenchPanel->set_width(W - LEFT_PANE_W);
    workbenchPanel->set_height(H);
    // The canvas code and the centring in zoom and libraryRecord work from these shared values, so
    // they are set before a canvas is created. Fractions are cut off.
    Workbench::heightDisplay = static_cast<int32_t>(workbenchPanel->get_height());
    Workbench::widthDisplay = static_cast<int32_t>(workbenchPanel->get_width());
    Workbench::container = workbenchPanel->get_content();

    auto watchedNow = watched.lock();
    // Kept in a field because undo and redo messages borrow the same label, and revertUndoMsg
    // needs the text to put back. With a live entity named Door it reads "Viewing Object: Door";
    // otherwise it names the class.
    runningEntityText = watchedNow ? "Viewing Object: " + watchedNow->name
                                   : "Viewing: All '" + nameOf(entityClass) + "' Objects";
    _runningEntityLabel = BitmapLabel::create(me, runningEntityText, nullptr, false, 170, H - 42);
    // Hidden while editing: livePlay shows it, and showMessage does so for a short time.
    _runningEntityLabel->set_visible(false);
    _runningEntityLabel->set_alpha(0.7);

    // Must follow the creation of workbenchPanel, without which listenPointer returns at once.
    listenPointer(true);

    auto historyButton = [&](const char* icon, double x, const char* label, void (BehaviorWindow::*handler)()) {
        auto button = IconButton::create(
            me, std::string(icon), static_cast<int32_t>(x), static_cast<int32_t>(H - 70), label,
            [weak, handler](display::Event&) {
                if (auto w = weak.lock()) ((*w).*handler)();
            },
            false, 0, 8, 48, 48);
        button->set_labelAlign(IconButtonAlign::LabelBottom);
        button->labelOffset = 9;
        // Both buttons start disabled; onHistory enables them as soon as the history has a step to
        // offer in that direction.
        button->set_enabled(false);
        return button;
    };
    undo = historyButton("/assets/icons/arrow-u-up-left.png", W - 110, "Undo", &BehaviorWindow::undoHandler);
    redo = historyButton("/assets/icons/arrow-u-up-right.png", W - 60, "Redo", &BehaviorWindow::redoHandler);

    // A class without behaviours has no history to listen to yet. The listener then waits for
    // BEHAVIORS_ADDED and is registered under a key, which onClose uses to remove it.
    if (entityClass->behaviorComponent) addUndoListeners();
    else entityClass->addEventListener(events::EntityClassEvent::BEHAVIORS_ADDED,
                                       display::Listener(me, "addUndoListeners", [weak](display::Event& e) {
                                           if (auto w = weak.lock()) w->addUndoListeners(&e);
                                       }));

    // The drag area is a child of the overlay, not of this window, so removing the window does not
    // remove it; onClose takes it off separately.
    if (MainState::overlay) MainState::overlay->addChild(dragArea);

    auto canvas = Workbench::rootFor(entityClass);
    canvas->onDisplay();
    dragArea->set_x(canvas->sprite->get_x());
    dragArea->set_y(canvas->sprite->get_y());
    // From here on the canvas is reached through get_inFocus, which is why centring and the
    // reading of the scale follow the push.
    Workbench::push(canvas);
    if (auto focus = Workbench::get_inFocus()) focus->centerBehaviors();

    // The scale is read from the canvas rather than assumed, with 1 when none is in focus. At 1,
    // zooming in is off; at 0.5 it is on. The drag area takes the same scale so that both stay in
    // step.
    const double s = Workbench::get_inFocus() ? Workbench::get_inFocus()->sprite->get_scaleX() : 1;
    zoomInBtn->set_enabled(s < 1);
    zoomOutBtn->set_enabled(s > MIN_ZOOM);
    dragArea->set_scaleX(s);
    dragArea->set_scaleY(s);

    // The instance is needed by the canvas's calls while the sections build.
    ui::BehaviorWindow::instance = me;
    groupDisplay();

    const auto& categories = Palette::categories();
    // A background layer gets only the first BG_CATEGORIES categories, so their order in the
    // palette matters. The bundle section takes the next index, `built`, whatever that count is.
    const int built = entityClass->bgGlobalLayer ? Palette::BG_CATEGORIES : static_cast<int>(categories.size());
    for (int k = 0; k < built; ++k) {
        const auto& category = categories[static_cast<size_t>(k)];
        auto box = addWindowToPane(category.title, k, k > 1, static_cast<int>(category.entries.size()));
        for (int p = 0; p < static_cast<int>(category.entries.size()); ++p) {
            // The hidden lists hold positions within a category, not names: if entries are
            // inserted or reordered, uiHidden and bgHidden must be adjusted to match.
            auto hidden = [p](const std::vector<int>& list) {
                return std::find(list.begin(), list.end(), p) != list.end();
            };
            if (entityClass->uiGlobalLayer && hidden(category.uiHidden)) continue;
            if (entityClass->bgGlobalLayer && hidden(category.bgHidden)) continue;
            const auto& entry = category.entries[static_cast<size_t>(p)];
            // The null handler makes the button add the node named by the entry. The map lets
            // other code find the button by that name.
            paletteButtons[entry.name] = addButton(box, entry.name, entry.icon, nullptr, std::string(entry.description));
        }
    }
    // Four rows is just a starting height; resetNodeGroupButtons below sets it from the entries
    // actually listed.
    groupBox = addWindowToPane(BUNDLES_TITLE, built, true, 4);
    if (auto section = leftPane->getWindowAt(built))
        section->addEventListener(display::Event::SELECT, display::Listener(me, "tutorialControls", [](display::Event&) {
                                      TutorialHooks::hook("addControls");
                                  }));
    resetNodeGroupButtons();

    // Laid out now, because the heights of the OK button and the two rows are read on the next
    // line.
    leftColumn->draw();
    // The accordion gets what the rest of the column leaves. With an OK button 32 high and rows 34
    // high, 20 + 32 + 8 + 34 + 8 + 34 = 136 is taken from H.
    leftPane->set_height(H - 20 - okBtn->get_height() - 8 - row1->get_height() - 8 - row2->get_height());
    leftPane->set_width(LEFT_PANE_W);
    leftColumn->set_width(LEFT_PANE_W);

    if (BuilderState::trackEvent) BuilderState::trackEvent("ui", "behaviorWinOpen");
    // Held for as long as the window is open; onClose releases it.
    Grid::set_modalLock(true);
    invalidate();
}

// Adds or removes the same six listeners, so an event added in one branch needs its counterpart in
// the other. Without a canvas panel, as when the window closes before it was built, there is
// nothing to do.
void BehaviorWindow::listenPointer(bool on) {
    auto me = self();
    if (!workbenchPanel) return;
    // The window's own stage can be null, for instance in onClose, which takes the window off its
    // parent first; appStage then stands in. The wheel is heard on the stage, the other events on
    // the canvas panel.
    auto stage = get_stage();
    if (on) {
        workbenchPanel->addEventListener(display::MouseEvent::MOUSE_OVER, me, &BehaviorWindow::onMouseOver);
        workbenchPanel->addEventListener(display::MouseEvent::ROLL_OUT, me, &BehaviorWindow::onMouseOut);
        workbenchPanel->addEventListener(display::MouseEvent::MOUSE_DOWN, me, &BehaviorWindow::onMouseDown);
        workbenchPanel->addEventListener(display::MouseEvent::MOUSE_UP, me, &BehaviorWindow::onMouseUp);
        workbenchPanel->addEventListener(display::MouseEvent::MOUSE_MOVE, me, &BehaviorWindow::onMouseMove);
        if (!stage) stage = appStage();
        if (stage) stage->addEventListener(display::MouseEvent::MOUSE_WHEEL, me, &BehaviorWindow::onMouseWheel);
    } else {
        workbenchPanel->removeEventListener(display::MouseEvent::MOUSE_OVER, me, &BehaviorWindow::onMouseOver);
        workbenchPanel->removeEventListener(display::MouseEvent::ROLL_OUT, me, &BehaviorWindow::onMouseOut);
        workbenchPanel->removeEventListener(display::MouseEvent::MOUSE_DOWN, me, &BehaviorWindow::onMouseDown);
        workbenchPanel->removeEventListener(display::MouseEvent::MOUSE_UP, me, &BehaviorWindow::onMouseUp);
        workbenchPanel->removeEventListener(display::MouseEvent::MOUSE_MOVE, me, &BehaviorWindow::onMouseMove);
        if (!stage) stage = appStage();
        if (stage) stage->removeEventListener(display::MouseEvent::MOUSE_WHEEL, me, &BehaviorWindow::onMouseWheel);
    }
}

// --- canvas controls ---

void BehaviorWindow::onToggleMode(display::Event&) {
    // Before the interface exists (a version check pending) there is nothing to play.
    if (!_built || _closed || !playBtn) return;
    // The play button's enabled state doubles as the sign that nothing is playing, so livePlay and
    // liveStop must keep it right.
    if (playBtn->get_enabled()) livePlay();
    else liveStop();
}

void BehaviorWindow::zoomIn() { zoom(2); }
void BehaviorWindow::zoomOut() { zoom(-2); }

// The sign of the factor gives the direction and its size the ratio, so it must not be 0. The
// canvas is scaled and then centred again on the box around its contents.
void BehaviorWindow::zoom(double factor) {
    auto canvas = Workbench::get_inFocus();
    if (!canvas) {
        LOG("Error: unable to zoom missing Workbench");
        return;
    }
    Workbench::closeProps();
    const double s = canvas->sprite->get_scaleX();
    // From 1, a factor of -2 gives 0.5, and 2 brings it back to 1. From 0.75, a factor of 2 would
    // give 1.5 and is held at 1; the lower end is held at MIN_ZOOM.
    const double scale = factor > 0 ? std::min(1.0, std::abs(factor) * s) : std::max(MIN_ZOOM, s / std::abs(factor));
    auto box = canvas->getAABB();
    canvas->sprite->set_scaleX(scale);
    canvas->sprite->set_scaleY(scale);
    // The box is in unscaled units, so its size and offset are multiplied by the new scale. In a
    // view 800 wide, a box at x 100 and 400 wide at scale 0.5 gives (800 - 200) * 0.5 - 50 = 250;
    // the contents then cover 300 to 500, centred on 400.
    canvas->sprite->set_x((Workbench::widthDisplay - box.width * scale) * 0.5 - box.x * scale);
    canvas->sprite->set_y((Workbench::heightDisplay - box.height * scale) * 0.5 - box.y * scale);
    syncZoomState(scale);
    // Several zooms in quick succession share one timer, so the click map is rendered once after
    // the first delay, at the scale reached by then, rather than at each step.
    if (!renderClickmapTimer) {
        std::weak_ptr<BehaviorWindow> weak = self();
        renderClickmapTimer = display::Timer::delay(
            [weak] {
                if (auto w = weak.lock()) w->onClickmapTimeout();
            },
            ZOOM_CLICKMAP_DELAY);
    }
}

void BehaviorWindow::syncZoomState(double scale) {
    // The buttons are missing until buildUI has run, whereas the drag area is used without a check
    // and must exist.
    if (zoomInBtn) zoomInBtn->set_enabled(scale < 1);
    if (zoomOutBtn) zoomOutBtn->set_enabled(scale > MIN_ZOOM);
    dragArea->set_scaleX(scale);
    dragArea->set_scaleY(scale);
}

void BehaviorWindow::onClickmapTimeout() {
    // Cleared first, since zoom starts a new timer only when this pointer is empty.
    renderClickmapTimer.reset();
    if (auto canvas = Workbench::get_inFocus()) canvas->renderClickMap();
}

void BehaviorWindow::selectMode() { Workbench::enableSelectMode(); }

void BehaviorWindow::onSelectComplete() {
    // The select button is a toggle and would stay pressed after the selection has ended, so it is
    // released here.
    if (selectBtn) selectBtn->set_selected(false);
}

void BehaviorWindow::setWorkbenchAlpha(double alpha) {
    LOG("SET WB ALPHA:", alpha);
    if (workbenchPanel) workbenchPanel->setAlpha(alpha);
}

// --- live play ---

void BehaviorWindow::livePlay() {
    LOG("+++MODE:", BuilderState::mode);
    if (Grid::instance) Grid::instance->deselect();
    // Already in play mode means that something else started it. Toggling would stop the play
    // instead, so the buttons and flags are left as they are.
    if (BuilderState::mode == BuilderState::PLAY_MODE) {
        LOG("cannot live play - out of synch!");
        return;
    }
    stopBtn->set_enabled(true);
    pauseBtn->set_enabled(true);
    playBtn->set_enabled(false);
    // Set before the toggle here and cleared after it in liveStop, so code run by either toggle
    // sees `live` as true.
    BuilderState::live = true;
    if (BuilderState::toggleModeLive) BuilderState::toggleModeLive();
    logic::Node::livePaused = false;
    TutorialHooks::hook("clickToStop");
    // The background is hidden and the drag area ignores the pointer, so the level can be seen and
    // played behind the nodes.
    workbenchPanel->set_backgroundVisible(false);
    dragArea->set_mouseEnabled(false);
    if (_runningEntityLabel) _runningEntityLabel->set_visible(true);
}

void BehaviorWindow::livePause() {
    auto world = game::World::get_instance();
    // The pause button is a toggle: selected means that the world is to be halted, released that
    // it is to run on. Node::livePaused is kept equal to that state.
    if (pauseBtn->get_selected()) {
        world->pause();
        logic::Node::livePaused = true;
    } else {
        world->play();
        logic::Node::livePaused = false;
    }
    workbenchPanel->set_backgroundVisible(true);
    dragArea->set_mouseEnabled(true);
}

void BehaviorWindow::liveStop() {
    LOG("---MODE:", BuilderState::mode);
    if (Grid::instance) Grid::instance->reselect();
    // The buttons are reset before the mode is checked, so they return to their editing state even
    // when play was already ended from elsewhere.
    playBtn->set_enabled(true);
    stopBtn->set_enabled(false);
    pauseBtn->set_enabled(false);
    // Released as well as disabled, or the next play would start with the button still showing a
    // pause.
    pauseBtn->set_selected(false);
    if (BuilderState::mode == BuilderState::BUILD_MODE) {
        LOG("cannot live stop - out of synch!");
        return;
    }
    if (BuilderState::toggleModeLive) BuilderState::toggleModeLive();
    BuilderState::live = false;
    logic::Node::livePaused = false;
    TutorialHooks::hook("closeBehaviors");
    workbenchPanel->set_backgroundVisible(true);
    dragArea->set_mouseEnabled(true);
    if (_runningEntityLabel) _runningEntityLabel->set_visible(false);
}

// --- pointer, passed to the canvas in focus ---

void BehaviorWindow::onMouseDown(display::MouseEvent& event) {
    // While a node is being dragged the canvas must not react to the same pointer, so press,
    // release, move and leave are all held back. The wheel is still passed on.
    if (logic::Node::dragging) return;
    if (auto canvas = Workbench::get_inFocus()) canvas->onMouseDown(event);
}

void BehaviorWindow::onMouseUp(display::MouseEvent& event) {
    if (logic::Node::dragging) return;
    if (auto canvas = Workbench::get_inFocus()) canvas->onMouseUp(event);
}

void BehaviorWindow::onMouseMove(display::MouseEvent& event) {
    if (logic::Node::dragging) return;
    if (auto canvas = Workbench::get_inFocus()) canvas->onMouseMove(event);
}

void BehaviorWindow::onMouseOut(display::MouseEvent& event) {
    if (logic::Node::dragging) return;
    if (auto canvas = Workbench::get_inFocus()) canvas->onMouseOut(event);
}

// The pointer entering the canvas panel needs no answer: hover is the canvas's.
void BehaviorWindow::onMouseOver(display::MouseEvent&) {}

void BehaviorWindow::onMouseWheel(display::MouseEvent& event) {
    if (auto canvas = Workbench::get_inFocus()) canvas->onMouseWheel(event);
}

// --- adding nodes ---

void BehaviorWindow::addNode(const std::string& name) {
    // The palette name is turned into the path of a node kind, which also becomes the node's
    // behaviorType below. An unknown name is logged and changes nothing.
    auto path = Palette::classPath(name);
    if (!path) {
        LOG("ERROR: no node kind named:", name);
        return;
    }
    auto node = logic::Node::create(*path, entityClass, nullptr);
    if (!node) return;
    // Timer, Expression, Global and Label nodes made from the palette are marked as version 2. The
    // casts are checked, so a node of another class under one of these names is left as it was
    // made.
    if (name == "Timer") {
        if (auto timer = std::dynamic_pointer_cast<logic::triggers::Timer>(node)) timer->version = 2;
    } else if (name == "Expression") {
        if (auto expression = std::dynamic_pointer_cast<logic::logic::Expression>(node)) expression->version = 2;
    } else if (name == "Global") {
        if (auto global = std::dynamic_pointer_cast<logic::logic::Global>(node)) global->version = 2;
    } else if (name == "Label") {
        if (auto label = std::dynamic_pointer_cast<logic::hud::Label>(node)) {
            label->version = 2;
            // The first output is declared as text to go with that version; a label without
            // outputs is left alone.
            if (!label->outputs.empty() && label->outputs[0]) label->outputs[0]->dataType = logic::Port::TEXT;
        }
    } else if (name == "Alert") {
        if (auto alert = std::dynamic_pointer_cast<logic::hud::Alert>(node); alert && alert->comp)
            alert->comp->set_visible(true);
    } else if (name == "New Bundle") {
        // The bundle is set up before it is added to the class and its canvas, and so before its
        // data is recorded for undo.
        if (auto group = std::dynamic_pointer_cast<logic::NodeGroup>(node)) group->initGroup();
    }
    // Triggers are held in a sorted list of their own besides the nodes, so a new one has to be
    // added to both.
    if (node->isTrigger) {
        entityClass->triggers.push_back(node);
        entityClass->sortTriggers();
    }
    node->behaviorType = *path;
    entityClass->addNode(node);
    node->addToWorkbench();
    node->makeRenderable();
    node->centerAndFocus();
    node->snap();
    // Recorded last, so the data holds the node's type and its place after centring and snapping.
    // The component is read only after addNode, because a class can start without one.
    if (auto comp = entityClass->behaviorComponent)
        comp->addUpdate(model::BehaviorHistory::record("addNodes", Json::array({node->data()}), nullptr, nullptr));
}

// --- bundles ---

void BehaviorWindow::resetNodeGroupButtons() {
    ui::BehaviorWindow::resetNodeGroupButtons();
    // The list may be asked for before buildUI has made the bundle section; then only the base
    // class's part is done.
    if (!groupBox) return;
    while (groupBox->get_numChildren() > 0) groupBox->removeChildAt(0);
    // Emptied together with the box, so no id leads to a button that is no longer shown.
    groupButtonsById.clear();
    auto addPlain = [&](const char* name, const char* icon, const char* tip) {
        addButton(groupBox, name, icon, nullptr, std::string(tip))->setSize(120, BTN_H);
    };
    addPlain("New Bundle", "add", "Add a bundle container for behaviors");
    // Counts the buttons for the scroll height: one for New Bundle, three inside a bundle, plus
    // one for each library entry listed. Two listed entries inside a bundle give five rows.
    int rows = 1;
    auto focus = Workbench::get_inFocus();
    // Inputs and outputs belong to a bundle, so their buttons appear only while the canvas in
    // focus has a group id.
    if (focus && !focus->groupId.empty()) {
        addPlain("New Input", "arrow_down", "Add an input to this bundle");
        addPlain("New Output", "arrow_up", "Add an output to this bundle");
        rows = 3;
    }
    // The library's map keeps its ids in byte order, where "-1" to "-3" come first.
    int position = 0;
    std::weak_ptr<BehaviorWindow> weak = self();
    for (const auto& [id, entry] : logic::NodeGroupLibrary::groupData()) {
        // Counted before the filter, so p is the entry's place in the whole library. The first
        // three are the built-in bundles, and that must hold even if some of them are not listed
        // for this layer.
        const int p = position++;
        const bool ui = flagSet(entry, "uiLayer"), bg = flagSet(entry, "bgLayer");
        // An interface layer lists entries flagged uiLayer, a background layer those flagged
        // bgLayer, and an ordinary class those with neither flag. An entry with both flags shows
        // for both layers but not for ordinary classes.
        const bool listed = entityClass->uiGlobalLayer ? ui : entityClass->bgGlobalLayer ? bg : (!ui && !bg);
        if (!listed) continue;
        std::string label = entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>()
                                                                                : std::string();
        // Up to 12 characters stay whole; "Conveyor Belts", with 14, becomes "Conveyor Bel...". A
        // missing name, or one that is not text, gives an empty label.
        if (label.size() >= 13) label = label.substr(0, 12) + "...";
        // The handlers outlive this loop and even the library entry, so they carry their own copy
        // of the id.
        const std::string bundleId = id;
        auto button = addButton(
            groupBox, label, "chart_organisation",
            [weak, bundleId] {
                if (auto w = weak.lock()) w->addGroup(bundleId);
            },
            std::string(p < 3 ? "Built-in bundle" : "Custom bundle, click and hold to remove from list"), true);
        button->setSize(120, BTN_H);
        // Ids are text: "-2" gives the tag -2, while one that does not begin with a number, or is
        // out of range, makes stoi throw and gets 0.
        try {
            button->set_tag(std::stoi(id));
        } catch (const std::exception&) {
            button->set_tag(0);
        }
        // Only custom bundles can be removed, so the press-and-hold listeners are left off the
        // first three.
        if (p >= 3) {
            groupButtonsById[id] = button;
            auto me = self();
            button->addEventListener(display::MouseEvent::MOUSE_DOWN,
                                     display::Listener(me, "groupDown", [weak, bundleId](display::Event&) {
                                         if (auto w = weak.lock()) w->onGroupDown(bundleId);
                                     }));
            // Letting go or leaving the button before the delay is over cancels the hold, so a
            // plain click adds the bundle without opening the delete menu.
            for (const char* type : {display::MouseEvent::MOUSE_UP, display::MouseEvent::MOUSE_OUT})
                button->addEventListener(type, display::Listener(me, "groupClean", [weak](display::Event&) {
                                             if (auto w = weak.lock()) w->cleanGroupDeleteTimer();
                                         }));
        }
        ++rows;
    }
    if (groupScroller) {
        // The scroll pane does not measure its contents, so the new row count has to be passed on
        // after each rebuild.
        groupScroller->contentHeight = rows * ROW_H;
        groupScroller->update();
    }
}

void BehaviorWindow::addGroup(const std::string& id) {
    auto text = logic::NodeGroupLibrary::jsonData(id);
    if (!text) {
        LOG("ERROR: no JSON found in library for id:", id);
        return;
    }
    if (id == "-1") TutorialHooks::hook("clickToRun");
    LOG("Add Bundle (", id, "):", "{ \"data\": " + *text + "}");
    auto focus = Workbench::get_inFocus();
    // The canvas's current offset is passed on, so that the bundle lands in the middle of the view
    // even when the canvas has been moved.
    auto wrapped = libraryRecord(*text, focus ? focus->sprite->get_x() : 0, focus ? focus->sprite->get_y() : 0);
    if (!wrapped) {
        LOG("ERROR: bundle data in library is not a behaviour, id:", id);
        return;
    }
    core::BehaviorReader::addBehaviorsFromJSON(*entityClass, *wrapped, true);
    if (auto now = Workbench::get_inFocus()) now->onDisplay();
    // The nodes just read in name their bundle by id; this moves them to the canvases of those
    // bundles.
    groupDisplay();
}

std::optional<BehaviorWindow::Json> BehaviorWindow::libraryRecord(const std::string& text, double fx, double fy) {
    // The entry is parsed alone, so a damaged one cannot reach past its wrapper.
    auto data = util::parseJsonLimited(text);
    // Text that does not parse, or whose top level is not an object, gives no record, and addGroup
    // then adds nothing.
    if (!data || !data->is_object()) return std::nullopt;
    Json wrapped = Json::object();
    wrapped["data"] = std::move(*data);
    if (auto behavior = wrapped["data"].find("behavior");
        behavior != wrapped["data"].end() && behavior->is_object() && behavior->contains("nodes") &&
        (*behavior)["nodes"].is_array()) {
        for (auto& record : (*behavior)["nodes"]) {
            // Only bundle nodes at the top level, with group 0 or "0", are moved to the view.
            // Nodes inside a bundle, and records without a group, keep their stored places.
            if (!record.is_object() || record.value("behaviorType", Json()) != Json(logic::NodeGroup::PATH)) continue;
            const auto group = record.value("group", Json());
            if (group != Json(0) && group != Json("0")) continue;
            // The view's centre less half the node's width, then less the canvas offset. If the
            // view were 800 wide, the node 200 and the canvas at x 50, the result would be 300 -
            // 50 = 250.
            record["x"] = static_cast<int32_t>((Workbench::widthDisplay - logic::Node::FULL_WIDTH) * 0.5) - fx;
            record["y"] = static_cast<int32_t>((Workbench::heightDisplay - 40) * 0.5) - fy;
        }
    }
    return wrapped;
}

void BehaviorWindow::groupDisplay() {
    auto comp = entityClass ? entityClass->behaviorComponent : nullptr;
    if (!comp) return;
    // Copied first, because moving nodes between canvases may change the component's collection
    // while it is being walked.
    std::vector<std::shared_ptr<logic::Node>> snapshot;
    for (const auto& [node, _] : comp->nodes) snapshot.push_back(node);
    for (const auto& node : snapshot) {
        const auto& id = node->get_group();
        // An empty id or "0" means the node sits on the main canvas; an id whose bundle does not
        // exist leaves the node where it is.
        if (id.empty() || id == "0" || !logic::NodeGroup::exists(id)) continue;
        auto group = logic::NodeGroup::byId(id);
        // Nodes already on their bundle's canvas are skipped, so calling this again after each
        // added bundle does not add them twice.
        if (group && node->workbench.lock() != group->childWorkbench) group->addNode(node);
    }
}

void BehaviorWindow::onGroupDown(const std::string& id) {
    // A timer left from an earlier press is stopped, so at most one hold is being timed and the
    // menu cannot open for a previous button.
    if (groupDeleteTimer) groupDeleteTimer->stop();
    std::weak_ptr<BehaviorWindow> weak = self();
    groupDeleteTimer = display::Timer::delay(
        [weak] {
            if (auto w = weak.lock()) w->showGroupDeleteMenu();
        },
        GROUP_DELETE_DELAY);
    // Noted at the press, since the menu opens later and its handler gets just a segment number. A
    // short click sets it too, but without the menu nothing acts on it.
    groupToDelete = id;
}

void BehaviorWindow::cleanGroupDeleteTimer() {
    if (groupDeleteTimer) groupDeleteTimer->stop();
    groupDeleteTimer.reset();
}

void BehaviorWindow::showGroupDeleteMenu() {
    std::weak_ptr<BehaviorWindow> weak = self();
    // The choice is read from the menu that sent the event. If the sender is not a wheel menu the
    // index is -1, which deleteGroupHandler ignores.
    groupDeleteMenu = widgets::WheelMenu::create(self(), 2, 80, 44, 10, [weak](display::Event& e) {
        auto menu = std::dynamic_pointer_cast<widgets::WheelMenu>(e.get_target());
        if (auto w = weak.lock()) w->deleteGroupHandler(menu ? menu->get_selectedIndex() : -1);
    });
    groupDeleteMenu->setItem(0, std::string("Cancel"));
    groupDeleteMenu->setItem(1, std::string("Delete"));
    // The menu is created as a child of the window and then moved to the overlay, so it is drawn
    // with the other overlay items.
    if (MainState::overlay) MainState::overlay->addChild(groupDeleteMenu);
    groupDeleteMenu->show();
}

void BehaviorWindow::deleteGroupHandler(int32_t segment) {
    // Segment 1 deletes and segment 0 cancels, matching the items set in showGroupDeleteMenu.
    // Deleting takes the bundle out of the library only: one in use stays, but no longer counts as
    // a menu item. The list is rebuilt after the removal so that it leaves the entry out.
    if (segment == 1 && groupToDelete) {
        LOG("DELETE:", *groupToDelete);
        logic::NodeGroupLibrary::remove(*groupToDelete);
        if (auto group = logic::NodeGroup::byId(*groupToDelete)) group->isMenuItem = false;
        resetNodeGroupButtons();
        groupToDelete.reset();
    } else if (segment == 0) {
        if (groupToDelete) {
            // The press that opened the menu can leave the button selected, so cancelling releases
            // it, if it is still in the list.
            auto it = groupButtonsById.find(*groupToDelete);
            if (it != groupButtonsById.end()) it->second->set_selected(false);
        }
        groupToDelete.reset();
    }
}

// --- undo and redo ---

void BehaviorWindow::showMessage(const std::string& message) {
    // Undo messages share the label that names the object being viewed. Without an interface there
    // is no label, and the message is dropped.
    if (!_runningEntityLabel) return;
    _runningEntityLabel->set_text(message);
    _runningEntityLabel->set_visible(true);
    // The first message's timer puts the label back; a later one does not extend it.
    if (undoMsgTimer && undoMsgTimer->get_running()) return;
    std::weak_ptr<BehaviorWindow> weak = self();
    undoMsgTimer = display::Timer::delay(
        [weak] {
            if (auto w = weak.lock()) w->revertUndoMsg();
        },
        UNDO_MSG_TIMEOUT);
}

void BehaviorWindow::undoHandler() {
    // The component carries out the step and returns the text that describes it.
    if (auto comp = entityClass->behaviorComponent) showMessage(comp->undo());
}

void BehaviorWindow::redoHandler() {
    if (auto comp = entityClass->behaviorComponent) showMessage(comp->redo());
}

void BehaviorWindow::revertUndoMsg() {
    if (!_runningEntityLabel) return;
    _runningEntityLabel->set_text(runningEntityText);
    // The label was made visible for the message; afterwards it stays only in play mode, where it
    // names the running object.
    _runningEntityLabel->set_visible(BuilderState::mode == BuilderState::PLAY_MODE);
}

void BehaviorWindow::onKeyDown(display::KeyboardEvent& event) {
    auto comp = entityClass->behaviorComponent;
    if (!comp) {
        LOG("no behaviors yet, ignore");
        return;
    }
    // Only combinations with Ctrl are handled: key code 90 undoes, or redoes with Shift, and 89
    // redoes.
    if (!event.ctrlKey) return;
    if (event.keyCode == 90) {
        if (event.shiftKey) redoHandler();
        else undoHandler();
    } else if (event.keyCode == 89) {
        LOG("redo");
        comp->redo();
    }
}

void BehaviorWindow::addUndoListeners(display::Event*) {
    auto comp = entityClass->behaviorComponent;
    // Reached from buildUI or later through BEHAVIORS_ADDED, so it must stand being called again,
    // as well as after closing or before the component exists.
    if (!comp || _undoListening || _closed) return;
    _undoListening = true;
    auto me = self();
    if (auto stage = appStage()) stage->addEventListener(display::KeyboardEvent::KEY_DOWN, me, &BehaviorWindow::onKeyDown);
    if (comp->history) {
        // Remembered so that removeUndoListeners detaches from this same history, even if the
        // class has been given another component since.
        _history = comp->history;
        comp->history->addEventListener(display::Event::CHANGE, me, &BehaviorWindow::onHistory);
    }
    // A made-up change event sets the two buttons to the history's present state, without waiting
    // for the first edit.
    display::Event e(display::Event::CHANGE);
    onHistory(e);
}

void BehaviorWindow::removeUndoListeners() {
    if (!_undoListening) return;
    _undoListening = false;
    auto me = self();
    if (auto history = _history.lock()) history->removeEventListener(display::Event::CHANGE, me, &BehaviorWindow::onHistory);
    if (auto stage = appStage())
        stage->removeEventListener(display::KeyboardEvent::KEY_DOWN, me, &BehaviorWindow::onKeyDown);
}

void BehaviorWindow::onHistory(display::Event&) {
    auto comp = entityClass->behaviorComponent;
    auto history = comp ? comp->history : nullptr;
    // Without a component or a history both buttons are disabled; otherwise each follows its own
    // direction.
    if (undo) undo->set_enabled(history && history->canUndo());
    if (redo) redo->set_enabled(history && history->canRedo());
}

// --- closing and saving ---

void BehaviorWindow::close() {
    // Closing from code takes the same path as the OK button, including the save.
    display::Event e(display::Event::CLOSE, false);
    onClose(e);
}

void BehaviorWindow::onClose(display::Event&) {
    if (_closed) return;
    // Set before anything else, because stopping play or sending CLOSE can lead back here; a
    // second call then returns at once.
    _closed = true;
    // Keeps the window alive to the end of the method, while its parent and the shared instance
    // let go of it.
    auto me = self();
    logic::LiveMode::reset();
    Grid::set_modalLock(false);
    // Play is ended before saving. The stop button is enabled only during play, and is null if the
    // window closes before it was built.
    if (stopBtn && stopBtn->get_enabled()) liveStop();
    removeUndoListeners();
    if (auto comp = entityClass->behaviorComponent) {
        // A copy is walked, since zooming out of a bundle may alter the component's nodes. Bundles
        // without a sprite are skipped.
        std::vector<std::shared_ptr<logic::Node>> snapshot;
        for (const auto& [node, _] : comp->nodes) snapshot.push_back(node);
        for (const auto& node : snapshot)
            if (auto group = std::dynamic_pointer_cast<logic::NodeGroup>(node); group && group->sprite) group->zoomOut();
    }
    Workbench::popAll();
    if (auto parent = get_parent()) parent->removeChild(me);
    listenPointer(false);
    // Listeners are matched by owner and key, so an empty handler under the same key is enough to
    // remove the real one.
    entityClass->removeEventListener(events::EntityClassEvent::BEHAVIORS_ADDED,
                                     display::Listener(me, "addUndoListeners", [](display::Event&) {}));
    save(entityClass);
    display::Event closed(display::Event::CLOSE, false);
    dispatchEvent(closed);
    Workbench::closeProps();
    TutorialHooks::hook("closeEntityWin");
    ColorChooserEnhanced::cancelPopup();
    if (dragArea->get_parent()) dragArea->get_parent()->removeChild(dragArea);
    // Cleared only if it still points at this window, so a window opened in the meantime stays
    // registered.
    if (ui::BehaviorWindow::instance.get() == static_cast<ui::BehaviorWindow*>(this)) ui::BehaviorWindow::instance.reset();
    if (auto keys = _keyEvents.lock()) keys->removeEventListener(KeyHandler::MODE_CHANGE, me, &BehaviorWindow::onToggleMode);
    // The timers hold the window weakly and would find nothing once it is gone, but until then
    // they could still act on a closed window.
    if (groupDeleteTimer) groupDeleteTimer->stop();
    if (renderClickmapTimer) renderClickmapTimer->stop();
    if (undoMsgTimer) undoMsgTimer->stop();
    ToolTip::clearTips();
}

void BehaviorWindow::save(const std::shared_ptr<core::EntityClass>& cls) {
    // Works from the class alone and not from the window, because the save may be finished after
    // the window has closed. In a team game the stored version is checked first; otherwise the
    // class saves at once.
    auto comp = cls->behaviorComponent;
    if (comp && comp->id > 0 && game::World::get_instance()->get_teamEnabled()) {
        LOG("Team game, check behavior version before saving");
        // The answer may come after the window is gone: only the class is kept.
        std::weak_ptr<core::EntityClass> weakClass = cls;
        std::weak_ptr<model::BehaviorComponent> weakComp = comp;
        // The component owns the listener, as the window may not live long enough, and the weak
        // captures keep the listener from holding the component or the class.
        auto listener = display::Listener(comp, "saveVersionCheck", [weakClass, weakComp](display::Event& e) {
            auto c = weakComp.lock();
            auto klass = weakClass.lock();
            // One answer only: the listener goes (identified by owner and key).
            if (c)
                c->removeEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE,
                                       display::Listener(c, "saveVersionCheck", [](display::Event&) {}));
            auto* check = dynamic_cast<events::VersionCheckEvent*>(&e);
            if (!klass || !check || check->failed) return;
            // With no newer version stored, saving overwrites nobody's work; otherwise the user
            // chooses between the two versions.
            if (!check->needsUpdate) {
                LOG("version is up to date, we can save safely");
                klass->saveBehaviors();
                return;
            }
            LOG("ERROR: Behavior version conflict found!");
            auto alert = ConflictAlert::create(CONFLICT_MESSAGE, {"Save MY Changes", "Keep THEIR Changes"});
            alert->addEventListener(ConflictAlert::CONFLICT_OVERWRITE,
                                    display::Listener(alert, "overwrite", [weakClass](display::Event&) {
                                        LOG("overwriting behavior changes...");
                                        if (auto k = weakClass.lock()) k->saveBehaviors();
                                    }));
            alert->addEventListener(ConflictAlert::CONFLICT_REVERT,
                                    display::Listener(alert, "revert", [weakClass](display::Event&) {
                                        LOG("reverting behavior changes...");
                                        auto k = weakClass.lock();
                                        if (!k) return;
                                        // Keeping the other version means dropping the local nodes
                                        // before the stored ones are loaded in their place.
                                        if (k->behaviorComponent) k->behaviorComponent->cleanup();
                                        k->loadBehaviors();
                                    }));
            // The alert is also handed to the open window, if there is one; by the time the answer
            // comes this may be none or a later one.
            if (auto window = current()) window->conflictAlert = alert;
        });
        // Added before the check starts, so an immediate answer is heard as well.
        comp->addEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, listener);
        comp->checkVersion();
        return;
    }
    LOG("Solo game, just save");
    cls->saveBehaviors();
}

// Closes without saving. Because _closed is set, a later close() returns at once and does not save
// either.
void BehaviorWindow::cancel() {
    if (_closed) return;
    _closed = true;
    auto me = self();
    // Takes the class's canvas off the display while keeping the canvas object, which belongs to
    // the class.
    if (auto canvas = entityClass->workbench; canvas && canvas->sprite->get_parent())
        canvas->sprite->get_parent()->removeChild(canvas->sprite);
    if (auto parent = get_parent()) parent->removeChild(me);
    display::Event closed(display::Event::CLOSE, false);
    dispatchEvent(closed);
    Workbench::closeProps();
}

// --- hooks ---

void BehaviorWindow::install() {
    // The editor reaches this window through these hooks, so install must run before it opens one.
    // The close hook does nothing when no window of this kind is open.
    EditorHooks::openBehaviorWindow = [](const std::shared_ptr<display::DisplayObjectContainer>& parent,
                                         const std::shared_ptr<core::EntityClass>& cls,
                                         const std::shared_ptr<core::Entity>& entity)
        -> std::shared_ptr<display::EventDispatcher> { return BehaviorWindow::create(parent, cls, entity); };
    EditorHooks::closeBehaviorWindow = [] {
        if (auto window = current()) window->close();
    };
    NodeProperties::install();
    installNodePopups();
}

}  // namespace ui::behavior
