// The canvas's answers to the pointer: panning by drag, the link under the
// pointer, deleting a link by a click on it, the click menu, zooming by wheel,
// the rubber-band selection with its menu (bundling, cut and copy), and
// pasting behaviour text (the canvas clipboard, or the system's by "Import"). The behaviour window passes its canvas panel's events here.

#include <algorithm>
#include <cmath>

#include "appstate/BuilderState.h"
#include "appstate/MainState.h"
#include "core/BehaviorReader.h"
#include "core/EntityClass.h"
#include "display/Clipboard.h"
#include "display/DisplayObjectContainer.h"
#include "display/Graphics.h"
#include "display/MouseEvent.h"
#include "display/Shape.h"
#include "display/Stage.h"
#include "display/Sprite.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/NodeGroup.h"
#include "logic/Port.h"
#include "logic/Workbench.h"
#include "model/BehaviorComponent.h"
#include "model/BehaviorHistory.h"
#include "ui/BehaviorWindow.h"
#include "util/Json.h"
#include "util/Log.h"
#include "widgets/SimpleSprite.h"
#include "widgets/Style.h"
#include "widgets/WheelMenu.h"

namespace ui {

namespace {

using Json = nlohmann::ordered_json;

// Does nothing when the class has gone or has no behaviour component, so callers need no check of
// their own; the edit then stands without a history entry.
void record(const std::weak_ptr<core::EntityClass>& cls, const Json& update) {
    auto c = cls.lock();
    if (c && c->behaviorComponent) c->behaviorComponent->addUpdate(update);
}

// The number of items gives the number of segments, and an item's place in the list is the segment
// number the handler gets. The order of the strings must therefore match the handler's cases:
// "Import", "Cancel", "Paste" arrive in pasteHandler() as 0, 1 and 2.
std::shared_ptr<widgets::WheelMenu> makeMenu(const std::shared_ptr<display::DisplayObjectContainer>& parent,
                                             const std::vector<const char*>& items,
                                             std::function<void(int32_t)> handler) {
    auto menu = widgets::WheelMenu::create(parent, static_cast<int32_t>(items.size()), Workbench::MENU_OUTER,
                                           Workbench::MENU_ICON, Workbench::MENU_INNER,
                                           [handler](display::Event& e) {
                                               auto m = std::dynamic_pointer_cast<widgets::WheelMenu>(e.get_target());
                                               // A target that is no wheel menu gives -1, which
                                               // both menuHandler() and pasteHandler() ignore.
                                               handler(m ? m->get_selectedIndex() : -1);
                                           });
    for (size_t i = 0; i < items.size(); ++i) menu->setItem(static_cast<int32_t>(i), std::string(items[i]));
    if (MainState::overlay) MainState::overlay->addChild(menu);
    menu->show();
    return menu;
}

}  // namespace

// A press has two meanings. In select mode it anchors the rubber band and follows the pointer on
// the stage; otherwise it starts dragging the canvas, and onMouseUp() decides later whether it was
// a pan or a click.
void Workbench::onMouseDown(display::MouseEvent& event) {
    LOG("workbench clicked");
    if (selecting) {
        LOG("select mode");
        // Brings back to full alpha the nodes that an earlier band dimmed.
        deselectAll();
        if (!selector) {
            selector = std::make_shared<display::Shape>();
            selector->set_alpha(0.4);
            if (MainState::overlay) MainState::overlay->addChild(selector);
            selectedNodes.clear();
        }
        // The band is drawn in overlay units, so the stage position is divided by the density;
        // onMouseUp() multiplies it back. At density 2 a press at stage x 300 is kept as 150 and
        // compared as 300 again.
        selectStartX = event.stageX / screenDensity;
        selectStartY = event.stageY / screenDensity;
        // The band lies on the overlay, above the canvas panel: while it is
        // drawn the pointer is over it, so the stage reports its moves and
        // its release.
        if (auto stage = sprite->get_stage()) {
            // The stage may outlive the canvas, so the listeners hold it weakly and do nothing
            // once it has gone.
            std::weak_ptr<Workbench> weak = weak_from_this();
            // The sprite and the name "bandMove" identify this listener; stopBand() repeats the
            // same pair to take it off, so a change here must be made there too.
            stage->addEventListener(display::MouseEvent::MOUSE_MOVE,
                                    display::Listener(sprite, "bandMove", [weak](display::Event& e) {
                                        auto c = weak.lock();
                                        auto* m = dynamic_cast<display::MouseEvent*>(&e);
                                        if (c && m && selecting) c->drawBand(*m);
                                    }));
            stage->addEventListener(display::MouseEvent::MOUSE_UP,
                                    display::Listener(sprite, "bandUp", [weak](display::Event& e) {
                                        auto c = weak.lock();
                                        auto* m = dynamic_cast<display::MouseEvent*>(&e);
                                        if (c && m && selecting) c->onMouseUp(*m);
                                    }));
            // Remembered here so that stopBand() finds the same stage even if the sprite has left
            // it by then.
            bandStage = stage;
        }
        return;
    }
    // No pan starts while the property panel is open or a port is active.
    if (propsOpen() || logic::Node::activePort) return;
    LOG("START DRAG");
    // onMouseUp() measures the release against this point to tell a click from a drag.
    startMoveX = event.stageX;
    startMoveY = event.stageY;
    sprite->startDrag();
}

void Workbench::onMouseMove(display::MouseEvent& event) {
    // At any other scale the hover look stays as it was and only the band is drawn.
    if (sprite->get_scaleX() == 1 && sprite->get_scaleY() == 1) {
        auto found = linkUnder(event.stageX, event.stageY);
        auto over = overLink.lock();
        // The same link is still under the pointer, so nothing is redrawn. This also skips
        // drawBand() below, but the stage listener calls that itself during a band.
        if (found && found == over) return;
        // The old link goes back to level 0 before the new one gets level 2, so one link at most
        // is highlighted. Each step redraws only when selectTexture() reports a change.
        if (over && (!found || found != over)) {
            if (over->selectTexture(0, triList)) drawTris(false);
            overLink.reset();
        }
        if (found) {
            overLink = found;
            if (found->selectTexture(2, triList)) drawTris(false);
        }
    }
    drawBand(event);
}

// Draws the whole rectangle anew from the anchor. Width and height turn negative when the pointer
// goes left or up: an anchor at 100 and a pointer at 40 give a width of -60. onMouseUp() puts the
// corners in order before it compares.
void Workbench::drawBand(display::MouseEvent& event) {
    if (selecting && selector) {
        auto& g = selector->get_graphics();
        g.clear();
        g.beginFill(static_cast<uint32_t>(widgets::Style::SELECT_AREA), 1);
        g.drawRect(selectStartX, selectStartY, event.stageX / screenDensity - selectStartX,
                   event.stageY / screenDensity - selectStartY);
        g.endFill();
    }
}

// Leaving the panel ends a pan but not a band, which follows the pointer on the stage.
void Workbench::onMouseOut(display::MouseEvent&) { sprite->stopDrag(); }

// Ends whatever the press began. A band selects nodes and opens the select menu; a release near
// the press is a click, which deletes the link under it or opens the click menu; a release farther
// away ends a pan and redraws the click map.
void Workbench::onMouseUp(display::MouseEvent& event) {
    sprite->stopDrag();
    if (selecting) {
        stopBand();
        sprite->get_graphics().clear();
        const double d = screenDensity;
        // The band and the nodes are compared in canvas units, so the
        // selection covers what the band covers at every zoom.
        const display::Point a = sprite->globalToLocal(display::Point(selectStartX * d, selectStartY * d));
        // The release is already in stage pixels, so unlike the anchor it needs no density factor.
        // For a canvas at the origin with scale 0.5, a band from stage x 100 to 300 covers 200 to
        // 600 in canvas units.
        const display::Point b = sprite->globalToLocal(display::Point(event.stageX, event.stageY));
        // Ordering the corners lets the band be drawn in any direction.
        const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
        const double top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
        LOG("SCALE: adjust from ", sprite->get_scaleX(), " -> ",
            sprite->get_scaleX() != 0 ? 1 / sprite->get_scaleX() : 0);
        selectedNodes.clear();
        auto focus = get_inFocus();
        for (const auto& node : nodes()) {
            // Nodes of another group than the focused canvas's are neither selected nor dimmed.
            // With no canvas in focus this test is skipped.
            if (focus && !logic::NodeGroup::groupsMatch(node->get_group(), focus->groupId)) {
                LOG("excluding node from selection. node groupId '", node->get_group(), "' workbench groupId: '",
                    focus->groupId, "'");
                continue;
            }
            LOG("consider node id group:", node->get_group());
            if (!node->sprite) continue;
            const double x = node->sprite->get_x(), y = node->sprite->get_y();
            const double w = node->sprite->get_width(), h = node->sprite->get_height();
            // Two boxes overlap when the smaller right edge lies beyond the larger left edge, and
            // likewise downwards. With a band from 100 to 200, a node at 180 of width 60 passes
            // (200 > 180), while a node starting at 200 only touches and fails (200 > 200).
            const bool hit = std::min(right, x + w) > std::max(left, x) && std::min(bottom, y + h) > std::max(top, y);
            if (hit) {
                selectedNodes.push_back(node);
                node->indicateSelected(true);
            } else {
                // Dims what the band missed until deselectAll() restores it.
                node->sprite->set_alpha(0.4);
            }
        }
        if (selectedNodes.empty()) {
            deselectAll();
        } else {
            std::weak_ptr<Workbench> weak = weak_from_this();
            selectMenu = makeMenu(sprite, {"Bundle", "Cancel", "Cut", "Copy"}, [weak](int32_t segment) {
                if (auto c = weak.lock()) c->menuHandler(segment);
            });
        }
        // Comes last because it clears `selecting` and removes the band's shape; it also tells the
        // window that selecting is over.
        cancelSelectMode();
        // A rubber band is never a click: its release deletes no link.
        return;
    }
    const double dx = event.stageX - startMoveX, dy = event.stageY - startMoveY;
    // The threshold is scaled to stage pixels. With a threshold of 10 at density 2, a move of 12
    // across and 16 down is exactly 20 and so counts as a drag, not a click.
    if (std::sqrt(dx * dx + dy * dy) < logic::Node::dragThreshold() * screenDensity) {
        LOG("check for link");
        if (auto link = linkUnder(event.stageX, event.stageY)) {
            LOG("found link to delete:", link->linkId);
            // Both end nodes are told while the link still knows its ports; an end without a port
            // or node is passed over.
            for (const auto& port : {link->input.lock(), link->output.lock()})
                if (auto node = port ? port->node.lock() : nullptr) node->onLinkChanged(link, 2);
            // The link's data must be read before cleanup() takes the link apart.
            record(entityClass, model::BehaviorHistory::record("delLinks", nullptr, nullptr, Json::array({link->data()})));
            link->cleanup();
            overLink.reset();
            LOG("RE_RENDER ALL");
            // The strips and the click map are both drawn anew; with the old map, the next click
            // here could still find the deleted link.
            renderLinks(false, true);
            renderClickMap();
            return;
        }
        // `wheelMenu` holds one menu, so an open one is taken off the overlay before the pointer
        // is overwritten.
        closeWheel();
        std::weak_ptr<Workbench> weak = weak_from_this();
        std::vector<const char*> items = {"Import", "Cancel"};
        // "Paste" is added last so that "Import" and "Cancel" keep segments 0 and 1 with or
        // without it. A clipboard holding the text "null" counts as empty.
        if (clipboard && *clipboard != "null") items.push_back("Paste");
        wheelMenu = makeMenu(sprite, items, [weak](int32_t segment) {
            if (auto c = weak.lock()) c->pasteHandler(segment);
        });
        return;
    }
    renderClickMap();
}

void Workbench::onMouseWheel(display::MouseEvent& event) {
    // A property host blocks zooming even when it is held but not shown.
    if (propsHeldNow()) return;
    // The wheel is ignored over the leftmost 160 units of the stage; at density 2 that is up to
    // and including pixel 320.
    if (event.stageX <= 160 * BuilderState::screenDensity) return;
    // Only the sign of the delta counts, so a fast turn zooms by the same step as a slow one; a
    // delta of 0 goes the negative way.
    if (auto window = BehaviorWindow::instance) window->zoom(event.delta > 0 ? 1.045 : -1.045);
}

// Resets only the nodes' look; `selectedNodes` keeps its entries.
void Workbench::deselectAll() {
    for (const auto& node : nodes()) {
        if (node->sprite) node->sprite->set_alpha(1);
        node->indicateSelected(false);
    }
}

void Workbench::menuHandler(int32_t segment) {
    if (segment == 1) {
        deselectAll();
        return;
    }
    if (segment == 2) {
        cutSelection();
        return;
    }
    if (segment == 3) {
        copySelection();
        deselectAll();
        return;
    }
    // Only "Bundle" gets past here; a segment of -1 and an empty selection end without a change.
    if (segment != 0 || selectedNodes.empty()) return;
    Json links = Json::array();
    // A copy, so that the ids recorded below are those of the nodes handed to the bundling,
    // whatever becomes of `selectedNodes`.
    auto chosen = selectedNodes;
    auto group = bundleSelectedNodes(chosen, &links);
    if (!group) return;
    deselectAll();
    group->indicateSelected(true);
    renderLinks(false, true);
    renderClickMap();
    Json prev = Json::array();
    // The history entry pairs the new bundle's record with the ids of the nodes it took in and the
    // links cut on the way.
    for (const auto& node : chosen) prev.push_back(node->get_id());
    record(entityClass, model::BehaviorHistory::record("bundleNodes", Json::array({group->data()}), prev, links));
}

bool Workbench::copySelection() {
    if (selectedNodes.empty()) return false;
    // True when the port still exists and its node is in the selection.
    auto chosen = [this](const std::weak_ptr<logic::Port>& end) {
        auto port = end.lock();
        auto node = port ? port->node.lock() : nullptr;
        return node && std::find(selectedNodes.begin(), selectedNodes.end(), node) != selectedNodes.end();
    };
    Json nodes = Json::array();
    Json links = Json::array();
    for (const auto& node : selectedNodes) {
        nodes.push_back(node->data());
        // A bundle goes with everything inside it.
        if (auto group = std::dynamic_pointer_cast<logic::NodeGroup>(node)) group->collect(links, nodes);
        // Walking only the outputs meets a link from one side, and the test on its input keeps it
        // only when both ends are chosen. With A to B to C and only A and B selected, the link A
        // to B is copied and B to C is left out.
        for (const auto& port : node->outputs)
            for (const auto& link : port->links)
                if (chosen(link->input)) links.push_back(link->data());
    }
    // Counted now because both arrays are moved away below.
    const size_t nodeCount = nodes.size(), linkCount = links.size();
    Json copied = Json::object();
    copied["data"] = model::BehaviorComponent::envelopeOf(std::move(nodes), std::move(links));
    // The same text goes to both clipboards: "Paste" reads this one, "Import" the system's.
    clipboard = util::writeJson(copied);
    display::Clipboard::generalClipboard().setData(display::ClipboardFormats::TEXT_FORMAT, *clipboard);
    LOG("copied ", nodeCount, " nodes and ", linkCount, " links");
    return true;
}

void Workbench::cutSelection() {
    // Copying comes first, while the nodes are still whole; with nothing selected, nothing is
    // deleted.
    if (!copySelection()) return;
    Json nodes = Json::array();
    Json links = Json::array();
    // The local list keeps the nodes alive through their cleanup, while the canvas's own selection
    // already lets go of them.
    auto chosen = selectedNodes;
    selectedNodes.clear();
    for (const auto& node : chosen) {
        // An open panel of a node that goes is dropped, not committed.
        resetProps(node);
        // Each cleanup gets the same two arrays, so the whole cut ends up in a single history
        // record.
        node->cleanup(&nodes, &links);
    }
    deselectAll();
    record(entityClass, model::BehaviorHistory::record("delNodes", nodes, nullptr, links));
    renderLinks(false, true);
    renderClickMap();
}

void Workbench::pasteHandler(int32_t segment) {
    if (segment == 0) {
        // Behaviour text from another program, through the same checks as a paste.
        const std::string text =
            display::Clipboard::generalClipboard().getData(display::ClipboardFormats::TEXT_FORMAT);
        LOG("import:", text.size(), " bytes");
        tellUser(paste(text));
        return;
    }
    if (segment != 2 || !clipboard) return;
    LOG("paste:", *clipboard);
    tellUser(paste(*clipboard));
}

// No message means success, so a paste that worked shows nothing here.
void Workbench::tellUser(const std::optional<std::string>& message) {
    if (!message) return;
    if (auto window = BehaviorWindow::instance) window->showMessage(*message);
}

std::optional<std::string> Workbench::pasteCallback(const std::string& text) {
    LOG("paste:", text.size() > 200 ? text.substr(0, 200) + "..." : text);
    return paste(text);
}

// Checks the size before parsing, so an oversized text costs no parse; exactly 4194304 bytes still
// pass. Each refusal gives the same message, and the log tells the cases apart.
std::optional<std::string> Workbench::paste(const std::string& text) {
    if (text.size() > MAX_PASTE_BYTES) {
        LOG("Unable to parse JSON:", "text of ", text.size(), " bytes is too large");
        return std::string("Invalid Behavior Data");
    }
    auto parsed = util::parseJsonLimited(text);
    auto cls = entityClass.lock();
    if (!parsed || !parsed->is_object() || !cls) {
        LOG("Unable to parse JSON:", !parsed ? "syntax error or nested too deep" : "not a behaviour record");
        return std::string("Invalid Behavior Data");
    }
    try {
        // An exception from the reader becomes the same refusal, so it does not reach the menu's
        // event handler.
        core::BehaviorReader::addBehaviorsFromJSON(*cls, *parsed, true);
    } catch (const std::exception& e) {
        LOG("Unable to parse JSON:", e.what());
        return std::string("Invalid Behavior Data");
    }
    if (auto window = BehaviorWindow::instance) window->groupDisplay();
    onDisplay();
    return std::nullopt;
}

// Only sets the flag; the next press on the canvas starts the band.
void Workbench::enableSelectMode() { selecting = true; }

// Can be called again without harm: the remembered stage is dropped at once, and a second call
// finds none.
void Workbench::stopBand() {
    auto stage = bandStage.lock();
    bandStage.reset();
    if (!stage) return;
    // The callbacks are empty because the sprite and the name are what must match the listener
    // added in onMouseDown().
    stage->removeEventListener(display::MouseEvent::MOUSE_MOVE, display::Listener(sprite, "bandMove", [](display::Event&) {}));
    stage->removeEventListener(display::MouseEvent::MOUSE_UP, display::Listener(sprite, "bandUp", [](display::Event&) {}));
}

// The window is told even when no selection was under way. Dropping the shape makes the next band
// start with a new one.
void Workbench::cancelSelectMode() {
    if (auto window = BehaviorWindow::instance) window->onSelectComplete();
    if (!selecting) return;
    selecting = false;
    if (selector) {
        if (auto parent = selector->get_parent()) parent->removeChild(selector);
        selector.reset();
    }
}

// Closes the click menu only; the select menu is kept in `selectMenu`.
void Workbench::closeWheel() {
    if (!wheelMenu) return;
    wheelMenu->hide();
    if (auto parent = wheelMenu->get_parent()) parent->removeChild(wheelMenu);
    wheelMenu.reset();
}

}  // namespace ui
