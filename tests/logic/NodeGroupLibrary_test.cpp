// The bundle library against a loopback back end: built-ins, the user's
// library, saving and deleting entries.
#include <gtest/gtest.h>

#include "Probe.h"
#include "core/BehaviorReader.h"
#include "core/EntityClass.h"
#include "core/Perms.h"
#include "logic/Link.h"
#include "logic/NodeGroup.h"
#include "logic/NodeGroupLibrary.h"
#include "model/BehaviorComponent.h"
#include "server/BackendFixture.h"
#include "ui/BehaviorWindow.h"
#include "logic/Workbench.h"
#include "util/Codec.h"
#include "util/Log.h"

namespace {

using Json = logic::Node::Json;
using logic::NodeGroupLibrary;

// Runs the library against the fixture's local HTTP server, which holds canned replies and records
// requests. Loading and saving finish later than the call that starts them, so tests use pumpUntil
// to wait for a visible effect and settle before claiming that nothing more was sent.
struct LibraryTest : backend::BackendFixture {
    std::shared_ptr<core::EntityClass> cls;
    void SetUp() override {
        BackendFixture::SetUp();
        BuilderState::bundled = false;
        logictest::registerKinds();
        cls = core::EntityClass::create(nullptr, 1);
        cls->behaviorComponent = std::make_shared<model::BehaviorComponent>(cls);
        // Library changes reset a button in this window, so an instance must exist before the
        // library is used.
        ui::BehaviorWindow::instance = std::make_shared<ui::BehaviorWindow>();
    }
    // The library, the bundle registry and the canvas stack are static. An entry left behind would
    // change the counts in the next test, and the save permission would let it send requests, so
    // both are put back here.
    void TearDown() override {
        cls->behaviorComponent->cleanup();
        NodeGroupLibrary::resetStatics();
        logic::NodeGroup::resetStatics();
        ui::Workbench::resetStatics();
        ui::BehaviorWindow::instance.reset();
        core::Perms::setCanSave(false);
        BackendFixture::TearDown();
    }
    // Makes a named bundle and enters it in the class's node table, so that the cleanup in
    // TearDown reaches it.
    std::shared_ptr<logic::NodeGroup> kit(const std::string& name) {
        auto g = logic::NodeGroup::create(cls, nullptr);
        g->name = name;
        g->initGroup();
        cls->behaviorComponent->nodes[g] = true;
        return g;
    }
    // Goes up by one for each insert and once for a finished load, which makes it usable as the
    // signal that a load is done.
    int32_t buttonResets() const { return ui::BehaviorWindow::instance->nodeGroupButtonResets; }
};

TEST_F(LibraryTest, InitOffersBuiltInsAndAsksForTheUsersLibraryOnce) {
    // Of the three records, the middle one has no behavior_library and is skipped. The others
    // cover both spellings the reader has to accept: ids as number or text, and flags as 0 and 1
    // or as booleans.
    http.reply("/api/behavior_library/for_user", 200, R"([
        {"behavior_library": {"node_group_id": 77, "name": "Mine", "behaviors": "{}", "interface": 1, "bg_layer": 0}},
        {"something_else": {}},
        {"behavior_library": {"node_group_id": "abc", "name": "Two", "behaviors": "x", "interface": false,
                              "bg_layer": true}}])",
               "application/json");
    NodeGroupLibrary::init();
    // The built-ins are there at once, before the reply has been handled. Their keys are negative
    // numbers as text, and an unknown key gives nullopt instead of an empty text.
    EXPECT_EQ(NodeGroupLibrary::length(), 3);
    EXPECT_TRUE(NodeGroupLibrary::contains("-1"));
    EXPECT_EQ(NodeGroupLibrary::jsonData("-1"), NodeGroupLibrary::runAndJump());
    EXPECT_EQ(NodeGroupLibrary::jsonData("-9"), std::nullopt);
    EXPECT_EQ(NodeGroupLibrary::groupData().at("-3")["name"], "Ship Controls");

    // Three built-ins and two usable records make five. The number 77 has become the key "77", and
    // its flags 1 and 0 have become true and false.
    pumpUntil([&] { return buttonResets() == 1; });
    EXPECT_EQ(NodeGroupLibrary::length(), 5);
    const auto& mine = NodeGroupLibrary::groupData().at("77");
    EXPECT_EQ(mine, (Json{{"uiLayer", true}, {"bgLayer", false}, {"data", "{}"}, {"name", "Mine"}}));
    EXPECT_EQ(NodeGroupLibrary::groupData().at("abc")["bgLayer"], true);

    // A second init must not ask again. settle gives a stray request the time to arrive before the
    // count is checked.
    NodeGroupLibrary::init();
    NodeGroupLibrary::cleanup();
    settle();
    EXPECT_EQ(http.requestCount(), 1u);
    EXPECT_EQ(http.requests()[0].path, "/api/behavior_library/for_user");
    // After a clean-up only the built-ins are left, and nobody asks again.
    EXPECT_EQ(NodeGroupLibrary::length(), 3);
    EXPECT_FALSE(NodeGroupLibrary::contains("77"));
}

