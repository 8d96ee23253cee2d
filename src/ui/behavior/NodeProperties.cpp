/*
 * Runs one settings pop-up from creation to close, and keeps the single current host that the
 * Workbench hooks act on. toggle() creates, opens and populates a host; populate() snapshots the
 * node's record before the panel can change it. close() commits the panel, compares the new record
 * with that snapshot and records an undo step if they differ, while deleteNode() and reset() skip
 * the commit. The _closed flag is set early on each of these paths, so nested or repeated close
 * calls do nothing.
 */
#include "ui/behavior/NodeProperties.h"

#include "appstate/BuilderState.h"
#include "appstate/MainState.h"
#include "core/EntityClass.h"
#include "display/Event.h"
#include "display/Rectangle.h"
#include "events/EditNotesEvent.h"
#include "logic/Node.h"
#include "logic/Workbench.h"
#include "model/BehaviorComponent.h"
#include "model/BehaviorHistory.h"
#include "ui/BehaviorWindow.h"
#include "ui/nodeproperties/PropertyLayout.h"
#include "util/Log.h"
#include "widgets/HBox.h"
#include "widgets/Panel.h"
#include "widgets/PushButton.h"
#include "widgets/TextArea.h"
#include "widgets/VBox.h"
#include "widgets/SimpleSprite.h"

