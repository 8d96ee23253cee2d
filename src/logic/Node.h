#pragma once
// Base of every behaviour-graph node kind. A node belongs to one object class
// and serves every placed object of it; what differs per object is kept by the
// kinds. The base holds identity, the numbered ports, the saved settings, the
// signal entry and exit, clean-up and the reset registry.
//
// Kinds are made only by class path through the kind registry. A kind's
// create() constructs the node, then runs setup() (ports and record), then
// serializable() with its settings table, then sets its flags.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "appstate/BuilderState.h"
#include "logic/Port.h"
#include "logic/Signal.h"
#include "math/Vector2D.h"

namespace core {
class Entity;
class EntityClass;
}  // namespace core
namespace display {
class BitmapTextField;
class Event;
class MouseEvent;
class Sprite;
class Tile;
class Tilemap;
}  // namespace display
namespace ui {
class SimpleSprite;
class Workbench;
}  // namespace ui
namespace ui::nodeproperties {
class PropertyLayout;
}
namespace util {
class AssetLoader;
}
namespace widgets {
class NineSlicedBitmap;
class SlicedRect;
}  // namespace widgets

namespace logic {

class Link;
class NodePopup;

class Node : public std::enable_shared_from_this<Node> {
public:
    using Json = nlohmann::ordered_json;
    using EntityPtr = std::shared_ptr<core::Entity>;
    using Ptr = std::shared_ptr<Node>;

    // One saved setting of a kind: read and written by name through this row.
    struct Setting {
        const char* name;
        Json (*get)(const Node& node);
        void (*set)(Node& node, const Json& value);
    };
    using Factory = std::function<Ptr(const std::weak_ptr<core::EntityClass>& entityClass, const Json* record)>;

    static constexpr int32_t MIN_HEIGHT = 40;
    static constexpr int32_t HEADER_H = 20;
    static constexpr int32_t LABEL_MAX = 6;
    static constexpr int32_t SEGMENT_H = 12;
    static constexpr int32_t FULL_WIDTH = 120;
    // Deepest chain of nested signal hand-overs; a loop of links stops here.
    static constexpr int32_t MAX_SIGNAL_DEPTH = 200;
    // Most hand-overs (targets served) of one frame, all objects and cascades
    // together. Links fanning out and in again double the work per layer,
    // which the depth limit does not bound; past this the frame's remaining
    // signals are dropped with one log line, so no behaviour stalls the frame
    // loop.
    static constexpr int64_t MAX_SIGNALS_PER_FRAME = 500'000;
    // Work formulas (Expression nodes) may do in one frame, in interpreter
    // steps, all of them together; each run also keeps its own limit.
    static constexpr uint64_t MAX_FORMULA_STEPS_PER_FRAME = 500'000;

    explicit Node(std::weak_ptr<core::EntityClass> entityClass = {});
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- kind registry ---
    // Registers a kind under its dotted class path; a later entry replaces.
    static void registerKind(const std::string& classPath, Factory factory);
    static bool hasKind(const std::string& classPath);
    // A node of the kind, or null (logged) for an unknown class path.
    static Ptr create(const std::string& classPath, const std::weak_ptr<core::EntityClass>& entityClass,
                      const Json* record);
    static void unregisterKind(const std::string& classPath);

    // --- fields ---
    int32_t n_o = 0;
    int32_t bodyHeight = 0;
    std::weak_ptr<core::EntityClass> entityClass;
    std::string behaviorType;
    std::vector<const Setting*> serialize;
    math::Vector2D evalPos;
    std::vector<std::shared_ptr<Port>> inputs;
    std::vector<std::shared_ptr<Port>> outputs;
    std::string name;
    double liveStamp = 0;
    bool _active = false;
    bool moved = false;
    int32_t inputCount = 0;
    int32_t outputCount = 0;
    std::string _id;
    bool isTrigger = false;
    std::optional<std::string> _notes;
    std::string helpLinkOverride;
    std::vector<bool> passIndices;
    std::vector<std::string> inputNames;
    std::vector<std::string> outputNames;
    std::string iconName;
    std::optional<std::string> _tag;
    int32_t yOffset = SEGMENT_H;
    int32_t xOffset = 16;
    bool runWhenPaused = false;
    std::string _group;
    // The canvas that shows the node; none until it is placed on one.
    std::weak_ptr<ui::Workbench> workbench;
    // Ports are gone after cleanup; a second cleanup only logs.
    bool cleanedUp = false;

