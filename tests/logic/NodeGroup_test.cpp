// Bundles: signals in and out, ports tied to Bundle Input and Output nodes,
// the registry, opening the canvas and clean-up.
#include "Fixture.h"

using namespace logictest;
using Json = logic::Node::Json;
using logic::NodeGroup;
using logic::NodeGroupInput;
using logic::NodeGroupOutput;

// A signal enters the bundle by a port, passes the Bundle Input tied to it, runs through the inner
// nodes and leaves by the Bundle Output. Each branch is followed to its end before the next one
// starts.
TEST_F(GraphTest, SignalsCrossABundleDepthFirst) {
    auto g = bundle("Jump");
    auto in0 = inside<NodeGroupInput>(g, 0);
    auto in1 = inside<NodeGroupInput>(g, 50);
    auto out0 = inside<NodeGroupOutput>(g, 0);
    ASSERT_EQ(g->inputs.size(), 2u);
    ASSERT_EQ(g->outputs.size(), 1u);
    // Unused hangs on the first input. It must stay out of the journal, because the signal comes
    // in by the second.
    auto a = probeIn(g, "A", 0), c = probeIn(g, "C", 100), unused = probeIn(g, "Unused");
    join(in1, 0, a, 0);
    join(in1, 0, c, 0);
    join(in0, 0, unused, 0);
    join(a, 0, out0, 0);
    // Outside: a source feeds the bundle's second input; the output feeds two probes.
    auto src = probe("Src", 0, 0), out1 = probe("Out1", 0, 0, 2), out2 = probe("Out2", 0, 50);
    join(src, 0, g, 1);
    join(g, 0, out1, 1);
    join(g, 0, out2, 0);

    src->evaluate(nullptr, 0, 7.0, std::string("t"));

    // A leads out of the bundle, so Out1 and Out2 are reached before A's sibling C gets its turn.
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"Src", "A", "Out1", "Out2", "C"}));
    const auto& j = journal();
    EXPECT_EQ(j[1].index, 0);  // the Bundle Input leaves by its output 0
    EXPECT_EQ(j[2].index, 1);  // each target with its own port index
    EXPECT_EQ(j[3].index, 0);
    for (const auto& s : j) {
        EXPECT_EQ(s.value, 7.0);
        EXPECT_EQ(s.text, "t");
    }
}

TEST_F(GraphTest, BundleSignalErrors) {
    // The counts in the record create the ports, but no Bundle Input node exists to stand behind
    // them. Port ids are built from the node id, the side letter and the index.
    Json rec = {{"inputCount", 2}, {"outputCount", 1}, {"id", "00000000000000ab"}, {"group", ""}};
    auto g = NodeGroup::create(cls, &rec);
    ASSERT_EQ(g->inputs.size(), 2u);
    EXPECT_EQ(g->inputs[0]->get_id(), "00000000000000abi0");
    EXPECT_EQ(g->inputs[1]->get_id(), "00000000000000abi1");
    EXPECT_EQ(g->outputs[0]->get_id(), "00000000000000abo0");

    util::log::Capture cap;
    // Two different failures: index 5 has no port at all, while index 0 has a port but no node
    // tied to it.
    g->evaluate(nullptr, 5, 1.0, std::nullopt);
    g->evaluate(nullptr, 0, 1.0, std::nullopt);
    EXPECT_TRUE(cap.contains("ERROR - no nodeGroupInput at index:5"));
    EXPECT_TRUE(cap.contains("Error! unable to locate NodeGroupInput:00000000000000abi0"));

    // A Bundle Output whose port is gone sends nothing.
    auto out = NodeGroupOutput::create(cls, nullptr);
    out->evaluate(nullptr, 0, 1.0, std::nullopt);
    EXPECT_TRUE(cap.contains("ERROR: missing output port"));
}

