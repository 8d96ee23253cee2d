/*
 * Runs a bundle: a registry finds it by id, an inner canvas shows its contents, and its ports
 * stand for the endpoint nodes inside. Membership is the group id stored on each node, so contents
 * are found by scanning the nodes of the class, not from a list kept here. A signal enters through
 * evaluate, which hands it to the input node tied to that port. Adding or removing a port goes
 * through buildPorts and then a redraw. Lookup by id works only once updateGlobalMap has
 * registered the bundle, and endpoint nodes rely on that lookup, also while they are being cleaned
 * up.
 */
#include "logic/NodeGroup.h"

#include <algorithm>

#include "appstate/BuilderState.h"
#include "core/EntityClass.h"
#include "display/BitmapTextField.h"
#include "display/Clock.h"
#include "logic/Link.h"
#include "logic/NodeGroupInput.h"
#include "logic/NodeGroupLibrary.h"
#include "logic/NodeGroupOutput.h"
#include "logic/Port.h"
#include "model/BehaviorComponent.h"
#include "ui/WorkbenchPanel.h"
#include "logic/Workbench.h"
#include "util/Json.h"
#include "util/Log.h"
#include "widgets/SimpleSprite.h"
#include "util/LooseJson.h"

namespace logic {

double NodeGroup::lastClickTime = -1;

namespace {

// Text and null load as false, so a quoted "true" does not set the flag.
const Node::Setting groupSettings[] = {
    {"isMenuItem", [](const Node& n) { return Node::Json(static_cast<const NodeGroup&>(n).isMenuItem); },
     [](Node& n, const Node::Json& v) {
         // true, or any number other than 0
         static_cast<NodeGroup&>(n).isMenuItem =
             v.is_boolean() ? v.get<bool>() : (v.is_number() && v.get<double>() != 0);
     }},
};

// Returns a copy that holds the nodes, so callers can clean nodes up or move them while they loop
// without disturbing the component's own container. The list is empty when the class is gone or
// has no behavior component.
std::vector<Node::Ptr> classNodes(const std::weak_ptr<core::EntityClass>& weakCls) {
    std::vector<Node::Ptr> out;
    auto cls = weakCls.lock();
    if (!cls || !cls->behaviorComponent) return out;
    for (const auto& [n, _] : cls->behaviorComponent->nodes) out.push_back(n);
    return out;
}

// Keeps the order of both lists and skips ports already present, so a node moved in and out again
// does not get its ports listed twice.
void appendPorts(std::vector<std::shared_ptr<Port>>& to, const std::vector<std::shared_ptr<Port>>& from) {
    for (const auto& p : from)
        if (std::find(to.begin(), to.end(), p) == to.end()) to.push_back(p);
}

}  // namespace

// Built on first use, so it does not depend on the order in which static objects start. It holds
// weak pointers: being registered keeps no bundle alive, and an entry can outlive its bundle, so
// lookups have to check that it still locks.
NodeGroup::Registry& NodeGroup::groups() {
    static Registry registry;
    return registry;
}

std::shared_ptr<NodeGroup> NodeGroup::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto g = std::make_shared<NodeGroup>(cls);
    g->name = "Custom";
    g->iconName = "chart_organisation.png";
    g->behaviorType = PATH;
    g->setup(record, 0, 0);
    g->serializable(record, groupSettings);
    LOG("new nodegroup:", g->name);
    return g;
}

// An entry whose bundle has died counts as missing and ends in the same warning. The logged list
// shows registered keys without that check, so an id can appear there and still yield null.
std::shared_ptr<NodeGroup> NodeGroup::byId(const std::string& id) {
    auto it = groups().find(id);
    if (it != groups().end())
        if (auto g = it->second.lock()) return g;
    LOG("WARNING: node group '", id, "' does not exist");
    LOG("available:");
    for (const auto& [key, _] : groups()) LOG("->", key);
    return nullptr;
}

// Gives the same answer as byId without the warning and the list in the log, for callers that
// expect the bundle may be absent.
bool NodeGroup::exists(const std::string& id) {
    auto it = groups().find(id);
    return it != groups().end() && !it->second.expired();
}

bool NodeGroup::emptyGroupId(const std::optional<std::string>& id) { return !id || id->empty() || *id == "0"; }

// Null, "" and "0" match one another. Other ids are compared as text, so "5" matches "5" but
// neither "05" nor "0".
bool NodeGroup::groupsMatch(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (emptyGroupId(a) && emptyGroupId(b)) return true;
    return a == b;
}

