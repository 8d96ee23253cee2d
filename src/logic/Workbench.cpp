/*
 * Holds the canvas on which a behaviour's nodes and links are laid out, draws its links, tells
 * which link lies under a point, and keeps the stack of open canvases. Nodes and links are listed
 * by weak pointer and normally point back to their canvas. Links are drawn as textured triangles,
 * while a separate scaled bitmap, whose pixels are link ids, answers clicks. A process-wide
 * registry holds canvases by group id, root canvases by class, and the stack, whose last entry has
 * the focus; push and pop change the display, the paste target and the breadcrumbs along with it.
 */
#include "logic/Workbench.h"

#include <algorithm>

#include "appstate/BuilderState.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "display/Graphics.h"
#include "display/Matrix.h"
#include "display/Rectangle.h"
#include "display/Shape.h"
#include "display/DisplayObjectContainer.h"
#include "tween/DisplayTween.h"
#include "ui/BehaviorWindow.h"
#include "ui/BreadCrumbs.h"
#include "widgets/SimpleSprite.h"
#include "logic/LiveMode.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/NodeGroup.h"
#include "logic/NodeGroupInput.h"
#include "logic/NodeGroupOutput.h"
#include "logic/Port.h"
#include "model/BehaviorComponent.h"
#include "util/Log.h"

namespace ui {

int32_t Workbench::widthDisplay = 0;
int32_t Workbench::heightDisplay = 0;

namespace {

// A canvas stays alive at least while one of these three holds it. Root entries know their class
// weakly, as the canvas itself does, so a listed canvas does not keep its class alive.
struct Registry {
    std::map<std::string, std::shared_ptr<Workbench>> byGroup;
    std::vector<std::pair<std::weak_ptr<core::EntityClass>, std::shared_ptr<Workbench>>> roots;
    std::vector<std::shared_ptr<Workbench>> stack;
};

Registry& registry() {
    static Registry r;
    return r;
}


void dropPorts(std::vector<std::shared_ptr<logic::Port>>& list, const std::vector<std::shared_ptr<logic::Port>>& ports) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& p) { return std::find(ports.begin(), ports.end(), p) != ports.end(); }),
               list.end());
}

}  // namespace

// The owner class may be null or gone: the default name is then "Workbench-null" and the logged id
// 0.
Workbench::Workbench(std::weak_ptr<core::EntityClass> cls, std::optional<std::string> canvasName)
    : entityClass(std::move(cls)) {
    auto owner = entityClass.lock();
    name = canvasName ? std::move(*canvasName)
                      : "Workbench-" + (owner ? owner->get_name() : std::nullopt).value_or("null");
    LOG("wb ctor - eclass ", owner ? owner->get_id() : 0, " name:", name);
    sprite = std::make_shared<SimpleSprite>();
    sprite->set_name(name);
    linkLayer = std::make_shared<display::Shape>();
    pendingLayer = std::make_shared<display::Shape>();
    // Children are drawn in the order added, so a link being dragged lies above the finished ones.
    sprite->addChild(linkLayer);
    sprite->addChild(pendingLayer);
    clickSprite = std::make_shared<display::Sprite>();
    if (BuilderState::screenDensity > 1) screenDensity = BuilderState::screenDensity;
}

bool Workbench::holds(const std::shared_ptr<logic::Node>& node) const {
    if (!node) return false;
    // A node listed here points back here, so loading a behaviour stays linear.
    // Only a node that another canvas claimed (addNode logs that) or one whose
    // canvas is gone can be listed without pointing here: those are looked up.
    const auto& back = node->workbench;
    // A living pointer to this canvas settles it at once. An empty one, which neither owner_before
    // test tells apart from a fresh weak_ptr, ends the search. A pointer to another canvas or to a
    // destroyed one leads to the scan.
    if (auto at = back.lock()) {
        if (at.get() == this) return true;
    } else if (!back.owner_before(std::weak_ptr<Workbench>()) && !std::weak_ptr<Workbench>().owner_before(back)) {
        return false;  // never on a canvas
    }
    return std::any_of(nodeTable.begin(), nodeTable.end(), [&](const auto& w) { return w.lock() == node; });
}

