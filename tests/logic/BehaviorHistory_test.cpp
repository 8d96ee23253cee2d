/*
 * Takes edits back and forth through the undo history. A record names a command and carries the
 * nodes as they are after the edit, the same nodes before it, and the links concerned; undo and
 * redo turn that into changes of the graph and return a text for the user. The newest record sits
 * at the front, and histIdx counts from there, 0 meaning that nothing is undone. The tests make
 * each edit themselves and add its record by hand.
 */
#include "Fixture.h"

#include "model/BehaviorHistory.h"

using namespace logictest;
using Json = logic::Node::Json;
using model::BehaviorHistory;

namespace {
// Takes the old position first, while record() wants the new nodes before the previous ones;
// swapping them would make undo move a node forward.
Json moveRecord(const std::string& id, double x0, double y0, double x1, double y1) {
    return BehaviorHistory::record("moveNodes", Json::array({{{"x", x1}, {"y", y1}, {"id", id}}}),
                                   Json::array({{{"x", x0}, {"y", y0}, {"id", id}}}), nullptr);
}
}  // namespace

TEST_F(GraphTest, HistoryKeepsTheNewest32) {
    auto& h = *cls->behaviorComponent->history;
    // The id matches no node, so these records exercise only the list and its index. Of 33 edits
    // the one with i = 0 falls out, which leaves i = 1 as the oldest, at the back.
    for (int i = 0; i < 33; ++i) h.addUpdate(moveRecord("none", i, 0, i, 1));
    EXPECT_EQ(h.history.size(), 32u);
    EXPECT_EQ(h.history.back()["prev"][0]["x"], 1);  // the first edit is gone
    for (int i = 0; i < 32; ++i) {
        EXPECT_TRUE(h.canUndo()) << i;
        h.undo();
    }
    EXPECT_FALSE(h.canUndo());
    EXPECT_EQ(h.undo(), "No Undo Available");
}

TEST_F(GraphTest, ANewEditDropsWhatWasUndone) {
    auto& h = *cls->behaviorComponent->history;
    EXPECT_EQ(h.undo(), "No Undo Available");
    for (int i = 0; i < 5; ++i) h.addUpdate(moveRecord("none", 0, 0, 1, 1));
    EXPECT_EQ(h.redo(), "No Redo available");
    for (int i = 0; i < 3; ++i) h.undo();
    EXPECT_TRUE(h.canRedo());
    // Three of five records are undone here. The new edit drops those three and goes in front of
    // the other two, so 3 remain and the index is back at 0.
    h.addUpdate(moveRecord("none", 0, 0, 1, 1));
    EXPECT_FALSE(h.canRedo());
    EXPECT_EQ(h.histIdx, 0);
    EXPECT_EQ(h.history.size(), 3u);
}

TEST_F(GraphTest, ChangeIsSentBeforeTheRecordIsApplied) {
    auto a = probe("A", 0, 0);
    auto& h = *cls->behaviorComponent->history;
    h.addUpdate(moveRecord(a->get_id(), 0, 0, 40, 40));
    std::vector<std::pair<bool, double>> seen;
    // The listener notes the state at the moment of the event: the index has already moved, so
    // canRedo() is true, but the node still stands at 40. A listener that needs the restored graph
    // cannot read it yet.
    h.addEventListener("change", [&](display::Event&) { seen.push_back({h.canRedo(), a->evalPos.x}); });
    a->evalPos.x = 40;
    h.undo();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].first);
    EXPECT_EQ(seen[0].second, 40);  // not yet moved back
}

TEST_F(GraphTest, UndoMoveRestoresPositionAndOrder) {
    auto t1 = Pulse::make(cls, nullptr), t2 = Pulse::make(cls, nullptr);
    t1->evalPos.x = 10;
    t2->evalPos.x = 20;
    for (auto& t : {t1, t2}) {
        // Entered by hand in both places: the set's nodes and the class's trigger list, whose
        // order is checked below.
        cls->behaviorComponent->nodes[t] = true;
        cls->triggers.push_back(t);
    }
    // t1 was dragged from x 10 to x 30, past t2.
    t1->evalPos.x = 30;
    cls->behaviorComponent->sortTriggers(*cls);
    auto& set = *cls->behaviorComponent;
    set.addUpdate(moveRecord(t1->get_id(), 10, 0, 30, 0));
    EXPECT_EQ(set.undo(), "Undo move behaviors");
    EXPECT_EQ(t1->evalPos.x, 10);
    // Back at x 10, t1 is left of t2 at 20 again, so undo must also have sorted the triggers anew;
    // redo to 30 puts t2 in front.
    EXPECT_EQ(cls->triggers.front(), t1);
    EXPECT_EQ(set.redo(), "Redo move behaviors");
    EXPECT_EQ(t1->evalPos.x, 30);
    EXPECT_EQ(cls->triggers.front(), t2);
}

