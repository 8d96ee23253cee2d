/*
 * Builds the live nodes, ports and links of an EntityClass from a behaviour reply. read() checks
 * and logs the reply, then addBehaviorsFromJSON() works in numbered steps whose order matters:
 * nodes first, then groups, then links, then canvases and bundle ports. A plain load of the
 * current schema keeps the stored ids. Appended or older content is "fresh": it gets new ids, with
 * nodeIdMap and portIdMap translating the old ones for groups and links, and ends in one undo
 * entry.
 */
#include "core/BehaviorReader.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/EntityClass.h"
#include "events/EntityClassEvent.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/NodeGroup.h"
#include "logic/NodeGroupInput.h"
#include "logic/NodeGroupLibrary.h"
#include "logic/NodeGroupOutput.h"
#include "logic/Port.h"
#include "model/BehaviorComponent.h"
#include "model/BehaviorHistory.h"
#include "logic/Workbench.h"
#include "util/Json.h"
#include "util/Log.h"
#include "util/LooseJson.h"
#include "util/Redact.h"
#include "util/UUID.h"

namespace core {

namespace loose = util::loose;
using Json = BehaviorReader::Json;

namespace {

// Null stands for a record that is no object, a missing key and a JSON null alike. The pointer
// leads into rec, so rec must outlive it.
const Json* nonNull(const Json& rec, const char* key) {
    if (!rec.is_object()) return nullptr;
    auto it = rec.find(key);
    return it != rec.end() && !it->is_null() ? &*it : nullptr;
}

// An absent text becomes the word "null", which serves in log lines and also as a map key for
// records without an id.
std::string textOr(const std::optional<std::string>& t) { return t ? *t : "null"; }

// The count members read as text and then as an integer; anything that does
// not read as one ends the port loop.
int32_t countOf(const Json& rec, const char* key) {
    auto text = loose::readText(rec, key);
    if (!text) return 0;
    try {
        size_t used = 0;
        // stol() reads a leading integer and ignores what follows, so "3x" gives 3. "-2" is raised
        // to 0 and "900" cut to 256, while "abc" or a number too big for a long throws and gives
        // 0.
        long v = std::stol(*text, &used);
        if (used == 0) return 0;
        return static_cast<int32_t>(std::clamp<long>(v, 0, 256));
    } catch (const std::exception&) {
        return 0;
    }
}

// Matches whole paths only, in both separator spellings; any other path comes back unchanged.
std::string legacyPath(const std::string& path) {
    static const std::map<std::string, std::string> table = {
        {"logic.ui::Label", "logic.hud::Label"}, {"logic.ui.Label", "logic.hud::Label"},
        {"logic.ui::Bar", "logic.hud::Bar"},     {"logic.ui.Bar", "logic.hud::Bar"},
        {"logic.ui::Alert", "logic.hud::Alert"}, {"logic.ui.Alert", "logic.hud::Alert"}};
    auto it = table.find(path);
    return it != table.end() ? it->second : path;
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would never end.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size()) s.replace(pos, from.size(), to);
    return s;
}

}  // namespace

// The record under "data" wins. One at the top level counts only when it has nodes.
const Json* BehaviorReader::behaviorOf(const Json& reply) {
    if (const Json* data = nonNull(reply, "data"))
        if (const Json* b = nonNull(*data, "behavior")) return b;
    if (const Json* b = nonNull(reply, "behavior"))
        if (nonNull(*b, "nodes")) return b;
    return nullptr;
}

// True means that a reply was there, not that its records were accepted: the result of the reading
// itself is not passed on.
bool BehaviorReader::read(EntityClass& entityClass, const Json& reply) {
    if (!nonNull(reply, "data") && !nonNull(reply, "behavior")) {
        LOG("Error: loaded null behavior");
        return false;
    }
    const Json* behavior = behaviorOf(reply);
    // This wider fallback serves the log line alone, since addBehaviorsFromJSON() locates the
    // record for itself.
    if (!behavior) behavior = nonNull(reply, "behavior");
    // The behaviour carries no secrets of its own; the scrub keeps a stray
    // token member out of the log all the same.
    LOG("loaded behavior for [", entityClass.toString(), "]:",
        behavior ? util::redactJson(util::writeJson(*behavior)) : std::string("null"));
    addBehaviorsFromJSON(entityClass, reply, false);
    return true;
}