// Returns shared pointers, so the nodes stay alive and the table may change while a caller walks
// the result.
std::vector<std::shared_ptr<logic::Node>> Workbench::nodes() const {
    std::vector<std::shared_ptr<logic::Node>> out;
    for (const auto& w : nodeTable)
        if (auto n = w.lock()) out.push_back(n);
    return out;
}

void Workbench::addNode(const std::shared_ptr<logic::Node>& node) {
    if (!node) return;
    if (holds(node)) {
        LOG("ERROR: attempting to re-add existing node '", node->toString(), "' to workbench:", name);
        return;
    }
    auto other = node->workbench.lock();
    if (other && other.get() != this) {
        LOG(">> ERROR! attempting to add node:", node->toString(), " to wb: '", name, "' but it's already in wb:",
            other->name);
        // Listed here all the same, but the back pointer stays with the first canvas, so holds
        // finds this node by its scan.
        nodeTable.push_back(node);
        return;
    }
    nodeTable.push_back(node);
    node->workbench = weak_from_this();
}

// Takes the node's links out of the link table and the sprite, then its ports out of the port
// lists, then clears the back pointer and the table entry. The ports keep their links: only this
// canvas's records change.
void Workbench::removeNode(const std::shared_ptr<logic::Node>& node) {
    if (!node || !holds(node)) {
        LOG("cannot remove node from workbench '", toString(), "' it doesn't belong to");
        return;
    }
    // Leaves port->links alone, since the loops below are walking it. An indicator shown under
    // another parent stays there.
    auto dropLink = [this](const std::shared_ptr<logic::Link>& link) {
        if (link->indicator && link->indicator->get_parent() == sprite) sprite->removeChild(link->indicator);
        removeLink(link->linkId);
    };
    for (const auto& port : node->inputs)
        for (const auto& link : port->links) {
            LOG("----- REMOVE input LINK from workbench:", name);
            dropLink(link);
        }
    for (const auto& port : node->outputs)
        for (const auto& link : port->links) {
            LOG("----- REMOVE output LINK from workbench:", name);
            dropLink(link);
        }
    dropPorts(inputPorts, node->inputs);
    dropPorts(outputPorts, node->outputs);
    LOG("----- REMOVE NODE '", node->toString(), "' from workbench:", name);
    if (node->workbench.lock().get() == this) node->workbench.reset();
    // Compared by owner, without locking each entry: clearing a large behaviour
    // removes every node, one pass each.
    nodeTable.erase(std::remove_if(nodeTable.begin(), nodeTable.end(),
                                   [&](const auto& w) {
                                       // Neither one owned before the other means the same node.
                                       // Expired entries are swept out in the same pass.
                                       return w.expired() || (!w.owner_before(node) && !node.owner_before(w));
                                   }),
                    nodeTable.end());
}

// The first living link with an id keeps it: a second one is refused and its canvas pointer left
// as it was, while an entry whose link is gone is taken over.
void Workbench::addLink(const std::shared_ptr<logic::Link>& link, int32_t linkId) {
    if (!link) return;
    auto it = linkTable.find(linkId);
    if (it != linkTable.end() && !it->second.expired()) return;
    linkTable[linkId] = link;
    link->workbench = weak_from_this();
}

void Workbench::removeLink(int32_t linkId) { linkTable.erase(linkId); }

