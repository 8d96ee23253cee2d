#pragma once
// One numbered input or output of a node. An output's link list is kept in
// firing order: ascending by the canvas height of the target input pin.
//
// Signals do not walk the links themselves: an output keeps a route, the
// target node and input of each link in the same order as plain pointers,
// built from the links on first use after the graph last changed. Every change
// that could leave a route pointing wrong (a link joined, removed or reordered,
// a port or node cleaned up or destroyed) moves the edit count on, which makes
// every route stale at once. Nodes and ports cleaned up while signals run stay
// alive until the outermost cascade ends (see Node::fire).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "math/Vector2D.h"

namespace display {
class BitmapTextField;
class Tile;
}  // namespace display

namespace logic {

class Link;
class Node;
class NodeGroupInput;
class NodeGroupOutput;

class Port : public std::enable_shared_from_this<Port> {
public:
    enum DataType : int32_t { TEXT = 1, NUMBER = 2, NUMBER_LIST = 3, TEXT_LIST = 4, ANY_LIST = 5 };

    Port(const std::shared_ptr<Node>& node, bool flow, int32_t index);
    ~Port();
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    bool flow;  // true for an input
    std::weak_ptr<Node> node;
    int32_t dataType = NUMBER;
    math::Vector2D offset;
    std::vector<std::shared_ptr<Link>> links;
    std::optional<std::string> name;
    int32_t index;
    bool passThrough = true;
    std::string _id;
    std::weak_ptr<NodeGroupOutput> nodeGroupOutput;
    // Set once cleanup ran; the port is not used again.
    bool cleanedUp = false;
    // The pin in the node's body tile map and the label in its text map;
    // made by the node view.
    std::shared_ptr<display::Tile> tile;
    std::shared_ptr<display::BitmapTextField> textField;

    // Pin pictures in the node atlas, registered once by the first node view.
    static int32_t rectId;            // default and Number pin; -1 until registered
    static int32_t rectIdValid;       // ends of a pending link over an accepting port
    static int32_t rectIdActive;      // ends of a link carrying a live signal
    static int32_t rectIdPending;     // the pin under the pointer
    static int32_t rectIdText;        // Text output
    static int32_t rectIdList;        // list pins
    static int32_t rectIdTextNumber;  // Text input

    // Shows the pin with picture `id` (the default picture by data type for
    // rectId) and colours the label by the request.
    void setColor(int32_t id);
    // Starts dragging a new link from this pin.
    void mouseDownHandler();
    // Greys the pins that cannot take the dragged link (display only).
    static void disableIncompatiblePorts(const Link& link);
    static void reenableAllPorts();
    // Where a link attaches, in the coordinates of the canvas holding the node
    // (node position (0, 0) when the node has no sprite).
    double anchorX(double nodeX) const;
    double anchorY(double nodeY) const;

    const std::string& get_id() const { return _id; }
    const std::string& set_id(const std::string& id) { return _id = id; }
    std::shared_ptr<NodeGroupInput> get_nodeGroupInput() const { return _nodeGroupInput.lock(); }
    std::shared_ptr<NodeGroupInput> set_nodeGroupInput(const std::shared_ptr<NodeGroupInput>& input);

    // Node id + "i"/"o" + index.
    const std::string& updateId(const std::string& nodeId, int32_t newIndex);
    void sortLinks();
    static int32_t linkOrder(const Link& a, const Link& b);
    void removeLink(const std::shared_ptr<Link>& link);
    void cleanup();
    std::string toString() const;

    // Whether an output and an input (in either order) may be joined.
    static bool arePortTyesCompatible(const Port& a, const Port& b);

    // One link's end as the signal path sees it; no node where the link's
    // input or its node is gone.
    struct Hop {
        Node* node;
        const Port* input;
    };
    // The hops of `links`, index for index; rebuilt when the graph changed
    // since it was last built. Valid until graphEdits() moves on.
    const std::vector<Hop>& route() {
        if (_routeBuiltAt != edits) [[unlikely]]
            buildRoute();
        return _route;
    }
    // How many changes the graph has seen (all graphs together).
    static uint64_t graphEdits() { return edits; }
    // Makes every route stale; the edits that change links, ports or nodes
    // call it.
    static void graphChanged() { ++edits; }

private:
    void buildRoute();

    static uint64_t edits;
    std::vector<Hop> _route;
    uint64_t _routeBuiltAt = 0;
    std::weak_ptr<NodeGroupInput> _nodeGroupInput;
};

}  // namespace logic
