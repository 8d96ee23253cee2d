// Moving nodes into and out of bundles, and bundle contents written as JSON
// and read back.
#include "Fixture.h"

#include <algorithm>

#include "core/BehaviorReader.h"
#include "model/BehaviorHistory.h"
#include "util/Json.h"

using namespace logictest;
using Json = logic::Node::Json;
using logic::NodeGroup;
using logic::NodeGroupInput;
using logic::NodeGroupOutput;

namespace {
// Compares with ==, so for shared pointers it asks whether the very same port object is listed,
// not an equal one.
template <typename T>
bool has(const std::vector<T>& list, const T& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Picks the bundles out of the class's node map by a dynamic cast. The result follows the map's
// order, so a caller should index it only when it has checked the size, as the paste test does.
std::vector<std::shared_ptr<NodeGroup>> bundlesOf(const core::EntityClass& cls) {
    std::vector<std::shared_ptr<NodeGroup>> out;
    for (const auto& [n, _] : cls.behaviorComponent->nodes)
        if (auto g = std::dynamic_pointer_cast<NodeGroup>(n)) out.push_back(g);
    return out;
}

// Gives the first node in map order with this name, or null. Names are not keys, so a test that
// looks nodes up this way has to keep them unique within the class.
std::shared_ptr<logic::Node> named(const core::EntityClass& cls, const std::string& name) {
    for (const auto& [n, _] : cls.behaviorComponent->nodes)
        if (n->name == name) return n;
    return nullptr;
}
}  // namespace

TEST_F(GraphTest, BundlingCutsLinksAcrossTheBorder) {
    auto c = probe("C"), a = probe("A"), b = probe("B", 0, 40);
    for (const auto& n : {c, a, b}) n->addToWorkbench(false);
    auto ca = join(c, 0, a, 0);
    auto ab = join(a, 0, b, 0);
    auto root = ui::Workbench::rootFor(cls);
    // Filed by hand in the root's table, so that the checks below can see the link leave this
    // table and enter the bundle's.
    root->addLink(ab, ab->linkId);

    // With A alone in the set, both of its links cross the border. The comparison is ordered: the
    // incoming link comes first, then the outgoing one.
    EXPECT_EQ(NodeGroup::findOutboundLinks({a}), (std::vector<std::shared_ptr<logic::Link>>{ca, ab}));
    Json cut = Json::array();
    // B is reached from A and moves with it, once.
    auto g = root->bundleSelectedNodes({a, b}, &cut);

    // Now B is in the set too, so A to B lies inside and only C to A crosses: one record. It names
    // the two ports by id, which is what undo needs to join them again.
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0], (Json{{"input_id", a->inputs[0]->get_id()}, {"output_id", c->outputs[0]->get_id()}}));
    EXPECT_TRUE(c->outputs[0]->links.empty());
    // A cut link is not replaced by a port on the bundle. Ports come from Bundle Input and Output
    // nodes, and this bundle has none yet.
    EXPECT_TRUE(g->inputs.empty());
    EXPECT_TRUE(g->outputs.empty());
    EXPECT_EQ(a->get_group(), g->get_id());
    EXPECT_EQ(b->get_group(), g->get_id());
    auto child = g->childWorkbench;
    EXPECT_EQ(child->nodes().size(), 2u);
    EXPECT_TRUE(child->holds(a) && child->holds(b));
    EXPECT_FALSE(root->holds(a) || root->holds(b));
    EXPECT_TRUE(root->holds(g) && root->holds(c));
    EXPECT_EQ(child->linkTable.count(ab->linkId), 1u);
    EXPECT_EQ(root->linkTable.count(ab->linkId), 0u);
    // The pins have to move along with their nodes, since each canvas keeps its own lists of input
    // and output ports.
    EXPECT_TRUE(has(child->inputPorts, a->inputs[0]) && has(child->inputPorts, b->inputs[0]));
    EXPECT_TRUE(has(child->outputPorts, a->outputs[0]));
    // The link inside the selection is moved whole: it is still attached to A's output after the
    // bundling.
    EXPECT_EQ(a->outputs[0]->links.size(), 1u);
}

TEST_F(GraphTest, RemoveAllNodesMovesContentsToTheEnclosingCanvas) {
    auto x = bundle("X");
    auto top = bundle("Top");
    auto nested = bundle("Nested", x->get_id());
    struct Case {
        std::shared_ptr<NodeGroup> g;
        std::string expected;
    };
    // Emptying goes up exactly one level. Top has no enclosing bundle, so its probes end with
    // group "" on the root canvas; Nested sits in X, so its probes take X's id and land on X's
    // canvas, not on the root.
    for (const auto& c : {Case{top, ""}, Case{nested, x->get_id()}}) {
        auto a = probeIn(c.g, "A"), b = probeIn(c.g, "B");
        join(a, 0, b, 0);
        c.g->removeAllNodes();
        EXPECT_EQ(a->get_group(), c.expected);
        EXPECT_EQ(b->get_group(), c.expected);
        EXPECT_TRUE(c.g->childWorkbench->nodes().empty());
        auto outer = c.expected.empty() ? ui::Workbench::rootFor(cls) : x->childWorkbench;
        EXPECT_TRUE(outer->holds(a) && outer->holds(b));
        // The A to B link has to follow its nodes into the table of the outer canvas.
        EXPECT_EQ(outer->linkTable.size(), 1u);
        outer->linkTable.clear();
    }
}

