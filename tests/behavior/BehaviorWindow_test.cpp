// The behaviour editor in a running program: the window opened for a class of
// the packaged game, nodes added from the palette, linked by dragging from pin
// to pin, bundled with the rubber band, pasted, every edit undone and redone,
// live play, and the save the loopback back end receives on OK. Screenshots go
// under the build folder (behavior-shots) to be looked at by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <tuple>

#include "EditorFixture.h"
#include "PebbleBehaviors.h"
#include "appstate/MainState.h"
#include "display/Clipboard.h"
#include "display/KeyboardEvent.h"
#include "display/MouseEvent.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/NodeGroup.h"
#include "logic/NodeGroupInput.h"
#include "logic/NodeGroupLibrary.h"
#include "ui/ConflictAlert.h"
#include "logic/Port.h"
#include "logic/Workbench.h"
#include "logic/triggers/KeyHandler.h"
#include "model/BehaviorComponent.h"
#include "model/BehaviorHistory.h"
#include "support/CanvasCheck.h"
#include "ui/behavior/BehaviorWindow.h"
#include "ui/behavior/NodePopups.h"
#include "ui/behavior/NodeProperties.h"
#include "ui/behavior/Palette.h"
#include "ui/WorkbenchPanel.h"
#include "ui/editor/EditorHooks.h"
#include "ui/nodeproperties/PropertyLayout.h"
#include "util/Codec.h"
#include "util/Json.h"
#include "util/Log.h"
#include "widgets/TextArea.h"
#include "widgets/Accordion.h"
#include "widgets/PushButton.h"
#include "widgets/ScrollPane.h"
#include "widgets/NineSlicedBitmap.h"
#include "widgets/SimpleSprite.h"
#include "widgets/SlicedRect.h"
#include "widgets/VBox.h"
#include "widgets/WindowComponent.h"

namespace {

using editortest::Editor;
using ui::behavior::BehaviorWindow;
using Json = nlohmann::ordered_json;

class Behaviors : public behaviortest::PebbleBehaviors {
protected:
    void open() { Editor::open({"--windowed", "--size", "960x640"}); }

    size_t nodeCount(const std::shared_ptr<core::EntityClass>& cls) {
        return cls->behaviorComponent ? cls->behaviorComponent->nodes.size() : 0;
    }
    const std::deque<Json>& history(const std::shared_ptr<core::EntityClass>& cls) {
        return cls->behaviorComponent->history->history;
    }
    // Adds a node from the palette; the new node of the class.
    logic::Node::Ptr addFromPalette(const std::shared_ptr<BehaviorWindow>& window, const std::string& name) {
        auto before = window->entityClass->behaviorComponent ? window->entityClass->behaviorComponent->nodes
                                                             : std::map<logic::Node::Ptr, bool>();
        // Only the first section ("Triggers") is open: its buttons take a real click.
        if (name == "Timer") clickOn(window->paletteButtons.at(name));
        else window->addNode(name);
        steps(2);
        for (const auto& [node, _] : window->entityClass->behaviorComponent->nodes)
            if (!before.count(node)) return node;
        return nullptr;
    }
    // Presses the node's title, moves by (dx, dy) over four frames, releases.
    void dragNode(const logic::Node::Ptr& node, double dx, double dy) {
        auto p = onStage(node, 60, 8);
        press(p.x, p.y);
        for (int i = 1; i <= 4; ++i) move(p.x + dx * i / 4, p.y + dy * i / 4);
        release(p.x + dx, p.y + dy);
        steps(2);
    }
    // The nodes the first output of `node` feeds, in firing order.
    static std::vector<logic::Node::Ptr> targetsOf(const logic::Node::Ptr& node) {
        std::vector<logic::Node::Ptr> out;
        for (const auto& l : node->outputs.at(0)->links)
            if (auto in = l->input.lock()) out.push_back(in->node.lock());
        return out;
    }
    // Draws a rubber band from 20 px above and left of `a` to the lower right
    // of `b`; the select menu opens when it caught a node.
    void band(const std::shared_ptr<BehaviorWindow>& window, const logic::Node::Ptr& a, const logic::Node::Ptr& b) {
        window->selectMode();
        auto tl = onStage(a, -20, -20);
        auto br = onStage(b, 130, 60);
        press(tl.x, tl.y);
        move(br.x, br.y);
        release(br.x, br.y);
    }
    logic::Node::Ptr byId(const std::shared_ptr<core::EntityClass>& cls, const std::string& id) {
        for (const auto& [node, _] : cls->behaviorComponent->nodes)
            if (node->get_id() == id) return node;
        return nullptr;
    }
    // The node at the other end of the first link of the node's first output.
    static logic::Node::Ptr linkedTo(const logic::Node::Ptr& node) {
        if (node->outputs.empty() || node->outputs[0]->links.empty()) return nullptr;
        auto in = node->outputs[0]->links[0]->input.lock();
        return in ? in->node.lock() : nullptr;
    }
    std::string message() { return BehaviorWindow::_runningEntityLabel->get_text(); }
};

TEST_F(Behaviors, OpensWithPaletteToolsAndCanvasAndLocksTheGrid) {
    open();
    auto cls = classNamed("Pebble");
    ASSERT_TRUE(cls);
    auto window = openFor(cls);
    ASSERT_TRUE(window);
    EXPECT_EQ(BehaviorWindow::current(), window);
    EXPECT_TRUE(Grid::get_modalLock());
    // Nine categories and the bundles as the tenth section.
    EXPECT_EQ(window->leftPane->getWindowCount(), 10);
    EXPECT_EQ(window->leftPane->getWindowAt(9)->get_title(), std::optional<std::string>("Behavior Bundles"));
    EXPECT_EQ(window->groupScroller, window->scrollPanes.back());
    EXPECT_EQ(window->scrollPanes[2]->contentHeight, 14 * 28);
    EXPECT_EQ(window->paletteButtons.size(), 82u);
    // Zoom state at scale 1; live buttons at rest; history buttons off.
    EXPECT_FALSE(window->zoomInBtn->get_enabled());
    EXPECT_TRUE(window->zoomOutBtn->get_enabled());
    EXPECT_TRUE(window->playBtn->get_enabled());
    EXPECT_FALSE(window->pauseBtn->get_enabled());
    EXPECT_FALSE(window->stopBtn->get_enabled());
    EXPECT_EQ(ui::Workbench::get_inFocus(), cls->workbench);
    EXPECT_EQ(window->runningEntityText, "Viewing: All 'Pebble' Objects");
    screenshot("window");
    // The left pane's backdrop below the palette and the canvas panel's skin.
    EXPECT_EQ(rgb(150, 545), static_cast<uint32_t>(widgets::Style::BUTTON_BACKGROUND) & 0xFFFFFF);
    // The canvas panel's translucent skin lies over the level; live play takes it away.
    EXPECT_NEAR(window->workbenchPanel->backgroundAlpha(), 0.7, 1e-9);
    const uint32_t covered = rgb(900, 20);
    window->workbenchPanel->set_backgroundVisible(false);
    steps(2);
    EXPECT_NE(rgb(900, 20), covered);
    window->workbenchPanel->set_backgroundVisible(true);
    window->close();
    steps(2);
    EXPECT_FALSE(BehaviorWindow::current());
    EXPECT_FALSE(Grid::get_modalLock());
}

TEST_F(Behaviors, BackgroundClassesGetFiveCategoriesWithoutHiddenKinds) {
    open();
    auto cls = classNamed("Pebble");
    ASSERT_TRUE(cls);
    cls->bgGlobalLayer = true;
    auto window = openFor(cls);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->leftPane->getWindowCount(), 6);
    EXPECT_EQ(window->scrollPanes[2]->contentHeight, 14 * 28);
    for (const char* hidden : {"Collision", "In View", "Sound", "Emit", "Camera", "Velocity", "Alert", "Shared"})
        EXPECT_FALSE(window->paletteButtons.count(hidden)) << hidden;
    EXPECT_TRUE(window->paletteButtons.count("Spawn"));
    window->cancel();
    cls->bgGlobalLayer = false;
}

