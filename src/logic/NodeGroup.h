#pragma once
// A bundle: a node that holds a sub-graph of nodes of its own class on a
// canvas of its own. Its input ports hand signals to the Bundle Input node tied
// to each; Bundle Output nodes inside send through its output ports. Every
// node carries the id of the bundle that holds it (its group); bundles are
// registered by id and nest.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logic/Node.h"

namespace ui {
class Workbench;
class WorkbenchPanel;
}

namespace logic {

class Link;
class NodeGroupInput;
class NodeGroupOutput;
class Port;

class NodeGroup : public Node {
public:
    using Node::Node;
    using Registry = std::map<std::string, std::weak_ptr<NodeGroup>>;

    static constexpr const char* PATH = "logic.NodeGroup";
    // Two releases closer than this (seconds) open the bundle.
    static constexpr double DOUBLE_CLICK_DELAY = 0.6;
    // Time of the last release on any bundle that did not end a drag.
    static double lastClickTime;

    static std::shared_ptr<NodeGroup> create(const std::weak_ptr<core::EntityClass>& entityClass, const Json* record);

    bool isMenuItem = false;
    std::shared_ptr<ui::Workbench> childWorkbench;
    // The panel that holds the inner canvas while it is not on show.
    std::shared_ptr<ui::WorkbenchPanel> workbenchPanel;
    static constexpr int32_t PANEL_COLOR = 0x477683;

    // --- registry ---
    // The bundle registered under the id; null (and the known ids logged) when none.
    static std::shared_ptr<NodeGroup> byId(const std::string& id);
    static bool exists(const std::string& id);
    static const Registry& get_all() { return groups(); }
    // Null, "" and "0" all mean the top level of a class.
    static bool emptyGroupId(const std::optional<std::string>& id);
    static bool groupsMatch(const std::optional<std::string>& a, const std::optional<std::string>& b);
    static void resetStatics();

    // Makes the canvas, then registers the bundle under its id.
    void initGroup();
    void initWorkbench();
    void updateGlobalMap();
    // Offers the bundle in the library, or takes it out, per isMenuItem.
    void updateLibrary();
    void updateName(const std::string& newName);
    // The title, the canvas's label and the library follow the name and the
    // menu flag written in from outside.
    void syncState() override;

    // --- ports, each tied to a Bundle Input or Output node inside ---
    std::string addInput(const std::shared_ptr<NodeGroupInput>& input);
    std::shared_ptr<Port> addOutput();
    void mergeInput(const std::shared_ptr<NodeGroupInput>& input);
    void mergeOutput(const std::shared_ptr<NodeGroupOutput>& output);
    void removeInput(const NodeGroupInput& input);
    void removeOutput(const NodeGroupOutput& output);

    // --- canvas ---
    void zoomIn();
    void zoomOut();
    void onMouseUp(display::Event* event = nullptr) override;

    const std::string& set_id(const std::optional<std::string>& id) override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;

    // --- contents ---
    // Moves the nodes in; links crossing the border are cut (their records
    // appended to `removedLinks` when given).
    void addNodes(const std::vector<Ptr>& nodes, Json* removedLinks);
    // Moves one node and everything linked to it in.
    void addNode(const Ptr& node);
    // Puts the node's sprite (when it has one) on the canvas.
    static void moveSprite(const Ptr& node, const std::shared_ptr<ui::Workbench>& canvas);
    // Moves every node back out to the canvas that holds the bundle.
    void removeAllNodes();
    // Appends the records of the contents, nested bundles' contents first.
    void collect(Json& links, Json& nodes) const;
    // {"behavior": {"nodes", "v", "links"}} of the bundle and its contents.
    std::string toJSON() const;
    // Links with exactly one end among the nodes.
    static std::vector<std::shared_ptr<Link>> findOutboundLinks(const std::vector<Ptr>& nodes);

private:
    static Registry& groups();
    // Bundles whose groups name each other (a damaged record) must not
    // recurse without end.
    void collectInto(Json& links, Json& nodes, std::vector<const NodeGroup*>& open) const;
    bool cleaningUp = false;
    bool shown() const;
    // A shown bundle drawn again after its ports changed, and the links of
    // its canvas (and with `inside`, of its own canvas) drawn to them.
    void redrawAround(bool inside = false);
};

}  // namespace logic