    // Nodes with run-time state, reset when play and edit switch; a node leaves
    // it when it is cleaned up.
    static std::map<Ptr, bool> resetOnToggleMode;

    // --- set-up ---
    // Reads the record's common members and builds the ports; a record's port
    // counts replace the kind's.
    void setup(const Json* record, int32_t nIn = 1, int32_t nOut = 1, const std::vector<int32_t>* inTypes = nullptr,
               const std::vector<int32_t>* outTypes = nullptr);
    void buildPorts(int32_t nIn, int32_t nOut, const Json* record, const std::vector<int32_t>* inTypes,
                    const std::vector<int32_t>* outTypes);
    // Where the pin of input (or output) `index` stands on the node, from the
    // body height, the number of ports on that side and the step between
    // them. The one rule for drawn and undrawn nodes: an output fires its
    // links by these heights (Port::sortLinks), so play keeps the order the
    // canvas shows.
    math::Vector2D portOffset(bool input, size_t index) const;
    // Gives every port its offset by portOffset.
    void layOutPorts();
    // Registers the kind's settings and reads them from the record.
    virtual void serializable(const Json* record, std::span<const Setting> settings);
    // Reads the kind's saved settings from a node record into the node: the
    // one reading of a record, run by loading once the kind is built and by
    // undo and redo on a live node. The base reads the registered settings in
    // order (a missing member reads null); kinds that keep settings outside
    // the table, or read them in another order, read those too.
    virtual void readSettings(const Json& record);
    // The node record; kinds may append to it.
    virtual Json data(Json record = Json::object(), bool withState = false) const;

    // --- properties ---
    const std::string& get_id() const { return _id; }
    virtual const std::string& set_id(const std::optional<std::string>& id);
    const std::optional<std::string>& get_tag() const { return _tag; }
    virtual const std::optional<std::string>& set_tag(const std::optional<std::string>& tag);
    const std::optional<std::string>& get_notes() const { return _notes; }
    const std::optional<std::string>& set_notes(const std::optional<std::string>& notes);
    const std::string& get_group() const { return _group; }
    const std::string& set_group(const std::string& group) { return _group = group; }
    virtual bool get_active() const { return _active; }
    bool set_active(bool active);

    // --- signals ---
    virtual void trigger(const EntityPtr& entity, double time);
    // Most senders carry no list; the default keeps their calls short. Kinds
    // call it first: it serves the editor's live view and the node timing,
    // and in plain play tests two flags and does nothing else.
    virtual void evaluate(const EntityPtr& entity, int32_t, Value, const Text&, const List& = nullptr) {
        if (BuilderState::live || timingEnabled) [[unlikely]]
            watchAndTime(entity);
    }
    // Fires one output: every link in order, each target run to its end first.
    void evaluateOutputs(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
        endProfile();
        if (!cleanedUp && index >= 0 && static_cast<size_t>(index) < outputs.size() && outputs[index]) [[likely]] {
            if (BuilderState::live) [[unlikely]]
                showOutputLive(*outputs[index], entity, value, text, list);
            fire(outputs[index], entity, value, text, list);
        } else
            noOutput(index);
    }

    // --- timing of each node's own work ---
    // The one record of it: the performance overlay (util::Profiler) reads,
    // gathers and switches these under its own names.
    // Seconds accumulated per node name while timing is on. Names stay once
    // seen; the overlay zeroes the values when it gathers them.
    using TimingTable = std::map<std::string, double, std::less<>>;
    static bool timingEnabled;
    static TimingTable behaviorStats;
    // Opens the timing of a name (a second open of the same name keeps the
    // running one); closes it, adding the time since it opened.
    static void startBehavior(std::string_view name);
    static void endBehavior(std::string_view name);
    // The name being timed, if any, and when its timing opened (seconds).
    static std::optional<std::string_view> profiling();
    static double profileStartTime();
    // Forgets every name and the open timing (between runs and tests).
    static void resetTiming();
    void startProfile() {
        if (timingEnabled) startBehavior(name);
    }
    void endProfile() {
        if (timingEnabled) endBehavior(name);
    }

    // --- canvas (the editor's view of the node, NodeView.cpp) ---
    // Drawn from one shared atlas: three body skins, the pins and the notes
    // icon; every text of a node goes into one bitmap-font tile map. Nothing
    // is drawn in play-only mode.
    static constexpr const char* BEHAVIOR_PATH = "/assets/icons/behaviors/";
    static constexpr const char* TILEMAP_PATH = "/assets/tilemaps/node_map.png";
    static constexpr const char* ATLAS_TAG = "nodeAtlas";
    // Steps of a flash, 128 ms apart.
    static constexpr int32_t FLICKER_MS = 128;