TEST_F(Behaviors, PaletteNamesMakeTheirKindsAndHelpSnippets) {
    using ui::behavior::Palette;
    const std::vector<std::pair<std::string, std::string>> table = {
        {"Number", "logic.logic.Value"},           {"Spawn", "logic.components.Spawn2"},
        {"Proximity", "logic.components.Prox2"},   {"Velocity", "logic.properties.Physics"},
        {"Save", "logic.logic.Storage"},           {"Mailbox", "logic.components.Mailbox"},
        {"Toggle Switch", "logic.logic.FlipFlop"}, {"New Bundle", "logic.NodeGroup"},
        {"Shake", "logic.triggers.Shake"},         {"Function", "logic.logic.Function"}};
    for (const auto& [name, path] : table) EXPECT_EQ(Palette::classPath(name), path) << name;
    size_t entries = 0;
    for (const auto& category : Palette::categories())
        for (const auto& entry : category.entries) {
            ++entries;
            EXPECT_TRUE(Palette::classPath(entry.name)) << entry.name;
        }
    EXPECT_EQ(entries, 82u);
    EXPECT_EQ(Palette::helpSnippet("Logic Gate"), "LogicGate");
    EXPECT_EQ(Palette::helpSnippet("Exit Game"), "Exit");
    EXPECT_EQ(Palette::helpSnippet("Toggle Switch"), "Toggle");
    EXPECT_EQ(Palette::helpSnippet("Player Count"), std::nullopt);
    EXPECT_EQ(Palette::helpSnippet("MouseClick"), "MouseClick");
}

TEST_F(Behaviors, AddLinkBundleUndoRedoAndSaveTheGraph) {
    open();
    auto cls = classNamed("Pebble");
    ASSERT_TRUE(cls);
    const size_t start = nodeCount(cls);
    auto window = openFor(cls);
    ASSERT_TRUE(window);

    // Add from the palette: one node, one "addNodes" step.
    auto timer = addFromPalette(window, "Timer");
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->behaviorType, "logic.triggers.Timer");
    EXPECT_EQ(timer->data()["version"], 2);
    EXPECT_EQ(history(cls).front()["command"], "addNodes");
    EXPECT_EQ(history(cls).front()["nodes"].size(), 1u);
    EXPECT_TRUE(window->undo->get_enabled());
    EXPECT_FALSE(window->redo->get_enabled());
    auto number = addFromPalette(window, "Number");
    ASSERT_TRUE(number);
    EXPECT_EQ(number->behaviorType, "logic.logic.Value");
    number->moveTo(timer->sprite->get_x() + 200, timer->sprite->get_y());
    steps(2);

    // Undo and redo the second node from the keyboard.
    ctrlKey(90);
    EXPECT_EQ(nodeCount(cls), start + 1);
    EXPECT_TRUE(BehaviorWindow::_runningEntityLabel->get_visible());
    ctrlKey(89);
    EXPECT_EQ(nodeCount(cls), start + 2);
    steps(70);  // 1.17 s of frames
    EXPECT_FALSE(BehaviorWindow::_runningEntityLabel->get_visible());

    // Link the two by dragging from pin to pin.
    logic::Node::Ptr first, second;
    for (const auto& [node, _] : cls->behaviorComponent->nodes) {
        if (node->behaviorType == "logic.triggers.Timer" && node->sprite) first = node;
        if (node->behaviorType == "logic.logic.Value" && node->sprite) second = node;
    }
    ASSERT_TRUE(first && second);
    // Below the class's own nodes, so that the link runs over empty canvas.
    first->moveTo(90, 160);
    second->moveTo(310, 160);
    cls->workbench->renderLinks(false, true);
    cls->workbench->renderClickMap();
    steps(2);
    link(first, second);
    ASSERT_EQ(first->outputs[0]->links.size(), 1u);
    EXPECT_EQ(history(cls).front()["command"], "addLinks");
    screenshot("linked");

    // Click the link's middle: it goes, as one "delLinks" step; undo brings it back.
    auto theLink = first->outputs[0]->links[0];
    cls->workbench->renderClickMap();
    auto a = onStage(first, first->outputs[0]->offset.x, first->outputs[0]->offset.y);
    auto b = onStage(second, second->inputs[0]->offset.x, second->inputs[0]->offset.y);
    const double mx = (a.x + b.x) / 2 + 5, my = (a.y + b.y) / 2 + 3;
    ASSERT_EQ(cls->workbench->linkUnder(mx, my), theLink);
    click(mx, my);
    steps(2);
    EXPECT_TRUE(first->outputs[0]->links.empty());
    EXPECT_EQ(history(cls).front()["command"], "delLinks");
    EXPECT_FALSE(ui::Workbench::wheelMenu);
    window->undoHandler();
    steps(2);
    EXPECT_EQ(first->outputs[0]->links.size(), 1u);
    window->redoHandler();
    steps(2);
    EXPECT_TRUE(first->outputs[0]->links.empty());
    window->undoHandler();
    steps(2);

    // A click on empty canvas opens the click menu with Import and Cancel.
    click(600, 560);
    steps(1);
    ASSERT_TRUE(ui::Workbench::wheelMenu);
    EXPECT_TRUE(ui::Workbench::wheelMenu->get_visible());
    EXPECT_EQ(ui::Workbench::wheelMenu->get_buttons().size(), 2u);
    ui::Workbench::closeWheel();

    // Rubber band around the two nodes, "Bundle": one "bundleNodes" step.
    band(window, first, second);
    ASSERT_TRUE(ui::Workbench::selectMenu);
    EXPECT_FALSE(ui::Workbench::isSelecting());
    EXPECT_FALSE(window->selectBtn->get_selected());
    std::string chosen;
    for (const auto& n : cls->workbench->selectedNodes)
        chosen += n->name + "@" + std::to_string(n->sprite->get_y()) + "+" + std::to_string(n->sprite->get_height()) + " ";
    EXPECT_EQ(cls->workbench->selectedNodes.size(), 2u) << chosen;
    choose(ui::Workbench::selectMenu, "Bundle");
    EXPECT_EQ(history(cls).front()["command"], "bundleNodes");
    EXPECT_EQ(history(cls).front()["prev"].size(), 2u);
    EXPECT_EQ(first->get_group(), second->get_group());
    EXPECT_FALSE(first->get_group().empty());
    screenshot("bundled");
    // The canvas shows the bundle in their place and nothing of the two.
    EXPECT_TRUE(testsupport::canvasShowsAll(cls->workbench)) << "after bundling";
    // The new bundle's canvas waits in a panel of its own until it is opened.
    auto bundle = logic::NodeGroup::byId(first->get_group());
    ASSERT_TRUE(bundle && bundle->workbenchPanel);
    EXPECT_EQ(bundle->workbenchPanel->get_color(), 0x477683);
    EXPECT_EQ(bundle->workbenchPanel->get_width(), 960 - 32);
    EXPECT_EQ(bundle->workbenchPanel->get_height(), 640 - 52);
    EXPECT_EQ(bundle->workbenchPanel->get_x(), 1);
    EXPECT_EQ(bundle->workbenchPanel->get_y(), 20);
    EXPECT_NEAR(bundle->workbenchPanel->backgroundAlpha(), 0.7, 1e-9);
    EXPECT_EQ(bundle->childWorkbench->sprite->get_parent(), bundle->workbenchPanel->get_content());
    // Opened, it shows in the window's panel over the class's canvas, and leaves it when closed.
    bundle->zoomIn();
    steps(70);  // past the cross-fade
    EXPECT_EQ(ui::Workbench::get_inFocus(), bundle->childWorkbench);
    EXPECT_EQ(bundle->childWorkbench->sprite->get_parent(), window->workbenchPanel->get_content());
    EXPECT_FALSE(cls->workbench->sprite->get_parent());
    EXPECT_NE(first->slicedRect->get_slices().get(), logic::Node::nineSliceActive.get());  // no longer shown selected
    screenshot("bundle-open");
    EXPECT_TRUE(testsupport::canvasShowsAll(bundle->childWorkbench)) << "inside the bundle";
    bundle->zoomOut();
    steps(2);
    EXPECT_EQ(ui::Workbench::get_inFocus(), cls->workbench);
    EXPECT_EQ(cls->workbench->sprite->get_parent(), window->workbenchPanel->get_content());
    // The log dump: the top canvas with every node on it, then for each bundle
    // of the class the canvas it lies on.
    {
        util::log::Capture log;
        ui::Workbench::debugDump(cls);
        const auto& lines = log.lines();
        auto at = [&](const std::string& text) {
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i].find(text) != std::string::npos) return i;
            return lines.size();
        };
        const size_t top = at("=== TOP LEVEL ==="), groups = at("===   GROUPS  ===");
        ASSERT_LT(groups, lines.size());
        ASSERT_EQ(top + 2, groups);
        const std::string canvasText = cls->workbench->toString();
        EXPECT_EQ(canvasText.rfind("Workbench '" + cls->workbench->name + "'\n", 0), 0u) << canvasText;
        EXPECT_NE(canvasText.find("\t -> " + bundle->toString() + "\n"), std::string::npos) << canvasText;
        EXPECT_EQ(canvasText.find("\t -> " + first->toString() + "\n"), std::string::npos) << canvasText;
        EXPECT_NE(lines[top + 1].find(canvasText), std::string::npos);
        size_t bundles = 0;
        for (const auto& [node, _] : cls->behaviorComponent->nodes)
            if (std::dynamic_pointer_cast<logic::NodeGroup>(node)) ++bundles;
        EXPECT_EQ(lines.size() - groups - 1, bundles);
        EXPECT_NE(lines.back().find(canvasText), std::string::npos);
    }
    window->undoHandler();
    steps(2);
    EXPECT_TRUE(logic::NodeGroup::emptyGroupId(first->get_group()) || first->get_group() == "0");
    EXPECT_TRUE(testsupport::canvasShowsAll(cls->workbench)) << "after undoing the bundling";

    // OK saves the whole graph once and closes.
    http.reply("/api/behavior/new", 200, R"({"id": 77, "version": 1})", "application/json");
    http.reply("/api/behavior/" + std::to_string(cls->behaviorComponent->id) + "/update", 200, R"({"version": 2})",
               "application/json");
    clickOn(window->okBtn);
    steps(2);
    EXPECT_FALSE(BehaviorWindow::current());
    ASSERT_TRUE(pumpUntil([&] { return !cls->behaviorComponent->saveRestClient; }));
    auto saves = http.requests();
    ASSERT_FALSE(saves.empty());
    const auto& last = saves.back();
    EXPECT_NE(last.path.find("/api/behavior/"), std::string::npos) << last.path;
    EXPECT_NE(last.body.find("logic.triggers.Timer"), std::string::npos);
    EXPECT_NE(last.body.find(util::urlEncode(cls->behaviorComponent->envelope().dump())), std::string::npos);
}