void NodeGroup::resetStatics() {
    groups().clear();
    lastClickTime = -1;
}

void NodeGroup::initGroup() {
    initWorkbench();
    updateGlobalMap();
}

void NodeGroup::initWorkbench() {
    childWorkbench = ui::Workbench::byGroupId(_id, entityClass.lock());
    childWorkbench->groupId = _id;
    childWorkbench->name += "- [Child] " + name;
    childWorkbench->label = name;
    LOG("init child workbench - groupId:", _id, " name:", childWorkbench->name);
    // The panel that hosts the canvas, below a header and with a margin around it.
    const int32_t width = BuilderState::WIDTH - 32;
    const int32_t height = BuilderState::HEIGHT - 52;
    workbenchPanel = ui::WorkbenchPanel::create(nullptr, 0, 20, 0.7);
    workbenchPanel->set_color(PANEL_COLOR);
    workbenchPanel->set_width(width);
    workbenchPanel->set_height(height);
    // The display size is static, so it is shared by all canvases and the latest call sets it.
    ui::Workbench::widthDisplay = width;
    ui::Workbench::heightDisplay = height;
    // A canvas already on show (the one in focus) stays where it is.
    if (!childWorkbench->sprite->get_parent()) workbenchPanel->addChild(childWorkbench->sprite);
    workbenchPanel->set_x(1);
}

// Replaces whatever entry stood under this id, so _id must be final by now. shared_from_this needs
// a shared_ptr that already owns the bundle, which rules out a call from a constructor.
void NodeGroup::updateGlobalMap() {
    groups()[_id] = std::static_pointer_cast<NodeGroup>(shared_from_this());
}

void NodeGroup::updateLibrary() {
    auto self = std::static_pointer_cast<NodeGroup>(shared_from_this());
    if (isMenuItem) {
        auto cls = entityClass.lock();
        // The two flags record whether the class has a UI or background global layer; both are
        // false when the class is gone. insert stores a snapshot of the contents, so call this
        // again after they change.
        NodeGroupLibrary::insert(self, cls && cls->uiGlobalLayer, cls && cls->bgGlobalLayer);
    } else {
        NodeGroupLibrary::remove(_id);
    }
}

void NodeGroup::updateName(const std::string& newName) {
    name = newName;
    if (childWorkbench) childWorkbench->label = newName;
    if (nameTF) nameTF->set_text(newName);
}

void NodeGroup::syncState() {
    updateName(name);
    // A bundle that is neither offered nor listed is skipped. Without this test each sync of an
    // ordinary bundle would reach NodeGroupLibrary::remove and ask the server for a delete.
    if (isMenuItem || NodeGroupLibrary::contains(_id)) updateLibrary();
}

bool NodeGroup::shown() const {
    auto canvas = workbench.lock();
    return canvas && canvas->displayed;
}

// Does nothing while the canvas holding the bundle is not displayed. The node is redrawn first
// because the links are then drawn to its new ports.
void NodeGroup::redrawAround(bool inside) {
    if (!shown()) return;
    makeRenderable(true);
    // A removed port took links inside the bundle with it too.
    if (inside && childWorkbench) childWorkbench->renderLinks(false, true);
    if (auto canvas = workbench.lock()) canvas->renderLinks(false, true);
}

std::string NodeGroup::addInput(const std::shared_ptr<NodeGroupInput>& input) {
    // The new port is read from the back of the list, so this relies on buildPorts appending and
    // leaving the earlier ports in place. With a null input the port stays untied and keeps its
    // default type.
    buildPorts(inputCount + 1, outputCount, nullptr, nullptr, nullptr);
    auto port = inputs.back();
    if (input) {
        port->dataType = input->get_dataType();
        port->set_nodeGroupInput(input);
    }
    redrawAround();
    return port->get_id();
}

std::shared_ptr<Port> NodeGroup::addOutput() {
    buildPorts(inputCount, outputCount + 1, nullptr, nullptr, nullptr);
    redrawAround();
    return outputs.back();
}

// Can be called repeatedly: when the node already names one of the ports, no second one is added.
// A node with no port id, or one that matches nothing here, gets a new port.
void NodeGroup::mergeInput(const std::shared_ptr<NodeGroupInput>& input) {
    if (!input) return;
    for (const auto& p : inputs)
        if (input->portId && p->get_id() == *input->portId) return;
    // The node names the port it now has, so its label and ties find it.
    input->portId = addInput(input);
}