TEST_F(GraphTest, ContentsOfAnEmptyBundle) {
    auto g = bundle("Empty");
    // The capture has to exist before toJSON runs, because the text is logged during that call.
    util::log::Capture cap;
    const std::string text = g->toJSON();
    // An empty bundle still writes its own record as the single node. The whole string is
    // compared, so the order of the keys (nodes, v, links) is part of what is checked.
    EXPECT_EQ(text, "{\"behavior\":{\"nodes\":[" + util::writeJson(g->data()) + "],\"v\":\"2\",\"links\":[]}}");
    EXPECT_TRUE(cap.contains("node group contents JSON:\n" + text));
}

TEST_F(GraphTest, ContentsOfNestedBundlesComeBeforeTheirBundle) {
    auto outer = bundle("Outer");
    auto inner = bundle("Inner", outer->get_id());
    auto a = probeIn(outer, "A");
    // Making this node gives the inner bundle its input port 0. It has to come before the join
    // from A, which would otherwise ask for a port that isn't there and throw.
    auto in = inside<NodeGroupInput>(inner);
    auto b = probeIn(inner, "B");
    join(in, 0, b, 0);
    join(a, 0, inner, 0);  // a link of the inner bundle's own port, inside the outer one

    const Json behavior = Json::parse(outer->toJSON())["behavior"];
    std::vector<std::string> ids;
    for (const auto& n : behavior["nodes"]) ids.push_back(n["id"]);
    // Five records: Outer, Inner, A, the Bundle Input and B. Outer, whose contents are being
    // written, leads the list, while Inner comes after both of the nodes it holds.
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids[0], outer->get_id());
    auto at = [&](const std::string& id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
    EXPECT_LT(at(b->get_id()), at(inner->get_id()));
    EXPECT_LT(at(in->get_id()), at(inner->get_id()));
    EXPECT_EQ(behavior["v"], "2");
    EXPECT_EQ(behavior["links"].size(), 2u);
    for (const auto& rec : behavior["nodes"])
        if (rec["id"] == in->get_id()) {
            // A Bundle Input refers to the port it feeds by the bundle's id followed by "i" and
            // the port's index, so the first input ends in "i0".
            EXPECT_EQ(rec["portId"], inner->get_id() + "i0");
        }
}

TEST_F(GraphTest, PastedBundleGetsFreshIdsAndStillCarriesSignals) {
    auto g = bundle("Kit");
    // Set on the source so that the false expected on the copy shows the mark is not carried over
    // by pasting.
    g->isMenuItem = true;
    auto in = inside<NodeGroupInput>(g);
    auto out = inside<NodeGroupOutput>(g);
    auto a = probeIn(g, "A");
    join(in, 0, a, 0);
    join(a, 0, out, 0);
    const Json saved = Json::parse(g->toJSON());

    auto other = core::EntityClass::create(nullptr, 1);
    // The last argument makes this a paste: nodes get fresh ids. The load test below leaves it out
    // and gets the saved ids back.
    core::BehaviorReader::addBehaviorsFromJSON(*other, Json{{"data", saved}}, true);

    auto copies = bundlesOf(*other);
    ASSERT_EQ(copies.size(), 1u);
    auto copy = copies[0];
    EXPECT_NE(copy->get_id(), g->get_id());
    EXPECT_TRUE(isUuid(copy->get_id()));
    EXPECT_FALSE(copy->isMenuItem);
    EXPECT_EQ(NodeGroup::byId(copy->get_id()), copy);
    ASSERT_EQ(copy->inputs.size(), 1u);
    ASSERT_EQ(copy->outputs.size(), 1u);
    // Port ids are built from the bundle's id, so they must be rewritten along with it; a port
    // still carrying the old id would fail here.
    EXPECT_EQ(copy->inputs[0]->get_id(), copy->get_id() + "i0");
    auto innerA = named(*other, "A");
    ASSERT_TRUE(innerA);
    EXPECT_EQ(innerA->get_group(), copy->get_id());
    EXPECT_TRUE(copy->childWorkbench->holds(innerA));
    // A paste is an edit that can be undone and adds one history entry, whereas loading a saved
    // class adds none.
    EXPECT_EQ(other->behaviorComponent->history->history.size(), 1u);

    // Made directly, because the fixture's probe() would put them in cls and not in the class
    // pasted into.
    auto src = Probe::make(other, nullptr), sink = Probe::make(other, nullptr);
    src->name = "Src";
    sink->name = "Sink";
    join(src, 0, copy, 0);
    join(copy, 0, sink, 0);
    src->evaluate(nullptr, 0, 3.0, std::nullopt);
    // The signal passes through the copy's ports to its inner probe and out again. Only probes
    // write to the journal, so the Bundle Input and Output leave no names.
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"Src", "A", "Sink"}));
    // TearDown cleans up only cls, so a second class has to be cleaned up by the test that made
    // it.
    other->behaviorComponent->cleanup();
}

