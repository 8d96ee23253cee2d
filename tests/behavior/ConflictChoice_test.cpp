// The choice a team game's behaviour window offers when someone else saved the
// class's behaviour while it was open: "Keep THEIR Changes" drops the local
// edits, sends nothing and puts the back end's version in their place.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "EditorFixture.h"
#include "appstate/MainState.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/Port.h"
#include "model/BehaviorComponent.h"
#include "ui/ConflictAlert.h"
#include "ui/CustomButton.h"
#include "ui/behavior/BehaviorWindow.h"
#include "ui/editor/EditorHooks.h"
#include "util/Log.h"
#include "widgets/PushButton.h"

namespace {

using editortest::Editor;
using Json = nlohmann::ordered_json;

// Fixture for the conflict test, adding graph and alert lookups to Editor. The helpers read the
// class's live behaviorComponent on each call, so the same call can be compared before and after
// the component's graph is replaced.
class ConflictChoice : public Editor {
protected:
    void TearDown() override {
        // The World is a singleton, so the team id of 5 set by the test would otherwise outlast
        // it. It is reset before the base fixture tears down.
        game::World::get_instance()->set_devTeamId(0);
        Editor::TearDown();
    }
    // The behaviour record the game was packed with for the class.
    static Json packedBehaviour(int32_t classId) {
        // Without PEBBLE_SOURCE_DIR the path is relative to the working directory.
        const char* root = std::getenv("PEBBLE_SOURCE_DIR");
        std::ifstream in(std::string(root ? root : ".") + "/content/behaviors/" + std::to_string(classId) + ".json");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // With exceptions turned off, a missing or malformed file yields a discarded value instead
        // of throwing; the caller's is_object() check catches that.
        return Json::parse(text, nullptr, false);
    }
    static std::set<std::string> nodeIds(const std::shared_ptr<core::EntityClass>& cls) {
        std::set<std::string> ids;
        if (cls->behaviorComponent)
            for (const auto& [node, _] : cls->behaviorComponent->nodes) ids.insert(node->get_id());
        return ids;
    }
    // Walks output ports only, so a link is not counted again from its input end.
    static size_t linkCount(const std::shared_ptr<core::EntityClass>& cls) {
        size_t n = 0;
        if (cls->behaviorComponent)
            for (const auto& [node, _] : cls->behaviorComponent->nodes)
                for (const auto& out : node->outputs) n += out->links.size();
        return n;
    }
    // Looks at the overlay's direct children only and returns null when no alert is up, which lets
    // the test use it both to wait for the alert and to check that it closed.
    std::shared_ptr<ui::ConflictAlert> openAlert() {
        for (int i = 0; i < MainState::overlay->get_numChildren(); ++i)
            if (auto a = std::dynamic_pointer_cast<ui::ConflictAlert>(MainState::overlay->getChildAt(i))) return a;
        return nullptr;
    }
};

TEST_F(ConflictChoice, KeepTheirChangesDropsTheLocalEditsAndLoadsTheBackEndsVersion) {
    open({"--windowed", "--size", "960x640"});
    auto cls = game::World::get_instance()->library->byName("Pebble");
    ASSERT_TRUE(cls && cls->behaviorComponent);
    // Their version: the packed graph, with the collision's repeat delay changed.
    Json theirs = packedBehaviour(cls->get_id());
    ASSERT_TRUE(theirs.is_object()) << "no packed behaviour for class " << cls->get_id();
    // The id matches the one given to the local component below, while version 6 is ahead of the
    // local 4.
    theirs["id"] = 31;
    theirs["version"] = 6;
    Json& nodes = theirs["data"]["behavior"]["nodes"];
    ASSERT_FALSE(nodes.empty());
    // This delay marks their copy: node ids alone could not tell it from the packed graph already
    // loaded.
    nodes[0]["delay"] = 9;
    const std::string changedId = nodes[0]["id"].get<std::string>();
    std::set<std::string> theirIds;
    for (const auto& n : nodes) theirIds.insert(n["id"].get<std::string>());
    const size_t theirLinks = theirs["data"]["behavior"]["links"].size();

    auto comp = cls->behaviorComponent;
    comp->id = 31;
    comp->version = 4;
    game::World::get_instance()->set_devTeamId(5);
    // The back end first reports 4, equal to the local version, so there is no conflict while the
    // window opens.
    http.reply("/api/behavior/31/version", 200, "4", "application/json");
    auto window = std::dynamic_pointer_cast<ui::behavior::BehaviorWindow>(
        ui::EditorHooks::openBehaviorWindow(MainState::overlay, cls, nullptr));
    ASSERT_TRUE(window);
    ASSERT_TRUE(pumpUntil([&] { return window->get_built(); }));
    // A local edit, then someone else saves: OK finds the newer version.
    window->addNode("Once");
    steps(2);
    // Proves the local edit reached the graph; without the extra node, the later match against
    // their ids would hold from the start.
    ASSERT_EQ(nodeIds(cls).size(), theirIds.size() + 1);
    http.reply("/api/behavior/31/version", 200, "6", "application/json");
    // A send would get a successful answer here, so the empty request list at the end is what
    // shows that none was made.
    http.reply("/api/behavior/31/update", 200, R"({"version": 7})", "application/json");
    // This route is keyed by the class id, not by behaviour id 31.
    http.reply("/api/behavior/" + std::to_string(cls->get_id()) + "/for_entity_class", 200, theirs.dump(),
               "application/json");
    clickOn(window->okBtn);
    std::shared_ptr<ui::ConflictAlert> alert;
    ASSERT_TRUE(pumpUntil([&] { return (alert = openAlert()) != nullptr; }));
    ASSERT_EQ(alert->revertButton->get_label(), "Keep THEIR Changes");
    // The capture must exist before the click to catch the line logged by the revert.
    util::log::Capture cap;
    clickOn(alert->revertButton);
    EXPECT_FALSE(openAlert());
    EXPECT_TRUE(cap.contains("reverting behavior changes..."));
    ASSERT_TRUE(pumpUntil([&] { return nodeIds(cls) == theirIds; })) << nodeIds(cls).size() << " nodes";
    // The ids are compared again after settling, so a late change to the graph would also fail the
    // test.
    settle();
    // Their graph, their edit, and the local node gone; nothing was sent.
    EXPECT_EQ(nodeIds(cls), theirIds);
    // Matching nodes could still be wired wrongly, so links are compared too.
    EXPECT_EQ(linkCount(cls), theirLinks);
    for (const auto& [node, _] : cls->behaviorComponent->nodes) {
        EXPECT_NE(node->behaviorType, "logic.triggers.Once");
        if (node->get_id() == changedId) EXPECT_EQ(node->data()["delay"], 9);
    }
    EXPECT_TRUE(requestsTo("/api/behavior/31/update").empty());
    EXPECT_TRUE(requestsTo("/api/behavior/new").empty());
}

}  // namespace
