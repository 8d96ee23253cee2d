/*
 * Keeps a pin's id, its links and its look on the canvas. Changes to the links go through
 * graphChanged, while buildRoute turns the links into a list of direct targets stamped with the
 * shared edit count. A drag starts in mouseDownHandler, which makes the pending link and dims the
 * pins it can't join until reenableAllPorts restores them. The picture ids are shared by all ports
 * and are filled in when the first node is drawn, so setColor gives useful results only after
 * that.
 */
#include "logic/Port.h"

#include <algorithm>

#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/NodeGroupInput.h"
#include "logic/NodeGroupOutput.h"
#include "display/BitmapTextField.h"
#include "display/Tile.h"
#include "logic/Workbench.h"
#include "util/Log.h"
#include "widgets/SimpleSprite.h"
#include "widgets/Style.h"

namespace logic {

// Starts above the never-built mark of a fresh route.
uint64_t Port::edits = 1;

// Serves two purposes: -1 says that no pin picture is registered yet, and later it is the id that
// asks setColor for the resting look.
int32_t Port::rectId = -1;
int32_t Port::rectIdValid = 0;
int32_t Port::rectIdActive = 0;
int32_t Port::rectIdPending = 0;
int32_t Port::rectIdText = 0;
int32_t Port::rectIdList = 0;
int32_t Port::rectIdTextNumber = 0;

Port::Port(const std::shared_ptr<Node>& owner, bool isInput, int32_t idx) : flow(isInput), node(owner), index(idx) {
    updateId(owner ? owner->get_id() : std::string(), idx);
}

// Routes may hold this port as a link's input.
Port::~Port() { graphChanged(); }

// Adds one hop per link, an empty one where the link or its target is missing, so hop i belongs to
// links[i]. Hops are raw pointers and own nothing, so a route must not be followed once the graph
// has changed; _routeBuiltAt records the edit count it was built at.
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

// Joins node id, direction and index: input 0 of node "n4" becomes "n4i0". Ids are stored as text
// in the tied bundle nodes, so those copies are renewed here too.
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
    // Tied before the label is looked at, so updateId reaches the bundle node even while the pin
    // has no label. A null input leaves the earlier tie in place.
    _nodeGroupInput = input;
    if (!textField) {
        // The Bundle Input node names the port once the pin has a label.
        LOG("Unable to set nodegroup text for null label");
    } else {
        const std::string tag = input->get_tag().value_or("");
        textField->set_text(tag.substr(0, static_cast<size_t>(Node::LABEL_MAX)));
    }
    return input;
}

namespace {
// Height on the canvas of the pin the link leads to: a node at 200 with a pin offset of 30 gives
// 230. A link without an input counts as 0.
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
    // The stable sort keeps links of equal height in their present order. The comparison
    // dereferences both pointers, so the list must hold no null link.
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
    // Walks a copy, because a link being cleaned up may take itself out of links through
    // removeLink.
    auto copy = links;
    for (const auto& link : copy) link->cleanup();
    links.clear();
    cleanedUp = true;
}

std::string Port::toString() const {
    auto n = node.lock();
    // What the pin's label shows, which for a bundle port is its tie's tag,
    // not the port's own name.
    const std::string label = textField ? textField->get_text() : std::string("(null TF)");
    return "[Port] (" + _id + "): '" + label + "' " + (flow ? "input" : "output") +
           " on Node:" + (n ? n->toString() : std::string("null"));
}

// The order of the arguments doesn't matter, as flow tells which one is the input. The rule isn't
// symmetric, though: a NUMBER output may feed a TEXT input, but a TEXT output can't feed a NUMBER
// input. Typed lists also fit an ANY_LIST input.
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

// For rectId the data type picks the picture; other ids are used as given. The label's tint
// depends on the requested id and not on the picture chosen, so a resting pin gets a plain label
// whatever its type.
void Port::setColor(int32_t r) {
    if (!tile) return;
    int32_t id = r;
    if (r == rectId) {
        if (dataType == NUMBER_LIST || dataType == TEXT_LIST || dataType == ANY_LIST) id = rectIdList;
        else if (dataType == TEXT) id = flow ? rectIdTextNumber : rectIdText;
    }
    tile->id = id;
    if (!textField) return;
    uint32_t color = 0xFFFFFF;
    if (r == rectIdPending) color = static_cast<uint32_t>(widgets::Style::LINK_PENDING);
    else if (r == rectIdValid) color = static_cast<uint32_t>(widgets::Style::LINK_VALID);
    // Relaid only when the colour changes.
    const bool tinted = color != 0xFFFFFF;
    if (textField->get_useTextColor() != tinted || (tinted && textField->get_textColor() != color)) {
        textField->set_textColor(color);
        textField->set_useTextColor(tinted);
    }
}

double Port::anchorX(double nodeX) const { return nodeX + offset.x + widgets::Style::PORT_SIZE; }
double Port::anchorY(double nodeY) const { return nodeY + offset.y + widgets::Style::PORT_SIZE * 0.5 - 1; }

void Port::mouseDownHandler() {
    auto link = std::make_shared<Link>();
    if (auto canvas = ui::Workbench::get_inFocus()) {
        canvas->fadeNonPendingLinks(true);
        link->makeRenderable(canvas);
    }
    Link::pendingLink = link;
    // The pending link has just the dragged end set. disableIncompatiblePorts finds the dragged
    // port by that end, so this has to come first.
    if (flow) link->input = weak_from_this();
    else link->output = weak_from_this();
    link->makePending();
    disableIncompatiblePorts(*link);
}

void Port::disableIncompatiblePorts(const Link& link) {
    auto canvas = ui::Workbench::get_inFocus();
    if (!canvas) return;
    auto dragged = link.input.lock();
    if (!dragged) dragged = link.output.lock();
    if (!dragged) return;
    auto grey = [](const std::shared_ptr<Port>& p) {
        if (p && p->tile) p->tile->alpha = 0.2;
    };
    // Pins on the dragged pin's own side are dimmed whatever their type, since a link joins an
    // output to an input. The other side is tested by type.
    const auto& same = dragged->flow ? canvas->inputPorts : canvas->outputPorts;
    const auto& other = dragged->flow ? canvas->outputPorts : canvas->inputPorts;
    for (const auto& p : same)
        if (p != dragged) grey(p);
    for (const auto& p : other)
        if (p && !arePortTyesCompatible(*dragged, *p)) grey(p);
    auto owner = dragged->node.lock();
    if (!owner) return;
    // Within the dragged pin's own node, an output dims the pass-through inputs, and a
    // pass-through input dims all outputs.
    if (!dragged->flow) {
        for (const auto& p : owner->inputs)
            if (p->passThrough) grey(p);
    } else if (dragged->passThrough) {
        for (const auto& p : owner->outputs) grey(p);
    }
}

void Port::reenableAllPorts() {
    auto canvas = ui::Workbench::get_inFocus();
    if (!canvas) return;
    for (const auto* list : {&canvas->outputPorts, &canvas->inputPorts})
        for (const auto& p : *list)
            if (p && p->tile) p->tile->alpha = 1;
}

}  // namespace logic
