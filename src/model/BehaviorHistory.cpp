#include "model/BehaviorHistory.h"

#include <map>

#include "core/EntityClass.h"
#include "display/Event.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/Port.h"
#include "model/BehaviorComponent.h"
#include "model/BehaviorStateCommand.h"
#include "util/Log.h"
#include "util/LooseJson.h"

namespace model {

namespace loose = util::loose;

namespace {
std::string textOf(const nlohmann::ordered_json& v) { return loose::toText(v).value_or(""); }

const nlohmann::ordered_json* member(const nlohmann::ordered_json& rec, const char* key) {
    if (!rec.is_object()) return nullptr;
    auto it = rec.find(key);
    return it != rec.end() && !it->is_null() ? &*it : nullptr;
}

void dispatchChange(display::EventDispatcher& d) {
    display::Event e("change");
    d.dispatchEvent(e);
}
}  // namespace

BehaviorHistory::BehaviorHistory(std::weak_ptr<core::EntityClass> cls) : entityClass(std::move(cls)) {}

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
    for (int32_t i = 0; i < histIdx && !history.empty(); ++i) history.pop_front();
    histIdx = 0;
    history.push_front(rec);
    while (static_cast<int32_t>(history.size()) > MAX_HISTORY) history.pop_back();
    dumpHistory();
    dispatchChange(*this);
}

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

std::vector<std::shared_ptr<logic::Node>> BehaviorHistory::findById(const Json& idValue) const {
    std::vector<std::shared_ptr<logic::Node>> found;
    auto cls = entityClass.lock();
    if (!cls || !cls->behaviorComponent) return found;
    std::string id = textOf(idValue);
    for (const auto& [node, _] : cls->behaviorComponent->nodes)
        if (node->get_id() == id) found.push_back(node);
    return found;
}

void BehaviorHistory::takeOut(const std::shared_ptr<logic::Node>& node) { node->cleanup(); }