    // Skins shared by every node, made by the first node that renders.
    static std::shared_ptr<widgets::NineSlicedBitmap> nineSlice;
    static std::shared_ptr<widgets::NineSlicedBitmap> nineSliceTrigger;
    static std::shared_ptr<widgets::NineSlicedBitmap> nineSliceActive;
    // Palette cycled by get_nextColor.
    static std::vector<uint32_t> colors;
    // Makes the notes and error balloons; the behaviour editor installs its
    // own, the default ones only keep their state.
    static std::function<std::shared_ptr<NodePopup>(const Ptr& node)> makeNotesPopup;
    static std::function<std::shared_ptr<NodePopup>(const Ptr& node)> makeErrorPopup;

    std::shared_ptr<ui::SimpleSprite> sprite;
    bool _renderable = false;
    std::shared_ptr<util::AssetLoader> tileLoader;
    std::shared_ptr<util::AssetLoader> iconLoader;
    // Loads the picture showIcon puts in.
    std::shared_ptr<util::AssetLoader> pictureLoader;
    std::shared_ptr<widgets::SlicedRect> slicedRect;
    std::shared_ptr<display::Tilemap> fontTilemap;
    std::shared_ptr<display::BitmapTextField> nameTF;
    std::shared_ptr<display::BitmapTextField> statusLabel;
    std::shared_ptr<display::Sprite> icon;
    std::shared_ptr<display::Tile> notesIcon;
    int32_t notesIconRectId = -1;
    std::shared_ptr<NodePopup> notesPopup;
    std::optional<std::string> errorMessage;
    std::shared_ptr<NodePopup> errorPopup;
    std::optional<std::string> _status;
    bool skipTriggerRender = false;
    int32_t flickers = 0;

    // Shows the node on its canvas and loads the atlas; the body is built
    // when the atlas is there (at once for a cached one). With force a drawn
    // node is laid out again. Without a flag each kind takes its own default:
    // a default argument would be the caller's (Node's), not the kind's.
    virtual void makeRenderable(std::optional<bool> force = std::nullopt);
    virtual void onTilemapReady(display::Event& event);
    virtual void addImage(display::Event& event);
    void alignIcon();
    void nudgeTiles();
    // Fits the body and the text map to the current height.
    void draw();
    const std::optional<std::string>& get_status() const { return _status; }
    // Line breaks become blanks, at most 19 characters are shown.
    const std::optional<std::string>& set_status(const std::optional<std::string>& value);
    // The status text, or the empty text when there is none.
    std::string statusText() const { return _status.value_or(""); }
    // Run-time values go on the node only while the editor shows them live.
    void setStatusIfLive(const std::optional<std::string>& value) {
        if (BuilderState::live) set_status(value);
    }
    // The active skin, or the resting one.
    void indicateSelected(bool selected);
    // The active skin and a live-view entry.
    void showHighlight();
    // One step of a flash; schedules the next while steps remain.
    void flicker();
    // Validates, then shows or hides the error balloon.
    void displayErrors(const std::optional<std::string>& message = std::nullopt);
    bool get_renderable() const { return _renderable; }
    double getInputPadding() const;
    double getOutputPadding() const;
    int32_t blockHeight() const;
    static uint32_t get_nextColor();
    // The text the title shows: a non-empty tag, else the name. Kinds whose
    // tag is a "name:Type" pair show the name part.
    virtual std::string titleText() const;
    // For kinds whose tag is a "name:Type" pair: the name part, or the node's
    // name when that is empty (split without the tag parser's warning, as the
    // title is drawn often).
    std::string tagNamePart() const;
    // The icon upside down or upright, centred on the body (the on/off look
    // of two-state nodes); nothing before the icon is there.
    void flipIcon(bool upsideDown);
    // Replaces the icon's picture by the packaged icon `file` once loaded.
    void showIcon(const std::string& file);
    // Takes a port's pin and label off the node and its canvas (a port the
    // kind removed); the port itself is the kind's to clean up.
    void dropPortView(const std::shared_ptr<Port>& port);
    // The one step a kind takes after it added, removed, renamed or retyped
    // ports, or cut links of them: a drawn node drops the pins and labels of
    // the ports it no longer has (from its canvas's port lists too), gives new
    // ports theirs, shows every label with its port's name and every pin in
    // the look of its data type, lays the body out at its new height, and its
    // canvas draws its links again. A node not drawn has nothing to show.
    void portsChanged();
    // The ports the view gave a pin, so that the pins of ports a kind dropped
    // can be found and taken off.
    std::vector<std::shared_ptr<Port>> pinnedPorts;
    // The title shows titleText(): in the theme's active colour while the
    // node has a non-empty tag, else in white. Changes nothing else, so a
    // redraw or a kind that renamed itself calls it freely.
    void showTitle();
    // An error met while playing: it becomes the node's error and, on a node
    // shown on a canvas, fills its error balloon and opens it (displayErrors;
    // nothing is shown in play-only mode).
    void raiseError(const std::string& message);
    // Shows every pin at rest, in the look of its port's data type (after
    // the kind retyped ports).
    void recolorPins();

