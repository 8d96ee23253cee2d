#pragma once
// A behaviour canvas: the nodes and links one canvas shows, either the top
// level of an object class or the inside of one bundle. Canvases are found by
// the bundle id they show, and the open ones form a stack whose top is in
// focus. This is the model side only: drawing, picking and the property panel
// come with the behaviour editor, so the drawing calls here change nothing
// while no canvas is on the stage.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

class Workbench : public std::enable_shared_from_this<Workbench> {
public:
    using Json = nlohmann::ordered_json;

    explicit Workbench(std::weak_ptr<core::EntityClass> entityClass, std::string name = "[Workbench]");

    // Display size of canvases, set by the bundle panels.
    static int32_t widthDisplay;
    static int32_t heightDisplay;

    std::weak_ptr<core::EntityClass> entityClass;
    // The display-object name, used in log lines.
    std::string name;
    // Id of the bundle shown; empty on a class's top canvas.
    std::string groupId;
    std::string label;
    std::vector<std::shared_ptr<logic::Port>> inputPorts;
    std::vector<std::shared_ptr<logic::Port>> outputPorts;
    std::map<int32_t, std::weak_ptr<logic::Link>> linkTable;
    // Nodes on this canvas, in the order they came.
    std::vector<std::weak_ptr<logic::Node>> nodeTable;
    // True while the canvas is shown on the stage; the model never shows it.
    bool displayed = false;
    int32_t renderCount = 0;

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
    std::string toString() const { return name; }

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
    static size_t stackSize();

    // --- property panel and wheel menu (the editor's) ---
    static bool isSelecting();
    static void closeProps();
    static void closeWheel();
    static void resetProps(const std::shared_ptr<logic::Node>& node);

    // Forgets every canvas, root and the stack (between tests and game loads).
    static void resetStatics();
};

}  // namespace ui