TEST_F(Behaviors, LivePlayPauseStopAndEscape) {
    auto window = openPebble();
    ASSERT_TRUE(window);
    auto cls = window->entityClass;
    window->livePlay();
    steps(3);
    EXPECT_EQ(Builder::mode, Builder::PLAY_MODE);
    EXPECT_TRUE(Builder::live);
    EXPECT_FALSE(window->workbenchPanel->get_backgroundVisible());
    EXPECT_FALSE(window->dragArea->get_mouseEnabled());
    EXPECT_TRUE(BehaviorWindow::_runningEntityLabel->get_visible());
    screenshot("live");
    window->pauseBtn->set_selected(true);
    window->livePause();
    EXPECT_TRUE(game::World::get_instance()->paused);
    EXPECT_TRUE(logic::Node::livePaused);
    EXPECT_TRUE(window->workbenchPanel->get_backgroundVisible());
    window->pauseBtn->set_selected(false);
    window->livePause();
    EXPECT_FALSE(logic::Node::livePaused);
    display::Event escape(ui::KeyHandler::MODE_CHANGE);
    window->onToggleMode(escape);
    steps(3);
    EXPECT_EQ(Builder::mode, Builder::BUILD_MODE);
    EXPECT_FALSE(Builder::live);
    EXPECT_TRUE(window->playBtn->get_enabled());
    EXPECT_FALSE(window->stopBtn->get_enabled());
    window->onToggleMode(escape);
    steps(3);
    EXPECT_EQ(Builder::mode, Builder::PLAY_MODE);
    // Closing with OK stops live play before the save.
    http.reply("/api/behavior/new", 200, R"({"id": 77, "version": 1})", "application/json");
    http.reply("/api/behavior/" + std::to_string(cls->behaviorComponent->id) + "/update", 200, R"({"version": 2})",
               "application/json");
    util::log::Capture log;
    clickOn(window->okBtn);
    steps(3);
    EXPECT_FALSE(BehaviorWindow::current());
    EXPECT_EQ(Builder::mode, Builder::BUILD_MODE);
    EXPECT_FALSE(Builder::live);
    const auto& lines = log.lines();
    auto first = [&](const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return i;
        return lines.size();
    };
    const size_t stopped = first("---MODE:"), saved = first("new RESTClient: behavior");
    ASSERT_LT(saved, lines.size());
    EXPECT_LT(stopped, saved);
    ASSERT_TRUE(pumpUntil([&] { return !cls->behaviorComponent->saveRestClient; }));
    EXPECT_FALSE(http.requests().empty());
}

TEST_F(Behaviors, UndoingADragPutsTheNodeBackWhereItIsDrawnAndInLinkOrder) {
    auto window = openPebble();
    ASSERT_TRUE(window);
    auto cls = window->entityClass;
    auto canvas = ui::Workbench::get_inFocus();
    auto timer = addFromPalette(window, "Timer");
    auto first = addFromPalette(window, "Number");
    auto second = addFromPalette(window, "Number");
    ASSERT_TRUE(timer && first && second);
    // Above the class's own nodes, on the grid.
    timer->moveTo(-180, -224);
    first->moveTo(90, -224);
    second->moveTo(90, -96);
    canvas->renderLinks(false, true);
    canvas->renderClickMap();
    steps(2);
    link(timer, first);
    link(timer, second);
    ASSERT_EQ(targetsOf(timer), (std::vector<logic::Node::Ptr>{first, second}));
    const auto home = onStage(first, 60, 8);
    const uint32_t title = rgb(home);

    // Dragged by its title down and to the right, below the other target.
    dragNode(first, 270, 192);
    ASSERT_EQ(history(cls).front()["command"], "moveNodes");
    const double droppedX = first->sprite->get_x(), droppedY = first->sprite->get_y();
    EXPECT_EQ(history(cls).front()["nodes"][0]["x"], droppedX);
    EXPECT_EQ(history(cls).front()["nodes"][0]["y"], droppedY);
    EXPECT_GT(droppedY, -96);
    EXPECT_EQ(targetsOf(timer), (std::vector<logic::Node::Ptr>{second, first}));
    const auto dropped = onStage(first, 60, 8);
    EXPECT_EQ(rgb(dropped), title);
    screenshot("dragged");

    // ctrl+Z: drawn, saved and fired from where it was.
    ctrlKey(90);
    EXPECT_EQ(message(), "Undo move behaviors");
    EXPECT_EQ(first->sprite->get_x(), 90);
    EXPECT_EQ(first->sprite->get_y(), -224);
    EXPECT_EQ(first->data()["x"], 90);
    EXPECT_EQ(first->data()["y"], -224);
    EXPECT_EQ(targetsOf(timer), (std::vector<logic::Node::Ptr>{first, second}));
    screenshot("drag-undone");
    EXPECT_EQ(rgb(home), title);
    EXPECT_NE(rgb(dropped), title);

    // ctrl+Y: back where it was dropped; ctrl+Z again.
    ctrlKey(89);
    EXPECT_EQ(first->sprite->get_x(), droppedX);
    EXPECT_EQ(first->sprite->get_y(), droppedY);
    EXPECT_EQ(targetsOf(timer), (std::vector<logic::Node::Ptr>{second, first}));
    steps(2);
    EXPECT_EQ(rgb(dropped), title);
    ctrlKey(90);
    EXPECT_EQ(first->sprite->get_y(), -224);

    // The link to the node is picked where it is drawn again: a click deletes it.
    auto a = onStage(timer, timer->outputs[0]->offset.x, timer->outputs[0]->offset.y);
    auto b = onStage(first, first->inputs[0]->offset.x, first->inputs[0]->offset.y);
    click((a.x + b.x) / 2 + 5, (a.y + b.y) / 2 + 3);
    steps(2);
    EXPECT_TRUE(first->inputs[0]->links.empty());
    EXPECT_EQ(history(cls).front()["command"], "delLinks");
    window->cancel();
}