// Puts a new bundle on this canvas and moves the listed nodes into it. A given id has to be set
// early, because the Input and Output nodes are moved by the bundle's id.
std::shared_ptr<logic::NodeGroup> Workbench::bundleSelectedNodes(const std::vector<std::shared_ptr<logic::Node>>& list,
                                                                Json* removedLinks,
                                                                const std::optional<std::string>& id) {
    auto cls = entityClass.lock();
    auto group = logic::NodeGroup::create(cls, nullptr);
    if (id && !id->empty()) group->set_id(*id);
    group->set_group(groupId);
    // It takes the place of the nodes: their upper left corner.
    bool first = true;
    for (const auto& n : list) {
        if (!n) continue;
        // The smallest x and y are found separately: nodes at (30, 80) and (50, 20) put the bundle
        // at (30, 20). The first node sets both, or the bundle's own starting position would take
        // part in the minimum.
        group->evalPos.x = first ? n->evalPos.x : std::min(group->evalPos.x, n->evalPos.x);
        group->evalPos.y = first ? n->evalPos.y : std::min(group->evalPos.y, n->evalPos.y);
        first = false;
    }
    group->initGroup();
    if (cls && cls->behaviorComponent) cls->behaviorComponent->nodes.insert_or_assign(group, true);
    addNode(group);
    // Bundle Input and Output nodes leave their old bundle's ports for new ones.
    for (const auto& n : list) {
        if (auto in = std::dynamic_pointer_cast<logic::NodeGroupInput>(n)) in->moveToNodeGroup(group->get_id());
        if (auto out = std::dynamic_pointer_cast<logic::NodeGroupOutput>(n)) out->moveToNodeGroup(group->get_id());
    }
    // Shown where the leftmost of the nodes stood (the first one on a tie).
    std::shared_ptr<logic::Node> anchor;
    for (const auto& n : list)
        if (n && n->sprite && (!anchor || n->sprite->get_x() < anchor->sprite->get_x())) anchor = n;
    if (displayed) {
        group->makeRenderable();
        if (anchor) group->moveTo(anchor->sprite->get_x(), anchor->sprite->get_y());
    }
    // Shown as they were before the selection, on the canvas they move to.
    deselectAll();
    group->addNodes(list, removedLinks);
    renderLinks();
    return group;
}

// Draws the resting links or, with `popped`, the lifted ones; each set has its own list, so one
// can be redrawn without the other. `redrawOnly` skips the walk and draws the list as last filled.
// Does nothing while the canvas is not displayed.
void Workbench::renderLinks(bool popped, bool force, bool redrawOnly) {
    if (!displayed) return;
    ++renderCount;
    if (!redrawOnly) {
        (popped ? triListPopped : triList).clear();
        auto self = shared_from_this();
        for (const auto& node : nodes())
            for (const auto& port : node->outputs)
                for (const auto& link : std::vector(port->links)) {
                    // Links are reached from the outputs alone, so none is met again at its input
                    // end. The loop walks a copy, so a change to port->links during these calls
                    // cannot upset it.
                    if (link->get_isPopped() != popped) continue;
                    if (!link->indicator) {
                        link->makeRenderable(self);
                    } else if (link->workbench.expired()) {
                        // Drawn before any canvas took it: this one does now.
                        addLink(link, link->linkId);
                        if (!link->indicator->get_parent()) sprite->addChild(link->indicator);
                    }
                    // Lifted links are always rebuilt: their ends move with the drag.
                    link->updateGeometry(force || popped, popped);
                }
    }
    drawTris(popped);
    if (logic::Link::pendingLink) drawPendingLink();
}

namespace {
// Clears first, so an empty list or a missing texture wipes the old drawing instead of leaving it.
void fillTris(display::Graphics& g, const render::TriList& list, const std::shared_ptr<display::BitmapData>& texture) {
    g.clear();
    if (list.idx.empty() || !texture) return;
    // Pixel for pixel: the strips show the link texture's rows unfiltered.
    g.beginBitmapFill(texture, std::nullopt, true, false);
    g.drawTriangles(list.verts, list.idx, list.uvs);
    g.endFill();
}
}  // namespace

void Workbench::drawTris(bool popped) {
    if (!popped) {
        fillTris(linkLayer->get_graphics(), triList, logic::Link::textureMap);
        return;
    }
    // Lifted links go to the window's drag area, not to this canvas; without a window or drag area
    // they are not drawn.
    auto window = BehaviorWindow::instance;
    if (window && window->dragArea) fillTris(window->dragArea->get_graphics(), triListPopped, logic::Link::dottedLine);
}