// On a match the existing port is tied to this node; otherwise a new port is added and tied.
// Either way the node ends up naming the port it feeds.
void NodeGroup::mergeOutput(const std::shared_ptr<NodeGroupOutput>& output) {
    if (!output) return;
    for (const auto& p : outputs)
        if (output->portId && p->get_id() == *output->portId) {
            p->nodeGroupOutput = output;
            return;
        }
    auto port = addOutput();
    port->nodeGroupOutput = output;
    output->portId = port->get_id();
}

namespace {
// Removes the port of `list` whose id is `portId` and renumbers the rest.
bool removePort(NodeGroup& g, std::vector<std::shared_ptr<Port>>& list, const std::optional<std::string>& portId) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& p) { return p && portId && p->get_id() == *portId; });
    if (it == list.end()) {
        LOG("Warning: unable to locate port to remove - maybe already cleaned up?");
        return false;
    }
    // This copy keeps the port alive through its cleanup and the erase. The view is dropped while
    // the port is still in the list and intact.
    auto port = *it;
    g.dropPortView(port);
    port->cleanup();
    list.erase(it);
    // Port ids contain the index, so the ports behind the gap need new ones. With three ports,
    // removing index 1 turns the old index 2 into index 1 with a matching id.
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]->index = static_cast<int32_t>(i);
        const std::string& id = list[i]->updateId(g.get_id(), static_cast<int32_t>(i));
        LOG("updated id:", id, " for port:", list[i]->toString());
    }
    return true;
}
}  // namespace

void NodeGroup::removeInput(const NodeGroupInput& input) {
    LOG("REMOVE INPUT ->", input.toString());
    // When no port was found the counts must stay as they are. After a removal the list is already
    // one shorter, so the count is lowered before buildPorts, which would otherwise be asked for
    // the old number of ports.
    if (!removePort(*this, inputs, input.portId)) return;
    --inputCount;
    buildPorts(inputCount, outputCount, nullptr, nullptr, nullptr);
    redrawAround(true);
}

void NodeGroup::removeOutput(const NodeGroupOutput& output) {
    LOG("REMOVE OUTPUT ->", output.toString());
    if (!removePort(*this, outputs, output.portId)) return;
    --outputCount;
    buildPorts(inputCount, outputCount, nullptr, nullptr, nullptr);
    redrawAround(true);
}

void NodeGroup::zoomIn() {
    LOG("zoom in:", childWorkbench ? childWorkbench->toString() : std::string("null"));
    ui::Workbench::push(childWorkbench);
}

void NodeGroup::zoomOut() {
    // Pops only when this bundle's own canvas is in focus, so a call on some other bundle leaves
    // the canvas stack alone.
    if (childWorkbench && ui::Workbench::get_inFocus() == childWorkbench) ui::Workbench::pop();
}

void NodeGroup::onMouseUp(display::Event* event) {
    Node::onMouseUp(event);
    const auto ms = display::Clock::getTimer();
    const double now = ms > 0 ? static_cast<double>(ms) / 1000.0 : 0.0;
    // Times are in seconds: releases at 10.0 and 10.5 open the bundle, 10.0 and 10.7 do not. The
    // test against 0 rules out the starting value of -1, which means there is no earlier release
    // to pair with.
    if (lastClickTime > 0 && now - lastClickTime < DOUBLE_CLICK_DELAY) {
        zoomIn();
        ui::Workbench::closeProps();
    }
    if (!moved) lastClickTime = now;
}

// Keeps the canvas under the same id, since canvases are looked up and removed by group id. The
// registry is not touched here; updateGlobalMap enters the bundle under its new id.
const std::string& NodeGroup::set_id(const std::optional<std::string>& id) {
    Node::set_id(id);
    if (childWorkbench) childWorkbench->groupId = _id;
    return _id;
}

void NodeGroup::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // Port index i maps straight to inputs[i]. An index out of range, or a port with no input node
    // tied to it, is logged and the signal ends there.
    if (index < 0 || static_cast<size_t>(index) >= inputs.size() || !inputs[index]) {
        LOG("ERROR - no nodeGroupInput at index:", index);
        return;
    }
    auto input = inputs[index]->get_nodeGroupInput();
    if (!input) {
        LOG("Error! unable to locate NodeGroupInput:", _id, "i", index);
        return;
    }
    // Time inside the bundle belongs to the nodes inside.
    endProfile();
    input->evaluate(entity, index, value, text, list);
}

