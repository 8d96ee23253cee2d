#pragma once
// The behaviour editor's window for one object class: it covers the whole
// stage; on its left an accordion holds the node palette and the bundle
// buttons, under it two rows of tool buttons (zoom in, zoom out, rectangle
// select; live play, pause, stop) and "OK"; the rest of the stage shows the
// canvas in focus on the canvas panel, with "Undo" and "Redo" near the lower
// right corner and a label over the game that names the watched objects
// during live play and briefly shows undo and redo messages.
//
// Opening: in a game with a developer team and a saved behaviour the window
// first asks the back end whether the behaviour changed (and reloads it when
// it did); until then it shows only its frame, and Escape does nothing.
// buildUI then builds the interface, pushes the class's canvas and sets the
// level editor's modal lock; `instance` is this window from then until it
// closes.
//
// Closing (OK, or close() from the object-class window) stops live play,
// leaves every canvas, takes the window and its listeners away, and saves the
// whole graph: at once in a solo game, after a version check in a team game,
// where a conflict offers the user's or the other editor's version. The save
// and the conflict alert outlive the window and use only the object class.
// cancel() closes without saving. Every handler may run from the window's own
// widgets' events; closing from inside them is safe (the window holds itself).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/BehaviorWindow.h"
#include "widgets/WindowComponent.h"

namespace core {
class Entity;
class EntityClass;
}  // namespace core
namespace display {
class DisplayObjectContainer;
class Event;
class EventDispatcher;
class KeyboardEvent;
class MouseEvent;
class Timer;
}  // namespace display
namespace events {
class VersionCheckEvent;
}
namespace widgets {
class Accordion;
class ScrollPane;
class VBox;
class WheelMenu;
}  // namespace widgets

namespace ui {

class BitmapLabel;
class ConflictAlert;
class CustomButton;
class IconButton;
class WorkbenchPanel;

namespace behavior {

class BehaviorWindow : public widgets::WindowComponent, public ui::BehaviorWindow {
public:
    using Json = nlohmann::ordered_json;

    static constexpr int32_t LEFT_PANE_W = 160;
    static constexpr double GROUP_DELETE_DELAY = 1500;
    static constexpr double ZOOM_CLICKMAP_DELAY = 2000;
    static constexpr int32_t BTN_H = 26;
    static constexpr double MIN_ZOOM = 0.1;
    static constexpr double UNDO_MSG_TIMEOUT = 1000;
    // A palette row: a button and the box's spacing.
    static constexpr int32_t ROW_H = 28;
    static constexpr const char* BUNDLES_TITLE = "Behavior Bundles";
    static constexpr const char* CONFLICT_MESSAGE = "Someone else was updating these behaviors";

    // Opens the window in `parent` (the overlay) for the class, watching the
    // object (none: every object of the class).
    static std::shared_ptr<BehaviorWindow> create(const Parent& parent,
                                                  const std::shared_ptr<core::EntityClass>& entityClass,
                                                  const std::shared_ptr<core::Entity>& entity);
    // The open editor window, or none.
    static std::shared_ptr<BehaviorWindow> current();
    // Installs the level editor's hooks (open and close the window, close the
    // property host), the canvas's property-host hooks and the node pop-ups.
    static void install();

    ~BehaviorWindow() override;

    std::shared_ptr<core::EntityClass> entityClass;
    std::shared_ptr<widgets::Accordion> leftPane;
    std::shared_ptr<WorkbenchPanel> workbenchPanel;
    std::weak_ptr<display::DisplayObjectContainer> container;
    std::shared_ptr<IconButton> zoomInBtn, zoomOutBtn, selectBtn, playBtn, pauseBtn, stopBtn, undo, redo;
    std::shared_ptr<CustomButton> okBtn;
    std::shared_ptr<widgets::VBox> groupBox;
    std::shared_ptr<widgets::ScrollPane> groupScroller;
    std::shared_ptr<display::Timer> groupDeleteTimer;
    std::optional<std::string> groupToDelete;
    std::map<std::string, std::shared_ptr<IconButton>> groupButtonsById;
    std::shared_ptr<widgets::WheelMenu> groupDeleteMenu;
    std::shared_ptr<display::Timer> renderClickmapTimer;
    std::shared_ptr<display::Timer> undoMsgTimer;
    std::shared_ptr<ConflictAlert> conflictAlert;
    std::string runningEntityText;
    std::vector<std::shared_ptr<widgets::ScrollPane>> scrollPanes;
    // The palette buttons by display name (bundle buttons not included).
    std::map<std::string, std::shared_ptr<IconButton>> paletteButtons;