void Workbench::drawPendingLink() {
    auto link = logic::Link::pendingLink;
    if (!link) {
        LOG("ERROR - cannot render null pending link");
        return;
    }
    // The dragged link has a list of its own, emptied on each call so that old shapes do not pile
    // up.
    triListPending.clear();
    link->updateGeometry(true, false);
    auto target = link->targetPort.lock();
    link->textureOffset = 0;
    link->selectTexture(target ? 3 : 1, triListPending);
    if (target) {
        target->setColor(logic::Port::rectIdValid);
        for (const auto& end : {link->input.lock(), link->output.lock()})
            if (end) end->setColor(logic::Port::rectIdValid);
    }
    fillTris(pendingLayer->get_graphics(), triListPending, logic::Link::textureMap);
}

// The size is cut to whole pixels and held at 1 or more, so a zero-sized stage still gives a
// bitmap. A new map is all background, so linkAt finds nothing in it until renderClickMap has run.
void Workbench::checkClickMapSize() {
    const int w = std::max(1, static_cast<int>(BuilderState::WIDTH * CLICK_SCALE));
    const int h = std::max(1, static_cast<int>(BuilderState::HEIGHT * CLICK_SCALE));
    if (clickMap && clickMap->get_width() == w && clickMap->get_height() == h) return;
    if (clickMap) LOG("clickmap needs to be resized:", w, ",", h);
    else LOG("Initialize clickmap w:", w, ",", h);
    clickMap = std::make_shared<display::BitmapData>(w, h, false, CLICK_BACKGROUND);
}

// Has the links draw themselves, then scales the result into the bitmap. linkAt sees the links as
// they were at the last call, so this must run again after they move.
void Workbench::renderClickMap() {
    checkClickMapSize();
    clickSprite->get_graphics().clear();
    for (const auto& [id, weak] : linkTable)
        if (auto link = weak.lock()) link->renderToClickMap();
    // The links cover only their own pixels, so without this fill a moved link would leave its old
    // trace.
    clickMap->fillRect(display::Rectangle(0, 0, clickMap->get_width(), clickMap->get_height()), CLICK_BACKGROUND);
    display::Matrix scale;
    scale.scale(CLICK_SCALE, CLICK_SCALE);
    // Without smoothing: every pixel is a link's id or the background.
    clickMap->draw(*clickSprite, &scale, nullptr, "", nullptr, false);
}

// Reads one pixel as a link id. The comparison covers 24 bits of colour, so an id must fit in them
// and differ from the background to be found.
std::shared_ptr<logic::Link> Workbench::linkAt(double x, double y) const {
    if (!clickMap) return nullptr;
    const uint32_t color = clickMap->getPixel(static_cast<int>(x * CLICK_SCALE), static_cast<int>(y * CLICK_SCALE));
    if (color == (CLICK_BACKGROUND & 0xFFFFFF)) return nullptr;
    // The map may be older than the table: an id since removed, or one whose link is gone, gives
    // null.
    auto it = linkTable.find(static_cast<int32_t>(color));
    return it == linkTable.end() ? nullptr : it->second.lock();
}

// Works at scale 1 on both axes; at other zooms it reports no link.
std::shared_ptr<logic::Link> Workbench::linkUnder(double stageX, double stageY) {
    if (sprite->get_scaleX() != 1 || sprite->get_scaleY() != 1) return nullptr;
    if (!clickMap) checkClickMapSize();
    // The map holds the links in the coordinates of the canvas's parent.
    display::Point p(stageX, stageY);
    if (auto parent = sprite->get_parent()) p = parent->globalToLocal(p);
    return linkAt(p.x, p.y);
}

// The flag comes first because renderLinks returns at once without it, and the nodes are made
// renderable before the links between them are drawn.
void Workbench::onDisplay() {
    displayed = true;
    triList.clear();
    for (const auto& node : nodes()) {
        if (!node->get_renderable()) {
            LOG("make renderable => ", node->toString());
            node->makeRenderable();
        }
        node->displayErrors();
    }
    renderLinks();
}