void NodeGroup::cleanup(Json* removedNodes, Json* removedLinks) {
    // Cleaning the contents can lead back here, for example when two bundles name each other as
    // their group. The flag ends that recursion. A later call on a bundle already cleaned up goes
    // to the base class only.
    if (cleaningUp) return;
    if (cleanedUp) {
        Node::cleanup(removedNodes, removedLinks);
        return;
    }
    cleaningUp = true;
    // Holds the bundle for the whole call, as removing it from its containers could otherwise
    // release the last reference midway.
    auto self = shared_from_this();
    // The contents go first, while the bundle is still registered: an input node inside looks its
    // bundle up by id during its own cleanup to remove its port and record the links.
    for (const auto& n : classNodes(entityClass)) {
        if (n == self || n->cleanedUp || n->get_group() != _id) continue;
        LOG("DELETE node:", n->get_id(), " from group:", _id);
        n->cleanup(removedNodes, removedLinks);
    }
    Node::cleanup(removedNodes, removedLinks);
    auto it = groups().find(_id);
    // Erases the entry only if it is dead or belongs to this bundle. Another live bundle
    // registered under the same id keeps its place.
    if (it != groups().end() && (it->second.expired() || it->second.lock() == self)) groups().erase(it);
    ui::Workbench::removeByGroupId(_id);
    if (childWorkbench) {
        childWorkbench->cleanup();
        childWorkbench.reset();
    }
    workbenchPanel.reset();
    cleaningUp = false;
}

// --- contents ---

std::vector<std::shared_ptr<Link>> NodeGroup::findOutboundLinks(const std::vector<Ptr>& nodes) {
    std::vector<std::shared_ptr<Link>> result;
    // An end whose port or node no longer exists counts as outside, so such a link is reported
    // too. For a chain A to B to C and the nodes B and C, only the link from A to B is returned.
    auto listed = [&](const std::weak_ptr<Port>& end) {
        auto port = end.lock();
        auto n = port ? port->node.lock() : nullptr;
        return n && std::find(nodes.begin(), nodes.end(), n) != nodes.end();
    };
    for (const auto& node : nodes) {
        if (!node) continue;
        for (const auto& port : node->inputs)
            for (const auto& link : port->links)
                if (!listed(link->output)) result.push_back(link);
        for (const auto& port : node->outputs)
            for (const auto& link : port->links)
                if (!listed(link->input)) result.push_back(link);
    }
    return result;
}

void NodeGroup::addNodes(const std::vector<Ptr>& nodes, Json* removedLinks) {
    LOG("add ", static_cast<int32_t>(nodes.size()), " nodes to group:", name);
    // The border links are gathered into a list before any is cut, because cleanup changes the
    // port lists the search walks. Each record is taken before its link is cleaned up.
    for (const auto& link : findOutboundLinks(nodes)) {
        if (removedLinks && removedLinks->is_array()) removedLinks->push_back(link->data());
        link->cleanup();
    }
    // addNode brings in everything linked to a node, so a later node in the list may already be
    // inside. Comparing its canvas skips it: with A and B linked, adding A moves B as well.
    for (const auto& node : nodes)
        if (node && (!childWorkbench || node->workbench.lock() != childWorkbench)) addNode(node);
    if (auto canvas = workbench.lock()) canvas->renderLinks(false, true);
    if (childWorkbench) {
        childWorkbench->centerBehaviors();
        childWorkbench->renderLinks();
    }
}

// Takes the sprite off its old parent before adding it to the new canvas, so it is never listed
// under both.
void NodeGroup::moveSprite(const Ptr& node, const std::shared_ptr<ui::Workbench>& canvas) {
    if (!node->sprite || !canvas) return;
    if (auto parent = node->sprite->get_parent()) parent->removeChild(node->sprite);
    canvas->sprite->addChild(node->sprite);
}

