#include "logic/Port.h"

#include <algorithm>

#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/NodeGroupInput.h"
#include "logic/NodeGroupOutput.h"
#include "util/Log.h"

namespace logic {

// Starts above the never-built mark of a fresh route.
uint64_t Port::edits = 1;

Port::Port(const std::shared_ptr<Node>& owner, bool isInput, int32_t idx) : flow(isInput), node(owner), index(idx) {
    updateId(owner ? owner->get_id() : std::string(), idx);
}

// Routes may hold this port as a link's input.
Port::~Port() { graphChanged(); }

void Port::buildRoute() {
    _route.clear();
    for (const auto& link : links) {
        Hop hop{nullptr, nullptr};
        if (auto in = link ? link->input.lock() : nullptr)
            if (auto target = in->node.lock()) hop = {target.get(), in.get()};
        _route.push_back(hop);
    }
    _routeBuiltAt = edits;
}

const std::string& Port::updateId(const std::string& nodeId, int32_t newIndex) {
    _id = nodeId + (flow ? "i" : "o") + std::to_string(newIndex);
    // A bundle's port renumbered: the node tied to it follows.
    if (auto in = _nodeGroupInput.lock()) {
        in->portId = _id;
        LOG("update nodeGroupInput port id:", _id);
    }
    if (auto out = nodeGroupOutput.lock()) {
        out->portId = _id;
        LOG("update nodeGroupOutput port id:", _id);
    }
    return _id;
}

std::shared_ptr<NodeGroupInput> Port::set_nodeGroupInput(const std::shared_ptr<NodeGroupInput>& input) {
    if (!input) {
        LOG("ERROR: failed to set null nodeGroupInput");
        return _nodeGroupInput.lock();
    }
    _nodeGroupInput = input;
    // Pins have no label until the editor draws them; the input node names the port.
    LOG("Unable to set nodegroup text for null label");
    return input;
}

namespace {
double linkKey(const Link& link) {
    auto in = link.input.lock();
    if (!in) return 0;
    auto n = in->node.lock();
    return (n ? n->evalPos.y : 0) + in->offset.y;
}
}  // namespace

int32_t Port::linkOrder(const Link& a, const Link& b) {
    double ka = linkKey(a), kb = linkKey(b);
    return ka > kb ? 1 : (ka < kb ? -1 : 0);
}

void Port::sortLinks() {
    if (links.size() < 2) return;
    std::stable_sort(links.begin(), links.end(),
                     [](const auto& a, const auto& b) { return linkOrder(*a, *b) < 0; });
    graphChanged();
}

void Port::removeLink(const std::shared_ptr<Link>& link) {
    auto it = std::find(links.begin(), links.end(), link);
    if (it == links.end()) return;
    links.erase(it);
    graphChanged();
}

void Port::cleanup() {
    if (cleanedUp) return;
    // A cascade may be walking this port or its route: it must outlive the
    // holder that drops it next.
    Node::keepThroughCascade(weak_from_this().lock());
    graphChanged();
    auto copy = links;
    for (const auto& link : copy) link->cleanup();
    links.clear();
    cleanedUp = true;
}

std::string Port::toString() const {
    auto n = node.lock();
    return "[Port] (" + _id + "): '" + name.value_or("(null TF)") + "' " + (flow ? "input" : "output") +
           " on Node:" + (n ? n->toString() : std::string("null"));
}

bool Port::arePortTyesCompatible(const Port& a, const Port& b) {
    const Port& in = a.flow ? a : b;
    const Port& out = a.flow ? b : a;
    switch (out.dataType) {
        case NUMBER: return in.dataType == TEXT || in.dataType == NUMBER;
        case NUMBER_LIST: return in.dataType == NUMBER_LIST || in.dataType == ANY_LIST;
        case TEXT_LIST: return in.dataType == TEXT_LIST || in.dataType == ANY_LIST;
        default: return in.dataType == out.dataType;
    }
}

}  // namespace logic
