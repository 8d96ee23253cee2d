// Undo and redo of edits that involve bundles.
#include "Fixture.h"

#include "model/BehaviorHistory.h"

using namespace logictest;
using Json = logic::Node::Json;
using logic::NodeGroup;
using logic::NodeGroupInput;
using model::BehaviorHistory;

TEST_F(GraphTest, UndoAndRedoOfBundling) {
    auto c = probe("C"), a = probe("A", 0, 0), b = probe("B", 0, 40);
    for (const auto& n : {c, a, b}) n->addToWorkbench(false);
    join(c, 0, a, 0);
    join(a, 0, b, 0);
    auto root = ui::Workbench::rootFor(cls);
    ui::Workbench::push(root);
    Json cut = Json::array();
    auto g = root->bundleSelectedNodes({a, b}, &cut);
    // Renamed before the record is taken, since the record stores the bundle's data as it is at
    // that moment and redo must bring back "Pair".
    g->updateName("Pair");
    const std::string id = g->get_id();
    auto& set = *cls->behaviorComponent;
    // The record holds the bundle's data, the ids of the nodes it took in, and the cut links. Undo
    // needs the links to reconnect C with A.
    set.addUpdate(BehaviorHistory::record("bundleNodes", Json::array({g->data()}),
                                          Json::array({a->get_id(), b->get_id()}), cut));
    // Drops the test's own reference, so that nothing here keeps the first bundle alive through
    // undo and redo.
    g.reset();

    EXPECT_EQ(set.undo(), "Undo bundle behaviors");
    EXPECT_FALSE(NodeGroup::exists(id));
    // C, A and B remain. Undo removes the bundle but must hand its contents back to the root
    // canvas, not delete them.
    EXPECT_EQ(set.nodes.size(), 3u);
    EXPECT_EQ(a->get_group(), "");
    EXPECT_TRUE(root->holds(a) && root->holds(b));
    ASSERT_EQ(c->outputs[0]->links.size(), 1u);  // the cut link is back
    c->evaluate(nullptr, 0, 1.0, std::nullopt);
    // One signal from C checks both links at once: the restored C to A and the A to B that
    // travelled with its nodes.
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"C", "A", "B"}));

    EXPECT_EQ(set.redo(), "Redo bundle behaviors");
    auto again = NodeGroup::byId(id);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, "Pair");
    EXPECT_EQ(again->childWorkbench->label, "Pair");
    EXPECT_EQ(a->get_group(), id);
    EXPECT_EQ(b->get_group(), id);
    // Redo has to cut the border link again, while the link between A and B stays whole inside the
    // bundle.
    EXPECT_TRUE(c->outputs[0]->links.empty());
    EXPECT_EQ(a->outputs[0]->links.size(), 1u);
    // The record keeps the links of the first bundling.
    EXPECT_EQ(set.history->history[0]["links"], cut);
}

TEST_F(GraphTest, UndoDeleteOfABundleInputReconnectsItsOuterLink) {
    auto g = bundle("B");
    // Takes port 0, so that the node deleted below owns port 1 and undo has to restore a
    // particular position.
    auto keep = inside<NodeGroupInput>(g);
    auto gone = inside<NodeGroupInput>(g, 40);
    auto a = probeIn(g, "A");
    auto p = probe("P");
    join(gone, 0, a, 0);
    join(p, 0, g, 1);
    Json nodes = Json::array(), links = Json::array();
    const std::string goneId = gone->get_id();
    // Cleanup fills both arrays with the records of what it removes. They are handed to the
    // history entry, from which undo rebuilds the node and its links.
    gone->cleanup(&nodes, &links);
    auto& set = *cls->behaviorComponent;
    set.addUpdate(BehaviorHistory::record("delNodes", nodes, nullptr, links));
    EXPECT_EQ(g->inputs.size(), 1u);
    (void)keep;

    EXPECT_EQ(set.undo(), "Undo delete behaviors");
    ASSERT_EQ(g->inputs.size(), 2u);
    std::shared_ptr<NodeGroupInput> back;
    // Looked up by id among the class's nodes, because the local gone still points at the node
    // that was cleaned up.
    for (const auto& [n, _] : set.nodes)
        if (n->get_id() == goneId) back = std::dynamic_pointer_cast<NodeGroupInput>(n);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->portId, g->get_id() + "i1");
    EXPECT_EQ(g->inputs[1]->get_nodeGroupInput(), back);
    ASSERT_EQ(p->outputs[0]->links.size(), 1u);
    // The outer link must end at the port the bundle has now, the one that also leads back to the
    // restored node; otherwise P's signal would not reach A.
    EXPECT_EQ(p->outputs[0]->links[0]->input.lock(), g->inputs[1]);
    // The node came back inside its bundle, with its link to A.
    EXPECT_TRUE(g->childWorkbench->holds(back));
    p->evaluate(nullptr, 0, 1.0, std::nullopt);
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"P", "A"}));

    EXPECT_EQ(set.redo(), "Redo delete behaviors");
    // Redo takes away the port together with the node, and P loses its link with it.
    EXPECT_EQ(g->inputs.size(), 1u);
    EXPECT_TRUE(p->outputs[0]->links.empty());
}

TEST_F(GraphTest, UndoDeleteOfABundleBringsItsContentsBack) {
    auto g = bundle("B");
    auto in = inside<NodeGroupInput>(g);
    auto a = probeIn(g, "A");
    join(in, 0, a, 0);
    auto p = probe("P");
    join(p, 0, g, 0);
    const std::string id = g->get_id();
    Json nodes = Json::array(), links = Json::array();
    g->cleanup(&nodes, &links);
    auto& set = *cls->behaviorComponent;
    set.addUpdate(BehaviorHistory::record("delNodes", nodes, nullptr, links));
    g.reset();
    // Only P is left: deleting a bundle also deletes the nodes in it.
    EXPECT_EQ(set.nodes.size(), 1u);

    EXPECT_EQ(set.undo(), "Undo delete behaviors");
    auto back = NodeGroup::byId(id);
    ASSERT_TRUE(back);
    // P plus the bundle, its input node and A. The probe P was never deleted, so its signal below
    // shows that the rebuilt bundle is joined to the existing node.
    EXPECT_EQ(set.nodes.size(), 4u);
    ASSERT_EQ(back->inputs.size(), 1u);
    p->evaluate(nullptr, 0, 1.0, std::nullopt);
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"P", "A"}));
}