TEST_F(GraphTest, RemovingAnInputRenumbersTheRest) {
    auto g = bundle("B");
    auto first = inside<NodeGroupInput>(g), second = inside<NodeGroupInput>(g), third = inside<NodeGroupInput>(g);
    auto p = probe("P"), q = probe("Q");
    // Both outer links end at port 0, the one that is about to go, while Inner hangs on the third
    // input.
    join(p, 0, g, 0);
    join(q, 0, g, 0);
    auto inner = probeIn(g, "Inner");
    join(third, 0, inner, 0);

    Json nodes = Json::array(), links = Json::array();
    // Removes the port together with its node, then moves the others down: second from i1 to i0,
    // third from i2 to i1. The port's id, its index and the node's portId must all agree
    // afterwards, or signals no longer find their way in.
    first->cleanup(&nodes, &links);

    ASSERT_EQ(g->inputs.size(), 2u);
    EXPECT_EQ(g->inputCount, 2);
    const std::string id = g->get_id();
    EXPECT_EQ(g->inputs[0]->get_id(), id + "i0");
    EXPECT_EQ(g->inputs[1]->get_id(), id + "i1");
    EXPECT_EQ(g->inputs[1]->index, 1);
    EXPECT_EQ(second->portId, id + "i0");
    EXPECT_EQ(third->portId, id + "i1");
    // Both outer links were recorded for undo, naming the node that tied them.
    ASSERT_EQ(links.size(), 2u);
    // After the renumbering, i0 belongs to the second node's port. The recorded input_id alone
    // would therefore point to the wrong port, and ngiId tells which node the link really belonged
    // to.
    for (const auto& l : links) {
        EXPECT_EQ(l["input_id"], id + "i0");
        EXPECT_EQ(l["ngiId"], first->get_id());
    }
    EXPECT_TRUE(p->outputs[0]->links.empty());
    // The renumbered port still reaches its node.
    g->evaluate(nullptr, 1, 2.0, std::nullopt);
    EXPECT_EQ(seenNames(), std::vector<std::string>{"Inner"});
}

// A port in a log line reads as its label shows it, "(null TF)" while it has
// none: the ports of a bundle that is not drawn, renumbered after one goes,
// are logged so, though their ties named them.
TEST_F(GraphTest, ARenumberedPortOfAnUndrawnBundleIsLoggedWithoutALabel) {
    auto g = bundle("B");
    auto first = inside<NodeGroupOutput>(g), second = inside<NodeGroupOutput>(g);
    // The tag gives the port a name although no text field has been made. The log reads the text
    // field, so this name does not show up there.
    second->set_tag(std::string("score"));
    second->updateGroupLabel();
    ASSERT_EQ(g->outputs.size(), 2u);
    ASSERT_FALSE(g->outputs[1]->textField);
    ASSERT_EQ(g->outputs[1]->name, "score");
    util::log::Capture cap;
    // Port o1 moves down to o0, and the expected line carries the new id.
    first->cleanup();
    ASSERT_EQ(g->outputs.size(), 1u);
    const std::string line = "for port:[Port] (" + g->get_id() + "o0): '(null TF)' output on Node:" + g->toString();
    EXPECT_TRUE(cap.contains(line)) << line;
}

TEST_F(GraphTest, MergeAddsOnlyMissingPorts) {
    auto g = bundle("B");
    auto in = inside<NodeGroupInput>(g);
    // The node is tied to an existing port, so merging changes nothing.
    g->mergeInput(in);
    EXPECT_EQ(g->inputs.size(), 1u);
    // No port i7 exists, so the merge adds one at the next free index and rewrites the node's
    // portId to match: i7 becomes i1.
    in->portId = g->get_id() + "i7";
    g->mergeInput(in);
    ASSERT_EQ(g->inputs.size(), 2u);
    EXPECT_EQ(in->portId, g->get_id() + "i1");

    auto out = inside<NodeGroupOutput>(g);
    g->mergeOutput(out);
    EXPECT_EQ(g->outputs.size(), 1u);
    // The tie back from port to node is a weak pointer, so it has to be locked before it can be
    // compared.
    EXPECT_EQ(g->outputs[0]->nodeGroupOutput.lock(), out);
}