TEST_F(GraphTest, SavedClassWithBundleLoadsUnderTheSameIds) {
    auto src = probe("Src"), sink = probe("Sink", 0, 0, 2);
    auto g = bundle("Kit");
    // Two inputs, of which only the second is wired, so that a load that mixed up the port order
    // would break the signal path checked at the end.
    auto in0 = inside<NodeGroupInput>(g), in1 = inside<NodeGroupInput>(g, 40);
    auto out = inside<NodeGroupOutput>(g);
    in1->set_tag(std::string("second"));
    in1->set_dataType(1);
    auto a = probeIn(g, "A");
    join(in1, 0, a, 0);
    join(a, 0, out, 0);
    join(src, 0, g, 1);
    join(g, 0, sink, 1);
    const Json saved = cls->behaviorComponent->envelope();
    const std::string bundleId = g->get_id(), aId = a->get_id();
    // The first class must give up its ids before they are loaded again. The local g still holds
    // the bundle here, so it is cleanup, not destruction, that takes it out of the registry.
    cls->behaviorComponent->cleanup();
    ASSERT_FALSE(NodeGroup::exists(bundleId));

    auto other = core::EntityClass::create(nullptr, 1);
    core::BehaviorReader::addBehaviorsFromJSON(*other, Json{{"data", saved}, {"id", 4}, {"version", 2}});

    auto loaded = NodeGroup::byId(bundleId);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(named(*other, "A")->get_id(), aId);
    ASSERT_EQ(loaded->inputs.size(), 2u);
    // The tag and type of the inner node show up as the name and type of the bundle's port, and
    // the port finds its way back to that node.
    EXPECT_EQ(loaded->inputs[1]->name, "second");
    EXPECT_EQ(loaded->inputs[1]->dataType, 1);
    EXPECT_TRUE(loaded->inputs[1]->get_nodeGroupInput());
    EXPECT_TRUE(other->behaviorComponent->history->history.empty());
    named(*other, "Src")->evaluate(nullptr, 0, 1.0, std::nullopt);
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"Src", "A", "Sink"}));
    // The last entry is Sink's, and index 1 shows that the signal arrived at its second input, the
    // one joined before saving.
    EXPECT_EQ(journal().back().index, 1);
    other->behaviorComponent->cleanup();
}

TEST_F(GraphTest, BundlePortsOutsideABundleAreDropped) {
    // No bundle exists in this test, so the group given here leads nowhere. The reader must warn
    // and leave the class without the node.
    Json rec = {{"inputCount", 0}, {"outputCount", 1}, {"behaviorType", "logic.NodeGroupInput"},
                {"id", "00000000000000e1"}, {"group", "0"}, {"portId", "x"}};
    Json behavior = {{"v", "2"}, {"nodes", Json::array({rec})}, {"links", Json::array()}};
    util::log::Capture cap;
    core::BehaviorReader::addBehaviorsFromJSON(*cls, Json{{"data", {{"behavior", behavior}}}});
    EXPECT_TRUE(cap.contains("WARNING: CANNOT ADD INPUT OUTSIDE OF NODE GROUP"));
    EXPECT_TRUE(cls->behaviorComponent->nodes.empty());
}

TEST_F(GraphTest, ACanvasKnowsItsNodesByTheirWayBackAndOthersByLookingThemUp) {
    auto root = ui::Workbench::rootFor(cls);
    auto other = std::make_shared<ui::Workbench>(cls, "other");
    auto mine = probe("Mine"), claimed = probe("Claimed"), loose = probe("Loose");
    root->addNode(mine);
    other->addNode(claimed);
    util::log::Capture cap;
    // A node listed on another canvas is still accepted, with a log line, so both canvases then
    // hold it. A node already on this canvas is refused under a different message.
    root->addNode(claimed);  // logged, and listed here too
    root->addNode(mine);     // refused: already here
    EXPECT_EQ(cap.count("already in wb"), 1u);
    EXPECT_EQ(cap.count("attempting to re-add existing node"), 1u);
    EXPECT_TRUE(root->holds(mine) && root->holds(claimed) && other->holds(claimed));
    EXPECT_FALSE(root->holds(loose) || other->holds(mine) || root->holds(nullptr));
    other.reset();  // a claimed node whose canvas is gone is still found here
    EXPECT_TRUE(root->holds(claimed));

    root->cleanup();  // emptied canvases take their nodes again
    EXPECT_FALSE(root->holds(mine));
    // The count of refusals below stays at 1, which shows that this second adding was accepted and
    // that cleanup forgot the node.
    root->addNode(mine);
    EXPECT_TRUE(root->holds(mine));
    EXPECT_EQ(cap.count("attempting to re-add existing node"), 1u);
}