// The smallest box around the nodes' sprites, in the canvas's own coordinates. Nodes without a
// sprite are left out.
Workbench::Box Workbench::getAABB() const {
    Box box;
    bool found = false;
    for (const auto& node : nodes()) {
        if (!node->sprite) {
            LOG("cannot get AABB of null sprite");
            continue;
        }
        const double x = node->sprite->get_x(), y = node->sprite->get_y();
        const double w = node->sprite->get_width(), h = node->sprite->get_height();
        if (!found) {
            box = {x, y, w, h};
            found = true;
            continue;
        }
        if (x < box.x) {
            // Widening by the shift keeps the right edge in place: x 10, width 20 and a node at 4
            // give x 4, width 26, still ending at 30. The right edge is tested afterwards, against
            // the moved box.
            box.width += box.x - x;
            box.x = x;
        }
        if (y < box.y) {
            box.height += box.y - y;
            box.y = y;
        }
        if (x + w > box.x + box.width) box.width = x + w - box.x;
        if (y + h > box.y + box.height) box.height = y + h - box.y;
    }
    if (!found) {
        LOG("WARN - no AABB found, maybe no nodes in ", toString());
        return Box{};
    }
    return box;
}

void Workbench::centerBehaviors() {
    if (sprite->get_numChildren() == 0) return;
    // Without a visible area (no behaviour window has set one) there is
    // nothing to centre in: the canvas keeps its place.
    if (widthDisplay <= 0 || heightDisplay <= 0) return;
    const Box r = getAABB();
    const double sx = sprite->get_scaleX(), sy = sprite->get_scaleY();
    // Puts the middle of the scaled box at the middle of the view. With a view 800 wide, scale 2
    // and a box at x 100, width 200: (800 - 400) * 0.5 - 200 = 0, so the box runs from 200 to 600.
    sprite->set_x((widthDisplay - sx * r.width) * 0.5 - sx * r.x);
    sprite->set_y((heightDisplay - sy * r.height) * 0.5 - sy * r.y);
    LOG("center behaviors, so re-render click map");
    // The map is kept in the parent's coordinates, so moving the canvas has made it outdated.
    renderClickMap();
}

// Empties the canvas but keeps it usable. The tables hold nodes and links weakly, so clearing them
// destroys none, and nodes claimed by another canvas keep their pointer to it.
void Workbench::cleanup() {
    LOG("clean up workbench:", name);
    for (const auto& w : nodeTable)
        if (auto n = w.lock(); n && n->workbench.lock().get() == this) n->workbench.reset();
    while (sprite->get_numChildren() > 0) sprite->removeChildAt(0);
    // The link layers belong to the canvas itself.
    sprite->addChild(linkLayer);
    sprite->addChild(pendingLayer);
    nodeTable.clear();
    linkTable.clear();
    inputPorts.clear();
    outputPorts.clear();
    closeProps();
    auto& stack = registry().stack;
    // Comes last because the stack entry may be what keeps this canvas alive.
    if (!stack.empty() && stack.back().get() == this) pop();
}

std::string Workbench::toString() const {
    std::string text = "Workbench '" + name + "'\n";
    for (const auto& node : nodes()) text += "\t -> " + node->toString() + "\n";
    return text;
}

void Workbench::debugDump(const std::shared_ptr<core::EntityClass>& cls) {
    LOG("=== TOP LEVEL ===");
    LOG(cls && cls->workbench ? cls->workbench->toString() : std::string("null"));
    LOG("===   GROUPS  ===");
    if (!cls || !cls->behaviorComponent) return;
    for (const auto& [node, _] : cls->behaviorComponent->nodes) {
        if (!std::dynamic_pointer_cast<logic::NodeGroup>(node)) continue;
        auto canvas = node->workbench.lock();
        LOG(canvas ? canvas->toString() : std::string("null"));
    }
}