TEST_F(GraphTest, DataTypesAndLabelsOfBundlePorts) {
    auto g = bundle("B");
    auto in = inside<NodeGroupInput>(g);
    auto out = inside<NodeGroupOutput>(g);
    struct Case {
        int32_t asked, kept;
    };
    // Types 1 to 4 are kept and the other values tried fall back to 2. The node's own port and the
    // bundle's outer port must change together, since links are checked against both.
    for (const Case c : {Case{5, 2}, Case{0, 2}, Case{7, 2}, Case{4, 4}, Case{1, 1}, Case{3, 3}}) {
        in->set_dataType(c.asked);
        EXPECT_EQ(in->get_dataType(), c.kept) << c.asked;
        EXPECT_EQ(in->outputs[0]->dataType, c.kept);
        EXPECT_EQ(g->inputs[0]->dataType, c.kept);
        EXPECT_EQ(out->set_dataType(c.asked), c.kept) << c.asked;
        EXPECT_EQ(out->inputs[0]->dataType, c.kept);
        EXPECT_EQ(g->outputs[0]->dataType, c.kept);
    }
    util::log::Capture cap;
    // Setting the type it already has is skipped, which the log line shows.
    in->set_dataType(in->get_dataType());
    EXPECT_TRUE(cap.contains("skip NGI datatype update"));

    EXPECT_EQ(g->inputs[0]->name, "input");
    EXPECT_EQ(g->outputs[0]->name, "output");
    // The label on the bundle is cut to six characters: "leftside" becomes "leftsi".
    in->set_tag(std::string("leftside"));
    in->updateGroupLabel();
    EXPECT_EQ(g->inputs[0]->name, "leftsi");
}

TEST_F(GraphTest, RemapPortIdKeepsSideAndIndex) {
    auto in = NodeGroupInput::create(cls, nullptr);
    // The index has two digits here, so the whole tail after the id must be kept, not just the
    // last character.
    in->portId = "00000000000000abi12";
    in->remapPortId("N");
    EXPECT_EQ(in->portId, "Ni12");
    auto out = NodeGroupOutput::create(cls, nullptr);
    out->portId = "00000000000000abo3";
    out->remapPortId("N");
    EXPECT_EQ(out->portId, "No3");
}

TEST_F(GraphTest, ChangingTheTypeCutsLinksOnBothSides) {
    auto g = bundle("B");
    auto in = inside<NodeGroupInput>(g);
    auto a = probeIn(g, "A"), b = probeIn(g, "B");
    join(in, 0, a, 0);
    join(in, 0, b, 0);
    auto p = probe("P"), q = probe("Q");
    join(p, 0, g, 0);
    join(q, 0, g, 0);
    // Passing the type the node already has leaves all four links alone.
    in->invalidateLinks(in->get_dataType());
    EXPECT_EQ(in->outputs[0]->links.size(), 2u);
    EXPECT_EQ(g->inputs[0]->links.size(), 2u);
    // A different type cuts the links inside the bundle and those at its outer port. They also
    // have to leave the far ports and the class's link table.
    in->invalidateLinks(1);
    EXPECT_TRUE(in->outputs[0]->links.empty());
    EXPECT_TRUE(g->inputs[0]->links.empty());
    EXPECT_TRUE(p->outputs[0]->links.empty());
    EXPECT_TRUE(cls->behaviorComponent->links.empty());
}

TEST_F(GraphTest, EmptyGroupIdsAndMatching) {
    using Opt = std::optional<std::string>;
    // A missing id and "0" both mean no group. The comparison is on exact text, so "00" is an
    // ordinary id.
    for (const auto& [id, empty] : std::vector<std::pair<Opt, bool>>{
             {std::nullopt, true}, {"", true}, {"0", true}, {"00", false}, {" ", false}, {"ab", false}})
        EXPECT_EQ(NodeGroup::emptyGroupId(id), empty) << id.value_or("null");
    struct Case {
        Opt a, b;
        bool match;
    };
    // Two ids that both mean no group match even when they are written differently; otherwise the
    // texts must be equal.
    for (const auto& c : {Case{"0", "", true}, Case{std::nullopt, "0", true}, Case{"ab", "ab", true},
                          Case{"ab", "", false}, Case{"ab", "ac", false}})
        EXPECT_EQ(NodeGroup::groupsMatch(c.a, c.b), c.match) << c.a.value_or("null") << "/" << c.b.value_or("null");
}