    // --- pointer on the canvas (NodeInteraction.cpp) ---
    // One position of a dragged node, before or after the drag.
    struct Position {
        double x;
        double y;
        std::string id;
    };
    static bool dragging;
    // True while the behaviour window's live play is paused.
    static inline bool livePaused = false;
    static std::shared_ptr<Port> activePort;
    static int32_t linkCycleDetect;
    // Pointer travel beyond which a press becomes a drag (20 x screen density).
    static double dragThreshold();

    double startDragX = 0;
    double startDragY = 0;
    bool poppedOut = false;
    bool poppedOutSingle = false;
    std::optional<std::vector<Position>> prevNodes;
    std::optional<std::vector<Position>> postNodes;
    int32_t lastUpdatedLinks = 0;

    void onRollOver(display::Event& event);
    void onRollOut(display::Event& event);
    void onMouseMove(display::MouseEvent& event);
    void onMouseDown(display::MouseEvent& event);
    // A release of the mouse over the node on the canvas, or on the stage
    // after a press on it (the listener passes its event).
    virtual void onMouseUp(display::Event* event = nullptr);
    void mouseUpListener(display::Event& event) { onMouseUp(&event); }
    void tick(display::Event& event);
    void popOut(std::vector<Position>& records);
    void popIn(std::vector<Position>& records);
    void redrawPoppedLinks();
    static void activatePort(std::shared_ptr<Port> port);
    static void deactivatePort(std::shared_ptr<Port> port);
    // Puts the node on the canvas of its bundle, or its class's top canvas;
    // without force the canvas in focus takes it.
    void addToWorkbench(bool force = false);
    void centerAndFocus();
    void moveTo(double x, double y);
    // Onto the 90 x 32 node grid.
    void snap();
    void updateEvalPos();
    // The resting skin: trigger or normal.
    std::shared_ptr<widgets::NineSlicedBitmap> restingSkin() const;
    // Puts the view statics back (between tests).
    static void resetViewStatics();

    // --- other virtual operations ---
    // A collision trigger answers the collision kinds it listens to; other
    // kinds none. The class's collision filter is the union over its triggers.
    virtual std::optional<int32_t> collisionTriggerFilter() const { return std::nullopt; }
    virtual void syncState() {}
    virtual void validate() {}
    virtual void onDespawn(const EntityPtr& entity);
    virtual void onLinkChanged(const std::shared_ptr<Link>& link, int32_t change);
    virtual void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr);
    // The node's settings panel, made by the panel its kind registered.
    std::shared_ptr<ui::nodeproperties::PropertyLayout> getPropertyUI();
    virtual void reset(bool editing);
    virtual void resetEntity(const EntityPtr& entity);

    std::shared_ptr<Port> inputById(const std::string& id) const;
    std::shared_ptr<Port> outputById(const std::string& id) const;
    // This node and every node reachable over links either way, depth first.
    std::vector<Ptr> allConnections(std::vector<Ptr>* list = nullptr);
    void dumpPortInfo() const;
    virtual std::string toString() const;

    static void resetAll(bool editing);
    static void resetAllForEntity(const EntityPtr& entity);
    static void cleanupAll();

    // Nesting of signal hand-overs right now (0 outside a cascade).
    static int32_t signalDepth() { return depth; }