// Makes and stores the canvas on first request, so the result is not null. `cls` matters only when
// a canvas is made; later calls get the stored one whatever class they pass.
std::shared_ptr<Workbench> Workbench::byGroupId(const std::string& id, const std::shared_ptr<core::EntityClass>& cls) {
    auto& map = registry().byGroup;
    auto it = map.find(id);
    if (it != map.end()) return it->second;
    LOG("precreate missing workbench for missing groupId:", id, " for eClass:", cls ? cls->toString() : "null");
    auto canvas = std::make_shared<Workbench>(cls, "[Workbench] " + id);
    canvas->groupId = id;
    map[id] = canvas;
    LOG("new workbench:", canvas->name);
    return canvas;
}

// Drops the map's hold alone: a canvas still on the stack lives on, and asking for the id again
// makes a new one.
void Workbench::removeByGroupId(const std::string& id) {
    if (registry().byGroup.erase(id) == 0) LOG("Error! cannot remove unknown workbench for group id:", id);
}

bool Workbench::hasGroupId(const std::string& id) { return registry().byGroup.count(id) > 0; }

// The class's own canvas comes first. Otherwise one is made and remembered here without being
// stored in the class, so repeated calls give the same canvas.
std::shared_ptr<Workbench> Workbench::rootFor(const std::shared_ptr<core::EntityClass>& cls) {
    if (!cls) return nullptr;
    if (cls->workbench) return cls->workbench;
    auto& roots = registry().roots;
    // Dropping the entries of destroyed classes also releases the registry's hold on their
    // canvases.
    roots.erase(std::remove_if(roots.begin(), roots.end(), [](const auto& r) { return r.first.expired(); }),
                roots.end());
    for (const auto& [owner, canvas] : roots)
        if (owner.lock() == cls) return canvas;
    auto canvas = std::make_shared<Workbench>(cls, "[Workbench] " + cls->toString());
    roots.emplace_back(cls, canvas);
    return canvas;
}

std::shared_ptr<Workbench> Workbench::get_inFocus() {
    auto& stack = registry().stack;
    return stack.empty() ? nullptr : stack.back();
}

void Workbench::push(const std::shared_ptr<Workbench>& canvas) {
    if (!canvas) {
        LOG("cannot push null workbench!");
        return;
    }
    auto& stack = registry().stack;
    auto before = get_inFocus();
    if (before == canvas) {
        LOG("Refusing to re-push workbench:", canvas->name);
        return;
    }
    LOG("push new workbench onto stack:", canvas->name);
    // Held weakly, so the paste callback does not keep a closed canvas alive.
    std::weak_ptr<Workbench> weak = canvas;
    BuilderState::pasteCallback = [weak](const std::string& text) {
        if (auto c = weak.lock()) c->pasteCallback(text);
    };
    auto shown = container.lock();
    if (before) {
        if (shown && before->sprite->get_parent() == shown) shown->removeChild(before->sprite);
        before->centerBehaviors();
    }
    // Makes nodes renderable that are not yet so, which centerBehaviors below needs, as it
    // measures their sprites.
    canvas->onDisplay();
    animateSwap(before, canvas);
    canvas->centerBehaviors();
    // Until here get_inFocus still names the old canvas; the breadcrumbs below read the stack and
    // need the new one on it.
    stack.push_back(canvas);
    if (shown) shown->addChild(canvas->sprite);
    updateBreadCrumbs();
    logic::LiveMode::reset();
}

std::shared_ptr<Workbench> Workbench::pop() {
    auto& stack = registry().stack;
    if (stack.empty()) {
        LOG("cannot pop an empty workbench stack");
        return nullptr;
    }
    // This copy keeps the canvas alive once it has left the stack, through the steps below and on
    // to the caller.
    auto top = stack.back();
    stack.pop_back();
    top->clickMap.reset();
    auto focus = get_inFocus();
    animateSwap(top, focus);
    auto shown = container.lock();
    if (shown && top->sprite->get_parent() == shown) shown->removeChild(top->sprite);
    if (shown && focus) shown->addChild(focus->sprite);
    // When the last canvas is popped, pasting stays with it for as long as it lives.
    std::weak_ptr<Workbench> weak = focus ? focus : top;
    BuilderState::pasteCallback = [weak](const std::string& text) {
        if (auto c = weak.lock()) c->pasteCallback(text);
    };
    top->centerBehaviors();
    updateBreadCrumbs();
    logic::LiveMode::reset();
    return top;
}