TEST_F(GraphTest, RegistryAndCanvasFollowTheId) {
    auto g = bundle("B");
    EXPECT_TRUE(NodeGroup::exists(g->get_id()));
    EXPECT_EQ(NodeGroup::byId(g->get_id()), g);
    EXPECT_EQ(g->childWorkbench->groupId, g->get_id());
    EXPECT_EQ(g->childWorkbench->label, "B");
    util::log::Capture cap;
    // Looking up an unknown id gives null and a warning, followed by a list of the ids that do
    // exist.
    EXPECT_EQ(NodeGroup::byId("nope"), nullptr);
    EXPECT_TRUE(cap.contains("WARNING: node group 'nope' does not exist"));
    EXPECT_TRUE(cap.contains("->" + g->get_id()));
    EXPECT_FALSE(NodeGroup::exists("nope"));
    // The child canvas holds its own copies of the id and the name, so both setters have to pass
    // the change on.
    g->set_id(std::string("00000000000000cd"));
    EXPECT_EQ(g->childWorkbench->groupId, "00000000000000cd");
    g->updateName("Renamed");
    EXPECT_EQ(g->childWorkbench->label, "Renamed");
}

TEST_F(GraphTest, AClassCanvasIsNamedAfterItsClass) {
    util::log::Capture cap;
    auto canvas = std::make_shared<ui::Workbench>(cls);
    const std::string name = "Workbench-" + cls->get_name().value_or("");
    // rfind with position 0 tests whether the text starts with the given prefix.
    EXPECT_EQ(cls->get_name()->rfind("Hero", 0), 0u);
    EXPECT_EQ(canvas->name, name);
    EXPECT_EQ(canvas->sprite->get_name(), name);
    EXPECT_EQ(canvas->label, "Workbench");
    EXPECT_TRUE(cap.contains("wb ctor - eclass 0 name:" + name));
    EXPECT_EQ(canvas->toString().rfind("Workbench '" + name + "'\n", 0), 0u);
    // A class's own canvas is made with the class, under the name it has then.
    auto fresh = core::EntityClass::create(nullptr, 1);
    // The name includes the class's name, while the label stays plain.
    EXPECT_EQ(fresh->workbench->name, "Workbench-" + fresh->get_name().value_or(""));
    EXPECT_EQ(fresh->workbench->label, "Workbench");
    // A bundle's canvas keeps the bundle's id in its name.
    EXPECT_EQ(ui::Workbench::byGroupId("abc", cls)->name, "[Workbench] abc");
}

TEST_F(GraphTest, DoubleReleaseOpensTheBundle) {
    // A manual clock makes the gap between two releases exact.
    display::Clock::useManual(10000);
    auto g = bundle("G"), h = bundle("H");
    struct Case {
        int64_t gapMs;
        bool dragged, opens;
    };
    // Two releases 500 ms apart open the bundle and 700 ms apart do not. A release that ends a
    // drag does not count as the first of a pair.
    for (const auto& c : {Case{500, false, true}, Case{700, false, false}, Case{500, true, false}}) {
        // The click time is static and the focus stack is shared, so both are cleared; otherwise a
        // round would start from the state of the one before it.
        NodeGroup::lastClickTime = -1;
        while (ui::Workbench::stackSize() > 0) ui::Workbench::pop();
        g->moved = c.dragged;
        g->onMouseUp();
        g->moved = false;
        display::Clock::advance(c.gapMs);
        g->onMouseUp();
        EXPECT_EQ(ui::Workbench::get_inFocus() == g->childWorkbench, c.opens) << c.gapMs << " " << c.dragged;
        // Long enough that the last release of the loop cannot pair up with the first one after
        // it.
        display::Clock::advance(2000);
    }
    // One click time is shared by all bundles.
    while (ui::Workbench::stackSize() > 0) ui::Workbench::pop();
    // A release on g followed by one on h counts as a double release, and the second bundle is the
    // one that opens.
    g->onMouseUp();
    display::Clock::advance(300);
    h->onMouseUp();
    EXPECT_EQ(ui::Workbench::get_inFocus(), h->childWorkbench);
    // Closing only acts on its own canvas.
    g->zoomOut();
    EXPECT_EQ(ui::Workbench::get_inFocus(), h->childWorkbench);
    h->zoomOut();
    EXPECT_EQ(ui::Workbench::get_inFocus(), nullptr);
}