// A panel open on a node that an undo or redo changes is dropped unrecorded:
// closing it later cannot write its older values back over the step.
TEST_F(Behaviors, UndoAndRedoDropThePanelOfTheNodeTheyChange) {
    auto window = openPebble();
    ASSERT_TRUE(window);
    auto cls = window->entityClass;
    auto canvas = ui::Workbench::get_inFocus();
    auto& h = *cls->behaviorComponent->history;
    // Two fresh nodes of the palette side by side, each case's pair in a
    // place of its own above the class's nodes.
    int placed = 0;
    auto pair = [&](const std::string& left, const std::string& right) {
        auto a = addFromPalette(window, left), b = addFromPalette(window, right);
        const double x = -200 + 300 * (placed % 2), y = -224 + 112 * (placed / 2);
        ++placed;
        a->moveTo(x, y);
        b->moveTo(x + 150, y);
        canvas->renderLinks(false, true);
        canvas->renderClickMap();
        steps(2);
        return std::make_pair(a, b);
    };
    // Notes typed into the node's panel, closed with OK: one "updateNode" step.
    auto typeNotes = [&](const logic::Node::Ptr& node, const std::string& text) {
        writeNotes(node, text);
        ASSERT_EQ(history(cls).front()["command"], "updateNode");
    };
    struct Case {
        std::string name;
        // Makes the edit to undo or redo; the node whose panel is open for the key.
        std::function<logic::Node::Ptr()> edit;
        bool redo;
        std::string message;  // none for ctrl+Y, which redoes without a word
        // Whether the graph shows the step undone or redone.
        std::function<bool()> applied;
    };
    logic::Node::Ptr subject, other;
    const std::vector<Case> table = {
        {"undo of a settings change",
         [&] {
             std::tie(subject, other) = pair("Number", "Number");
             typeNotes(subject, "first");
             return subject;
         },
         false, "Undo update Number settings", [&] { return !subject->get_notes(); }},
        {"redo of a settings change",
         [&] {
             std::tie(subject, other) = pair("Number", "Number");
             typeNotes(subject, "first");
             ctrlKey(90);
             return subject;
         },
         true, "", [&] { return subject->get_notes() == std::optional<std::string>("first"); }},
        {"undo of a bundling, its bundle's panel open",
         [&] {
             std::tie(subject, other) = pair("Number", "Number");
             band(window, subject, other);
             choose(ui::Workbench::selectMenu, 0);
             auto bundle = logic::NodeGroup::byId(subject->get_group());
             bundle->moveTo(400, -112);
             steps(2);
             return std::static_pointer_cast<logic::Node>(bundle);
         },
         false, "Undo bundle behaviors", [&] { return logic::NodeGroup::emptyGroupId(subject->get_group()); }},
        {"undo of a link that retyped the list node it feeds",
         [&] {
             std::tie(other, subject) = pair("Number List", "List Each");
             link(other, subject);
             EXPECT_EQ(subject->name, "Number List Each");
             return subject;
         },
         false, "Undo add link", [&] { return subject->name == "List Each"; }},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        auto shown = c.edit();
        ASSERT_TRUE(shown);
        clickNode(shown);
        ASSERT_TRUE(ui::NodeProperties::current);
        ASSERT_EQ(ui::NodeProperties::current->node, shown);
        const size_t records = history(cls).size();
        const int32_t index = h.histIdx;
        ctrlKey(c.redo ? 89 : 90);
        if (!c.message.empty()) EXPECT_EQ(message(), c.message);
        EXPECT_TRUE(c.applied());
        EXPECT_FALSE(ui::NodeProperties::current);
        // Closing whatever is still open records nothing and keeps the step.
        ui::Workbench::closeProps();
        EXPECT_TRUE(c.applied());
        EXPECT_EQ(history(cls).size(), records);
        EXPECT_EQ(h.histIdx, index + (c.redo ? -1 : 1));
        // A panel opened afresh and closed with OK records nothing either.
        clickNode(shown->sprite && shown->sprite->get_parent() ? shown : subject);
        ASSERT_TRUE(ui::NodeProperties::current);
        clickOn(ui::NodeProperties::current->okBtn);
        EXPECT_EQ(history(cls).size(), records);
        EXPECT_TRUE(c.applied());
    }
    window->cancel();
}

// Undoing a bundling closes the bundle's canvas, and with it a panel left open
// on another node: the notes typed there are kept as a step of their own.
TEST_F(Behaviors, AnUndoThatClosesAnotherNodesPanelKeepsItsEditAsANewStep) {
    auto window = openPebble();
    ASSERT_TRUE(window);
    auto cls = window->entityClass;
    auto canvas = ui::Workbench::get_inFocus();
    auto a = addFromPalette(window, "Number"), b = addFromPalette(window, "Number");
    auto c = addFromPalette(window, "Number");
    ASSERT_TRUE(a && b && c);
    a->moveTo(-200, -224);
    b->moveTo(-50, -224);
    c->moveTo(250, -96);
    canvas->renderLinks(false, true);
    steps(2);
    band(window, a, b);
    choose(ui::Workbench::selectMenu, 0);
    ASSERT_EQ(history(cls).front()["command"], "bundleNodes");
    const size_t records = history(cls).size();
    clickNode(c);
    auto host = ui::NodeProperties::current;
    ASSERT_TRUE(host && host->layout);
    clickOn(host->layout->noteButton);
    typeInto(host->layout->notes, "kept");
    ctrlKey(90);
    EXPECT_EQ(message(), "Undo bundle behaviors");
    EXPECT_TRUE(logic::NodeGroup::emptyGroupId(a->get_group()));
    EXPECT_EQ(c->get_notes(), std::optional<std::string>("kept"));
    // The notes are the newest step; the undone bundling cannot be redone.
    ASSERT_EQ(history(cls).size(), records);
    EXPECT_EQ(history(cls).front()["command"], "updateNode");
    EXPECT_EQ(history(cls).front()["nodes"][0]["id"], c->get_id());
    EXPECT_FALSE(cls->behaviorComponent->history->canRedo());
    ctrlKey(90);
    EXPECT_EQ(c->get_notes(), std::nullopt);
    window->cancel();
}