void NodeGroup::addNode(const Ptr& node) {
    if (!node) return;
    LOG("Add node (and all connections) to group:", node->toString());
    if (!childWorkbench) initWorkbench();
    // Moving the whole connected set means no link is left with one end on each canvas. To move
    // only chosen nodes, cut their outside links first, as addNodes does.
    for (const auto& n : node->allConnections()) {
        // A link between two moved nodes is met from both ends, and both times it is added under
        // the same linkId.
        for (const auto* ports : {&n->outputs, &n->inputs})
            for (const auto& port : *ports)
                for (const auto& link : port->links) {
                    childWorkbench->addLink(link, link->linkId);
                    // The value it shows in live play goes with it.
                    if (link->indicator) childWorkbench->sprite->addChild(link->indicator);
                }
        LOG("Add node '", n->toString(), "' to bundle '", toString(), "' workbench:", childWorkbench->name);
        if (auto canvas = n->workbench.lock()) canvas->removeNode(n);
        childWorkbench->addNode(n);
        moveSprite(n, childWorkbench);
        appendPorts(childWorkbench->inputPorts, n->inputs);
        appendPorts(childWorkbench->outputPorts, n->outputs);
        n->set_group(_id);
    }
}

void NodeGroup::removeAllNodes() {
    LOG("remove all nodes from group");
    auto outer = workbench.lock();
    // A bundle that is not placed on a canvas finds its outer one through its own group: the root
    // canvas of the class when that group is empty, otherwise the canvas of the enclosing bundle.
    if (!outer) {
        auto cls = entityClass.lock();
        outer = emptyGroupId(_group) ? ui::Workbench::rootFor(cls) : ui::Workbench::byGroupId(_group, cls);
    }
    const std::string outerGroup = outer ? outer->groupId : _group;
    for (const auto& found : classNodes(entityClass)) {
        // The list was taken before the moves, and each pass moves a whole connected set. Nodes
        // moved by an earlier pass already carry the outer group and are skipped here.
        if (found->get_group() != _id) continue;
        LOG("Found node to remove:", found->toString());
        if (!childWorkbench || !childWorkbench->holds(found)) {
            // Never placed on the canvas: it only changes group.
            found->set_group(outerGroup);
            continue;
        }
        for (const auto& n : found->allConnections()) {
            for (const auto* ports : {&n->outputs, &n->inputs})
                for (const auto& port : *ports)
                    for (const auto& link : port->links) {
                        childWorkbench->removeLink(link->linkId);
                        // Without an outer canvas the links still leave the inner one, and the
                        // nodes just change group.
                        if (!outer) continue;
                        outer->addLink(link, link->linkId);
                        if (link->indicator) outer->sprite->addChild(link->indicator);
                    }
            const std::string outerName = outer ? outer->name : std::string("null");
            LOG("Add node '", n->toString(), "' to bundle '", toString(), "' workbench:", outerName);
            childWorkbench->removeNode(n);
            if (outer) {
                outer->addNode(n);
                moveSprite(n, outer);
                appendPorts(outer->inputPorts, n->inputs);
                appendPorts(outer->outputPorts, n->outputs);
            }
            LOG("move node up into group:", outerGroup);
            n->set_group(outerGroup);
        }
    }
    if (outer) outer->renderLinks(false, true);
}

void NodeGroup::collect(Json& links, Json& nodes) const {
    std::vector<const NodeGroup*> open;
    collectInto(links, nodes, open);
}

// `open` holds the bundles on the current path, pushed on entry and popped on exit. If A and B
// name each other, collecting A enters B, meets A again and skips it, so A's record is not
// repeated.
void NodeGroup::collectInto(Json& links, Json& nodes, std::vector<const NodeGroup*>& open) const {
    if (std::find(open.begin(), open.end(), this) != open.end()) return;
    open.push_back(this);
    for (const auto& n : classNodes(entityClass)) {
        if (n->get_group() != _id || n.get() == this) continue;
        auto inner = std::dynamic_pointer_cast<NodeGroup>(n);
        if (inner && std::find(open.begin(), open.end(), inner.get()) != open.end()) continue;
        if (inner) inner->collectInto(links, nodes, open);
        nodes.push_back(n->data());
        // Only output ports are walked. Each link has one output end, so it is recorded once.
        for (const auto& port : n->outputs)
            for (const auto& link : port->links) links.push_back(link->data());
    }
    open.pop_back();
}

std::string NodeGroup::toJSON() const {
    // The bundle's own record comes first, followed by its contents. Links on the bundle's own
    // outer ports are left out, since collect walks only the nodes inside.
    Json nodes = Json::array({data()});
    Json links = Json::array();
    collect(links, nodes);
    std::string text = util::writeJson(model::BehaviorComponent::envelopeOf(std::move(nodes), std::move(links)));
    LOG("node group contents JSON:\n", text);
    return text;
}

}  // namespace logic