TEST_F(GraphTest, UndoRedoOfLinks) {
    auto a = probe("A"), b = probe("B");
    auto& set = *cls->behaviorComponent;
    auto l = join(a, 0, b, 0);
    // Copied while the link exists. Undo removes the link, and redo has only the two port ids in
    // this record to make it again.
    Json rec = l->data();
    set.addUpdate(BehaviorHistory::record("addLinks", nullptr, nullptr, Json::array({rec})));
    EXPECT_EQ(set.undo(), "Undo add link");
    EXPECT_TRUE(a->outputs[0]->links.empty());
    EXPECT_EQ(set.redo(), "Redo add link");
    ASSERT_EQ(a->outputs[0]->links.size(), 1u);
    EXPECT_EQ(set.links.size(), 1u);

    // A link clicked away.
    a->outputs[0]->links[0]->cleanup();
    // The reverse of addLinks: undo makes the link and redo removes it.
    set.addUpdate(BehaviorHistory::record("delLinks", nullptr, nullptr, Json::array({rec})));
    EXPECT_EQ(set.undo(), "Undo delete link");
    EXPECT_EQ(a->outputs[0]->links.size(), 1u);
    EXPECT_EQ(set.redo(), "Redo delete link");
    EXPECT_TRUE(a->outputs[0]->links.empty());

    // A null in place of a link record cannot be applied; undo says so in its return text and does
    // not throw.
    set.addUpdate(BehaviorHistory::record("addLinks", nullptr, nullptr, Json::array({nullptr})));
    EXPECT_EQ(set.undo(), "Undo error");
    EXPECT_EQ(set.redo(), "Undo error");
}

TEST_F(GraphTest, UndoOfADeleteBringsTheNodeBackWithItsLinks) {
    auto a = probe("A"), b = probe("B"), c = probe("C");
    join(a, 0, b, 0);
    join(b, 0, c, 0);
    const std::string id = b->get_id();
    Json nodes = Json::array(), links = Json::array();
    // The cleanup writes the node and both of its links into the arrays as it takes them apart;
    // they are all that undo has to rebuild from.
    b->cleanup(&nodes, &links);
    auto& set = *cls->behaviorComponent;
    set.addUpdate(BehaviorHistory::record("delNodes", nodes, nullptr, links));
    EXPECT_EQ(set.nodes.size(), 2u);

    EXPECT_EQ(set.undo(), "Undo delete behaviors");
    ASSERT_EQ(set.nodes.size(), 3u);
    ASSERT_EQ(a->outputs[0]->links.size(), 1u);
    // Reached through a's link and compared by id, since b still points to the object that was
    // cleaned up.
    auto back = a->outputs[0]->links[0]->input.lock()->node.lock();
    EXPECT_EQ(back->get_id(), id);
    ASSERT_EQ(c->inputs[0]->links.size(), 1u);
    EXPECT_EQ(c->inputs[0]->links[0]->output.lock()->node.lock(), back);

    // Emptied so that the names below come from this run alone. A reaches C only if both restored
    // links carry the signal.
    journal().clear();
    a->evaluate(nullptr, 0, 1.0, std::nullopt, nullptr);
    EXPECT_EQ(seenNames(), (std::vector<std::string>{"A", "B", "C"}));

    EXPECT_EQ(set.redo(), "Redo delete behaviors");
    EXPECT_EQ(set.nodes.size(), 2u);
    EXPECT_TRUE(a->outputs[0]->links.empty());
}

TEST_F(GraphTest, UndoAddAndUpdateSettings) {
    auto& set = *cls->behaviorComponent;
    auto a = probe("A");
    a->gain = 2;
    Json before = a->data();
    a->gain = 7;
    Json after = a->data();
    // The later state goes first and the earlier one second, so undo writes 2 back into the same
    // node and redo writes 7.
    set.addUpdate(BehaviorHistory::record("updateNode", Json::array({after}), Json::array({before}), nullptr));
    EXPECT_EQ(set.undo(), "Undo update A settings");
    EXPECT_EQ(a->gain, 2);
    EXPECT_EQ(set.redo(), "Redo update A settings");
    EXPECT_EQ(a->gain, 7);

    // A node added from the palette.
    auto n = probe("N");
    // Kept as text because undo cleans n up; after redo the node is looked for by this id, not by
    // the pointer.
    const std::string id = n->get_id();
    set.addUpdate(BehaviorHistory::record("addNodes", Json::array({n->data()}), nullptr, nullptr));
    EXPECT_EQ(set.undo(), "Undo add behaviors");
    EXPECT_TRUE(n->cleanedUp);
    EXPECT_EQ(set.nodes.size(), 1u);
    EXPECT_EQ(set.redo(), "Redo add behaviors");
    ASSERT_EQ(set.nodes.size(), 2u);
    bool found = false;
    for (auto& [node, _] : set.nodes) found |= node->get_id() == id;
    EXPECT_TRUE(found);
}