TEST_F(LibraryTest, AFailedLoadKeepsTheBuiltIns) {
    http.reply("/api/behavior_library/for_user", 500, "down");
    util::log::Capture cap;
    // The error line is the only sign that the failed reply was handled, so the test waits for it;
    // checking the length earlier would prove nothing.
    NodeGroupLibrary::init();
    pumpUntil([&] { return cap.contains("ERROR: unable to load behavior library"); });
    EXPECT_EQ(NodeGroupLibrary::length(), 3);
}

TEST_F(LibraryTest, InsertSavesTheFiveFieldsAndReplaces) {
    core::Perms::setCanSave(true);
    http.reply("/api/behavior_library/update", 200, R"({"ok": true})", "application/json");
    util::log::Capture cap;
    auto g = kit("Kit");
    // The two flags are the interface layer and the background layer, in this order, as the
    // request body below shows.
    NodeGroupLibrary::insert(g, true, false);
    // Taken before the rename, because the first request carries the bundle as it was at that
    // moment.
    const std::string first = g->toJSON();
    g->updateName("Kit 2");
    NodeGroupLibrary::insert(g, false, true);
    pumpUntil([&] { return cap.count("SAVE HANDLER:") == 2; });

    // init was not called, so there are no built-ins to count. Both inserts use the same id, and
    // the second replaces the first.
    EXPECT_EQ(NodeGroupLibrary::length(), 1);
    EXPECT_EQ(NodeGroupLibrary::groupData().at(g->get_id())["name"], "Kit 2");
    EXPECT_EQ(buttonResets(), 2);
    // This is a copy, so it can be put in order. Searching for "name=Kit&" with the ampersand
    // picks the first save, since the second encodes its space and reads "name=Kit%202&".
    auto requests = http.requests();
    // Both are in flight at once; the back end may see them in either order.
    if (requests[0].body.find("name=Kit&") == std::string::npos) std::swap(requests[0], requests[1]);
    EXPECT_EQ(requests[0].path, "/api/behavior_library/update");
    EXPECT_EQ(requests[0].body, "node_group_id=" + g->get_id() + "&name=Kit&behaviors=" + util::urlEncode(first) +
                                    "&interface_layer=true&bg_layer=false");
    EXPECT_NE(requests[1].body.find("name=Kit%202&"), std::string::npos);
    EXPECT_NE(requests[1].body.find("&interface_layer=false&bg_layer=true"), std::string::npos);
}

