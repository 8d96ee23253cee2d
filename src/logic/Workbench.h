#pragma once
// A behaviour canvas: the nodes and links one canvas shows, either the top
// level of an object class or the inside of one bundle. Canvases are found by
// the bundle id they show, and the open ones form a stack whose top is in
// focus. The canvas draws on its own sprite: the link strips of every link at
// an output of its nodes in one textured-triangle fill, the node sprites, the
// links' value indicators, and keeps a click map in which each link is drawn in
// its id's colour. Drawing calls change nothing while the canvas is not
// displayed; the behaviour editor puts `sprite` on the screen and installs the
// property panel and selection hooks.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "render/TriList.h"

namespace display {
class BitmapData;
class DisplayObjectContainer;
class EventDispatcher;
class MouseEvent;
class Shape;
class Sprite;
}  // namespace display
namespace widgets {
class WheelMenu;
}

namespace core {
class EntityClass;
}
namespace logic {
class Link;
class Node;
class NodeGroup;
class Port;
}  // namespace logic

namespace ui {

class BreadCrumbs;
class SimpleSprite;

class Workbench : public std::enable_shared_from_this<Workbench> {
public:
    using Json = nlohmann::ordered_json;

    // Without a name the canvas is named after its class ("Workbench-" + name).
    explicit Workbench(std::weak_ptr<core::EntityClass> entityClass,
                       std::optional<std::string> name = std::nullopt);

    // Display size of canvases, set by the bundle panels.
    static int32_t widthDisplay;
    static int32_t heightDisplay;
    // Where the canvas in focus is shown: the behaviour window's canvas panel.
    static inline std::weak_ptr<display::DisplayObjectContainer> container;
    // The path bar, present while two or more canvases are stacked.
    static inline std::shared_ptr<BreadCrumbs> breadCrumbs;

    std::weak_ptr<core::EntityClass> entityClass;
    // The display-object name, used in log lines.
    std::string name;
    // Id of the bundle shown; empty on a class's top canvas.
    std::string groupId;
    // The canvas's text in the path bar; a bundle's canvas takes the bundle's name.
    std::string label = "Workbench";
    std::vector<std::shared_ptr<logic::Port>> inputPorts;
    std::vector<std::shared_ptr<logic::Port>> outputPorts;
    std::map<int32_t, std::weak_ptr<logic::Link>> linkTable;
    // Nodes on this canvas, in the order they came.
    std::vector<std::weak_ptr<logic::Node>> nodeTable;
    // True while the canvas is shown on the stage; the model never shows it.
    bool displayed = false;
    int32_t renderCount = 0;
    // The last rubber-band selection.
    std::vector<std::shared_ptr<logic::Node>> selectedNodes;
    // Stage pointer position at the last press that started a canvas drag.
    double startMoveX = 0;
    double startMoveY = 0;
    // The link under the pointer, drawn at texture level 2.
    std::weak_ptr<logic::Link> overLink;
    double screenDensity = 1;
    // The stage followed while a rubber band is drawn.
    std::weak_ptr<display::EventDispatcher> bandStage;

    // --- drawing ---
    static constexpr double CLICK_SCALE = 0.2;
    // Colour of the click map where no link is; no link id takes it.
    static constexpr uint32_t CLICK_BACKGROUND = 0xFF00FF00;

    // The canvas on screen: link strips, the pending link, node sprites, indicators.
    std::shared_ptr<SimpleSprite> sprite;
    std::shared_ptr<display::Shape> linkLayer;
    std::shared_ptr<display::Shape> pendingLayer;
    // Links on the canvas, lifted links (drawn in the behaviour window's drag
    // area) and the link being dragged.
    render::TriList triList;
    render::TriList triListPopped;
    render::TriList triListPending;
    // Receives the links' pick lines; drawn into clickMap at CLICK_SCALE.
    std::shared_ptr<display::Sprite> clickSprite;
    std::shared_ptr<display::BitmapData> clickMap;

    // Draws the current triangles of the canvas's links, or of the lifted ones
    // into the drag area.
    void drawTris(bool popped);
    // Rebuilds and draws the link being dragged over the others.
    void drawPendingLink();
    // Redraws every link's pick line into the click map.
    void renderClickMap();
    // Makes the click map, or makes it again when the stage size changed.
    void checkClickMapSize();
    // The link whose pick line covers local point (x, y), or null.
    std::shared_ptr<logic::Link> linkAt(double x, double y) const;
    // The link under a stage point: only at scale exactly 1 (the click map is
    // drawn unscaled); the map is made first when missing.
    std::shared_ptr<logic::Link> linkUnder(double stageX, double stageY);
    // Makes the nodes renderable and draws the links; from then on the canvas
    // draws (displayed).
    void onDisplay();
    // The bounding box of the node sprites in canvas units; (0, 0, 1, 1) without any.
    struct Box {
        double x = 0, y = 0, width = 1, height = 1;
    };
    Box getAABB() const;

    bool holds(const std::shared_ptr<logic::Node>& node) const;
    std::vector<std::shared_ptr<logic::Node>> nodes() const;