TEST_F(Behaviors, ZoomStepsAndClampsAndRedrawsTheClickMapOnce) {
    auto window = openPebble();
    ASSERT_TRUE(window);
    auto cls = window->entityClass;
    auto canvas = ui::Workbench::get_inFocus();
    window->zoomIn();
    EXPECT_EQ(canvas->sprite->get_scaleX(), 1);
    for (double expected : {0.5, 0.25, 0.125, 0.1}) {
        window->zoomOut();
        EXPECT_DOUBLE_EQ(canvas->sprite->get_scaleX(), expected);
    }
    EXPECT_FALSE(window->zoomOutBtn->get_enabled());
    EXPECT_TRUE(window->zoomInBtn->get_enabled());
    EXPECT_EQ(window->dragArea->get_scaleX(), 0.1);
    window->zoomIn();
    EXPECT_DOUBLE_EQ(canvas->sprite->get_scaleX(), 0.2);
    EXPECT_TRUE(window->renderClickmapTimer);
    steps(135);  // 2.25 s of frames
    EXPECT_FALSE(window->renderClickmapTimer);
    window->close();
}

TEST_F(Behaviors, PropertyHostRecordsOnlyChangesAndDeleteRecordsTheNode) {
    auto window = openPebble();
    ASSERT_TRUE(window);
    auto cls = window->entityClass;
    auto node = addFromPalette(window, "Number");
    ASSERT_TRUE(node);
    const size_t steps0 = history(cls).size();
    ui::Workbench::toggleProps(node);
    steps(2);
    auto host = ui::NodeProperties::current;
    ASSERT_TRUE(host);
    EXPECT_TRUE(host->isOpen());
    screenshot("properties");
    ui::Workbench::toggleProps(node);
    EXPECT_FALSE(ui::NodeProperties::current);
    EXPECT_FALSE(host->get_parent());
    EXPECT_EQ(history(cls).size(), steps0);
    // Notes typed into the panel are a change.
    ui::Workbench::toggleProps(node);
    host = ui::NodeProperties::current;
    ASSERT_TRUE(host && host->layout);
    host->layout->notes->set_text("remember me");
    ui::Workbench::closeProps();
    EXPECT_EQ(node->get_notes(), std::optional<std::string>("remember me"));
    EXPECT_EQ(history(cls).front()["command"], "updateNode");
    EXPECT_EQ(history(cls).front()["prev"].size(), 1u);
    // Delete: one "delNodes" step with the node.
    ui::Workbench::toggleProps(node);
    host = ui::NodeProperties::current;
    ASSERT_TRUE(host);
    const auto id = node->get_id();
    host->deleteNode();
    EXPECT_FALSE(ui::NodeProperties::current);
    EXPECT_EQ(history(cls).front()["command"], "delNodes");
    EXPECT_EQ(history(cls).front()["nodes"][0]["id"], id);
    window->cancel();
}

TEST_F(Behaviors, ErrorCalloutShowsAboveTheNodeAndAClickClearsIt) {
    auto window = openPebble();
    ASSERT_TRUE(window);
    auto cls = window->entityClass;
    auto node = addFromPalette(window, "Number");
    ASSERT_TRUE(node && node->sprite);
    node->displayErrors(std::string("No URL set"));
    steps(3);
    auto popup = std::dynamic_pointer_cast<ui::NodeErrorPopup>(node->errorPopup);
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->sprite->get_visible());
    EXPECT_DOUBLE_EQ(popup->sprite->get_y(), -popup->sprite->get_height());
    screenshot("error");
    auto mid = popup->sprite->localToGlobal(display::Point(popup->sprite->get_width() / 2, 20));
    EXPECT_EQ(rgb(static_cast<int>(mid.x), static_cast<int>(mid.y - 14)), ui::NodeErrorPopup::BG_COLOR);
    click(mid.x, mid.y);
    EXPECT_FALSE(popup->sprite->get_visible());
    EXPECT_FALSE(node->errorMessage);
    // Notes: the callout comes and goes with the node's notes.
    node->set_notes(std::string("a note"));
    node->notesPopup = logic::Node::makeNotesPopup(node);
    auto notes = std::dynamic_pointer_cast<ui::NodeNotesPopup>(node->notesPopup);
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->get_notes(), "a note");
    const int children = node->sprite->get_numChildren();
    notes->closeAndClear();
    EXPECT_EQ(node->sprite->get_numChildren(), children - 2);
    EXPECT_FALSE(node->notesPopup);
    window->cancel();
}

TEST_F(Behaviors, PasteAddsFreshNodesAndRefusesText) {
    auto window = openPebble();
    ASSERT_TRUE(window);
    auto cls = window->entityClass;
    auto canvas = ui::Workbench::get_inFocus();
    const size_t before = nodeCount(cls);
    EXPECT_EQ(canvas->pasteCallback("abc"), std::optional<std::string>("Invalid Behavior Data"));
    EXPECT_EQ(nodeCount(cls), before);
    const std::string data =
        R"({"data": {"behavior": {"v": "2", "links": [], "nodes": [{"id": "n1", "behaviorType": "logic.triggers.Once",)"
        R"( "x": 10, "y": 10, "inputs": [], "outputs": [{"id": "o1"}]}]}}})";
    EXPECT_EQ(canvas->pasteCallback(data), std::nullopt);
    EXPECT_EQ(nodeCount(cls), before + 1);
    window->cancel();
}

