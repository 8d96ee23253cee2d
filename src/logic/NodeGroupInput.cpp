/*
 * Ties an inner node to one input port of its bundle, so that a signal reaching the port leaves
 * through this node's output. The tie is the port id kept here, and the bundle is looked up by
 * group id whenever the label, type, links or membership change. Changes to the type or tag are
 * copied to the bundle port. Anything that removes the port must run while this node still has its
 * old group and port id.
 */
#include "logic/NodeGroupInput.h"

#include "display/BitmapTextField.h"

#include "logic/Link.h"
#include "logic/NodeGroup.h"
#include "logic/Port.h"
#include "logic/Workbench.h"
#include "util/Log.h"

namespace logic {

std::shared_ptr<NodeGroupInput> NodeGroupInput::create(const std::weak_ptr<core::EntityClass>& cls,
                                                       const Json* record) {
    auto n = std::make_shared<NodeGroupInput>(cls);
    n->_dataType = 2;
    n->name = "Bundle Input";
    n->set_tag(std::string("input"));
    n->outputNames = {"out"};
    n->iconName = "arrow_down.png";
    n->behaviorType = PATH;
    n->setup(record, 0, 1);
    n->serializable(record, endpointSettings());
    auto canvas = ui::Workbench::get_inFocus();
    if (canvas && !record) {
        // Made in the editor inside the open bundle: it brings a port along.
        if (auto group = NodeGroup::byId(canvas->groupId)) {
            n->portId = group->addInput(n);
            LOG("New NodeGroupInput added - portId:", n->portId.value_or("null"), " groupId:", canvas->groupId);
        }
    }
    LOG("NodeGroupInput ctor datatype:", n->_dataType);
    return n;
}

void NodeGroupInput::makeRenderable(std::optional<bool>) {
    Node::makeRenderable(false);
    updateGroupLabel();
}

void NodeGroupInput::updateGroupLabel() {
    auto group = NodeGroup::byId(get_group());
    if (!group) return;
    // The port may exist before it has been drawn. With a text field the label is set on it
    // directly; otherwise it is kept as the port's name.
    auto port = group->inputById(portId.value_or(""));
    if (!port) {
        LOG("ERROR! cannot update group textField - port is null!");
        return;
    }
    const std::string label = get_tag().value_or("").substr(0, LABEL_MAX);
    if (port->textField) {
        LOG("** SET PORT LABEL:", get_tag().value_or(""), " port:", port->toString());
        port->textField->set_text(label);
    } else {
        port->name = label;
    }
}

int32_t NodeGroupInput::set_dataType(int32_t type) {
    if (type == _dataType) {
        LOG("skip NGI datatype update");
        return _dataType;
    }
    // Types outside 1 to 4 become 2, so 7 is stored as 2. The output and the bundle port then get
    // this adjusted value, not the one passed in.
    _dataType = type >= 1 && type <= 4 ? type : 2;
    if (!outputs.empty() && outputs[0]) outputs[0]->dataType = _dataType;
    recolorPins();
    if (NodeGroup::exists(get_group())) {
        auto group = NodeGroup::byId(get_group());
        for (const auto& p : group->inputs)
            if (portId && p->get_id() == *portId) {
                p->dataType = _dataType;
                p->setColor(Port::rectId);
            }
    } else {
        LOG("Error! missing nodegroup in NGI Datatype");
    }
    return _dataType;
}

// Call this before set_dataType: it compares with the current type and does nothing once the new
// one is stored. Links are cut on this node's output and on the bundle port, which lie on two
// different canvases, so each is redrawn.
void NodeGroupInput::invalidateLinks(int32_t newType) {
    if (newType == _dataType) return;
    if (!outputs.empty() && cutAll(outputs[0]))
        if (auto canvas = workbench.lock()) canvas->renderLinks();
    auto group = NodeGroup::byId(get_group());
    if (!group) return;
    for (const auto& p : group->inputs)
        if (portId && p->get_id() == *portId) cutAll(p);
    if (auto canvas = group->workbench.lock()) canvas->renderLinks();
}

void NodeGroupInput::evaluate(const EntityPtr& entity, int32_t, Value value, const Text& text, const List& list) {
    // Whatever port of the bundle it came through, it leaves by output 0.
    Node::evaluate(entity, 0, value, text, list);
    evaluateOutputs(entity, 0, value, text, list);
}

void NodeGroupInput::moveToNodeGroup(const std::string& groupId) {
    // The old port is found by the current port id, so it is removed before the group changes and
    // addInput supplies a new id. If the new bundle is not registered, the old port id stays.
    if (auto current = NodeGroup::byId(get_group())) current->removeInput(*this);
    set_group(groupId);
    if (auto next = NodeGroup::byId(groupId))
        portId = next->addInput(std::static_pointer_cast<NodeGroupInput>(shared_from_this()));
    updateGroupLabel();
}

void NodeGroupInput::cleanup(Json* removedNodes, Json* removedLinks) {
    // The port is removed on the first cleanup only. Its links are recorded before removeInput,
    // because that cleans the port up.
    if (!cleanedUp) {
        if (auto group = NodeGroup::byId(get_group())) {
            if (removedLinks && removedLinks->is_array()) {
                for (const auto& p : group->inputs) {
                    if (!portId || p->get_id() != *portId) continue;
                    // Undo ties the restored node's new port to these links again.
                    for (const auto& l : p->links) {
                        Json rec = l->data();
                        // Adds this node's id to the link record, since the port id in it may
                        // belong to another port after renumbering.
                        rec["ngiId"] = get_id();
                        removedLinks->push_back(std::move(rec));
                    }
                }
            }
            group->removeInput(*this);
        }
    }
    Node::cleanup(removedNodes, removedLinks);
}

}  // namespace logic