    // Opens a frame's budgets (the level's frame calls it first).
    static void startFrame();
    // Hand-overs this frame may still make.
    static int64_t signalsLeft() { return std::max<int64_t>(signalBudget, 0); }
    // Takes up to `steps` formula steps from this frame's budget; the number
    // granted (0 once it is spent: one log line per frame says so).
    static uint64_t grantFormulaSteps(uint64_t steps);
    // Gives back what a run did not use.
    static void returnFormulaSteps(uint64_t steps) { formulaBudget += steps; }

    // Open around work that reaches nodes or ports by plain pointer, as a
    // class polling its triggers does (every hand-over holds the same way):
    // nodes and ports cleaned up meanwhile stay alive until the outermost one
    // closes.
    class Holding {
    public:
        Holding() noexcept { ++holdings; }
        ~Holding() {
            if (--holdings == 0 && depth == 0 && !keptThroughCascade.empty()) releaseKept();
        }
        Holding(const Holding&) = delete;
        Holding& operator=(const Holding&) = delete;
    };
    // While a Holding is open or signals run, keeps `object` alive until the
    // outermost one closes; otherwise does nothing. Clean-up of nodes and
    // ports calls it.
    static void keepThroughCascade(std::shared_ptr<const void> object);

protected:
    // Serves every link of the port in order, each target run to its end
    // first; a loop of links stops at the nesting limit. Links removed on the
    // way are not served, as the port's link list then says.
    // Inline, as every hand-over of a cascade runs it; the rare parts are
    // out of line.
    static void fire(const std::shared_ptr<Port>& port, const EntityPtr& entity, Value value, const Text& text,
                     const List& list);

private:
    // Logs a firing of an output the node does not have.
    void noOutput(int32_t index) const;
    // The base evaluate's work while the editor is live or nodes are timed.
    void watchAndTime(const EntityPtr& entity);
    // The live view of a signal leaving by `port`, when the node is on a
    // canvas on the stage and the object is the one watched: the active
    // skin and the signal on each of the port's links.
    void showOutputLive(const Port& port, const EntityPtr& entity, Value value, const Text& text, const List& list);

    // The parts of fire off its common path: a firing refused (the cascade
    // already stopped, no port, the nesting limit reached, which stops it, or
    // the frame's budget spent), a port of several links, and the rest of a
    // port's links after the graph changed under it, from `from` on.
    static void refuse(const Port* port);
    static void fireEach(Port& port, const EntityPtr& entity, Value value, const Text& text, const List& list);
    static void stopLoop(const Port& port);
    static void fireRest(Port& port, size_t from, const EntityPtr& entity, Value value, const Text& text,
                         const List& list);
    static void releaseKept();
    // One hand-over's nesting, which holds as a Holding does; the outermost
    // one ending closes the cascade. Undone on unwinding too.
    class Nesting {
    public:
        Nesting() noexcept { ++depth; }
        ~Nesting() {
            if (--depth == 0) [[unlikely]] {
                overflowed = false;
                if (holdings == 0 && !keptThroughCascade.empty()) releaseKept();
            }
        }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
    };

    static int32_t depth;
    static bool overflowed;
    static int64_t signalBudget;
    static bool signalBudgetLogged;
    static uint64_t formulaBudget;
    static bool formulaBudgetLogged;
    static int32_t holdings;
    // Nodes and ports cleaned up during the running cascade or hold.
    static std::vector<std::shared_ptr<const void>> keptThroughCascade;
};

inline void Node::fire(const std::shared_ptr<Port>& heldPort, const EntityPtr& entity, Value value, const Text& text,
                       const List& list) {
    // A loop of links (or messages) would nest without end: stop the whole
    // cascade once, with one line, and let the stack unwind.
    if (overflowed || depth >= MAX_SIGNAL_DEPTH || !heldPort || --signalBudget < 0) [[unlikely]] {
        refuse(heldPort.get());
        return;
    }
    // Cleaned up on the way, the port and every node its route reaches stay
    // alive until the hold ends, so plain pointers do here.
    Port* port = heldPort.get();
    Nesting nesting;
    const auto& route = port->route();
    // Most outputs have no link or one; more go through the loop out of line.
    if (route.size() != 1) [[unlikely]] {
        if (!route.empty()) fireEach(*port, entity, value, text, list);
        return;
    }
    const Port::Hop hop = route.front();
    if (!hop.node) [[unlikely]]
        return;
    const uint64_t builtAt = Port::graphEdits();
    hop.node->evaluate(entity, hop.input->index, value, text, list);
    if (Port::graphEdits() != builtAt && !overflowed) [[unlikely]]
        fireRest(*port, 1, entity, value, text, list);
}

}  // namespace logic
