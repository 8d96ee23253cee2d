/*
 * Tests the node model without a canvas: ids, ports, saved records, links, cleanup and the static
 * registries. Nodes are made on the fixture's entity class, from a JSON record or from default
 * port counts, and joined port to port. Cleanup and reset are then checked by what is left in the
 * class's component and the static tables, so a node must be registered there before such a test
 * means anything.
 */
#include "Fixture.h"


using namespace logictest;
using Json = logic::Node::Json;

namespace {
}  // namespace

// A port id is the node's id, then i or o for the side, then a number. updateId builds the id from
// its arguments but keeps the side letter.
TEST_F(GraphTest, PortIdsFollowTheNodeId) {
    auto n = probe("A", 0, 0, 2, 1);
    EXPECT_EQ(n->inputs[0]->get_id(), n->get_id() + "i0");
    EXPECT_EQ(n->inputs[1]->get_id(), n->get_id() + "i1");
    EXPECT_EQ(n->outputs[0]->get_id(), n->get_id() + "o0");
    EXPECT_EQ(n->outputs[0]->updateId("abc", 5), "abco5");
    EXPECT_EQ(n->outputs[0]->index, 0);  // renumbering the id leaves the index
}

// The kind's port counts apply only when there is no record; a record without a count means zero.
// The heights fit 24 + 12 per input with a minimum of 40: 5 inputs give 84, 3 give 60, and 1 would
// give 36, so 40.
TEST_F(GraphTest, BodyHeightAndRecordPortCounts) {
    struct Case {
        Json record;
        int32_t kindIn, expectIn, expectHeight;
    };
    const Case cases[] = {
        {nullptr, 1, 1, 40},
        {nullptr, 5, 5, 84},
        {Json{{"inputCount", 3}, {"outputCount", 1}}, 2, 3, 60},
        {Json{{"outputCount", 1}}, 2, 0, 40},  // no "inputCount": no inputs
    };
    for (const auto& c : cases) {
        auto n = Probe::make(cls, c.record.is_null() ? nullptr : &c.record, c.kindIn, 1);
        EXPECT_EQ(static_cast<int32_t>(n->inputs.size()), c.expectIn) << c.record.dump();
        EXPECT_EQ(n->bodyHeight, c.expectHeight) << c.record.dump();
    }
}

// "0", an empty string and null do not count as ids and are replaced by a new UUID. A numeric id
// is kept as text, 12 becoming "12".
TEST_F(GraphTest, IdsFromRecords) {
    for (const Json& id : {Json("0"), Json(""), Json(nullptr)}) {
        Json rec{{"id", id}, {"inputCount", 1}, {"outputCount", 1}};
        auto n = Probe::make(cls, &rec);
        EXPECT_TRUE(isUuid(n->get_id())) << id.dump() << " -> " << n->get_id();
    }
    Json legacy{{"id", 12}};
    EXPECT_EQ(Probe::make(cls, &legacy)->get_id(), "12");
    auto n = probe("A");
    EXPECT_NE(n->set_id(std::string("0")), "0");
}

// Growing from one input to two must keep the first port object, because the link from A hangs on
// it.
TEST_F(GraphTest, RebuildingPortsKeepsExistingPortsAndLinks) {
    auto a = probe("A");
    auto b = probe("B");
    join(a, 0, b, 0);
    auto first = b->inputs[0];
    b->buildPorts(2, 1, nullptr, nullptr, nullptr);
    ASSERT_EQ(b->inputs.size(), 2u);
    EXPECT_EQ(b->inputs[0], first);
    EXPECT_EQ(first->links.size(), 1u);
    EXPECT_EQ(b->inputs[1]->get_id(), b->get_id() + "i1");
}

