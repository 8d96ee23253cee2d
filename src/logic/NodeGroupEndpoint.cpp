/*
 * Shared behaviour of the nodes that stand for a bundle's ports: one settings table for both
 * directions, the rewriting of port ids when a bundle gets a new id, and the cutting of a port's
 * links.
 */
#include "logic/NodeGroupEndpoint.h"

#include "logic/Link.h"
#include "logic/Port.h"
#include "util/Log.h"
#include "util/LooseJson.h"

namespace logic {

namespace {

const Node::Setting nodeGroupEndpointSettings[] = {
    {"portId",
     [](const Node& n) {
         const auto& id = static_cast<const NodeGroupEndpoint&>(n).portId;
         return id ? Node::Json(*id) : Node::Json();
     },
     [](Node& n, const Node::Json& v) { static_cast<NodeGroupEndpoint&>(n).portId = util::loose::toText(v); }},
    {"tag",
     [](const Node& n) { return n.get_tag() ? Node::Json(*n.get_tag()) : Node::Json(); },
     [](Node& n, const Node::Json& v) { n.set_tag(util::loose::toText(v)); }},
    {"dataType", [](const Node& n) { return Node::Json(static_cast<const NodeGroupEndpoint&>(n).get_dataType()); },
     [](Node& n, const Node::Json& v) { static_cast<NodeGroupEndpoint&>(n).set_dataType(util::loose::toInt(v)); }},
};

}  // namespace

std::span<const Node::Setting> NodeGroupEndpoint::endpointSettings() { return nodeGroupEndpointSettings; }

void NodeGroupEndpoint::remapPortId(const std::string& newGroupId) {
    const std::string old = portId.value_or("");
    // Searches from the end, because the group id in front may contain the same letter. For an
    // input, "12i3" moved to group "40" becomes "40i3". If the letter is absent, the result is the
    // bare group id.
    const auto at = old.rfind(direction());
    const std::string part = at == std::string::npos ? std::string() : old.substr(at);
    LOG("REMAP posrt id from ", old, " to ", newGroupId, "+", part);
    portId = newGroupId + part;
}

bool NodeGroupEndpoint::cutAll(const std::shared_ptr<Port>& port) {
    if (!port || port->links.empty()) return false;
    // Walks a copy because cleaning a link up takes it out of the port's list, which would
    // invalidate the loop.
    auto copy = port->links;
    for (const auto& l : copy) l->cleanup();
    return true;
}

}  // namespace logic
