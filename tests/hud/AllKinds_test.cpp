// The node factory knows every kind a saved behaviour may name: a behaviour
// holding one node of each, chained by links, and the three built-in bundles
// read back into a class with no node and no link lost.

#include "HudFixture.h"

#include "core/BehaviorReader.h"
#include "logic/NodeGroup.h"
#include "logic/NodeGroupLibrary.h"
#include "logic/components/Kinds.h"
#include "logic/logic/Kinds.h"
#include "logic/properties/PropertyKinds.h"
#include "logic/triggers/Kinds.h"

#include <set>

namespace hudtest {
namespace {

// Creates one node of each listed kind, saves them as one behaviour and reads that back through
// BehaviorReader, then does the same reading for the library's built-in bundles. The table drives
// the first test: its rows become nodes with ids k0, k1 and so on, and links are built from the
// port counts noted while the nodes existed. Row order matters, because a bundle's input and
// output rows belong to the bundle row before them. Kinds must be registered before a node can be
// created by its path.
struct Kind {
    const char* path;
    const char* name;
};

// Every kind with the name its constructor gives (Controller adds its number).
const Kind kAllKinds[] = {
    {"logic.triggers.Always", "Always"},           {"logic.triggers.Collision", "Collision"},
    {"logic.triggers.Controller", "Controller"},   {"logic.triggers.InView", "In View"},
    {"logic.triggers.Keyboard", "Keyboard"},       {"logic.triggers.MouseClick", "MouseClick"},
    {"logic.triggers.MouseMove", "MouseMove"},     {"logic.triggers.Once", "Once"},
    {"logic.triggers.Proximity", "Proximity"},     {"logic.triggers.ProximityNape", "Proximity"},
    {"logic.triggers.Shake", "Shake"},             {"logic.triggers.Timer", "Timer"},
    {"logic.gameflow.FrameRate", "FrameRate"},     {"logic.gameflow.Link", "Open URL"},
    {"logic.gameflow.NextLevel", "LoadLevel"},     {"logic.gameflow.Pause", "Pause"},
    {"logic.gameflow.RestartGame", "RestartGame"}, {"logic.gameflow.UserInfo", "User Info"},
    {"logic.multiplayer.PlayerCheck", "Player Check"}, {"logic.multiplayer.PlayerCount", "Player Count"},
    {"logic.multiplayer.SharedValue", "Shared"},   {"logic.logic.CloudStorage", "Cloud"},
    {"logic.logic.DeviceCheck", "DeviceCheck"},    {"logic.logic.Ease", "Ease"},
    {"logic.logic.Expression", "Expression"},      {"logic.logic.Filter", "Filter"},
    {"logic.logic.FlipFlop", "Toggle"},            {"logic.logic.Function", "Function"},
    {"logic.logic.Gate", "Logic Gate"},            {"logic.logic.Global", "Global"},
    {"logic.logic.Random", "Random"},              {"logic.logic.Repeater", "Repeater"},
    {"logic.logic.Router", "Router"},              {"logic.logic.Storage", "Save Number"},
    {"logic.logic.Switch", "Switch"},              {"logic.logic.Value", "Number"},
    {"logic.data.ClipboardCopy", "Clipboard"},     {"logic.data.ListCount", "List Count"},
    {"logic.data.ListEach", "List Each"},          {"logic.data.ListModify", "List Modify"},
    {"logic.data.ListOrder", "List Order"},        {"logic.data.NumberList", "Number List"},
    {"logic.data.TextBlock", "Text"},              {"logic.data.TextCase", "Text Case"},
    {"logic.data.TextCompare", "Text Compare"},    {"logic.data.TextLength", "Text Length"},
    {"logic.data.TextList", "Text List"},          {"logic.data.TextSanitize", "Text Sanitize"},
    {"logic.data.ToNumber", "To Number"},          {"logic.components.Ad", "Ad"},
    {"logic.components.Attachment", "Attacher"},   {"logic.components.Calendar", "Calendar"},
    {"logic.components.Clock", "Clock"},           {"logic.components.Destroyer", "Destroyer"},
    {"logic.components.Emitter", "Emitter"},       {"logic.components.ExitGame", "Exit"},
    {"logic.components.FullScreen", "Full Screen"}, {"logic.components.GameCenter", "Leader Board"},
    {"logic.components.Impulse", "Impulse"},       {"logic.components.Mailbox", "Mailbox"},
    {"logic.components.Message", "Message"},       {"logic.components.Motor", "Motor"},
    {"logic.components.PointAt", "PointAt"},       {"logic.components.Prox2", "Proximity"},
    {"logic.components.RayCast", "RayCast"},       {"logic.components.SoundEffect", "SoundEffect"},
    {"logic.components.Spawn", "Spawn"},           {"logic.components.Spawn2", "Spawn"},
    {"logic.components.View", "Camera"},           {"logic.properties.Alpha", "Alpha"},
    {"logic.properties.Animation", "Animation"},   {"logic.properties.Blending", "Blending"},
    {"logic.properties.Colors", "Colors"},         {"logic.properties.CustomProperty", "Object Value"},
    {"logic.properties.Enabled", "Enabled"},       {"logic.properties.Extractor", "Extractor"},
    {"logic.properties.Flip", "Flip"},             {"logic.properties.Material", "Material"},
    {"logic.properties.Physics", "Velocity"},      {"logic.properties.Position", "Position"},
    {"logic.properties.Rotation", "Rotation"},     {"logic.properties.Scale", "Size"},
    {"logic.properties.Shader", "Shader"},         {"logic.hud.Alert", "Alert"},
    {"logic.hud.Bar", "Bar"},                      {"logic.hud.Cursor", "Cursor"},
    {"logic.hud.Label", "Label"},                  {"logic.NodeGroup", "Custom"},
    {"logic.NodeGroupInput", "Bundle Input"},             {"logic.NodeGroupOutput", "Bundle Output"},
};

class AllKinds : public HudTest {
protected:
    void SetUp() override {
        // The base set-up comes first, then the kinds are registered, so hasKind and create can
        // find them by path in each test.
        HudTest::SetUp();
        logic::properties::PropertyKinds::registerAll();
        logic::triggers::Kinds::registerAll();
        logic::logic::Kinds::registerAll();
        logic::components::Kinds::registerAll();
    }
};

TEST_F(AllKinds, EveryKindIsKnownAndASavedBehaviourOfAllOfThemReadsBackWhole) {
    // The fixed count makes a row added or dropped by accident fail here. A new kind needs a row
    // in the table and a new number on this line.
    ASSERT_EQ(std::size(kAllKinds), 90u);  // 87 node kinds and the three bundle kinds
    Json nodesJson = Json::array(), links = Json::array();
    std::vector<std::pair<int32_t, int32_t>> ports;
    size_t groupIndex = 0;
    for (size_t i = 0; i < std::size(kAllKinds); ++i) {
        const auto& k = kAllKinds[i];
        // An unknown kind stops the test at once with its path, since the steps below need a real
        // node.
        ASSERT_TRUE(logic::Node::hasKind(k.path)) << k.path;
        // Each node gets a maker class of its own, with ids from 900 upward, so that nodes do not
        // share one class while they are created and cleaned up.
        auto maker = makeClass(900 + static_cast<int32_t>(i), "maker");
        auto n = logic::Node::create(k.path, maker, nullptr);
        ASSERT_TRUE(n) << k.path;
        // rfind with position 0 finds the name only at the very start, so this is a prefix test.
        // It has to be one because Controller adds a number to its name.
        EXPECT_EQ(n->name.rfind(k.name, 0), 0u) << k.path << " is named " << n->name;
        Json r = n->data();
        // The node's own id is replaced by its row, so the links can name a port without looking
        // the node up: k5i0 is the first input of row 5.
        r["id"] = "k" + std::to_string(i);
        // A bundle's ends live inside it: the bundle is the row before them.
        bool inside = std::string(k.path) == "logic.NodeGroupInput" || std::string(k.path) == "logic.NodeGroupOutput";
        r["group"] = inside ? Json("k" + std::to_string(groupIndex)) : Json();
        // The bundle is row 87, so the two rows after it get the group k87. Other rows get a null
        // group, which leaves them at the top level of the behaviour.
        if (std::string(k.path) == "logic.NodeGroup") groupIndex = i;
        nodesJson.push_back(r);
        // The port counts are noted before cleanup, because the linking loop runs when the nodes
        // are already gone.
        ports.emplace_back(n->inputCount, n->outputCount);
        n->cleanup();
    }
    // Chain each node's first output to the next node that has an input.
    for (size_t i = 0; i + 1 < ports.size(); ++i) {
        // A node without outputs starts no link, but it can still be the end of one if it has an
        // input.
        if (ports[i].second < 1) continue;
        for (size_t j = i + 1; j < ports.size(); ++j)
            if (ports[j].first > 0) {
                links.push_back({{"input_id", "k" + std::to_string(j) + "i0"},
                                 {"output_id", "k" + std::to_string(i) + "o0"}});
                // Stopping at the first match gives each output at most one link, always to a
                // later row, so the chain has no loops. If row 3 has an output and row 4 has no
                // input, the link goes on to row 5 or beyond.
                break;
            }
    }
    // Comparing link counts later proves little if few links were made, so the test insists on
    // more than 60.
    ASSERT_GT(links.size(), 60u);
    Json envelope = {{"behavior", {{"nodes", nodesJson}, {"v", "2"}, {"links", links}}}};
    auto target = makeClass(2, "Everything");
    core::BehaviorReader::addBehaviorsFromJSON(*target, Json{{"data", envelope}}, true);
    ASSERT_TRUE(target->behaviorComponent);
    auto& set = *target->behaviorComponent;
    // The node count alone would miss one kind read back as another. Together with the check that
    // each path is present, it shows that no kind was lost, doubled or swapped.
    EXPECT_EQ(set.nodes.size(), std::size(kAllKinds));
    EXPECT_EQ(set.links.size(), links.size());
    std::set<std::string> paths;
    for (const auto& [n, _] : set.nodes) paths.insert(n->behaviorType);
    for (const auto& k : kAllKinds) EXPECT_EQ(paths.count(k.path), 1u) << k.path;
    EXPECT_FALSE(log->contains("unknown node type"));
    // The nodes read back are cleaned up through their set, as the single nodes were one by one in
    // the loop above.
    set.cleanup();
}

TEST_F(AllKinds, TheThreeBuiltInBundlesReadBackWithEveryNodeAndLink) {
    struct Case {
        const std::string* text;
        size_t nodes, links;
    };
    // The numbers are the nodes and links in each bundle's text, so a change to a bundle in the
    // library needs the matching pair changed here.
    for (const auto& c : {Case{&logic::NodeGroupLibrary::runAndJump(), 12, 11},
                          Case{&logic::NodeGroupLibrary::dangerous(), 5, 4},
                          Case{&logic::NodeGroupLibrary::shipControls(), 9, 6}}) {
        auto target = makeClass(3, "Bundled");
        // The bundle text takes the place of the envelope built in the test above, so it goes
        // under the same data key and through the same reader.
        core::BehaviorReader::addBehaviorsFromJSON(*target, Json{{"data", Json::parse(*c.text)}}, true);
        ASSERT_TRUE(target->behaviorComponent);
        auto& set = *target->behaviorComponent;
        EXPECT_EQ(set.nodes.size(), c.nodes);
        EXPECT_EQ(set.links.size(), c.links);
        // A bundle that names a kind the factory doesn't know fails here with the name of that
        // kind, which the counts alone would not give.
        for (const auto& [n, _] : set.nodes) EXPECT_TRUE(logic::Node::hasKind(n->behaviorType)) << n->behaviorType;
        // The set is reached through the target, so it is cleaned up before the class that holds
        // it, and each bundle starts with a new class.
        set.cleanup();
        target->cleanup();
    }
}

}  // namespace
}  // namespace hudtest
