// What the behaviour editor keeps of nodes the user is done with: nothing. A
// saved behaviour imported onto the canvas and cut again, over and over, as in
// a long editing session, leaves every program-wide list as it was (the nodes
// reset when play and edit switch, the bundles, a global value's nodes) and
// every node it made freed.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "PebbleBehaviors.h"
#include "appstate/MainState.h"
#include "display/Clipboard.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/Node.h"
#include "logic/NodeGroup.h"
#include "logic/Workbench.h"
#include "logic/logic/Global.h"
#include "model/BehaviorComponent.h"
#include "ui/behavior/BehaviorWindow.h"
#include "ui/editor/EditorHooks.h"
#include "widgets/WheelMenu.h"

namespace {

using ui::behavior::BehaviorWindow;

class NodeMemory : public behaviortest::PebbleBehaviors {};

// A Gate feeding a Label, and a Global value: kinds that keep run-time state
// to reset when play and edit switch, and a node listed under its tag.
const char* const TAG = "memoryTest:Number";
const char* const NODES =
    R"({"data": {"behavior": {"v": "2", "nodes": [)"
    R"({"id": "g1", "behaviorType": "logic.logic.Gate", "x": 40, "y": 40, "inputCount": 2, "outputCount": 1},)"
    R"({"id": "l1", "behaviorType": "logic.hud.Label", "x": 260, "y": 40, "inputCount": 4, "outputCount": 4},)"
    R"({"id": "v1", "behaviorType": "logic.logic.Global", "tag": "memoryTest:Number", "x": 40, "y": 120,)"
    R"( "inputCount": 3, "outputCount": 1}],)"
    R"( "links": [{"input_id": "l1i0", "output_id": "g1o0"}]}}})";

TEST_F(NodeMemory, ImportingAndCuttingABehaviourAgainAndAgainKeepsNothingOfIt) {
    auto window = openPebble();
    ASSERT_TRUE(window);
    auto cls = window->entityClass;
    std::set<logic::Node*> own;
    for (const auto& [node, _] : cls->behaviorComponent->nodes) own.insert(node.get());
    const size_t registered = logic::Node::resetOnToggleMode.size();
    const size_t bundles = logic::NodeGroup::get_all().size();
    std::vector<std::weak_ptr<logic::Node>> made;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // "Import" from the click menu reads the behaviour on the system clipboard.
        display::Clipboard::generalClipboard().setData(display::ClipboardFormats::TEXT_FORMAT, NODES);
        click(600, 560);
        ASSERT_TRUE(ui::Workbench::wheelMenu && ui::Workbench::wheelMenu->get_visible());
        choose(ui::Workbench::wheelMenu, 0);
        std::vector<logic::Node::Ptr> imported;
        for (const auto& [node, _] : cls->behaviorComponent->nodes)
            if (!own.count(node.get())) imported.push_back(node);
        ASSERT_EQ(imported.size(), 3u);
        for (const auto& node : imported)
            if (node->behaviorType == "logic.logic.Gate") EXPECT_EQ(node->outputs.at(0)->links.size(), 1u);
        EXPECT_EQ(logic::Node::resetOnToggleMode.size(), registered + 3);
        ASSERT_TRUE(logic::logic::Global::entryFor(TAG));
        EXPECT_EQ(logic::logic::Global::entryFor(TAG)->globalEntities.size(), 1u);
        // Clear of the class's own nodes, a rubber band around the three, then "Cut".
        for (size_t i = 0; i < imported.size(); ++i) imported[i]->moveTo(90 + 220 * double(i % 2), 380 + 60 * double(i / 2));
        ui::Workbench::get_inFocus()->renderLinks(false, true);
        steps(2);
        window->selectMode();
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        for (const auto& node : imported) {
            auto tl = node->sprite->localToGlobal(display::Point(-20, -20));
            auto br = node->sprite->localToGlobal(display::Point(130, 60));
            left = std::min(left, tl.x), top = std::min(top, tl.y);
            right = std::max(right, br.x), bottom = std::max(bottom, br.y);
            made.push_back(node);
        }
        imported.clear();
        press(left, top);
        move(right, bottom);
        release(right, bottom);
        ASSERT_TRUE(ui::Workbench::selectMenu);
        choose(ui::Workbench::selectMenu, 2);
        EXPECT_EQ(cls->behaviorComponent->nodes.size(), own.size());
        EXPECT_EQ(logic::Node::resetOnToggleMode.size(), registered);
        EXPECT_EQ(logic::NodeGroup::get_all().size(), bundles);
        EXPECT_TRUE(logic::logic::Global::entryFor(TAG)->globalEntities.empty());
    }
    // Nothing holds the cut nodes any more: their memory has come back.
    for (const auto& node : made) EXPECT_TRUE(node.expired());
    window->cancel();
}

}  // namespace