TEST_F(GraphTest, CleaningANestedBundleCleansEverything) {
    auto outer = bundle("Outer");
    // The inner bundle is itself a member of the outer one, so cleaning the outer must go down two
    // levels.
    auto inner = bundle("Inner", outer->get_id());
    auto a = probeIn(outer, "A"), b = probeIn(inner, "B");
    auto in = inside<NodeGroupInput>(inner);
    join(in, 0, b, 0);
    // The ids are copied first, to look up both bundles after they have been cleaned up.
    const std::string outerId = outer->get_id(), innerId = inner->get_id();
    Json nodes = Json::array(), links = Json::array();
    // The five records are A, the inner bundle, B, the Bundle Input and the outer bundle. The
    // single link record is the one between the Bundle Input and B.
    outer->cleanup(&nodes, &links);
    EXPECT_FALSE(NodeGroup::exists(outerId));
    EXPECT_FALSE(NodeGroup::exists(innerId));
    EXPECT_FALSE(ui::Workbench::hasGroupId(outerId));
    EXPECT_TRUE(cls->behaviorComponent->nodes.empty());
    EXPECT_TRUE(a->cleanedUp && b->cleanedUp && in->cleanedUp && inner->cleanedUp);
    // The bundle's own record comes after its contents'.
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(nodes.back()["id"], outerId);
    EXPECT_EQ(links.size(), 1u);
}

TEST_F(GraphTest, BundlesInsideEachOtherDoNotRecurseForever) {
    // A damaged record can put two bundles inside each other.
    auto a = bundle("A"), b = bundle("B");
    // Each bundle is now the parent of the other, so a walk that simply follows members would
    // never end. Both toJSON and cleanup have to remember which nodes they have already visited.
    a->set_group(b->get_id());
    b->set_group(a->get_id());
    auto p = probeIn(a, "P");
    const Json contents = Json::parse(a->toJSON())["behavior"]["nodes"];
    EXPECT_EQ(contents.size(), 3u);  // A, B and P, each once
    a->cleanup();
    EXPECT_TRUE(a->cleanedUp && b->cleanedUp && p->cleanedUp);
    EXPECT_TRUE(cls->behaviorComponent->nodes.empty());
}

TEST_F(GraphTest, ConnectedSetOfALongChain) {
    // Deeper than any call stack would allow if walked by recursion.
    util::log::Capture quiet;
    std::vector<std::shared_ptr<Probe>> chain;
    for (int i = 0; i < 50000; ++i) {
        chain.push_back(Probe::make(cls, nullptr));
        if (i > 0) join(chain[i - 1], 0, chain[i], 0);
    }
    // Starting in the middle makes the walk go both ways along the chain.
    auto all = chain[25000]->allConnections();
    ASSERT_EQ(all.size(), chain.size());
    EXPECT_EQ(all[0], chain[25000]);
    EXPECT_EQ(all[1], chain[25001]);  // outputs first, depth first
    // Index 0 is the start and 1 to 24999 hold the nodes from 25001 to the end of the chain, so
    // the first node on the input side comes at 25000.
    EXPECT_EQ(all[25000], chain[24999]);
    for (auto& n : chain) n->cleanup();
}