namespace ui {

NodeProperties::NodeProperties() : PopUp("", 100, 100, true) {}

std::shared_ptr<NodeProperties> NodeProperties::create(const Parent& parent) {
    std::shared_ptr<NodeProperties> host(new NodeProperties());
    host->buttons = widgets::HBox::create();
    host->build(parent, 0, 0, -1);
    host->vBox = widgets::VBox::create();
    host->layoutContainer = widgets::Panel::create(nullptr, 0, 0, 100, 100, nullptr, false);
    // The buttons belong to the host, so their handlers hold it weakly to avoid an ownership
    // cycle. Locking also keeps the host alive while a handler closes it.
    std::weak_ptr<NodeProperties> weak = host;
    host->okBtn = widgets::PushButton::create(
        host, 0, 0, "OK",
        [weak](display::Event&) {
            if (auto h = weak.lock()) h->close();
        },
        100, 32);
    host->deleteBtn = widgets::PushButton::create(
        host, 0, 0, "Delete",
        [weak](display::Event&) {
            if (auto h = weak.lock()) h->deleteNode();
        },
        100, 32);
    host->buttons->addChild(host->okBtn);
    host->buttons->addChild(host->deleteBtn);
    host->vBox->addChild(host->layoutContainer);
    host->vBox->addChild(host->buttons);
    host->addChild(host->vBox);
    host->buttons->set_width(200);
    return host;
}

void NodeProperties::open() { set_visible(true); }

bool NodeProperties::isOpen() const { return get_visible() && !_closed; }

void NodeProperties::populate(const std::shared_ptr<logic::Node>& subject) {
    node = subject;
    if (!node) return;
    // Must be taken before the panel is created, since close() measures changes against it. The
    // true flag asks for the same form that close() compares with later.
    oldState = node->data(Json::object(), true);
    layout = node->getPropertyUI();
    if (layout) {
        layoutContainer->addChild(layout);
        layout->loadNotes();
        auto me = selfAs<NodeProperties>();
        std::weak_ptr<NodeProperties> weak = me;
        layout->addEventListener(display::Event::CLOSE, display::Listener(me, "panelClose", [weak](display::Event&) {
                                     if (auto h = weak.lock()) h->close();
                                 }));
        layout->addEventListener(events::EditNotesEvent::EDIT_NOTES,
                                 display::Listener(me, "panelNotes", [weak](display::Event&) {
                                     if (auto h = weak.lock()) h->editNotes();
                                 }));
        layout->addEventListener(display::Event::RESIZE, display::Listener(me, "panelResize", [weak](display::Event&) {
                                     if (auto h = weak.lock()) h->handlePanelResize();
                                 }));
    }
    autoLayout();
    if (!BuilderState::live && layout && layout->fadeBG && BehaviorWindow::instance)
        BehaviorWindow::instance->setWorkbenchAlpha(0.3);
}

// Sizes run from the inside out: panel content, container, host, then buttons. A panel of 300 by
// 200 over buttons 32 high gives a host of 340 by 272, a centred container at x = 13 and y = 29,
// and two buttons (340 - 20) / 2 = 160 wide.
void NodeProperties::autoLayout() {
    LOG("----- AUTO LAYOUT ------");
    if (layout) {
        layout->vBox->draw();
        layout->set_height(layout->vBox->get_height());
        layoutContainer->set_height(layout->vBox->get_height());
        layout->set_width(layout->vBox->get_width());
        layoutContainer->set_width(layout->vBox->get_width());
        set_height(layoutContainer->get_height() + buttons->get_height() + 40);
        set_width(layoutContainer->get_width() + 40);
        if (layout->autoCenter) {
            layoutContainer->set_x((get_width() - layoutContainer->get_width()) * 0.5 - 7);
            layoutContainer->set_y((get_height() - layout->vBox->get_height()) * 0.5 - 7);
        }
    }
    vBox->move(8, 8);
    if (node && node->sprite) {
        display::Point origin = node->sprite->localToGlobal(display::Point(0, 0));
        // Global coordinates are brought back to logical units on dense screens: at density 2, a
        // global x of 600 becomes 300.
        if (BuilderState::screenDensity > 1) {
            origin.x /= BuilderState::screenDensity;
            origin.y /= BuilderState::screenDensity;
        }
        auto focus = Workbench::get_inFocus();
        // The node is drawn at the canvas zoom, so its extents are scaled by it. With no workbench
        // in focus the factor is 0 and the target rectangle has no area.
        const double s = focus ? focus->sprite->get_scaleX() : 0;
        set_targetRect(display::Rectangle(origin.x - 12, origin.y, (logic::Node::FULL_WIDTH + 24) * s,
                                          node->sprite->get_height() * s));
    }
    const double w = (get_width() - 20) * 0.5;
    okBtn->setSize(w, 32);
    deleteBtn->setSize(w, 32);
}

// The panel's values go into the node first, then the notes. The text read in between is used for
// the log line alone.
void NodeProperties::commit() {
    if (!layout || !node) return;
    layout->commit();
    const std::string text = layout->notes ? layout->notes->get_text() : std::string();
    layout->applyNotes();
    LOG("SET NOTES:", text);
}

void NodeProperties::close(display::Event*) {
    // A host that was never opened counts as not closable, which is why toggle() calls open()
    // before populate().
    if (_closed || !get_visible()) return;
    _closed = true;
    // onPropsClosed() below clears the current pointer, which may be the last outside owner, so
    // this reference keeps the host alive to the end of the method.
    auto me = selfAs<NodeProperties>();
    if (!BuilderState::live && BehaviorWindow::instance) BehaviorWindow::instance->setWorkbenchAlpha(0.7);
    // Has to run before the records are compared, or the edits in the panel would not be seen as a
    // change.
    commit();
    set_visible(false);
    onPropsClosed();
    if (node) {
        // Both sides in the same form: a list node's start values must not
        // count as a change on every close.
        const Json after = node->data();
        // The comparison is textual, and ordered_json keeps insertion order, so equal values in a
        // different key order would count as a change.
        const std::string s1 = oldState.dump();
        const std::string s2 = node->data(Json::object(), true).dump();
        LOG("compare states...");
        LOG("state1:", s1);
        LOG("state2:", s2);
        if (s1 != s2) {
            auto cls = node->entityClass.lock();
            if (cls && cls->behaviorComponent)
                cls->behaviorComponent->addUpdate(model::BehaviorHistory::record(
                    "updateNode", Json::array({after}), Json::array({oldState}), nullptr));
        }
    }
    if (layout) layout->cleanup();
    // A closed host is never shown again: it leaves the overlay with its panel.
    PopUp::close();
}

// The panel is cleaned up without a commit, so pending edits are dropped along with the node.
// Unlike close(), this does not require the host to be visible.
void NodeProperties::deleteNode() {
    if (_closed) return;
    _closed = true;
    auto me = selfAs<NodeProperties>();
    if (layout) layout->cleanup();
    if (!BuilderState::live && BehaviorWindow::instance) BehaviorWindow::instance->setWorkbenchAlpha(0.7);
    Json nodes = Json::array();
    Json links = Json::array();
    // The class and its component are fetched while the node is still intact, because the undo
    // step is added after node->cleanup() has run.
    auto cls = node ? node->entityClass.lock() : nullptr;
    auto comp = cls ? cls->behaviorComponent : nullptr;
    onPropsClosed();
    if (node) {
        // cleanup() fills both arrays with what it removes, and the "delNodes" step carries them
        // so that the removal can be undone.
        node->cleanup(&nodes, &links);
        node.reset();
        if (comp) comp->addUpdate(model::BehaviorHistory::record("delNodes", nodes, nullptr, links));
    }
    // The canvas is redrawn after the removal so that neither the links nor the click map still
    // contain the deleted node.
    if (auto focus = Workbench::get_inFocus()) {
        focus->renderLinks(false, true);
        focus->renderClickMap();
    }
    set_visible(false);
    PopUp::close();
}

// The layout is redone before the notes are loaded into the panel again.
void NodeProperties::editNotes() {
    vBox->invalidate();
    autoLayout();
    if (layout) layout->loadNotes();
}

void NodeProperties::handlePanelResize() {
    LOG("NodeProp resize");
    vBox->invalidate();
    autoLayout();
}

// --- the current host ---

void NodeProperties::toggle(const std::shared_ptr<logic::Node>& subject) {
    if (auto open = current) {
        // Decided before close(), while the host still describes what was on screen. A toggle on
        // the same node therefore just closes, and one on another node closes the old host and
        // opens a new one.
        const bool same = open->node == subject;
        open->close();
        current.reset();
        if (same) return;
    }
    if (!subject) return;
    auto host = create(MainState::overlay);
    current = host;
    host->open();
    host->populate(subject);
}

void NodeProperties::closeCurrent() {
    if (auto open = current) open->close();
    // Also needed when close() returned early, since in that case onPropsClosed() did not run.
    current.reset();
}

void NodeProperties::onPropsClosed() { current.reset(); }

// Acts only if the current host shows this very node and has a panel. The qualified PopUp::close()
// bypasses the override, which would commit the panel into the node and record a step.
void NodeProperties::reset(const std::shared_ptr<logic::Node>& subject) {
    auto open = current;
    if (!open || !subject || open->node != subject || !open->layout) return;
    open->layout->cleanup();
    open->_closed = true;
    open->set_visible(false);
    current.reset();
    open->PopUp::close();
}

void NodeProperties::install() {
    Workbench::propsToggler = [](const std::shared_ptr<logic::Node>& node) { toggle(node); };
    Workbench::propsShown = [] { return current && current->isOpen(); };
    Workbench::propsCloser = [] { closeCurrent(); };
    // Held means that a host exists at all, whereas shown also requires it to be visible and not
    // closed.
    Workbench::propsHeld = [] { return current != nullptr; };
    Workbench::propsResetter = [](const std::shared_ptr<logic::Node>& node) { reset(node); };
    Workbench::propsSubject = [] { return current && current->isOpen() ? current->node : nullptr; };
}

}  // namespace ui
