// What a node does with the pointer on a behaviour canvas: hover and the pin
// under the pointer, a click (notes or properties), and a drag that lifts the
// node (and, without Shift, every node downstream of it) into the behaviour
// window's drag area, drops it back on the node grid and records one undo step.

#include <cmath>

#include "appstate/BuilderState.h"
#include "core/EntityClass.h"
#include "display/Graphics.h"
#include "display/MouseEvent.h"
#include "display/Point.h"
#include "display/Stage.h"
#include "display/Tile.h"
#include "logic/Link.h"
#include "logic/LiveMode.h"
#include "logic/Node.h"
#include "logic/NodeGroup.h"
#include "logic/NodePopup.h"
#include "logic/Port.h"
#include "math/GridUtils.h"
#include "model/BehaviorComponent.h"
#include "ui/BehaviorWindow.h"
#include "logic/Workbench.h"
#include "util/Log.h"
#include "widgets/NineSlicedBitmap.h"
#include "widgets/SimpleSprite.h"
#include "widgets/SlicedRect.h"

namespace logic {

// True from a press on a node until its release. It is shared by all nodes, so one drag runs at a
// time.
bool Node::dragging = false;
// The pin under the pointer, shared by all nodes; a press while it is set goes to the pin instead
// of starting a drag.
std::shared_ptr<Port> Node::activePort;
// Goes up by one on each frame of a drag. A node whose lastUpdatedLinks equals it has already
// redrawn its links in that frame.
int32_t Node::linkCycleDetect = 0;

namespace {
constexpr int32_t GRID_X = 90;
constexpr int32_t GRID_Y = 32;
constexpr double PIN_REACH = 10;

// Both null or empty count as the top level.
bool sameGroup(const std::string& canvasGroup, const std::string& nodeGroup) { return canvasGroup == nodeGroup; }

// A missing list gives an empty array, not null.
Node::Json positions(const std::optional<std::vector<Node::Position>>& list) {
    auto out = Node::Json::array();
    if (!list) return out;
    for (const auto& p : *list) {
        Node::Json r = Node::Json::object();
        r["x"] = p.x;
        r["y"] = p.y;
        r["id"] = p.id;
        out.push_back(std::move(r));
    }
    return out;
}

// The stage the sprite is shown on. Sprites inserted into a canvas are not
// told their stage, so it is found through their parents.
std::shared_ptr<display::Stage> stageOf(const std::shared_ptr<ui::SimpleSprite>& sprite) {
    // The walk starts at the sprite itself and also accepts a parent that is the stage. A sprite
    // outside any stage gives null.
    std::shared_ptr<display::DisplayObject> at = sprite;
    while (at) {
        if (auto stage = at->get_stage()) return stage;
        if (auto stage = std::dynamic_pointer_cast<display::Stage>(at)) return stage;
        at = at->get_parent();
    }
    return nullptr;
}

display::Point stagePointer(const std::shared_ptr<ui::SimpleSprite>& sprite) {
    auto stage = stageOf(sprite);
    return stage ? display::Point(stage->stageMouseX(), stage->stageMouseY()) : display::Point(0, 0);
}

// Moves a display object to another parent without moving it on screen.
void reparent(const std::shared_ptr<ui::SimpleSprite>& sprite, const std::shared_ptr<display::DisplayObjectContainer>& to) {
    // The screen position must be read before the sprite leaves its old parent, since it depends
    // on that parent's place.
    const display::Point global = sprite->localToGlobal(display::Point(0, 0));
    const display::Point local = to->globalToLocal(global);
    sprite->set_x(local.x);
    sprite->set_y(local.y);
    if (auto parent = sprite->get_parent()) parent->removeChild(sprite);
    to->addChild(sprite);
}
}  // namespace

// The distance grows with screen density: 20 at density 1, 40 at density 2.
double Node::dragThreshold() { return 20 * BuilderState::screenDensity; }

void Node::onRollOver(display::Event&) {
    if (!sprite) return;
    sprite->addEventListener(display::MouseEvent::MOUSE_MOVE, shared_from_this(), &Node::onMouseMove, false, 0, true);
    if (slicedRect) {
        slicedRect->set_slices(nineSliceActive);
        draw();
    }
}

// Only pins on the side near the pointer are tested: inputs left of x 4, outputs within 4 of the
// right edge. In between, the active pin is let go.
void Node::onMouseMove(display::MouseEvent& event) {
    if (!sprite) return;
    // Relative to the sprite, whichever of its children the pointer is over.
    const display::Point local = sprite->globalToLocal(display::Point(event.stageX, event.stageY));
    const double x = local.x;
    const double y = local.y;
    auto visit = [&](const std::vector<std::shared_ptr<Port>>& ports, double dx) {
        for (const auto& port : ports) {
            // The tested centre lies off the port's offset. For an input at offset (0, 20) it is
            // (10, 23), so a pointer at (2, 17) is exactly 10 away and still counts, while (1, 17)
            // is about 10.8 away and does not.
            const double d = std::hypot(x - (port->offset.x + dx), y - (port->offset.y + 3));
            if (d <= PIN_REACH) activatePort(port);
            else deactivatePort(port);
        }
    };
    if (x < 4) visit(inputs, 10);
    else if (x > FULL_WIDTH - 4) visit(outputs, 5);
    else if (activePort) deactivatePort(activePort);
    if (notesIcon && notesIcon->visible) {
        const bool onIcon = (x > FULL_WIDTH - 26 && x < FULL_WIDTH + 2 && y < 26) || y < -10;
        // The alpha is more than a highlight: onMouseUp reads a value below 1 as a click on the
        // notes icon.
        notesIcon->alpha = onIcon ? 0.5 : 1;
    }
}

void Node::onRollOut(display::Event&) {
    if (ui::Workbench::isSelecting()) return;
    if (sprite) sprite->removeEventListener(display::MouseEvent::MOUSE_MOVE, shared_from_this(), &Node::onMouseMove);
    if (slicedRect) {
        slicedRect->set_slices(restingSkin());
        draw();
    }
    if (activePort) {
        auto pending = Link::pendingLink;
        // A pin that is an end of the link being drawn stays active when the pointer leaves the
        // node.
        const bool endOfPending =
            pending && (pending->input.lock() == activePort || pending->output.lock() == activePort);
        if (!endOfPending) deactivatePort(activePort);
    }
    if (notesIcon) notesIcon->alpha = 1;
}

void Node::activatePort(std::shared_ptr<Port> port) {
    if (!port) return;
    activePort = port;
    port->setColor(Port::rectIdPending);
    auto pending = Link::pendingLink;
    // The target is set only when it changes, so moving about on the same pin does not set it
    // again.
    if (pending && pending->targetPort.lock() != port) {
        LOG("SET TARGET PORT");
        pending->setTargetPort(port);
    }
}

// By value: the caller may pass activePort itself, which this clears.
void Node::deactivatePort(std::shared_ptr<Port> port) {
    if (!port) return;
    port->setColor(Port::rectId);
    // The pointer test calls this for every pin out of reach, so it must not clear an active pin
    // other than its own.
    if (activePort == port) activePort.reset();
    auto pending = Link::pendingLink;
    if (pending && pending->targetPort.lock() == port) {
        LOG("UNSET TARGET PORT");
        pending->setTargetPort(nullptr);
    }
}

void Node::onMouseDown(display::MouseEvent& event) {
    if (ui::Workbench::isSelecting()) {
        LOG("skip clicks while selecting");
        return;
    }
    // A canvas showing a bundle takes presses only for nodes of that bundle. The top level canvas,
    // with its empty group id, skips this check.
    if (auto canvas = ui::Workbench::get_inFocus(); canvas && !canvas->groupId.empty()) {
        if (!sameGroup(canvas->groupId, _group)) {
            LOG("skip click for wrong groupid: '", canvas->groupId, "' vs '", _group, "'");
            return;
        }
    }
    if (activePort) {
        // The press starts a link; the event goes on.
        activePort->mouseDownHandler();
        return;
    }
    if (!sprite) return;
    moved = false;
    // The start is kept in stage coordinates because the sprite changes parent during the drag,
    // which would shift local ones.
    const display::Point p = stagePointer(sprite);
    startDragX = p.x;
    startDragY = p.y;
    auto self = shared_from_this();
    sprite->addEventListener(display::Event::ENTER_FRAME, self, &Node::tick);
    // The release is heard on the stage, so it arrives even when the pointer has left the sprite.
    if (auto stage = stageOf(sprite)) stage->addEventListener(display::MouseEvent::MOUSE_UP, self, &Node::mouseUpListener);
    // Brings the node in front of its siblings.
    if (auto parent = sprite->get_parent()) parent->setChildIndex(sprite, parent->get_numChildren() - 1);
    dragging = true;
    event.stopImmediatePropagation();
}

// Runs every frame between press and release. Until the pointer has gone far enough nothing is
// lifted and the press can still become a click; the first frame beyond that lifts the nodes, and
// later ones redraw their links.
void Node::tick(display::Event&) {
    auto canvas = ui::Workbench::get_inFocus();
    // A drag already under way goes on even if a canvas of another group gains focus.
    if (!dragging && canvas && !sameGroup(canvas->groupId, _group)) return;
    if (!sprite) return;
    const display::Point p = stagePointer(sprite);
    const double d = std::hypot(p.x - startDragX, p.y - startDragY);
    auto own = workbench.lock();
    if (!moved) {
        // The distance must exceed the threshold: at density 1, a move of 12 across and 16 down is
        // exactly 20 and does not lift the node yet.
        if (d <= dragThreshold()) return;
        // Filled by popOut with the positions before the move, which onMouseUp writes as "prev" in
        // the undo step.
        prevNodes.emplace();
        popOut(*prevNodes);
        moved = true;
        if (own) own->renderLinks(false, true);
        if (BuilderState::live) LiveMode::forceUpdate = true;
    }
    if (ui::Workbench::propsOpen()) ui::Workbench::closeProps();
    ++linkCycleDetect;
    redrawPoppedLinks();
    sprite->set_alpha(1);
}

void Node::redrawPoppedLinks() {
    if (lastUpdatedLinks == linkCycleDetect) return;
    lastUpdatedLinks = linkCycleDetect;
    if (auto own = workbench.lock()) own->renderLinks(true);
}

// Lifts this node and, without Shift, follows its output links to lift those downstream. Each
// lifted node adds its old position to the records once.
void Node::popOut(std::vector<Position>& records) {
    if (poppedOut || !sprite) return;
    // Set before following any link, so a loop of links ends here instead of recursing forever.
    poppedOut = true;
    auto stage = stageOf(sprite);
    // The state of Shift is stored because popIn must follow the same route, even if the key has
    // been let go by then.
    poppedOutSingle = stage && stage->get_shiftKey();
    // Taken while the sprite is still on its canvas; after reparent the numbers would be relative
    // to the drag area.
    records.push_back({sprite->get_x(), sprite->get_y(), _id});
    sprite->removeEventListener(display::MouseEvent::MOUSE_UP, shared_from_this(), &Node::mouseUpListener);
    if (slicedRect) {
        slicedRect->set_slices(nineSliceActive);
        draw();
    }
    for (const auto& port : inputs)
        for (const auto& link : std::vector(port->links)) link->popOut("input");
    for (const auto& port : outputs)
        for (const auto& link : std::vector(port->links)) {
            // With Shift the far node stays put, so the link is lifted by its output end.
            // Otherwise the far node is lifted and handles this link among its own inputs.
            if (poppedOutSingle) {
                link->popOut("output");
            } else if (auto in = link->input.lock()) {
                if (auto next = in->node.lock()) next->popOut(records);
            }
        }
    auto window = ui::BehaviorWindow::instance;
    if (window && window->dragArea) {
        // The area goes back to the origin before reparent, which converts the sprite's position
        // into the area's coordinates.
        window->dragArea->set_x(0);
        window->dragArea->set_y(0);
        reparent(sprite, window->dragArea);
    }
    if (auto focus = ui::Workbench::get_inFocus()) focus->sprite->set_alpha(1);
    if (window && window->dragArea) window->dragArea->startDrag();
}

// Ends a press either as a click, which toggles notes or properties, or as a drop, which puts the
// lifted nodes back and records the move.
void Node::onMouseUp(display::Event*) {
    if (ui::Workbench::isSelecting()) {
        LOG("skip clicks up while selecting");
        return;
    }
    auto focus = ui::Workbench::get_inFocus();
    if (!dragging && focus && !sameGroup(focus->groupId, _group)) {
        LOG("skip click up for wrong groupid:", focus->groupId, " vs ", _group);
        return;
    }
    auto self = shared_from_this();
    // Neither a drag nor a press on a pin counts as a click on the node.
    if (!moved && !activePort) {
        if (notesIcon && notesIcon->alpha < 1) {
            LOG("OPEN NOTES");
            if (notesPopup) {
                // The local copy keeps the popup alive until closeAndClear returns, even if the
                // member is cleared meanwhile.
                auto popup = notesPopup;
                popup->closeAndClear();
                notesPopup.reset();
                n_o = 0;
            } else {
                notesPopup = makeNotesPopup(self);
                if (notesPopup) notesPopup->open();
                n_o = 1;
            }
        } else {
            LOG("OPEN PROPS");
            ui::Workbench::toggleProps(self);
        }
    }
    if (sprite) {
        sprite->removeEventListener(display::Event::ENTER_FRAME, self, &Node::tick);
        if (auto stage = stageOf(sprite))
            stage->removeEventListener(display::MouseEvent::MOUSE_UP, self, &Node::mouseUpListener);
    }
    dragging = false;
    postNodes.emplace();
    // Also called after a plain click, where nothing was lifted and it returns without adding a
    // position.
    popIn(*postNodes);
    auto cls = entityClass.lock();
    if (moved) {
        if (cls && cls->behaviorComponent) {
            // One step covers all moved nodes: a node taken from (90, 32) to (270, 64) appears
            // with the new pair in "nodes" and the old pair in "prev".
            Json rec = Json::object();
            rec["command"] = "moveNodes";
            rec["nodes"] = positions(postNodes);
            rec["props"] = nullptr;
            rec["prev"] = positions(prevNodes);
            rec["links"] = nullptr;
            cls->behaviorComponent->addUpdate(rec);
        }
        prevNodes.reset();
        postNodes.reset();
        if (auto own = workbench.lock()) own->renderClickMap();
        updateEvalPos();
        // popIn has sorted the links on the ports of the dropped nodes; here the output ports
        // feeding this node are sorted too, now that its position is final.
        for (const auto& port : inputs)
            for (const auto& link : std::vector(port->links))
                if (auto out = link->output.lock()) out->sortLinks();
    } else {
        prevNodes.reset();
        postNodes.reset();
    }
    if (auto window = ui::BehaviorWindow::instance; window && window->dragArea) window->dragArea->stopDrag();
    if (cls) cls->sortTriggers();
}

// The reverse of popOut: each lifted node returns to the canvas in focus, is snapped to the grid
// and adds its new position to the records.
void Node::popIn(std::vector<Position>& records) {
    LiveMode::forceUpdate = false;
    auto focus = ui::Workbench::get_inFocus();
    if (!focus) {
        LOG("ERROR: no workbench in focus, unable to pop in :(");
        return;
    }
    if (!poppedOut) return;
    // Cleared before following links, so loops end and a node reached by two paths is dropped
    // once.
    poppedOut = false;
    auto self = shared_from_this();
    sprite->addEventListener(display::MouseEvent::MOUSE_UP, self, &Node::mouseUpListener, false, 0, true);
    if (slicedRect) {
        slicedRect->set_slices(restingSkin());
        draw();
    }
    // Read while the sprite is still in the drag area, so the distance dragged is included.
    const display::Point global = sprite->localToGlobal(display::Point(0, 0));
    const display::Point local = focus->sprite->globalToLocal(global);
    sprite->set_x(local.x);
    sprite->set_y(local.y);
    // Snapping comes before the record, so the undo step holds grid positions and not the raw drop
    // point.
    snap();
    records.push_back({sprite->get_x(), sprite->get_y(), _id});
    if (auto parent = sprite->get_parent()) parent->removeChild(sprite);
    focus->sprite->addChild(sprite);
    for (const auto& port : inputs) {
        port->sortLinks();
        for (const auto& link : std::vector(port->links)) {
            link->makeRenderable(focus);
            link->popIn();
        }
    }
    for (const auto& port : outputs) {
        port->sortLinks();
        for (const auto& link : std::vector(port->links)) {
            // A downstream node restores the links at its inputs, so they are handled here only
            // when this node was lifted alone.
            if (poppedOutSingle) {
                link->makeRenderable(focus);
                link->popIn();
            } else if (auto in = link->input.lock()) {
                if (auto next = in->node.lock()) next->popIn(records);
            }
        }
    }
    // Reset only after the outputs are done, since that loop still depends on it.
    poppedOutSingle = false;
    focus->sprite->set_alpha(1);
    if (auto own = workbench.lock()) own->renderLinks(false, true);
    if (auto window = ui::BehaviorWindow::instance; window && window->dragArea)
        window->dragArea->get_graphics().clear();
}

// Without force the node goes to the canvas in focus, whatever its group. With force, or with no
// canvas in focus, it goes to the canvas of its own group, or the class's root canvas when it has
// none.
void Node::addToWorkbench(bool force) {
    if (sprite && sprite->get_parent()) {
        LOG("Error, node '", toString(), "' already has a parent, cannot add to new Workbench");
        return;
    }
    auto self = shared_from_this();
    auto focus = ui::Workbench::get_inFocus();
    if (!force && focus) {
        focus->addNode(self);
        return;
    }
    auto cls = entityClass.lock();
    auto canvas = NodeGroup::emptyGroupId(_group) ? ui::Workbench::rootFor(cls) : ui::Workbench::byGroupId(_group, cls);
    if (canvas) canvas->addNode(self);
}

void Node::centerAndFocus() {
    if (!sprite) return;
    LOG("center and focus node:", toString());
    auto parent = sprite->get_parent();
    const double px = parent ? parent->get_x() : 0;
    const double py = parent ? parent->get_y() : 0;
    const double spriteH = sprite->get_height();
    const double h = spriteH > 0 ? spriteH / 2 : 20;
    // Positions are relative to the parent, so its offset is taken off. With a display height of
    // 600, a sprite 64 high and the parent at y -100, y becomes 300 - 32 + 100 = 368 before
    // snapping.
    const double x = static_cast<int32_t>(ui::Workbench::widthDisplay * 0.5 - FULL_WIDTH * 0.5) - px;
    const double y = static_cast<int32_t>(ui::Workbench::heightDisplay * 0.5 - h) - py;
    moveTo(x, y);
    snap();
    flickers = 6;
    flicker();
}

// Works without a sprite too: evalPos then holds the position alone.
void Node::moveTo(double x, double y) {
    if (sprite) {
        sprite->set_x(x);
        sprite->set_y(y);
    }
    evalPos.x = x;
    evalPos.y = y;
}

void Node::snap() {
    if (!sprite) return;
    // Fractions are cut off before snapping, so 40.9 is treated as 40. The steps are 90 across and
    // 32 down.
    sprite->set_x(math::GridUtils::snapTo(static_cast<int32_t>(sprite->get_x()), GRID_X));
    sprite->set_y(math::GridUtils::snapTo(static_cast<int32_t>(sprite->get_y()), GRID_Y));
    updateEvalPos();
}

// Copies the sprite's position to evalPos; call it after moving the sprite directly, or the two
// drift apart.
void Node::updateEvalPos() {
    if (!sprite) return;
    evalPos.x = sprite->get_x();
    evalPos.y = sprite->get_y();
}

}  // namespace logic