TEST_F(GraphTest, SettingsReadAndWrittenThroughTheKindTable) {
    Json rec{{"inputCount", 1}, {"outputCount", 1}, {"name", "Amp"}, {"x", 5},   {"y", 7},
             {"group", "g1"},   {"id", "00000000000000aa"}, {"notes", "hi"}, {"n_o", 1}, {"gain", 2.5}};
    auto n = Probe::make(cls, &rec);
    n->behaviorType = Probe::PATH;
    EXPECT_DOUBLE_EQ(n->gain, 2.5);
    Json out = n->data();
    std::vector<std::string> keys;
    for (auto& [k, v] : out.items()) keys.push_back(k);
    // The order of the keys is part of the check: shared fields come first and the kind's own
    // setting, gain, comes last.
    EXPECT_EQ(keys, (std::vector<std::string>{"inputCount", "outputCount", "name", "behaviorType", "x", "y", "group",
                                              "id", "notes", "n_o", "gain"}));
    EXPECT_EQ(out["name"], "Amp");
    EXPECT_EQ(out["group"], "g1");
    EXPECT_EQ(out["id"], "00000000000000aa");
    EXPECT_EQ(out["gain"], 2.5);

    Json without{{"inputCount", 1}};
    EXPECT_DOUBLE_EQ(Probe::make(cls, &without)->gain, 0);  // absent setting reads null
}

// C can be reached from B and also through A, yet is listed once. The start node comes first, then
// C on its output side, then A.
TEST_F(GraphTest, AllConnectionsWalksBothWaysOnce) {
    auto a = probe("A"), b = probe("B"), c = probe("C");
    join(a, 0, b, 0);
    join(b, 0, c, 0);
    join(a, 0, c, 0);
    auto set = b->allConnections();
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[0], b);
    EXPECT_EQ(set[1], c);
    EXPECT_EQ(set[2], a);
}

// The two arrays collect the records of what is removed, the node and its link. The link must also
// leave B's input, at the far end.
TEST_F(GraphTest, CleanupTakesTheNodeOutEverywhere) {
    auto t = Pulse::make(cls, nullptr);
    cls->behaviorComponent->nodes[t] = true;
    cls->triggers.push_back(t);
    auto b = probe("B");
    auto link = join(t, 0, b, 0);
    ASSERT_EQ(cls->behaviorComponent->links.size(), 1u);

    util::log::Capture cap;
    Json nodes = Json::array(), links = Json::array();
    t->cleanup(&nodes, &links);
    EXPECT_TRUE(cls->triggers.empty());
    EXPECT_EQ(cls->behaviorComponent->nodes.count(t), 0u);
    EXPECT_TRUE(cls->behaviorComponent->links.empty());
    EXPECT_TRUE(b->inputs[0]->links.empty());
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]["id"], t->get_id());
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]["input_id"], b->get_id() + "i0");

    // A second cleanup is logged and refused.
    t->cleanup();
    EXPECT_TRUE(cap.contains("refusing to clean twice - skip."));
}

TEST_F(GraphTest, UnknownKindIsLoggedAndSkipped) {
    util::log::Capture cap;
    EXPECT_EQ(logic::Node::create("logic.Nope", cls, nullptr), nullptr);
    EXPECT_TRUE(cap.contains("logic.Nope"));
    EXPECT_NE(logic::Node::create(Probe::PATH, cls, nullptr), nullptr);
}

// The nodes belong to two different classes, so the reset works from the static registry and not
// from one class. After cleanupAll the registry is empty and the second reset reaches nobody.
TEST_F(GraphTest, ResetAllReachesRegisteredNodesUntilCleared) {
    auto a = probe("A");
    auto other = core::EntityClass::create(nullptr, 1);
    auto b = Probe::make(other, nullptr);
    logic::Node::resetOnToggleMode[a] = true;
    logic::Node::resetOnToggleMode[b] = true;
    logic::Node::resetAll(true);
    EXPECT_EQ(a->resets, 1);
    EXPECT_EQ(b->resets, 1);
    logic::Node::cleanupAll();
    logic::Node::resetAll(false);
    EXPECT_EQ(a->resets, 1);
}
