/*
 * Keeps edit records in a deque with a cursor, histIdx, and replays them on the nodes and links of
 * the class's behaviorComponent. New records come in through addUpdate; undo and redo move the
 * cursor and hand the record to evalStateUpdate, which closes a stale property panel, holds back
 * edits recorded meanwhile and lets apply carry out the step for the record's command. apply finds
 * nodes and ports by the ids stored in the record, so a re-created node must get its old id back.
 * Links are rebuilt after the nodes, because their ports must exist first.
 */
#include "model/BehaviorHistory.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/EntityClass.h"
#include "display/Event.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/NodeGroup.h"
#include "logic/NodeGroupInput.h"
#include "logic/NodeGroupOutput.h"
#include "logic/Port.h"
#include "model/BehaviorComponent.h"
#include "model/BehaviorStateCommand.h"
#include "logic/Workbench.h"
#include "util/Log.h"
#include "util/LooseJson.h"

namespace model {

namespace loose = util::loose;

namespace {
std::string textOf(const nlohmann::ordered_json& v) { return loose::toText(v).value_or(""); }

// A missing key and an explicit null both give nullptr. The result points into rec, whose members
// ordered_json keeps in a vector, so no key may be added to rec while the pointer is in use.
const nlohmann::ordered_json* member(const nlohmann::ordered_json& rec, const char* key) {
    if (!rec.is_object()) return nullptr;
    auto it = rec.find(key);
    return it != rec.end() && !it->is_null() ? &*it : nullptr;
}

void dispatchChange(display::EventDispatcher& d) {
    display::Event e("change");
    d.dispatchEvent(e);
}

// Reaches just the canvas in focus and does nothing when there is none; moveNodes therefore also
// renders the canvases it touched.
void redraw() {
    if (auto canvas = ui::Workbench::get_inFocus()) canvas->renderLinks(false, true);
}

// Copy by name: the common members a node keeps, then the kind's settings
// through the kind's own reading of a record, the one loading uses, so each
// kind's settings come back wherever it keeps them. Members that name
// nothing of the node (port counts, the kind) are passed over; "id" names the
// node already.
void copyByName(logic::Node& n, const nlohmann::ordered_json& rec) {
    // A member absent from the record leaves the node's value as it is, so a partial record
    // changes only what it names.
    if (!rec.is_object()) return;
    if (auto name = loose::readText(rec, "name"); name && *name != n.name) {
        n.name = *name;
        n.showTitle();
    }
    // Sets the stored position alone; moving the picture as well is the job of moveTo in the
    // moveNodes step.
    if (rec.contains("x")) n.evalPos.x = loose::readNumber(rec, "x");
    if (rec.contains("y")) n.evalPos.y = loose::readNumber(rec, "y");
    if (rec.contains("notes")) n.set_notes(loose::readText(rec, "notes"));
    // After the notes, which clear the flag when they go.
    if (rec.contains("n_o")) n.n_o = loose::readInt(rec, "n_o");
    n.readSettings(rec);
}
}  // namespace

// The reference is weak because the class owns its behaviorComponent, which owns this history; a
// strong one would close a cycle and keep all three alive. Each method that locks it must cope
// with a class that is gone.
BehaviorHistory::BehaviorHistory(std::weak_ptr<core::EntityClass> cls) : entityClass(std::move(cls)) {}

// What prev holds depends on the command: the older node records for updateNode and moveNodes, but
// the ids of the bundled nodes for bundleNodes.
BehaviorHistory::Json BehaviorHistory::record(const char* command, Json nodes, Json prev, Json links) {
    Json r = Json::object();
    r["command"] = command;
    r["nodes"] = std::move(nodes);
    r["props"] = nullptr;
    r["prev"] = std::move(prev);
    r["links"] = std::move(links);
    return r;
}

void BehaviorHistory::addUpdate(const Json& rec) {
    // Popping records now could destroy the one that apply is still reading through a reference,
    // so the new record waits in _deferred.
    if (_applying) {
        _deferred.push_back(rec);
        return;
    }
    // A new edit ends the redo path: the undone records are the first histIdx entries and go. With
    // 5 records and histIdx 2, two are dropped, three stay, the new one makes four and histIdx
    // returns to 0.
    for (int32_t i = 0; i < histIdx && !history.empty(); ++i) history.pop_front();
    histIdx = 0;
    history.push_front(rec);
    while (static_cast<int32_t>(history.size()) > MAX_HISTORY) history.pop_back();
    dumpHistory();
    dispatchChange(*this);
}

// histIdx is both the number of undone records and the index of the next one to undo. With 3
// records, three calls replay history[0], [1] and [2]; then histIdx equals the size and the
// refusal text comes back.
std::string BehaviorHistory::undo() {
    if (histIdx < static_cast<int32_t>(history.size())) {
        LOG("--- Behavior Undo ---");
        Json& rec = history[histIdx];
        ++histIdx;
        LOG("new history index:", histIdx);
        dispatchChange(*this);
        return evalStateUpdate(rec, true);
    }
    LOG("No more undo available.");
    return "No Undo Available";
}

// Steps the cursor back first, so the record replayed is the one undone last: from histIdx 2 it
// becomes 1 and history[1] runs forward.
std::string BehaviorHistory::redo() {
    if (histIdx == 0) {
        LOG("No more redo available.");
        return "No Redo available";
    }
    LOG("+++ Behavior Redo +++");
    --histIdx;
    LOG("new history index:", histIdx);
    dispatchChange(*this);
    return evalStateUpdate(history[histIdx], false);
}

void BehaviorHistory::dumpHistory() const {
    LOG("-- Behavior History --");
    for (const auto& r : history) LOG(r.dump());
}

// Returns strong references in a list of their own, so a caller may change the node set while
// walking the result. The list is empty when the class or its behaviour set is gone.
std::vector<std::shared_ptr<logic::Node>> BehaviorHistory::findById(const Json& idValue) const {
    std::vector<std::shared_ptr<logic::Node>> found;
    auto cls = entityClass.lock();
    if (!cls || !cls->behaviorComponent) return found;
    std::string id = textOf(idValue);
    for (const auto& [node, _] : cls->behaviorComponent->nodes)
        if (node->get_id() == id) found.push_back(node);
    return found;
}

// The panel is closed first, while the node it shows has not yet been cleaned up.
void BehaviorHistory::takeOut(const std::shared_ptr<logic::Node>& node) {
    ui::Workbench::resetProps(node);
    node->cleanup();
}

std::string BehaviorHistory::evalStateUpdate(Json& rec, bool reverse) {
    LOG("eval state update. reverse:", reverse ? "true" : "false");
    LOG("state:", rec.dump());
    // A property panel left open would write its older values back over the
    // step when it closes: the panel of a node the step changed goes, unrecorded.
    auto shown = ui::Workbench::propsNode();
    // The node's data as text before the step, to be compared with its data afterwards; empty when
    // no panel is open.
    const std::string before = shown ? shown->data(Json::object(), true).dump() : std::string();
    // The earlier flag is kept so that a nested call does not end the outer call's deferral; only
    // the outermost call sets it back to false.
    const bool nested = std::exchange(_applying, true);
    std::string message = apply(rec, reverse);
    _applying = nested;
    // The panel closes only if it still shows the same node and the step altered that node's data,
    // so an unrelated panel stays open. This comes before the deferred records are added.
    if (shown && ui::Workbench::propsNode() == shown && shown->data(Json::object(), true).dump() != before)
        ui::Workbench::resetProps(shown);
    // The list is emptied before the walk, and rec is no longer read from here on, so addUpdate
    // may drop it. After an undo that left histIdx at 1, one deferred record removes the record
    // just undone, and redo is no longer available.
    if (!_applying)
        for (const auto& r : std::exchange(_deferred, {})) addUpdate(r);
    return message;
}

std::string BehaviorHistory::apply(Json& rec, bool reverse) {
    // The member check comes first because operator[] on a non-const object would insert a missing
    // key. A command that is absent or unknown changes nothing and returns an empty message.
    auto cmdText = member(rec, "command") ? loose::toText(rec["command"]) : std::nullopt;
    auto cmd = cmdText ? commandByName(*cmdText) : std::nullopt;
    if (!cmd) return "";
    const char* way = reverse ? "Undo" : "Redo";
    const Json* nodes = member(rec, "nodes");
    const Json* prev = member(rec, "prev");
    // Not const, unlike nodes and prev, because addBehaviorsFromJSON writes new port ids into the
    // link records.
    Json* links = rec.is_object() && rec.contains("links") && !rec["links"].is_null() ? &rec["links"] : nullptr;
    auto takeOutAll = [&](const Json* records) {
        if (!records || !records->is_array()) return;
        for (const auto& r : *records)
            if (r.is_object())
                for (const auto& n : findById(r.contains("id") ? r["id"] : Json())) takeOut(n);
    };
    switch (*cmd) {
        case BehaviorStateCommand::addNodes:
            // Links are removed after the nodes; removeLink finds no match for a link that is
            // already gone and does nothing.
            if (reverse) {
                takeOutAll(nodes);
                if (links && links->is_array())
                    for (const auto& l : *links) removeLink(l);
            } else {
                addBehaviorsFromJSON(nodes ? *nodes : Json::array(), links);
            }
            redraw();
            return std::string(way) + " add behaviors";
        case BehaviorStateCommand::delNodes:
            if (reverse)
                addBehaviorsFromJSON(nodes ? *nodes : Json::array(), links);
            else
                takeOutAll(nodes);
            redraw();
            return std::string(way) + " delete behaviors";
        case BehaviorStateCommand::updateNode: {
            // Undo applies the older state and redo the newer one. Only the first entry of the
            // list is used.
            const Json* list = reverse ? prev : nodes;
            const Json* applied = list && list->is_array() && !list->empty() ? &(*list)[0] : nullptr;
            std::string nodeName;
            if (applied && applied->is_object()) {
                // Used for the message only: a record without a name yields "Undo update null
                // settings".
                nodeName = loose::readText(*applied, "name").value_or("null");
                for (const auto& n : findById(applied->contains("id") ? (*applied)["id"] : Json())) {
                    copyByName(*n, *applied);
                    // A gate's type came back with its settings, by the type's name.
                    n->syncState();
                    // A tag that comes back unset leaves the title alone on its
                    // own: the title shows the name again.
                    if (!n->get_tag()) n->showTitle();
                    // An open panel of the node would write its older values back on closing.
                    ui::Workbench::resetProps(n);
                }
            }
            return std::string(way) + " update " + nodeName + " settings";
        }
        case BehaviorStateCommand::moveNodes: {
            const Json* list = reverse ? prev : nodes;
            // Collects each canvas once, so moving ten nodes of one canvas renders it once in the
            // loop below.
            std::vector<std::shared_ptr<ui::Workbench>> canvases;
            if (list && list->is_array())
                for (const auto& e : *list) {
                    if (!e.is_object()) continue;
                    for (const auto& n : findById(e.contains("id") ? e["id"] : Json())) {
                        ui::Workbench::resetProps(n);
                        // The saved position moves with the picture, as a drop sets it.
                        n->moveTo(loose::readNumber(e, "x"), loose::readNumber(e, "y"));
                        if (auto canvas = n->workbench.lock();
                            canvas && std::find(canvases.begin(), canvases.end(), canvas) == canvases.end())
                            canvases.push_back(canvas);
                    }
                }
            // Trigger and link order follow the positions.
            if (auto cls = entityClass.lock(); cls && cls->behaviorComponent) {
                // The outputs of the whole set are sorted, not just those of the moved nodes,
                // because a moved node may be the far end of a link that starts at a node that
                // stayed.
                for (const auto& [n, _] : cls->behaviorComponent->nodes)
                    for (const auto& p : n->outputs) p->sortLinks();
                cls->behaviorComponent->sortTriggers(*cls);
            }
            // The links of the moved nodes follow their pins, also on a canvas
            // that is not in focus, and a click finds them where they are drawn.
            for (const auto& canvas : canvases) {
                canvas->renderLinks(false, true);
                // The click map is rebuilt after the links are drawn, and only for a canvas on
                // display.
                if (canvas->displayed) canvas->renderClickMap();
            }
            redraw();
            return std::string(way) + " move behaviors";
        }
        case BehaviorStateCommand::bundleNodes: {
            // nodes holds one entry, the bundle's own record. Its id is copied out because both
            // directions need it: undo to find the bundle, redo to create it under the same id.
            const Json* bundleRec = nodes && nodes->is_array() && !nodes->empty() ? &(*nodes)[0] : nullptr;
            const Json bundleId = bundleRec && bundleRec->is_object() && bundleRec->contains("id") ? (*bundleRec)["id"]
                                                                                                  : Json();
            if (reverse) {
                // Dissolve: the contents go back out, the bundle goes, the cut links return.
                for (const auto& n : findById(bundleId))
                    if (auto group = std::dynamic_pointer_cast<logic::NodeGroup>(n)) {
                        // The contents must leave before takeOut cleans up the bundle. The cut
                        // links come last, when the nodes they join are outside again.
                        group->removeAllNodes();
                        takeOut(group);
                    }
                if (links && links->is_array())
                    for (const auto& l : *links) buildLink(l);
            } else {
                std::vector<std::shared_ptr<logic::Node>> selected;
                if (prev && prev->is_array())
                    for (const auto& id : *prev)
                        for (const auto& n : findById(id)) selected.push_back(n);
                // Picks the canvas in focus, else the one of the first selected node, else the
                // root canvas of the class. With none of these the bundling is skipped, though the
                // message is still returned.
                auto canvas = ui::Workbench::get_inFocus();
                if (!canvas && !selected.empty()) canvas = selected.front()->workbench.lock();
                if (!canvas) canvas = ui::Workbench::rootFor(entityClass.lock());
                if (canvas) {
                    // The cuts of this second bundling are the record's already.
                    Json cut = Json::array();
                    // Passing the recorded id lets older and newer records that name this bundle
                    // still find it. The cut list is filled and then discarded.
                    auto group = canvas->bundleSelectedNodes(selected, &cut, textOf(bundleId));
                    if (group && bundleRec) {
                        // Brings back the recorded name, position and settings, which the newly
                        // made group does not have yet.
                        copyByName(*group, *bundleRec);
                        group->updateName(group->name);
                    }
                }
            }
            redraw();
            return std::string(way) + " bundle behaviors";
        }
        case BehaviorStateCommand::addLinks:
        case BehaviorStateCommand::delLinks: {
            if (!links || !links->is_array() || links->empty() || (*links)[0].is_null()) return "Undo error";
            // Undo flips the command. Undoing addLinks gives true != true, so the link is removed;
            // undoing delLinks gives false != true, so it is built.
            bool add = (*cmd == BehaviorStateCommand::addLinks) != reverse;
            if (add)
                buildLink((*links)[0]);
            else
                removeLink((*links)[0]);
            return std::string(way) + (*cmd == BehaviorStateCommand::addLinks ? " add link" : " delete link");
        }
    }
    return "";
}

// Works in fixed stages: create all nodes, sort triggers, index ports by id, place nodes on
// canvases and give bundles their ports, then connect links. A link may join two nodes of the same
// record, so none can be made until all nodes exist.
void BehaviorHistory::addBehaviorsFromJSON(const Json& nodeRecords, Json* linkRecords) {
    auto cls = entityClass.lock();
    if (!cls) return;
    if (!cls->behaviorComponent) cls->behaviorComponent = std::make_shared<BehaviorComponent>(cls);
    auto& set = *cls->behaviorComponent;
    std::vector<std::shared_ptr<logic::Node>> created;
    if (nodeRecords.is_array()) {
        for (const auto& r : nodeRecords) {
            if (!r.is_object()) continue;
            std::string type = loose::readText(r, "behaviorType").value_or("");
            LOG("Create new node type:", type);
            auto node = logic::Node::create(type, cls, &r);
            if (!node) continue;
            node->behaviorType = type;
            // Restores the recorded id before the node is entered in the set; findById and the
            // link records depend on it. For a bundle it also comes before initGroup.
            node->set_id(loose::readText(r, "id"));
            created.push_back(node);
            if (auto group = std::dynamic_pointer_cast<logic::NodeGroup>(node)) group->initGroup();
            set.nodes.insert_or_assign(node, true);
            // Appended unsorted; the one sortTriggers call after the loop puts the list in order.
            if (node->isTrigger) cls->triggers.push_back(node);
        }
    }
    set.sortTriggers(*cls);
    // Covers the whole set, not just the new nodes, since a restored link may end at a node that
    // was never removed.
    std::map<std::string, std::shared_ptr<logic::Port>> ins, outs;
    for (const auto& [node, _] : set.nodes) {
        for (const auto& p : node->inputs) ins[p->get_id()] = p;
        for (const auto& p : node->outputs) outs[p->get_id()] = p;
    }
    // Each re-created node goes back on the canvas of its bundle; a Bundle
    // Input or Output node gets a new port on its bundle.
    for (const auto& node : created) {
        auto input = std::dynamic_pointer_cast<logic::NodeGroupInput>(node);
        auto output = std::dynamic_pointer_cast<logic::NodeGroupOutput>(node);
        auto canvas = node->workbench.lock();
        if (!canvas) {
            node->addToWorkbench(true);
            // Bundle Input and Output nodes wait for makeRenderable until their port is set up at
            // the end of the loop body.
            if (!input && !output) node->makeRenderable();
        } else if (!canvas->holds(node)) {
            canvas->addNode(node);
        }
        if (!input && !output) continue;
        // A group that names no bundle: the node has no port to stand for.
        if (!logic::NodeGroup::exists(node->get_group())) {
            LOG("WARNING: no bundle for ", node->toString(), " in group:", node->get_group());
            continue;
        }
        auto bundle = logic::NodeGroup::byId(node->get_group());
        if (input) {
            input->portId = bundle->addInput(input);
            auto port = bundle->inputById(*input->portId);
            if (!port) {
                LOG("WARNING: No port found for input id:", *input->portId);
            } else {
                port->set_nodeGroupInput(input);
                // The port was made after the tables were filled, so it is entered here; otherwise
                // the link step below could not find it.
                ins[port->get_id()] = port;
                LOG("SET TAG:", input->get_tag().value_or("null"));
                port->name = input->get_tag();
                input->updateGroupLabel();
                port->dataType = input->get_dataType();
                port->setColor(logic::Port::rectId);
            }
        } else {
            auto port = bundle->addOutput();
            output->portId = port ? std::optional<std::string>(port->get_id()) : std::nullopt;
            output->set_outputPort(port);
            if (!port) {
                LOG("WARNING: No port found for output id:", output->portId.value_or("null"));
            } else {
                port->nodeGroupOutput = output;
                outs[port->get_id()] = port;
                LOG("SET TAG:", output->get_tag().value_or("null"));
                port->name = output->get_tag();
                output->updateGroupLabel();
                port->dataType = output->get_dataType();
                port->setColor(logic::Port::rectId);
            }
        }
        node->makeRenderable();
    }
    if (!linkRecords || !linkRecords->is_array()) return;
    // Searches only the nodes made in this call, so links of bundle nodes that stayed keep their
    // recorded port ids.
    auto createdWithId = [&](const Json& id) -> std::shared_ptr<logic::Node> {
        const std::string text = textOf(id);
        for (const auto& n : created)
            if (n->get_id() == text) return n;
        return nullptr;
    };
    // The records are changed in place, so the history keeps the new port ids for later replays.
    // If ngiId names a re-created node whose portId is now "p12", input_id becomes "p12" whatever
    // it was before.
    for (auto& r : *linkRecords) {
        if (!r.is_object()) continue;
        // A link of a bundle port whose Bundle Input or Output node came back:
        // it joins the port that node has now.
        if (auto it = r.find("ngiId"); it != r.end())
            if (auto in = std::dynamic_pointer_cast<logic::NodeGroupInput>(createdWithId(*it)); in && in->portId)
                r["input_id"] = *in->portId;
        // A fresh lookup is needed, since adding input_id above can move the record's members and
        // invalidate iterators.
        if (auto it = r.find("ngoId"); it != r.end())
            if (auto out = std::dynamic_pointer_cast<logic::NodeGroupOutput>(createdWithId(*it)); out && out->portId)
                r["output_id"] = *out->portId;
        // Gives a null port when the record has no id or the table does not know it; canConnect
        // then decides whether connect runs.
        auto find = [](auto& table, const std::optional<std::string>& id) {
            auto it = id ? table.find(*id) : table.end();
            return it != table.end() ? it->second : nullptr;
        };
        auto in = find(ins, loose::readText(r, "input_id"));
        auto out = find(outs, loose::readText(r, "output_id"));
        auto link = std::make_shared<logic::Link>();
        if (logic::Link::canConnect(in, out)) {
            link->connect(in, out);
        } else {
            LOG("[ERROR] failed to create link, clean up");
            link->cleanup();
        }
    }
}

// Finds both ports by scanning the set and takes the canvas from the node that owns the input
// port. If either port is missing it logs that and leaves the graph unchanged.
void BehaviorHistory::buildLink(const Json& rec) {
    auto cls = entityClass.lock();
    if (!cls || !cls->behaviorComponent || !rec.is_object()) return;
    auto inId = loose::readText(rec, "input_id");
    auto outId = loose::readText(rec, "output_id");
    std::shared_ptr<logic::Port> in, out;
    std::shared_ptr<ui::Workbench> canvas;
    for (const auto& [node, _] : cls->behaviorComponent->nodes) {
        for (const auto& p : node->inputs)
            if (inId && p->get_id() == *inId) {
                if (!in) canvas = node->workbench.lock();
                in = p;
            }
        for (const auto& p : node->outputs)
            if (outId && p->get_id() == *outId) out = p;
    }
    LOG("REBUILD LINK:", rec.dump(), " WB:", canvas ? canvas->toString() : std::string("null"));
    if (!in || !out) {
        LOG("error! cannot find ports to connect new link!");
        return;
    }
    auto link = std::make_shared<logic::Link>();
    link->connect(in, out);
    // Without a canvas the link is still connected, just not added to a drawing.
    if (canvas) {
        canvas->addLink(link, link->linkId);
        canvas->renderLinks(false, true);
    }
}

// A link goes only when both its output and input ids match, so a record lacking either id removes
// nothing.
void BehaviorHistory::removeLink(const Json& rec) {
    auto cls = entityClass.lock();
    if (!cls || !cls->behaviorComponent || !rec.is_object()) return;
    auto inId = loose::readText(rec, "input_id");
    auto outId = loose::readText(rec, "output_id");
    // Strong copies, because the callbacks and cleanup below may change the set or release nodes
    // during the walk.
    std::vector<std::shared_ptr<logic::Node>> snapshot;
    for (const auto& [node, _] : cls->behaviorComponent->nodes) snapshot.push_back(node);
    for (const auto& node : snapshot)
        for (const auto& p : node->outputs) {
            if (!outId || p->get_id() != *outId) continue;
            // Copied for the same reason: a link that detaches itself would otherwise alter the
            // list being walked.
            auto copy = p->links;
            for (const auto& l : copy) {
                auto li = l->input.lock();
                if (li && inId && li->get_id() == *inId) {
                    LOG("Found link to remove!");
                    // Told first, as when the link is clicked away: a node
                    // typed by the link (a list node) goes back to untyped.
                    for (const auto& end : {li, l->output.lock()})
                        if (auto n = end ? end->node.lock() : nullptr) n->onLinkChanged(l, 2);
                    l->cleanup();
                    redraw();
                }
            }
        }
}

}  // namespace model