TEST_F(Behaviors, CopyCutPasteAndImportThroughTheMenus) {
    auto window = openPebble();
    ASSERT_TRUE(window);
    auto cls = window->entityClass;
    auto canvas = ui::Workbench::get_inFocus();
    auto timer = addFromPalette(window, "Timer");
    auto number = addFromPalette(window, "Number");
    ASSERT_TRUE(timer && number);
    timer->moveTo(90, 160);
    number->moveTo(310, 160);
    canvas->renderLinks(false, true);
    steps(2);
    link(timer, number);
    ASSERT_EQ(linkedTo(timer), number);
    const size_t start = nodeCount(cls);
    std::set<std::string> before;
    for (const auto& [node, _] : cls->behaviorComponent->nodes) before.insert(node->get_id());

    // "Copy": the pair and the link between them, as a saved behaviour, on
    // both clipboards; the selection is let go.
    band(window, timer, number);
    ASSERT_TRUE(ui::Workbench::selectMenu);
    ASSERT_EQ(ui::Workbench::selectMenu->get_buttons().size(), 4u);
    screenshot("select-menu");
    choose(ui::Workbench::selectMenu, 3);
    ASSERT_TRUE(ui::Workbench::clipboard);
    EXPECT_EQ(display::Clipboard::generalClipboard().getData(display::ClipboardFormats::TEXT_FORMAT),
              *ui::Workbench::clipboard);
    auto copied = util::parseJsonLimited(*ui::Workbench::clipboard);
    ASSERT_TRUE(copied);
    const auto& behavior = (*copied)["data"]["behavior"];
    EXPECT_EQ(behavior["v"], "2");
    ASSERT_EQ(behavior["nodes"].size(), 2u);
    EXPECT_EQ(behavior["nodes"][0]["id"], timer->get_id());
    EXPECT_EQ(behavior["nodes"][1]["id"], number->get_id());
    ASSERT_EQ(behavior["links"].size(), 1u);
    EXPECT_EQ(behavior["links"][0], timer->outputs[0]->links[0]->data());
    EXPECT_EQ(timer->sprite->get_alpha(), 1);
    EXPECT_EQ(nodeCount(cls), start);

    // The click menu offers "Paste": two new nodes with fresh ids, linked to
    // each other only, as one step that undoes and redoes.
    click(600, 560);
    ASSERT_TRUE(ui::Workbench::wheelMenu && ui::Workbench::wheelMenu->get_visible());
    ASSERT_EQ(ui::Workbench::wheelMenu->get_buttons().size(), 3u);
    screenshot("paste-menu");
    choose(ui::Workbench::wheelMenu, 2);
    ASSERT_EQ(nodeCount(cls), start + 2);
    logic::Node::Ptr newTimer, newNumber;
    for (const auto& [node, _] : cls->behaviorComponent->nodes) {
        if (before.count(node->get_id())) continue;
        if (node->behaviorType == "logic.triggers.Timer") newTimer = node;
        if (node->behaviorType == "logic.logic.Value") newNumber = node;
    }
    ASSERT_TRUE(newTimer && newNumber);
    EXPECT_EQ(linkedTo(newTimer), newNumber);
    EXPECT_EQ(newNumber->inputs[0]->links.size(), 1u);
    EXPECT_EQ(timer->outputs[0]->links.size(), 1u);
    EXPECT_EQ(number->inputs[0]->links.size(), 1u);
    EXPECT_EQ(newTimer->workbench.lock(), canvas);
    EXPECT_EQ(history(cls).front()["command"], "addNodes");
    EXPECT_EQ(history(cls).front()["nodes"].size(), 2u);
    EXPECT_EQ(history(cls).front()["links"].size(), 1u);
    EXPECT_TRUE(testsupport::canvasShowsAll(canvas)) << "after the paste";
    newTimer->moveTo(90, 300);
    newNumber->moveTo(310, 300);
    canvas->renderLinks(false, true);
    screenshot("pasted");
    const std::string pastedTimer = newTimer->get_id(), pastedNumber = newNumber->get_id();
    window->undoHandler();
    steps(2);
    EXPECT_EQ(nodeCount(cls), start);
    EXPECT_FALSE(byId(cls, pastedTimer));
    window->redoHandler();
    steps(2);
    ASSERT_EQ(nodeCount(cls), start + 2);
    ASSERT_TRUE(byId(cls, pastedTimer));
    EXPECT_EQ(linkedTo(byId(cls, pastedTimer)), byId(cls, pastedNumber));
    window->undoHandler();
    steps(2);

    // "Cut": the pair goes as one "delNodes" step; undo brings both and their link back.
    band(window, timer, number);
    ASSERT_TRUE(ui::Workbench::selectMenu);
    const std::string timerId = timer->get_id(), numberId = number->get_id();
    choose(ui::Workbench::selectMenu, 2);
    EXPECT_EQ(nodeCount(cls), start - 2);
    EXPECT_EQ(history(cls).front()["command"], "delNodes");
    EXPECT_EQ(history(cls).front()["nodes"].size(), 2u);
    EXPECT_EQ(history(cls).front()["links"].size(), 1u);
    ASSERT_TRUE(ui::Workbench::clipboard);
    EXPECT_NE(ui::Workbench::clipboard->find(timerId), std::string::npos);
    window->undoHandler();
    steps(2);
    EXPECT_EQ(nodeCount(cls), start);
    ASSERT_TRUE(byId(cls, timerId));
    EXPECT_EQ(linkedTo(byId(cls, timerId)), byId(cls, numberId));

    // "Import" takes the system clipboard's text through the paste's checks.
    display::Clipboard::generalClipboard().setData(display::ClipboardFormats::TEXT_FORMAT, "not a behaviour");
    click(600, 560);
    ASSERT_TRUE(ui::Workbench::wheelMenu && ui::Workbench::wheelMenu->get_visible());
    choose(ui::Workbench::wheelMenu, 0);
    EXPECT_EQ(nodeCount(cls), start);
    EXPECT_TRUE(BehaviorWindow::_runningEntityLabel->get_visible());
    EXPECT_EQ(message(), "Invalid Behavior Data");
    display::Clipboard::generalClipboard().setData(display::ClipboardFormats::TEXT_FORMAT, *ui::Workbench::clipboard);
    click(600, 560);
    choose(ui::Workbench::wheelMenu, 0);
    EXPECT_EQ(nodeCount(cls), start + 2);
    window->cancel();
}

// A bundle whose input takes Text, copied and pasted through the menus: the
// pasted bundle shows that input in the Text look, and the canvas shows every
// node as it is.
TEST_F(Behaviors, APastedBundleShowsItsTextInputInTheLookOfItsType) {
    auto window = openPebble();
    ASSERT_TRUE(window);
    auto cls = window->entityClass;
    auto canvas = ui::Workbench::get_inFocus();
    auto bundle = std::dynamic_pointer_cast<logic::NodeGroup>(addFromPalette(window, "New Bundle"));
    ASSERT_TRUE(bundle);
    bundle->moveTo(90, 160);
    bundle->zoomIn();
    steps(70);  // past the cross-fade
    ASSERT_EQ(ui::Workbench::get_inFocus(), bundle->childWorkbench);
    auto input = std::dynamic_pointer_cast<logic::NodeGroupInput>(addFromPalette(window, "New Input"));
    ASSERT_TRUE(input);
    input->set_dataType(logic::Port::TEXT);
    bundle->zoomOut();
    steps(2);
    ASSERT_EQ(bundle->inputs.size(), 1u);
    ASSERT_TRUE(bundle->inputs[0]->tile);
    ASSERT_EQ(bundle->inputs[0]->tile->id, logic::Port::rectIdTextNumber);

    std::set<std::string> before;
    for (const auto& [node, _] : cls->behaviorComponent->nodes) before.insert(node->get_id());
    band(window, bundle, bundle);
    ASSERT_TRUE(ui::Workbench::selectMenu);
    choose(ui::Workbench::selectMenu, 3);  // Copy
    ASSERT_TRUE(ui::Workbench::clipboard);
    click(600, 560);
    ASSERT_TRUE(ui::Workbench::wheelMenu && ui::Workbench::wheelMenu->get_visible());
    choose(ui::Workbench::wheelMenu, 2);  // Paste
    std::shared_ptr<logic::NodeGroup> pasted;
    for (const auto& [node, _] : cls->behaviorComponent->nodes)
        if (!before.count(node->get_id()))
            if (auto g = std::dynamic_pointer_cast<logic::NodeGroup>(node)) pasted = g;
    ASSERT_TRUE(pasted);
    ASSERT_EQ(pasted->inputs.size(), 1u);
    const auto& port = pasted->inputs[0];
    EXPECT_EQ(port->dataType, logic::Port::TEXT);
    ASSERT_TRUE(port->tile);
    EXPECT_EQ(port->tile->id, logic::Port::rectIdTextNumber);
    EXPECT_TRUE(testsupport::canvasShowsAll(canvas));
    screenshot("pasted-bundle");
    window->cancel();
}

TEST_F(Behaviors, AFailedVersionCheckStillBuildsTheWindowAndOkLeavesIt) {
    open();
    auto cls = classNamed("Pebble");
    ASSERT_TRUE(cls && cls->behaviorComponent);
    cls->behaviorComponent->id = 31;
    game::World::get_instance()->set_devTeamId(5);
    http.reply("/api/behavior/31/version", 500, "down", "text/plain");
    auto window = std::dynamic_pointer_cast<BehaviorWindow>(
        ui::EditorHooks::openBehaviorWindow(MainState::overlay, cls, nullptr));
    ASSERT_TRUE(window);
    ASSERT_TRUE(pumpUntil([&] { return window->get_built(); }));
    EXPECT_TRUE(Grid::get_modalLock());
    clickOn(window->okBtn);
    steps(2);
    EXPECT_FALSE(BehaviorWindow::current());
    EXPECT_FALSE(Grid::get_modalLock());
    // The save's own check failed too: it saved nothing and let go, so a
    // later answer saves nothing either.
    ASSERT_TRUE(pumpUntil([&] { return !cls->behaviorComponent->versionRestClient; }));
    http.reply("/api/behavior/31/version", 200, std::to_string(cls->behaviorComponent->version), "application/json");
    cls->behaviorComponent->checkVersion();
    ASSERT_TRUE(pumpUntil([&] { return !cls->behaviorComponent->versionRestClient; }));
    steps(5);
    EXPECT_TRUE(requestsTo("/api/behavior/31/update").empty());
    game::World::get_instance()->set_devTeamId(0);
}