void Workbench::popAll() {
    while (!registry().stack.empty()) pop();
}

std::vector<std::shared_ptr<Workbench>> Workbench::stack() { return registry().stack; }

// Fades one canvas out and the other in. With one missing, as on the first push or the last pop,
// both keep their alpha.
void Workbench::animateSwap(const std::shared_ptr<Workbench>& from, const std::shared_ptr<Workbench>& to) {
    if (!from || !to) return;
    to->sprite->set_alpha(0);
    tween::DisplayTween::to(from->sprite, "alpha", 0, 1.0);
    tween::DisplayTween::to(to->sprite, "alpha", 1, 1.0);
}

// Makes the bar once two canvases are stacked; its update decides when it goes. Call this after
// the stack has changed and the new canvas is in the container, so that the bar ends up on top.
void Workbench::updateBreadCrumbs() {
    auto& stack = registry().stack;
    if (!breadCrumbs) {
        if (stack.size() > 1) {
            breadCrumbs = BreadCrumbs::create();
            if (auto shown = container.lock()) shown->addChild(breadCrumbs);
            breadCrumbs->addEventListener(BreadCrumbs::DONE, display::Listener(breadCrumbs, "pop", [](display::Event&) {
                                              if (!registry().stack.empty()) pop();
                                          }));
            LOG("BreadCrumbs - create");
        } else {
            LOG("BreadCrumbs - skip");
            return;
        }
    }
    if (!breadCrumbs->update(stack)) {
        if (auto parent = breadCrumbs->get_parent()) parent->removeChild(breadCrumbs);
        // Lambdas cannot be compared, so the listener is named by the same owner and key as when
        // it was added.
        breadCrumbs->removeEventListener(BreadCrumbs::DONE, display::Listener(breadCrumbs, "pop", [](display::Event&) {}));
        breadCrumbs.reset();
        LOG("BreadCrumbs - clean");
    } else if (auto shown = container.lock()) {
        // Above the canvas that just came in.
        shown->addChild(breadCrumbs);
    }
    if (auto window = BehaviorWindow::instance) {
        if (auto focus = get_inFocus()) window->syncZoomState(focus->sprite->get_scaleX());
        window->resetNodeGroupButtons();
    }
}

size_t Workbench::stackSize() { return registry().stack.size(); }

bool Workbench::isSelecting() { return selecting; }

// The settings panel is reached through hooks; while one is unset, the actions here do nothing and
// the queries give false or null.
void Workbench::toggleProps(const std::shared_ptr<logic::Node>& node) {
    if (propsToggler) propsToggler(node);
}

bool Workbench::propsOpen() { return propsShown && propsShown(); }
bool Workbench::propsHeldNow() { return propsHeld && propsHeld(); }

void Workbench::closeProps() {
    if (propsCloser) propsCloser();
}
void Workbench::resetProps(const std::shared_ptr<logic::Node>& node) {
    if (propsResetter) propsResetter(node);
}
std::shared_ptr<logic::Node> Workbench::propsNode() { return propsSubject ? propsSubject() : nullptr; }

// Clears the shared state directly, without pop, so nothing fades and no sprite is taken off its
// parent. The paste callback stays set, but holds its canvas weakly.
void Workbench::resetStatics() {
    auto& r = registry();
    r.byGroup.clear();
    r.roots.clear();
    r.stack.clear();
    widthDisplay = 0;
    heightDisplay = 0;
    selecting = false;
    propsToggler = nullptr;
    propsShown = nullptr;
    propsCloser = nullptr;
    propsHeld = nullptr;
    propsResetter = nullptr;
    propsSubject = nullptr;
    container.reset();
    breadCrumbs.reset();
    selector.reset();
    selectStartX = selectStartY = 0;
    clipboard.reset();
    wheelMenu.reset();
    selectMenu.reset();
}

}  // namespace ui