TEST_F(LibraryTest, DeleteSendsTheIdAsOnePathSegment) {
    core::Perms::setCanSave(true);
    http.reply("/api/behavior_library/delete/-1", 200, "{}", "application/json");
    // Written straight into the table, as init has not run. A leading minus is allowed in an id
    // that goes into the path.
    NodeGroupLibrary::_groups["-1"] = Json{{"name", "Run & Jump"}};
    util::log::Capture cap;
    NodeGroupLibrary::remove("-1");
    EXPECT_FALSE(NodeGroupLibrary::contains("-1"));
    pumpUntil([&] { return cap.contains("SAVE HANDLER:"); });
    EXPECT_EQ(http.requests()[0].path, "/api/behavior_library/delete/-1");

    // The id becomes part of the request path. A slash, a question mark or dots would make it
    // address something else, so no request is sent for these ids, though the local entry still
    // goes.
    for (const std::string id : {"../game/1", "1?auth=x", "..", "", "a/b"}) {
        NodeGroupLibrary::_groups[id] = Json{{"name", "bad"}};
        NodeGroupLibrary::remove(id);
        EXPECT_FALSE(NodeGroupLibrary::contains(id));
        EXPECT_TRUE(cap.contains("ERROR - refused to delete behavior lib item:" + id)) << id;
    }
    // The one request is the delete of "-1" above.
    settle();
    EXPECT_EQ(http.requestCount(), 1u);
}

TEST_F(LibraryTest, WithoutPermissionEntriesChangeOnlyHere) {
    util::log::Capture cap;
    auto g = kit("Kit");
    // Without the permission only the saving is skipped: the entry still appears in the table, and
    // remove below still takes it out.
    NodeGroupLibrary::insert(g, false, false);
    EXPECT_TRUE(cap.contains("[WARN] no permission to update behavior lib, skipping..."));
    EXPECT_TRUE(NodeGroupLibrary::contains(g->get_id()));
    NodeGroupLibrary::remove(g->get_id());
    EXPECT_TRUE(cap.contains("[WARN] no permission to delete behavior lib item, skipping..."));
    EXPECT_FALSE(NodeGroupLibrary::contains(g->get_id()));
    settle();
    EXPECT_EQ(http.requestCount(), 0u);
}

TEST_F(LibraryTest, BuiltInsReadBackIntoAClass) {
    // Stand-ins for the kinds the built-ins name: probes with the records' ports.
    const std::vector<std::string> paths = {
        "logic.logic.Value",        "logic.properties.Physics", "logic.properties.Flip",  "logic.triggers.Keyboard",
        "logic.triggers.Collision", "logic.logic.Switch",       "logic.components.Impulse", "logic.hud.Alert",
        "logic.gameflow.NextLevel", "logic.gameflow.Pause",     "logic.properties.Rotation", "logic.components.Motor"};
    // A record can only be read when its kind is registered, so each name gets a factory that
    // makes a probe from the record.
    for (const auto& p : paths)
        logic::Node::registerKind(p, [](const auto& c, const auto* rec) { return logictest::Probe::make(c, rec); });
    struct Case {
        std::string key;
        size_t nodes, links;
    };
    // The node counts include the bundle itself: 12 for "-1" means the bundle and 11 nodes inside
    // it. A fresh class per case lets the counts start from zero.
    for (const auto& c : {Case{"-1", 12, 11}, Case{"-2", 5, 4}, Case{"-3", 9, 6}}) {
        auto target = core::EntityClass::create(nullptr, 1);
        // The texts come from their own functions, so the library table need not be filled.
        auto text = c.key == "-1" ? NodeGroupLibrary::runAndJump()
                                  : (c.key == "-2" ? NodeGroupLibrary::dangerous() : NodeGroupLibrary::shipControls());
        core::BehaviorReader::addBehaviorsFromJSON(*target, Json{{"data", Json::parse(text)}}, true);
        auto& set = *target->behaviorComponent;
        EXPECT_EQ(set.nodes.size(), c.nodes) << c.key;
        EXPECT_EQ(set.links.size(), c.links) << c.key;
        std::shared_ptr<logic::NodeGroup> group;
        // The bundle is found by its type among the nodes just read. The loop after it then
        // requires each other node to carry that bundle's id as its group, which would fail if a
        // member were left on the class's own canvas.
        for (const auto& [n, _] : set.nodes)
            if (auto g = std::dynamic_pointer_cast<logic::NodeGroup>(n)) group = g;
        ASSERT_TRUE(group) << c.key;
        for (const auto& [n, _] : set.nodes)
            if (n != group) {
                EXPECT_EQ(n->get_group(), group->get_id()) << c.key << " " << n->name;
            }
        set.cleanup();
    }
    for (const auto& p : paths) logic::Node::unregisterKind(p);
}

}  // namespace