TEST_F(Behaviors, ListPanelsRecordOnlyChangesOversizedPastesAreRefusedAndRedoSaysSo) {
    auto window = openPebble();
    ASSERT_TRUE(window);
    auto cls = window->entityClass;
    auto canvas = ui::Workbench::get_inFocus();

    // A list node's panel closed as it was opened adds no step; a change adds one.
    auto list = addFromPalette(window, "Number List");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->data(Json::object(), true).contains("startVal"));
    const size_t steps0 = history(cls).size();
    ui::Workbench::toggleProps(list);
    ASSERT_TRUE(ui::NodeProperties::current);
    ui::Workbench::toggleProps(list);
    EXPECT_EQ(history(cls).size(), steps0);
    ui::Workbench::toggleProps(list);
    ASSERT_TRUE(ui::NodeProperties::current && ui::NodeProperties::current->layout);
    ui::NodeProperties::current->layout->notes->set_text("three values");
    ui::Workbench::closeProps();
    EXPECT_EQ(history(cls).size(), steps0 + 1);
    EXPECT_EQ(history(cls).front()["command"], "updateNode");

    // Pasted text over 4 MB, or nested past the reader's depth, is refused
    // before it is read; the same record within the limit is taken.
    const size_t nodes0 = nodeCount(cls);
    const std::string record =
        R"({"data": {"behavior": {"v": "2", "links": [], "nodes": [{"id": "n1", "behaviorType": "logic.triggers.Once",)"
        R"( "x": 10, "y": 10, "inputs": [], "outputs": [{"id": "o1"}]}]}}})";
    std::string padded = record + std::string(ui::Workbench::MAX_PASTE_BYTES - record.size() + 1, ' ');
    EXPECT_EQ(canvas->pasteCallback(padded), std::optional<std::string>("Invalid Behavior Data"));
    EXPECT_EQ(nodeCount(cls), nodes0);
    padded.pop_back();
    EXPECT_EQ(canvas->pasteCallback(padded), std::nullopt);
    EXPECT_EQ(nodeCount(cls), nodes0 + 1);
    const std::string deep = R"({"data": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_EQ(canvas->pasteCallback(deep), std::optional<std::string>("Invalid Behavior Data"));

    // ctrl+shift+Z redoes and says so; ctrl+Y redoes without a word.
    window->undoHandler();
    steps(70);  // the undo message has gone
    EXPECT_FALSE(BehaviorWindow::_runningEntityLabel->get_visible());
    ctrlKey(90, true);
    EXPECT_EQ(nodeCount(cls), nodes0 + 1);
    EXPECT_TRUE(BehaviorWindow::_runningEntityLabel->get_visible());
    EXPECT_EQ(message(), "Redo add behaviors");
    steps(70);
    window->undoHandler();
    steps(70);
    ctrlKey(89);
    EXPECT_EQ(nodeCount(cls), nodes0 + 1);
    EXPECT_FALSE(BehaviorWindow::_runningEntityLabel->get_visible());
    window->cancel();
}

TEST_F(Behaviors, BundleButtonsFollowTheLibraryAndACustomOneIsRemovedByHolding) {
    open();
    auto cls = classNamed("Pebble");
    ASSERT_TRUE(cls);
    logic::NodeGroupLibrary::init();
    logic::NodeGroupLibrary::_groups["12"] = Json{{"uiLayer", false}, {"bgLayer", 0}, {"data", "{}"},
                                                  {"name", "A fifteen chars"}};
    logic::NodeGroupLibrary::_groups["13"] = Json{{"uiLayer", true}, {"bgLayer", false}, {"data", "{}"},
                                                  {"name", "Interface only"}};
    auto window = openFor(cls);
    ASSERT_TRUE(window);
    auto labels = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < window->groupBox->get_numChildren(); ++i)
            if (auto b = std::dynamic_pointer_cast<widgets::PushButton>(window->groupBox->getChildAt(i)))
                out.push_back(b->get_label());
        return out;
    };
    EXPECT_EQ(labels(), (std::vector<std::string>{"New Bundle", "Run & Jump", "Dangerous", "Ship Control...",
                                                  "A fifteen ch..."}));
    EXPECT_EQ(window->groupScroller->contentHeight, 5 * 28);
    ASSERT_EQ(window->groupButtonsById.size(), 1u);
    // Held 1.5 s: the delete menu; "Delete" takes the entry out of the library.
    window->onGroupDown("12");
    steps(80);  // 1.33 s of frames
    EXPECT_FALSE(window->groupDeleteMenu);
    steps(15);
    ASSERT_TRUE(window->groupDeleteMenu);
    EXPECT_TRUE(window->groupDeleteMenu->get_visible());
    window->deleteGroupHandler(1);
    EXPECT_FALSE(logic::NodeGroupLibrary::contains("12"));
    EXPECT_EQ(labels().size(), 4u);
    EXPECT_FALSE(window->groupToDelete);
    // A built-in bundle copies its nodes into the class, with no undo step.
    const size_t before = nodeCount(cls);
    const size_t steps0 = cls->behaviorComponent->history->history.size();
    window->addGroup("-2");
    steps(2);
    EXPECT_GT(nodeCount(cls), before);
    // The copy is one step of the reader's, none of the window's.
    EXPECT_EQ(cls->behaviorComponent->history->history.size(), steps0 + 1);
    screenshot("bundle-added");
    window->addGroup("99");  // no such entry: logged, nothing added
    logic::NodeGroupLibrary::_groups.erase("13");
    window->cancel();
}

TEST_F(Behaviors, ALibraryBundleNestedPastTheReadersDepthIsRefused) {
    open();
    auto cls = classNamed("Pebble");
    ASSERT_TRUE(cls);
    // The user's library on the back end: an entry, and the same entry with one
    // member nested past the depth every reader takes.
    const std::string flat =
        R"({"behavior": {"v": "2", "links": [], "nodes": [{"id": "n1", "behaviorType": "logic.triggers.Once",)"
        R"( "x": 10, "y": 10, "group": "0", "inputs": [], "outputs": [{"id": "o1"}]}]}})";
    std::string deep = flat;
    deep.insert(deep.size() - 1, R"(, "extra": )" + std::string(util::JSON_MAX_DEPTH, '[') +
                                     std::string(util::JSON_MAX_DEPTH, ']'));
    Json rows = Json::array();
    for (const auto& [id, text] : {std::pair<int, std::string>{21, flat}, {22, deep}})
        rows.push_back({{"behavior_library", {{"node_group_id", id}, {"name", "Entry " + std::to_string(id)},
                                              {"behaviors", text}}}});
    http.reply("/api/behavior_library/for_user", 200, rows.dump(), "application/json");
    logic::NodeGroupLibrary::resetStatics();  // asked for once a run: this run starts here
    auto window = openFor(cls);
    ASSERT_TRUE(window);
    ASSERT_TRUE(pumpUntil([&] { return window->groupButtonsById.size() == 2; }));
    clickOn(window->leftPane->getWindowAt(9)->get_titleBar());
    steps(2);
    const size_t before = nodeCount(cls);
    util::log::Capture log;
    clickOn(window->groupButtonsById.at("22"));
    EXPECT_EQ(nodeCount(cls), before);
    EXPECT_TRUE(log.contains("ERROR: bundle data in library is not a behaviour, id:22"));
    clickOn(window->groupButtonsById.at("21"));
    EXPECT_EQ(nodeCount(cls), before + 1);
    window->cancel();
}