std::string BehaviorHistory::evalStateUpdate(Json& rec, bool reverse) {
    LOG("eval state update. reverse:", reverse ? "true" : "false");
    LOG("state:", rec.dump());
    auto cmdText = member(rec, "command") ? loose::toText(rec["command"]) : std::nullopt;
    auto cmd = cmdText ? commandByName(*cmdText) : std::nullopt;
    if (!cmd) return "";
    const char* way = reverse ? "Undo" : "Redo";
    const Json* nodes = member(rec, "nodes");
    const Json* prev = member(rec, "prev");
    Json* links = rec.is_object() && rec.contains("links") && !rec["links"].is_null() ? &rec["links"] : nullptr;
    auto takeOutAll = [&](const Json* records) {
        if (!records || !records->is_array()) return;
        for (const auto& r : *records)
            if (r.is_object())
                for (const auto& n : findById(r.contains("id") ? r["id"] : Json())) takeOut(n);
    };
    switch (*cmd) {
        case BehaviorStateCommand::addNodes:
            if (reverse) {
                takeOutAll(nodes);
                if (links && links->is_array())
                    for (const auto& l : *links) removeLink(l);
            } else {
                addBehaviorsFromJSON(nodes ? *nodes : Json::array(), links);
            }
            return std::string(way) + " add behaviors";
        case BehaviorStateCommand::delNodes:
            if (reverse)
                addBehaviorsFromJSON(nodes ? *nodes : Json::array(), links);
            else
                takeOutAll(nodes);
            return std::string(way) + " delete behaviors";
        case BehaviorStateCommand::updateNode: {
            const Json* list = reverse ? prev : nodes;
            const Json* applied = list && list->is_array() && !list->empty() ? &(*list)[0] : nullptr;
            std::string nodeName;
            if (applied && applied->is_object()) {
                nodeName = loose::readText(*applied, "name").value_or("null");
                for (const auto& n : findById(applied->contains("id") ? (*applied)["id"] : Json())) {
                    // Copy by name: the common members, then the kind's settings.
                    n->name = loose::readText(*applied, "name").value_or(n->name);
                    if (applied->contains("x")) n->evalPos.x = loose::readNumber(*applied, "x");
                    if (applied->contains("y")) n->evalPos.y = loose::readNumber(*applied, "y");
                    if (applied->contains("notes")) n->set_notes(loose::readText(*applied, "notes"));
                    if (applied->contains("tag")) n->set_tag(loose::readText(*applied, "tag"));
                    for (const auto* s : n->serialize)
                        if (applied->contains(s->name)) {
                            try {
                                s->set(*n, (*applied)[s->name]);
                            } catch (const std::exception& e) {
                                LOG(n->toString(), " unable to deserialize property:", s->name, " from data object:",
                                    applied->dump());
                                LOG("... error info:", e.what());
                            }
                        }
                    n->syncState();
                }
            }
            return std::string(way) + " update " + nodeName + " settings";
        }
        case BehaviorStateCommand::moveNodes: {
            const Json* list = reverse ? prev : nodes;
            bool moved = false;
            if (list && list->is_array())
                for (const auto& e : *list) {
                    if (!e.is_object()) continue;
                    for (const auto& n : findById(e.contains("id") ? e["id"] : Json())) {
                        // The saved position moves with the picture: trigger
                        // and link order follow it.
                        n->evalPos.x = loose::readNumber(e, "x");
                        n->evalPos.y = loose::readNumber(e, "y");
                        moved = true;
                    }
                }
            if (moved) {
                auto cls = entityClass.lock();
                if (cls && cls->behaviorComponent) {
                    for (const auto& [n, _] : cls->behaviorComponent->nodes)
                        for (const auto& p : n->outputs) p->sortLinks();
                    cls->behaviorComponent->sortTriggers(*cls);
                }
            }
            return std::string(way) + " move behaviors";
        }
        case BehaviorStateCommand::bundleNodes:
            // Bundles come with the bundle node kind; nothing to replay here yet.
            return std::string(way) + " bundle behaviors";
        case BehaviorStateCommand::addLinks:
        case BehaviorStateCommand::delLinks: {
            if (!links || !links->is_array() || links->empty() || (*links)[0].is_null()) return "Undo error";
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
            node->set_id(loose::readText(r, "id"));
            created.push_back(node);
            set.nodes.insert_or_assign(node, true);
            if (node->isTrigger) cls->triggers.push_back(node);
        }
    }
    set.sortTriggers(*cls);
    std::map<std::string, std::shared_ptr<logic::Port>> ins, outs;
    for (const auto& [node, _] : set.nodes) {
        for (const auto& p : node->inputs) ins[p->get_id()] = p;
        for (const auto& p : node->outputs) outs[p->get_id()] = p;
    }
    if (!linkRecords || !linkRecords->is_array()) return;
    for (auto& r : *linkRecords) {
        if (!r.is_object()) continue;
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

void BehaviorHistory::buildLink(const Json& rec) {
    auto cls = entityClass.lock();
    if (!cls || !cls->behaviorComponent || !rec.is_object()) return;
    auto inId = loose::readText(rec, "input_id");
    auto outId = loose::readText(rec, "output_id");
    std::shared_ptr<logic::Port> in, out;
    for (const auto& [node, _] : cls->behaviorComponent->nodes) {
        for (const auto& p : node->inputs)
            if (inId && p->get_id() == *inId) in = p;
        for (const auto& p : node->outputs)
            if (outId && p->get_id() == *outId) out = p;
    }
    LOG("REBUILD LINK:", rec.dump(), " WB:null");
    if (!in || !out) {
        LOG("error! cannot find ports to connect new link!");
        return;
    }
    std::make_shared<logic::Link>()->connect(in, out);
}

void BehaviorHistory::removeLink(const Json& rec) {
    auto cls = entityClass.lock();
    if (!cls || !cls->behaviorComponent || !rec.is_object()) return;
    auto inId = loose::readText(rec, "input_id");
    auto outId = loose::readText(rec, "output_id");
    std::vector<std::shared_ptr<logic::Node>> snapshot;
    for (const auto& [node, _] : cls->behaviorComponent->nodes) snapshot.push_back(node);
    for (const auto& node : snapshot)
        for (const auto& p : node->outputs) {
            if (!outId || p->get_id() != *outId) continue;
            auto copy = p->links;
            for (const auto& l : copy) {
                auto li = l->input.lock();
                if (li && inId && li->get_id() == *inId) {
                    LOG("Found link to remove!");
                    l->cleanup();
                }
            }
        }
}

}  // namespace model
