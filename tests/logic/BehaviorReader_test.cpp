/*
 * Feeds saved, pasted, older and broken behaviour JSON to the reader and checks the graph that
 * comes out. By default a read loads: the set takes the id and version of the reply, and content
 * of the current schema leaves no history. With true as the third argument the content is added to
 * what is there, as one edit that can be undone, and the set keeps its own id. Trouble shows in
 * the captured log and in what the set holds afterwards, not as an exception.
 */
#include "Fixture.h"

#include <set>

#include "core/BehaviorReader.h"
#include "model/BehaviorHistory.h"

using namespace logictest;
using core::BehaviorReader;
using Json = logic::Node::Json;

namespace {
// A saved node with one input and one output. The name is built from the id, so a test can still
// recognise a node whose id the reader replaced.
Json node(const std::string& id, const std::string& type = Probe::PATH, double y = 0) {
    return Json{{"inputCount", 1}, {"outputCount", 1}, {"name", "N" + id}, {"behaviorType", type},
                {"x", 0},          {"y", y},            {"group", ""},      {"id", id}};
}
Json linkRec(const std::string& in, const std::string& out) { return Json{{"input_id", in}, {"output_id", out}}; }
// The shape of a back end reply: the behaviour lies under data, with the record's id and version
// beside it. v is the schema of the content and has nothing to do with that version.
Json reply(Json nodes, Json links, Json v = "2") {
    return Json{{"data", {{"behavior", {{"nodes", nodes}, {"v", v}, {"links", links}}}}}, {"id", 8}, {"version", 3}};
}
// Sorted so that two sets compare equal whatever order their node maps run in.
std::vector<std::string> ids(const model::BehaviorComponent& set) {
    std::vector<std::string> out;
    for (auto& [n, _] : set.nodes) out.push_back(n->get_id());
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

TEST_F(GraphTest, ASavedBehaviourReadsBackTheSame) {
    auto a = probe("A"), b = probe("B", 0, 30);
    // The saved record must name a registered kind, or the reader could not build the nodes again.
    a->behaviorType = b->behaviorType = Probe::PATH;
    join(a, 0, b, 0);
    Json saved = cls->behaviorComponent->envelope();

    auto other = core::EntityClass::create(nullptr, 1);
    other->set_name(std::string("Copy"));
    BehaviorReader::addBehaviorsFromJSON(*other, Json{{"data", saved}, {"id", 8}, {"version", 3}});
    auto& set = *other->behaviorComponent;
    EXPECT_EQ(set.id, 8);
    EXPECT_EQ(set.version, 3);
    EXPECT_EQ(ids(set), ids(*cls->behaviorComponent));
    ASSERT_EQ(set.links.size(), 1u);
    // Port ids are made of the node id, i or o, and an index, so equal link records show that
    // loading kept the node ids.
    EXPECT_EQ(set.links.begin()->first->data(), linkRec(b->get_id() + "i0", a->get_id() + "o0"));
    EXPECT_TRUE(set.history->history.empty());  // loading is not an edit
    set.cleanup();
}

TEST_F(GraphTest, EmptyContentWipesOnlyWhileLoading) {
    util::log::Capture cap;
    // Adding nothing changes nothing, while loading the same empty content below removes the whole
    // component.
    BehaviorReader::addBehaviorsFromJSON(*cls, reply(Json::array(), Json::array()), true);
    EXPECT_NE(cls->behaviorComponent, nullptr);
    BehaviorReader::addBehaviorsFromJSON(*cls, reply(Json::array(), Json::array()));
    EXPECT_TRUE(cap.contains("skip behaviors for empty JSON in Hero"));
    EXPECT_TRUE(cap.contains("wipe BehaviorComponent..."));
    EXPECT_EQ(cls->behaviorComponent, nullptr);
}

TEST_F(GraphTest, OlderWrapperAndUnreadableReplies) {
    util::log::Capture cap;
    // Here behavior is the outermost key, with no data level around it. The reader logs this and
    // reads the content all the same.
    Json older{{"behavior", {{"nodes", Json::array({node("aaaaaaaaaaaaaaaa")})}, {"v", "2"}, {"links", Json::array()}}}};
    BehaviorReader::addBehaviorsFromJSON(*cls, older);
    EXPECT_TRUE(cap.contains("Error: bad json in behavior (possibly legacy JSON)"));
    EXPECT_TRUE(cap.contains("Found legacy JSON, fixing..."));
    EXPECT_EQ(ids(*cls->behaviorComponent), std::vector<std::string>{"aaaaaaaaaaaaaaaa"});

    // Null, a behaviour without nodes, and a bare string. Unlike an empty node list, none of them
    // may wipe the graph: the one node read above is still there after the loop.
    for (const Json& bad : {Json(nullptr), Json{{"behavior", {{"links", Json::array()}}}}, Json("x")}) {
        // Otherwise the message of an earlier round would satisfy the check.
        cap.clear();
        BehaviorReader::addBehaviorsFromJSON(*cls, bad);
        EXPECT_TRUE(cap.contains("incoming JSON unparsable :(")) << bad.dump();
    }
    EXPECT_EQ(cls->behaviorComponent->nodes.size(), 1u);
}

TEST_F(GraphTest, LegacyRecordsGetFreshIdsAndKeepTheirLinks) {
    Json first = node("7");
    first["inputs"] = Json::array({{{"id", 12}}});
    Json second = node("9");
    second["outputs"] = Json::array({{{"id", 30}}});
    // Ports carry numbers of their own in this schema: the link joins output 30 of the second node
    // to input 12 of the first. The reader has to carry these numbers over to the new port ids.
    Json legacy{{"behavior", {{"nodes", {first, second}}, {"v", "1"}, {"links", {{{"input_id", 12}, {"output_id", 30}}}}}}};
    util::log::Capture cap;
    BehaviorReader::addBehaviorsFromJSON(*cls, legacy);
    EXPECT_TRUE(cap.contains("*** upgrade behaviors to schema v2 ***"));
    auto& set = *cls->behaviorComponent;
    ASSERT_EQ(set.nodes.size(), 2u);
    std::shared_ptr<logic::Node> a, b;
    // The old ids 7 and 9 are gone after the upgrade, so the nodes are told apart by name.
    for (auto& [n, _] : set.nodes) (n->name == "N7" ? a : b) = n;
    EXPECT_TRUE(isUuid(a->get_id()));
    EXPECT_EQ(a->inputs[0]->get_id(), a->get_id() + "i0");
    ASSERT_EQ(a->inputs[0]->links.size(), 1u);
    EXPECT_EQ(a->inputs[0]->links[0]->output.lock(), b->outputs[0]);
    EXPECT_EQ(set.history->history.size(), 1u);  // legacy content is read as added content
}

TEST_F(GraphTest, PastingTwiceGivesTwoDisjointCopies) {
    Json content = reply(Json::array({node("aaaaaaaaaaaaaaaa"), node("bbbbbbbbbbbbbbbb", Probe::PATH, 40)}),
                         Json::array({linkRec("bbbbbbbbbbbbbbbbi0", "aaaaaaaaaaaaaaaao0")}));
    BehaviorReader::addBehaviorsFromJSON(*cls, content, true);
    BehaviorReader::addBehaviorsFromJSON(*cls, content, true);
    auto& set = *cls->behaviorComponent;
    EXPECT_EQ(set.nodes.size(), 4u);
    auto all = ids(set);
    // A set drops duplicates, so a size of 4 means that no id was used twice.
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 4u);
    EXPECT_EQ(set.links.size(), 2u);
    for (auto& [l, _] : set.links) {
        auto in = l->input.lock()->node.lock();
        auto out = l->output.lock()->node.lock();
        EXPECT_EQ(in->name, "Nbbbbbbbbbbbbbbbb");
        EXPECT_EQ(out->name, "Naaaaaaaaaaaaaaaa");
        EXPECT_EQ(in->allConnections().size(), 2u);  // each copy links only within itself
    }
    ASSERT_EQ(set.history->history.size(), 2u);
    // Index 0 is the newest record, the second paste. The whole paste is one record with 2 nodes
    // and 1 link, so a single undo takes it away and leaves the first copy's 2 nodes.
    const auto& rec = set.history->history[0];
    EXPECT_EQ(rec["command"], "addNodes");
    EXPECT_EQ(rec["nodes"].size(), 2u);
    EXPECT_EQ(rec["links"].size(), 1u);
    EXPECT_EQ(set.id, 0);  // adding does not take the record's id

    // Undo takes the pasted copy away again.
    EXPECT_EQ(set.undo(), "Undo add behaviors");
    EXPECT_EQ(set.nodes.size(), 2u);
}

TEST_F(GraphTest, ReaderFailuresAreLoggedAndContained) {
    // The kinds are registered under the names the reader arrives at, not those in the records:
    // logic.triggers::Collision becomes logic.triggers.Collision, and logic.ui::Label becomes
    // logic.hud.Label. The registry is shared, so both are taken out again at the end.
    logic::Node::registerKind("logic.triggers.Collision",
                              [](const auto& c, const auto* r) { return Pulse::make(c, r); });
    logic::Node::registerKind("logic.hud.Label", [](const auto& c, const auto* r) { return Probe::make(c, r); });
    auto ui = core::EntityClass::create(nullptr, 2);
    ui->set_name(std::string("Panel"));
    // The first node is a trigger, which a UI object may not hold, and the third has no registered
    // kind. Both are left out and reading goes on, so the b and d nodes remain.
    Json nodes = Json::array({node("aaaaaaaaaaaaaaaa", "logic.triggers::Collision"),
                              node("bbbbbbbbbbbbbbbb", "logic.ui::Label"), node("cccccccccccccccc", "no.Such"),
                              node("dddddddddddddddd")});
    // One link comes of three: the first starts at the refused trigger, and the third repeats the
    // second.
    Json links = Json::array({linkRec("bbbbbbbbbbbbbbbbi0", "aaaaaaaaaaaaaaaao0"),
                              linkRec("dddddddddddddddd" "i0", "bbbbbbbbbbbbbbbbo0"),
                              linkRec("dddddddddddddddd" "i0", "bbbbbbbbbbbbbbbbo0")});
    util::log::Capture cap;
    BehaviorReader::addBehaviorsFromJSON(*ui, reply(nodes, links));
    EXPECT_TRUE(cap.contains("ERROR - cannot add node to UI object:logic.triggers.Collision"));
    EXPECT_TRUE(cap.contains("ERROR: missing cache entry for output id:aaaaaaaaaaaaaaaao0 -> null"));
    EXPECT_TRUE(cap.contains("[ERROR] failed to create link, clean up"));
    auto& set = *ui->behaviorComponent;
    EXPECT_EQ(ids(set), (std::vector<std::string>{"bbbbbbbbbbbbbbbb", "dddddddddddddddd"}));
    for (auto& [n, _] : set.nodes) {
        if (n->get_id() == "bbbbbbbbbbbbbbbb") {
            EXPECT_EQ(n->behaviorType, "logic.hud.Label");
        }
    }
    EXPECT_EQ(set.links.size(), 1u);
    set.cleanup();
    logic::Node::unregisterKind("logic.triggers.Collision");
    logic::Node::unregisterKind("logic.hud.Label");
}

TEST_F(GraphTest, AMissingKindEndsTheReadBeforeLinks) {
    // The third record has no behaviorType, which ends the read at once. The two nodes before it
    // stay, the valid one after it is never made, and even the link between the first two is
    // missing because links come after all nodes.
    Json nodes = Json::array({node("aaaaaaaaaaaaaaaa"), node("bbbbbbbbbbbbbbbb"), Json{{"id", "c"}},
                              node("dddddddddddddddd")});
    util::log::Capture cap;
    BehaviorReader::addBehaviorsFromJSON(*cls, reply(nodes, Json::array({linkRec("bbbbbbbbbbbbbbbbi0",
                                                                              "aaaaaaaaaaaaaaaao0")})));
    EXPECT_TRUE(cap.contains("ERROR: null behavior type found, nothing we can do - bailing!"));
    EXPECT_EQ(cls->behaviorComponent->nodes.size(), 2u);
    EXPECT_TRUE(cls->behaviorComponent->links.empty());
}

TEST_F(GraphTest, ABehaviourPastTheNodeLimitIsRefusedWhole) {
    // Ids are the prefix and an index; each call below uses its own prefix, so no ids repeat
    // between them.
    auto many = [](size_t n, const std::string& prefix) {
        Json nodes = Json::array();
        for (size_t i = 0; i < n; ++i) nodes.push_back(node(prefix + std::to_string(i)));
        return nodes;
    };
    util::log::Capture cap;
    auto other = core::EntityClass::create(nullptr, 1);
    other->set_name(std::string("Huge"));
    BehaviorReader::addBehaviorsFromJSON(*other, reply(many(BehaviorReader::MAX_NODES + 1, "n"), Json::array()));
    // The count is checked before anything is built: 5001 nodes leave no component at all, not one
    // with the first 5000.
    EXPECT_EQ(other->behaviorComponent, nullptr);
    EXPECT_EQ(cap.count("behaviour of Huge would hold 5001 nodes, more than the 5000 allowed: not read"), 1u);

    // A paste counts the nodes already there.
    probe("A");
    const size_t held = cls->behaviorComponent->nodes.size();
    // One too many only together with the nodes already held: with 1 held, 5000 are pasted, which
    // would be allowed in an empty set.
    BehaviorReader::addBehaviorsFromJSON(*cls, reply(many(BehaviorReader::MAX_NODES - held + 1, "p"), Json::array()),
                                         true);
    EXPECT_EQ(cls->behaviorComponent->nodes.size(), held);
    // The log was not cleared, so the refusal of Huge is counted here as well.
    EXPECT_EQ(cap.count("would hold 5001 nodes"), 2u);
    // A refused paste leaves the set usable, and a small one still goes in.
    BehaviorReader::addBehaviorsFromJSON(*cls, reply(many(2, "q"), Json::array()), true);
    EXPECT_EQ(cls->behaviorComponent->nodes.size(), held + 2);
}
