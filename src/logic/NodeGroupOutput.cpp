/*
 * Pairs a node inside a bundle with a port on the bundle's outside and keeps the two in step.
 * Creating a node on a bundle's canvas, or moving it to another bundle, asks that bundle for a
 * port, which the node then holds weakly while the port points back. Label and data type are
 * copied from the node to the port. A value that reaches the node is fired from the port, so it
 * continues on the canvas where the bundle itself sits.
 */
#include "logic/NodeGroupOutput.h"

#include <vector>

#include "display/BitmapTextField.h"

#include "appstate/BuilderState.h"
#include "logic/LiveMode.h"
#include "logic/Link.h"
#include "logic/NodeGroup.h"
#include "logic/Port.h"
#include "ui/BehaviorWindow.h"
#include "logic/Workbench.h"
#include "util/Log.h"

namespace logic {

namespace {

// Types 1, 3 and 4 pass through and any other number becomes 2, so 0 and 7 both give 2.
int32_t normalType(int32_t type) { return type == 1 || type == 3 || type == 4 ? type : 2; }

}  // namespace

// A null record means a brand new node, which gets its port here. With a record, no port is added,
// and the node has none until set_outputPort is called.
std::shared_ptr<NodeGroupOutput> NodeGroupOutput::create(const std::weak_ptr<core::EntityClass>& cls,
                                                         const Json* record) {
    auto n = std::make_shared<NodeGroupOutput>(cls);
    n->_dataType = 2;
    n->name = "Bundle Output";
    n->set_tag(std::string("output"));
    n->inputNames = {"out"};
    n->iconName = "arrow_up.png";
    n->behaviorType = PATH;
    n->setup(record, 1, 0);
    n->serializable(record, endpointSettings());
    auto canvas = ui::Workbench::get_inFocus();
    if (canvas && !record) {
        if (auto group = NodeGroup::byId(canvas->groupId)) {
            auto port = group->addOutput();
            n->set_outputPort(port);
            port->nodeGroupOutput = n;
            // The id is kept beside the weak pointer because cleanup finds the port by id in the
            // bundle's list.
            n->portId = port->get_id();
            LOG("New NodeGroupOutput added - outputPort:", port->toString(), " groupId:", canvas->groupId);
        }
    }
    LOG("NodeGroupOutput ctor");
    return n;
}

void NodeGroupOutput::makeRenderable(std::optional<bool> force) {
    Node::makeRenderable(force.value_or(true));
    updateGroupLabel();
}

void NodeGroupOutput::updateGroupLabel() {
    auto port = _outputPort.lock();
    if (!port) {
        LOG("Error - missing outputPort in NodeGroupOutput.updateGroupLabel()");
        return;
    }
    const std::string label = get_tag().value_or("").substr(0, LABEL_MAX);
    if (auto& field = port->textField) {
        // Right-aligned: it ends 6 pixels left of the pin.
        field->set_text(label);
        // With the port at x 100 and a label 40 wide, the field starts at 54.
        field->set_x(static_cast<int32_t>(port->offset.x - (field->get_textWidth() + 6)));
        field->set_y(static_cast<int32_t>(port->offset.y - 5));
    } else {
        port->name = label;
    }
}

// The type held by this node wins over the one the port had. A null port is accepted: the node's
// own input is still brought up to date.
std::shared_ptr<Port> NodeGroupOutput::set_outputPort(const std::shared_ptr<Port>& port) {
    _outputPort = port;
    updateGroupLabel();
    _dataType = normalType(_dataType);
    if (!inputs.empty() && inputs[0]) inputs[0]->dataType = _dataType;
    if (port) port->dataType = _dataType;
    recolorPins();
    if (port) port->setColor(Port::rectId);
    return port;
}

int32_t NodeGroupOutput::set_dataType(int32_t type) {
    _dataType = normalType(type);
    if (!inputs.empty() && inputs[0]) inputs[0]->dataType = _dataType;
    recolorPins();
    if (auto port = _outputPort.lock()) {
        port->dataType = _dataType;
        port->setColor(Port::rectId);
    }
    return _dataType;
}

// Call this before set_dataType. It compares the new type with the current one but does not store
// it, so afterwards the two would be equal and no link would be cut.
void NodeGroupOutput::invalidateLinks(int32_t newType) {
    if (newType == _dataType) return;
    if (!inputs.empty() && cutAll(inputs[0]))
        if (auto canvas = workbench.lock()) canvas->renderLinks();
    auto port = _outputPort.lock();
    if (!port) return;
    cutAll(port);
    // The port's links are drawn on the canvas that holds the bundle, not on this node's canvas,
    // so both need drawing again.
    if (auto bundle = port->node.lock())
        if (auto canvas = bundle->workbench.lock()) canvas->renderLinks();
}

void NodeGroupOutput::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                               const List& list) {
    auto port = _outputPort.lock();
    if (!port) {
        LOG("ERROR: missing output port");
        return;
    }
    Node::evaluate(entity, index, value, text, list);
    endProfile();
    // Straight to the nodes behind the bundle's port: the bundle takes no part.
    fire(port, entity, value, text, list);
    if (BuilderState::live && ui::BehaviorWindow::watching(entity)) {
        flicker();
        for (const auto& link : std::vector(port->links))
            if (link) link->showSignal(value, text, list);
    }
}

void NodeGroupOutput::moveToNodeGroup(const std::string& groupId) {
    // The old bundle is looked up through the current group id, so this has to come before
    // set_group.
    if (auto current = NodeGroup::byId(get_group())) current->removeOutput(*this);
    set_group(groupId);
    if (auto next = NodeGroup::byId(groupId)) {
        auto port = next->addOutput();
        set_outputPort(port);
        port->nodeGroupOutput = std::static_pointer_cast<NodeGroupOutput>(shared_from_this());
        updateGroupLabel();
        portId = port->get_id();
    }
}

void NodeGroupOutput::cleanup(Json* removedNodes, Json* removedLinks) {
    if (!cleanedUp) {
        if (auto group = NodeGroup::byId(get_group())) {
            // Links behind the port are recorded before removeOutput, while the bundle still lists
            // the port. Each record also carries this node's id as "ngoId".
            if (removedLinks && removedLinks->is_array()) {
                for (const auto& p : group->outputs) {
                    if (!portId || p->get_id() != *portId) continue;
                    for (const auto& l : p->links) {
                        Json rec = l->data();
                        rec["ngoId"] = get_id();
                        removedLinks->push_back(std::move(rec));
                    }
                }
            }
            group->removeOutput(*this);
        }
    }
    Node::cleanup(removedNodes, removedLinks);
}

}  // namespace logic