// With append, the content joins what the class holds and the set keeps its id and version.
// Without it, both are taken from the reply, and an empty reply removes the component.
void BehaviorReader::addBehaviorsFromJSON(EntityClass& cls, const Json& json, bool append) {
    // 1. Locate the behaviour record.
    const Json* behavior = nullptr;
    if (const Json* data = nonNull(json, "data")) behavior = nonNull(*data, "behavior");
    if (!behavior) {
        LOG("Error: bad json in behavior (possibly legacy JSON)");
        const Json* b = nonNull(json, "behavior");
        if (b && nonNull(*b, "nodes")) {
            LOG("Found legacy JSON, fixing...");
            behavior = b;
        } else {
            LOG("incoming JSON unparsable :(");
            return;
        }
    }
    const Json nodeList = loose::readList(*behavior, "nodes");
    const Json linkList = loose::readList(*behavior, "links");
    const auto schema = loose::readText(*behavior, "v");

    // 2. Empty content.
    if (nodeList.empty() && linkList.empty()) {
        LOG("skip behaviors for empty JSON in ", textOr(cls.get_name()));
        if (!append) {
            LOG("wipe BehaviorComponent...");
            cls.behaviorComponent.reset();
        }
        return;
    }

    // Checked before anything is created, so a refused reply leaves the class as it was. Nodes
    // already held count only when appending.
    const size_t held = append && cls.behaviorComponent ? cls.behaviorComponent->nodes.size() : 0;
    if (nodeList.size() + held > MAX_NODES) {
        LOG("ERROR - behaviour of ", textOr(cls.get_name()), " would hold ", nodeList.size() + held,
            " nodes, more than the ", MAX_NODES, " allowed: not read");
        return;
    }

    // 3. Behaviour set.
    auto self = std::static_pointer_cast<EntityClass>(cls.weak_from_this().lock());
    if (!cls.behaviorComponent) {
        // Attached before the event goes out, so listeners find the component in place, though no
        // node of this reply is in it yet.
        cls.behaviorComponent = std::make_shared<model::BehaviorComponent>(self);
        events::EntityClassEvent added(events::EntityClassEvent::BEHAVIORS_ADDED);
        cls.dispatchEvent(added);
    }
    auto set = cls.behaviorComponent;

    // 4. Id and version.
    if (!append) {
        set->id = json.is_object() ? loose::readInt(json, "id") : 0;
        set->version = json.is_object() ? loose::readInt(json, "version") : 0;
    }

    // 5. Schema.
    LOG("Behaviors loading from JSON. version ", set->version, " id:", set->id);
    LOG("schema version -> ", textOr(schema));
    // A missing version counts as an old one. So fresh stays false in one case only: a load
    // without append whose schema is current.
    const bool current = schema && *schema == model::BehaviorComponent::BEHAVIOR_VERSION;
    bool fresh = append;
    if (!current) {
        LOG("*** upgrade behaviors to schema v2 ***");
        fresh = true;
    }

    // The port tables are keyed by the ids the ports end up with; the two id maps lead from an old
    // id to its new one.
    std::map<std::string, std::shared_ptr<logic::Port>> inputPorts, outputPorts;
    std::map<std::string, std::string> nodeIdMap, portIdMap;
    std::vector<std::shared_ptr<logic::Node>> createdNodes, renamedNodes, strayBundlePorts;
    std::set<std::string> newBundleIds;
    Json newLinkRecords = Json::array();

    // 6. Nodes.
    for (const Json& rec : nodeList) {
        // A record without a type ends the whole read, while an unknown kind or one barred from
        // the UI layer skips just that record.
        auto pathText = rec.is_object() ? loose::readText(rec, "behaviorType") : std::nullopt;
        if (!pathText) {
            LOG("ERROR: null behavior type found, nothing we can do - bailing!");
            return;
        }
        // The rename runs before the separators are unified, because its results still hold "::".
        // For example "logic.ui::Label" becomes "logic.hud::Label" and then "logic.hud.Label".
        std::string path = replaceAll(legacyPath(*pathText), "::", ".");
        if (cls.uiGlobalLayer && logic::NodeGroupLibrary::isGameLayerOnly(path)) {
            LOG("ERROR - cannot add node to UI object:", path);
            continue;
        }
        LOG("Create new node type:", path);
        auto node = logic::Node::create(path, self, &rec);
        if (!node) continue;  // unknown kind: logged by the registry
        node->behaviorType = path;
        const auto recordId = loose::readText(rec, "id");
        node->set_id(recordId);
        createdNodes.push_back(node);
        auto bundle = std::dynamic_pointer_cast<logic::NodeGroup>(node);
        if (fresh) {
            renamedNodes.push_back(node);
            // The record's id is replaced at once but kept as the key in nodeIdMap, so that nodes
            // naming it as their group can be redirected in step 8.
            node->set_id(util::UUID::uuid());
            if (bundle) newBundleIds.insert(node->get_id());
            nodeIdMap[textOr(recordId)] = node->get_id();
            for (auto* ports : {&node->inputs, &node->outputs})
                for (const auto& p : *ports) {
                    std::string old = p->get_id();
                    // Ports take ids from their node's new one, so this must follow the node's
                    // renaming.
                    portIdMap[old] = p->updateId(node->get_id(), p->index);
                }
        }
        // A bundle registers once its id is final. It enters the library
        // after its contents are read, so the entry is complete.
        if (bundle) bundle->initGroup();
        set->nodes.insert_or_assign(node, true);
        if (node->isTrigger) cls.triggers.push_back(node);

        // Serves inputs and outputs alike. A port left out here is in no table, so no link can
        // reach it.
        auto registerPorts = [&](const char* countKey, const char* listKey, auto& ports, auto& table) {
            const int32_t count = countOf(rec, countKey);
            const Json legacyIds = loose::readList(rec, listKey);
            // The smaller of the stated count and the ports the node really has decides: a count
            // of 3 on a node with two ports registers two.
            for (int32_t j = 0; j < count && static_cast<size_t>(j) < ports.size(); ++j) {
                auto& port = ports[j];
                if (!current && static_cast<size_t>(j) < legacyIds.size() && legacyIds[j].is_object()) {
                    // A legacy link names this id; map it to the port's new one.
                    std::string legacy = textOr(loose::readText(legacyIds[j], "id"));
                    port->set_id(legacy);
                }
                if (fresh) {
                    std::string old = port->get_id();
                    // For an old schema the id just set is the legacy one, so a link naming "p1"
                    // is led from "p1" to the port's new id.
                    portIdMap[old] = port->updateId(node->get_id(), j);
                }
                table[port->get_id()] = port;
            }
        };
        registerPorts("inputCount", "inputs", node->inputs, inputPorts);
        registerPorts("outputCount", "outputs", node->outputs, outputPorts);
    }

    // 7. Trigger order.
    set->sortTriggers(cls);

    // 8. Added nodes follow their renamed bundles, or join the bundle being edited.
    auto focus = ui::Workbench::get_inFocus();
    // A second pass is needed because a node may come before its bundle in the list; only now does
    // nodeIdMap know every bundle.
    for (const auto& node : renamedNodes) {
        if (!logic::NodeGroup::emptyGroupId(node->get_group())) {
            auto it = nodeIdMap.find(node->get_group());
            // A group that is not among the nodes just read is cleared, so the node counts as
            // ungrouped below.
            node->set_group(it != nodeIdMap.end() ? it->second : std::string());
            if (logic::NodeGroup::exists(node->get_group())) logic::NodeGroup::byId(node->get_group())->addNode(node);
        }
        // Keeps fresh bundles out of the library: step 10 inserts menu items only.
        if (auto bundle = std::dynamic_pointer_cast<logic::NodeGroup>(node)) bundle->isMenuItem = false;
        if (focus && !focus->groupId.empty()) {
            const bool inNewBundle = newBundleIds.count(node->get_group()) > 0;
            // Nodes inside a bundle that came with this content stay there; the rest, the new
            // bundles themselves included when they are at top level, move into the bundle being
            // edited.
            if (logic::NodeGroup::emptyGroupId(node->get_group()) || !inNewBundle) node->set_group(focus->groupId);
        }
    }

    // 9. Links.
    auto mapped = [&](const std::string& id) -> std::optional<std::string> {
        auto it = portIdMap.find(id);
        return it != portIdMap.end() ? std::optional<std::string>(it->second) : std::nullopt;
    };
    auto lookup = [](auto& table, const std::optional<std::string>& id) -> std::shared_ptr<logic::Port> {
        if (!id) return nullptr;
        auto it = table.find(*id);
        return it != table.end() ? it->second : nullptr;
    };
    for (const Json& rec : linkList) {
        const std::string inId = textOr(rec.is_object() ? loose::readText(rec, "input_id") : std::nullopt);
        const std::string outId = textOr(rec.is_object() ? loose::readText(rec, "output_id") : std::nullopt);
        LOG("FOUND LINK -> input:", inId, " output:", outId);
        // Either the id as written or its translation may be known here. A link with an unknown
        // end is skipped, and the others still load.
        if (!lookup(inputPorts, inId) && !lookup(inputPorts, mapped(inId))) {
            LOG("ERROR: missing cache entry for input id:", inId, " -> ", textOr(mapped(inId)));
            continue;
        }
        if (!lookup(outputPorts, outId) && !lookup(outputPorts, mapped(outId))) {
            LOG("ERROR: missing cache entry for output id:", outId, " -> ", textOr(mapped(outId)));
            continue;
        }
        auto link = std::make_shared<logic::Link>();
        // Fresh ports are filed under new ids, so the record's ids go through portIdMap first;
        // otherwise the stored ids are the keys themselves.
        auto in = fresh ? lookup(inputPorts, mapped(inId)) : lookup(inputPorts, inId);
        auto out = fresh ? lookup(outputPorts, mapped(outId)) : lookup(outputPorts, outId);
        if (!logic::Link::canConnect(in, out)) {
            LOG("[ERROR] failed to create link, clean up");
            link->cleanup();
            continue;
        }
        link->connect(in, out);
        // Taken after connect(), for the undo entry in step 12.
        if (fresh) newLinkRecords.push_back(link->data());
    }

    // 10. Canvases, the library, and the ports of bundles.
    for (const auto& node : createdNodes) {
        // Nodes that already have a live canvas are left where they are.
        if (node->workbench.expired()) {
            node->addToWorkbench(false);
            if (fresh) node->makeRenderable();
        }
        if (auto bundle = std::dynamic_pointer_cast<logic::NodeGroup>(node); bundle && bundle->isMenuItem)
            logic::NodeGroupLibrary::insert(bundle, cls.uiGlobalLayer, cls.bgGlobalLayer);
        if (auto input = std::dynamic_pointer_cast<logic::NodeGroupInput>(node)) {
            // A group that names no bundle counts as none.
            if (!logic::NodeGroup::exists(input->get_group())) {
                LOG("WARNING: CANNOT ADD INPUT OUTSIDE OF NODE GROUP");
                strayBundlePorts.push_back(node);
                continue;
            }
            auto bundle = logic::NodeGroup::byId(input->get_group());
            if (fresh) {
                // The order counts: the port id is remapped to the bundle's new id and merged into
                // the bundle before inputById() looks for it.
                input->remapPortId(bundle->get_id());
                bundle->mergeInput(input);
            }
            auto port = bundle->inputById(input->portId.value_or(""));
            if (!port) {
                LOG("WARNING: No port found for input id:", textOr(input->portId));
                continue;
            }
            // The bundle's outer port takes its name and data type from the input node inside, and
            // each then stands for the same value.
            port->name = input->get_tag();
            port->set_nodeGroupInput(input);
            port->dataType = input->get_dataType();
            port->setColor(logic::Port::rectId);
        }
        if (auto output = std::dynamic_pointer_cast<logic::NodeGroupOutput>(node)) {
            if (!logic::NodeGroup::exists(output->get_group())) {
                LOG("WARNING: CANNOT ADD OUTPUT OUTSIDE OF NODE GROUP");
                strayBundlePorts.push_back(node);
                continue;
            }
            auto bundle = logic::NodeGroup::byId(output->get_group());
            if (fresh) {
                output->remapPortId(bundle->get_id());
                bundle->mergeOutput(output);
            }
            auto port = bundle->outputById(output->portId.value_or(""));
            if (!port) {
                LOG("ERROR: unable to find port for output ", textOr(output->portId));
                continue;
            }
            // Tied both ways, from the node to the bundle's port and from the port back to the
            // node.
            output->set_outputPort(port);
            port->nodeGroupOutput = output;
        }
    }

    // 11. Bundle ports outside any bundle go.
    for (const auto& node : strayBundlePorts) node->cleanup();

    // 12. One undo entry for added content.
    if (fresh) {
        Json records = Json::array();
        for (const auto& n : createdNodes) records.push_back(n->data());
        set->addUpdate(model::BehaviorHistory::record("addNodes", std::move(records), nullptr,
                                                      std::move(newLinkRecords)));
    }
}

}  // namespace core