    void addNode(const std::shared_ptr<logic::Node>& node);
    void removeNode(const std::shared_ptr<logic::Node>& node);
    void addLink(const std::shared_ptr<logic::Link>& link, int32_t linkId);
    void removeLink(int32_t linkId);
    // Makes a bundle of the class from the nodes (under `groupId` when one is
    // given), places it here and moves the nodes into it; the records of the
    // links cut on the way are appended to `removedLinks`.
    std::shared_ptr<logic::NodeGroup> bundleSelectedNodes(const std::vector<std::shared_ptr<logic::Node>>& nodes,
                                                         Json* removedLinks,
                                                         const std::optional<std::string>& groupId = std::nullopt);
    void renderLinks(bool popped = false, bool force = false, bool redrawOnly = false);
    void centerBehaviors();
    void cleanup();
    // Kept for callers that hand the canvas a frame count; nothing to advance.
    void tick(double) {}
    // Called with true when a port starts a new link and false when a link
    // goes; every link keeps its look either way.
    void fadeNonPendingLinks(bool) {}
    // "Workbench '<name>'" and a line per node, for the log.
    std::string toString() const;
    // Logs the class's top-level canvas, then for each of its bundles the
    // canvas that bundle lies on.
    static void debugDump(const std::shared_ptr<core::EntityClass>& entityClass);

    // --- registry of canvases by bundle id ---
    // The canvas of the id; made (and logged) when none is registered yet.
    static std::shared_ptr<Workbench> byGroupId(const std::string& groupId,
                                                const std::shared_ptr<core::EntityClass>& entityClass);
    static void removeByGroupId(const std::string& groupId);
    static bool hasGroupId(const std::string& groupId);
    // The top-level canvas of a class, made on first use.
    static std::shared_ptr<Workbench> rootFor(const std::shared_ptr<core::EntityClass>& entityClass);

    // --- stack of open canvases ---
    static std::shared_ptr<Workbench> get_inFocus();
    static void push(const std::shared_ptr<Workbench>& canvas);
    static std::shared_ptr<Workbench> pop();
    static void popAll();
    static size_t stackSize();
    static std::vector<std::shared_ptr<Workbench>> stack();
    // Fades the incoming canvas in (the outgoing one has already left the panel).
    static void animateSwap(const std::shared_ptr<Workbench>& from, const std::shared_ptr<Workbench>& to);
    // Shows, updates or drops the path bar; refreshes the window's zoom state
    // and bundle buttons while a bar exists or two canvases are stacked.
    static void updateBreadCrumbs();

    // --- pointer (WorkbenchPointer.cpp) ---
    // The behaviour window passes its canvas panel's events here.
    void onMouseDown(display::MouseEvent& event);
    void onMouseMove(display::MouseEvent& event);
    void onMouseUp(display::MouseEvent& event);
    void onMouseOut(display::MouseEvent& event);
    void onMouseWheel(display::MouseEvent& event);
    // Redraws the rubber band up to the pointer.
    void drawBand(display::MouseEvent& event);
    // Stops following the pointer on the stage for the band.
    void stopBand();
    void deselectAll();
    // The select menu's choice: 0 "Bundle", 1 "Cancel", 2 "Cut", 3 "Copy".
    void menuHandler(int32_t segment);
    // Puts the selected nodes (a bundle with its contents) and the links among
    // them into `clipboard` and the system clipboard, as the record a paste
    // reads; false with nothing selected.
    bool copySelection();
    // Copies the selection, then deletes it as one undo step.
    void cutSelection();
    // The click menu's choice: 0 "Import" (the system clipboard's text),
    // 1 "Cancel", 2 "Paste" (`clipboard`).
    void pasteHandler(int32_t segment);
    // Adds the behaviour in a JSON text ({"data": {"behavior": ...}}) to the
    // class as new nodes; none on success, else "Invalid Behavior Data".
    std::optional<std::string> pasteCallback(const std::string& text);
    // pasteCallback without its log line.
    std::optional<std::string> paste(const std::string& text);
    // Shows a refusal in the behaviour window's message line.
    static void tellUser(const std::optional<std::string>& message);
    // Largest paste taken, in bytes.
    static constexpr size_t MAX_PASTE_BYTES = 4 * 1024 * 1024;
    static constexpr double MENU_OUTER = 80;
    static constexpr double MENU_ICON = 44;
    static constexpr double MENU_INNER = 10;

    // Rubber band, selection menu and click menu.
    static inline std::shared_ptr<display::Shape> selector;
    static inline double selectStartX = 0;
    static inline double selectStartY = 0;
    // Behaviour text to paste, filled by "Copy" and "Cut".
    static inline std::optional<std::string> clipboard;
    static inline std::shared_ptr<widgets::WheelMenu> wheelMenu;
    static inline std::shared_ptr<widgets::WheelMenu> selectMenu;
    static void enableSelectMode();
    static void cancelSelectMode();

    // --- property panel, selection and wheel menu (the editor's hooks) ---
    static inline bool selecting = false;
    static inline std::function<void(const std::shared_ptr<logic::Node>&)> propsToggler;
    static inline std::function<bool()> propsShown;
    static inline std::function<void()> propsCloser;
    // Whether a host is held at all (shown or not), and dropping it unrecorded.
    static inline std::function<bool()> propsHeld;
    static inline std::function<void(const std::shared_ptr<logic::Node>&)> propsResetter;
    // The node whose property host is shown.
    static inline std::function<std::shared_ptr<logic::Node>()> propsSubject;
    static bool isSelecting();
    // Opens the node's property panel, or closes the open one.
    static void toggleProps(const std::shared_ptr<logic::Node>& node);
    static bool propsOpen();
    static bool propsHeldNow();
    static void closeProps();
    static void closeWheel();
    static void resetProps(const std::shared_ptr<logic::Node>& node);
    // The node the shown property host belongs to, or null.
    static std::shared_ptr<logic::Node> propsNode();

    // Forgets every canvas, root and the stack (between tests and game loads).
    static void resetStatics();
};

}  // namespace ui