    // The label over the game, made by buildUI.
    static inline std::shared_ptr<BitmapLabel> _runningEntityLabel;

    bool get_built() const { return _built; }
    bool get_closed() const { return _closed; }

    // --- frame and interface ---
    void addChildren() override;
    void draw() override;
    void onMouseGoDown(display::MouseEvent& e) override;
    void buildUI();
    std::shared_ptr<widgets::VBox> addWindowToPane(const std::string& title, int index, bool add, int rows);
    std::shared_ptr<IconButton> addButton(const std::shared_ptr<widgets::VBox>& box, const std::string& name,
                                          const std::string& icon, std::function<void()> click = nullptr,
                                          const std::optional<std::string>& description = std::nullopt,
                                          bool noHelp = false);

    // --- version check on opening ---
    void onLoadVersionCheckComplete(events::VersionCheckEvent& event);
    void onBehaviorReload(display::Event& event);

    // --- canvas controls and live play ---
    void onToggleMode(display::Event& event);
    void zoomIn();
    void zoomOut();
    void zoom(double factor) override;
    void syncZoomState(double scale) override;
    void onClickmapTimeout();
    void selectMode();
    void onSelectComplete() override;
    void livePlay();
    void livePause();
    void liveStop();
    void setWorkbenchAlpha(double alpha) override;
    void showMessage(const std::string& message) override;
    void onMouseDown(display::MouseEvent& event);
    void onMouseUp(display::MouseEvent& event);
    void onMouseMove(display::MouseEvent& event);
    void onMouseOut(display::MouseEvent& event);
    void onMouseOver(display::MouseEvent& event);
    void onMouseWheel(display::MouseEvent& event);

    // --- adding nodes and bundles ---
    void addNode(const std::string& name);
    void resetNodeGroupButtons() override;
    void addGroup(const std::string& id);
    // A library entry's saved text as the record the behaviour reader takes
    // ({"data": behaviour}), its top-level bundles moved to the middle of the
    // canvas area of a canvas at (focusX, focusY); none when the text is not a
    // behaviour or nests too deep.
    static std::optional<Json> libraryRecord(const std::string& text, double focusX, double focusY);
    void groupDisplay() override;
    void onGroupDown(const std::string& id);
    void cleanGroupDeleteTimer();
    void showGroupDeleteMenu();
    void deleteGroupHandler(int32_t segment);

    // --- undo, redo, closing and saving ---
    void undoHandler();
    void redoHandler();
    void onKeyDown(display::KeyboardEvent& event);
    void addUndoListeners(display::Event* event = nullptr);
    void removeUndoListeners();
    void onHistory(display::Event& event);
    void revertUndoMsg();
    void onClose(display::Event& event) override;
    void close();
    void cancel();

    std::string className() const override { return "BehaviorWindow"; }

protected:
    BehaviorWindow();

private:
    std::shared_ptr<BehaviorWindow> self() { return selfAs<BehaviorWindow>(); }
    std::shared_ptr<IconButton> toolButton(const std::shared_ptr<display::DisplayObjectContainer>& row,
                                           const std::string& icon, void (BehaviorWindow::*handler)(), bool toggle);
    void listenPointer(bool on);
    // Saves the class's behaviour: after a version check in a team game.
    static void save(const std::shared_ptr<core::EntityClass>& entityClass);

    bool _built = false;
    bool _closed = false;
    std::weak_ptr<display::EventDispatcher> _keyEvents;
    std::weak_ptr<display::EventDispatcher> _history;
    bool _undoListening = false;
};

}  // namespace behavior
}  // namespace ui