TEST_F(Behaviors, TeamGameChecksVersionsOnOpeningAndOffersAChoiceOnConflict) {
    open();
    auto cls = classNamed("Pebble");
    ASSERT_TRUE(cls && cls->behaviorComponent);
    auto comp = cls->behaviorComponent;
    comp->id = 31;
    comp->version = 4;
    game::World::get_instance()->set_devTeamId(5);
    http.reply("/api/behavior/31/version", 200, "4", "application/json");
    auto window = std::dynamic_pointer_cast<BehaviorWindow>(
        ui::EditorHooks::openBehaviorWindow(MainState::overlay, cls, nullptr));
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->get_built());
    // Escape while the check is on its way does nothing.
    display::Event escape(ui::KeyHandler::MODE_CHANGE);
    window->onToggleMode(escape);
    EXPECT_EQ(Builder::mode, Builder::BUILD_MODE);
    ASSERT_TRUE(pumpUntil([&] { return window->get_built(); }));
    window->addNode("Once");
    // Someone saved meanwhile: closing asks which version stays.
    http.reply("/api/behavior/31/version", 200, "6", "application/json");
    http.reply("/api/behavior/31/update", 200, R"({"version": 7})", "application/json");
    window->close();
    std::shared_ptr<ui::ConflictAlert> alert;
    ASSERT_TRUE(pumpUntil([&] {
        for (int i = 0; i < MainState::overlay->get_numChildren(); ++i)
            if (auto a = std::dynamic_pointer_cast<ui::ConflictAlert>(MainState::overlay->getChildAt(i))) alert = a;
        return alert != nullptr;
    }));
    EXPECT_TRUE(requestsTo("/api/behavior/31/update").empty());
    screenshot("conflict");
    alert->onSave();
    ASSERT_TRUE(pumpUntil([&] { return !requestsTo("/api/behavior/31/update").empty(); }));
    EXPECT_NE(requestsTo("/api/behavior/31/update")[0].body.find("logic.triggers.Once"), std::string::npos);
    game::World::get_instance()->set_devTeamId(0);
}

// A link strip shows the link texture pixel for pixel. Across the strip of a
// Number link the texture has one band of colour between clear rows; drawn
// unfiltered every pixel across the strip is the canvas or that band, while a
// smoothed fill blends the two at the band's edges.
TEST_F(Behaviors, LinkStripsShowTheTexturePixelForPixel) {
    auto window = openPebble();
    ASSERT_TRUE(window);
    auto cls = window->entityClass;
    auto from = addFromPalette(window, "Always");
    auto to = addFromPalette(window, "Number");
    ASSERT_TRUE(from && to);
    const auto& out = from->outputs.at(0);
    const auto& in = to->inputs.at(0);
    // Below the class's own nodes, the pins level, so the strip runs straight
    // over empty canvas.
    from->moveTo(90, 160);
    to->moveTo(410, 160 + out->offset.y - in->offset.y);
    cls->workbench->renderLinks(false, true);
    cls->workbench->renderClickMap();
    steps(2);
    link(from, to);
    ASSERT_EQ(out->links.size(), 1u);
    move(940, 620);  // the pointer off the link: it rests in its own look
    steps(3);

    const auto a = onStage(from, out->anchorX(0), out->anchorY(0));
    const auto b = onStage(to, in->anchorX(0), in->anchorY(0));
    ASSERT_NEAR(a.y, b.y, 0.5);
    screenshot("link-strip");
    int blends = 0, band = 0;
    for (double along : {0.2, 0.3, 0.7, 0.8}) {
        const int x = static_cast<int>(a.x + (b.x - a.x) * along);
        const int y = static_cast<int>(a.y);
        const uint32_t canvas = rgb(x, y - 10), centre = rgb(x, y);
        ASSERT_NE(centre, canvas) << "no strip drawn at x " << x;
        EXPECT_EQ(rgb(x, y + 10), canvas);
        for (int dy = -9; dy <= 9; ++dy) {
            const uint32_t c = rgb(x, y + dy);
            if (c == centre) ++band;
            else if (c != canvas) {
                ++blends;
                ADD_FAILURE() << std::hex << "at (" << x << ", " << y + dy << ") the strip shows 0x" << c
                              << ", neither the canvas 0x" << canvas << " nor the band 0x" << centre;
            }
        }
    }
    EXPECT_EQ(blends, 0);
    EXPECT_GE(band, 4 * 3);  // the band is a few pixels wide
    window->cancel();
}

// A panel that asks for it (Proximity's) dims the canvas panel to 0.3 while
// it is open; OK brings it back to 0.7. A panel that does not ask (Number's)
// leaves it at 0.7.
TEST_F(Behaviors, APanelThatAsksDimsTheCanvasWhileItIsOpen) {
    auto window = openPebble();
    ASSERT_TRUE(window && window->workbenchPanel);
    auto cls = window->entityClass;
    auto proximity = addFromPalette(window, "Proximity");
    auto number = addFromPalette(window, "Number");
    ASSERT_TRUE(proximity && number);
    proximity->moveTo(90, 160);
    number->moveTo(310, 160);
    steps(40);
    const auto& panel = window->workbenchPanel;
    EXPECT_NEAR(panel->backgroundAlpha(), 0.7, 1e-9);

    clickNode(proximity);
    auto host = ui::NodeProperties::current;
    ASSERT_TRUE(host);
    steps(40);  // past the half-second fade
    EXPECT_NEAR(panel->backgroundAlpha(), 0.3, 1e-9);
    clickOn(host->okBtn);
    EXPECT_FALSE(ui::NodeProperties::current);
    steps(40);
    EXPECT_NEAR(panel->backgroundAlpha(), 0.7, 1e-9);

    clickNode(number);
    host = ui::NodeProperties::current;
    ASSERT_TRUE(host);
    steps(40);
    EXPECT_NEAR(panel->backgroundAlpha(), 0.7, 1e-9);
    clickOn(host->okBtn);
    steps(40);
    EXPECT_NEAR(panel->backgroundAlpha(), 0.7, 1e-9);

    // The Delete button brings the canvas back as well.
    clickNode(proximity);
    host = ui::NodeProperties::current;
    ASSERT_TRUE(host);
    steps(40);
    EXPECT_NEAR(panel->backgroundAlpha(), 0.3, 1e-9);
    clickOn(host->deleteBtn);
    EXPECT_FALSE(ui::NodeProperties::current);
    steps(40);
    EXPECT_NEAR(panel->backgroundAlpha(), 0.7, 1e-9);
    window->cancel();
}

// A port in a log line reads as the pin's label shows it: a new output made
// inside an opened bundle is logged with the label the bundle's pin shows.
TEST_F(Behaviors, ANewBundleOutputIsLoggedByThePinsLabel) {
    auto window = openPebble();
    ASSERT_TRUE(window);
    auto bundle = std::dynamic_pointer_cast<logic::NodeGroup>(addFromPalette(window, "New Bundle"));
    ASSERT_TRUE(bundle);
    bundle->moveTo(90, 160);
    bundle->zoomIn();
    steps(70);  // past the cross-fade
    util::log::Capture log;
    auto output = addFromPalette(window, "New Output");
    ASSERT_TRUE(output);
    ASSERT_EQ(bundle->outputs.size(), 1u);
    const auto& port = bundle->outputs[0];
    ASSERT_TRUE(port->textField);
    EXPECT_EQ(port->textField->get_text(), "output");
    const std::string line = "New NodeGroupOutput added - outputPort:[Port] (" + port->get_id() +
                             "): 'output' output on Node:" + bundle->toString();
    EXPECT_TRUE(log.contains(line)) << line;
    window->cancel();
}

}  // namespace
