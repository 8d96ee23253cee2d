// A saved behaviour holding every logic and data kind loads with all its
// nodes, settings and links, and saves back the same.

#include "LogicFixture.h"
#include "core/BehaviorReader.h"
#include "logic/data/ListEach.h"
#include "logic/logic/Gate.h"

namespace propstest {
namespace {

// Shared fields go in first and the settings are laid over them, so one record holds both. An
// empty name becomes "n" plus the id, which makes the first node "na1"; the fallback still gives
// the save check a definite name to compare.
Json card(const std::string& id, const std::string& path, int32_t nIn, int32_t nOut, Json settings, double y,
          const std::string& name = "") {
    Json r = {{"inputCount", nIn}, {"outputCount", nOut}, {"name", name.empty() ? "n" + id : name}, {"behaviorType", path},
              {"x", 0},           {"y", y},              {"group", ""},      {"id", id}};
    // A setting with the same key as a shared field would replace it, because this runs last.
    for (auto& [k, v] : settings.items()) r[k] = v;
    return r;
}

class SavedBehaviourTest : public LogicTest {};

TEST_F(SavedBehaviourTest, EveryKindLoadsWithItsLinksAndSavesBackTheSame) {
    // The three names given by hand already fit the lists linked in below: a6 receives the text
    // list of a5, while a7 and a8 receive the number list of a4. They have to agree, since the
    // name is compared after saving like every other field.
    const Json nodes = Json::array({
        card("a1", "logic.logic.Value", 3, 1, {{"startVal", 2.5}, {"tag", "hp"}, {"roundMode", 1}}, 0),
        card("a2", "logic.logic.Global", 3, 1, {{"tag", "score:Number"}, {"version", 2}, {"dataType", 2}}, 10),
        card("a3", "logic.data.TextBlock", 5, 2, {{"startVal", "Hi"}, {"tag", "t"}}, 20),
        card("a4", "logic.data.NumberList", 7, 5, {{"startVal", {1, 2}}, {"tag", "l"}}, 30),
        card("a5", "logic.data.TextList", 7, 5, {{"startVal", {"a"}}, {"tag", "w"}}, 40),
        card("a6", "logic.data.ListCount", 1, 1, Json::object(), 50, "Text List Count"),
        card("a7", "logic.data.ListEach", 3, 2, {{"delay", 5}}, 60, "Number List Each"),
        card("a8", "logic.data.ListModify", 3, 1, {{"mode", 3}, {"copy", true}}, 70, "Number List Modify"),
        card("a9", "logic.data.ListOrder", 1, 1, {{"mode", 2}, {"copy", false}, {"numSort", true}}, 80),
        card("b1", "logic.logic.Gate", 2, 1, {{"gateType", "XOR"}}, 90),
        card("b2", "logic.logic.Filter", 2, 2, {{"gateVal", 3.5}, {"mode", "less than"}}, 100),
        card("b3", "logic.logic.Switch", 3, 1, {{"_startVal", 1}, {"dataType", 3}}, 110),
        card("b4", "logic.logic.FlipFlop", 2, 2, {{"loop", false}, {"initialState", 1}}, 120),
        card("b5", "logic.logic.Router", 2, 3, {{"loop", true}, {"routes", 3}, {"mode", 1}}, 130),
    });
    // Number List "all" feeds List Each, List Modify and the Switch; the
    // Value feeds the Gate and the Router's third route the Filter.
    const Json links = Json::array({{{"input_id", "a7i0"}, {"output_id", "a4o0"}},
                                    {{"input_id", "a8i0"}, {"output_id", "a4o0"}},
                                    {{"input_id", "b3i2"}, {"output_id", "a4o0"}},
                                    {{"input_id", "b1i0"}, {"output_id", "a1o0"}},
                                    {{"input_id", "b2i0"}, {"output_id", "b5o2"}},
                                    {{"input_id", "a6i0"}, {"output_id", "a5o0"}}});
    auto loaded = makeClass(7, "Saved");
    // A link end is written as the node id, then i or o, then a port number counted from 0, so
    // "b5o2" is the third output of b5.
    core::BehaviorReader::addBehaviorsFromJSON(
        *loaded, Json{{"data", {{"behavior", {{"nodes", nodes}, {"v", "2"}, {"links", links}}}}}, {"id", 8},
                      {"version", 3}});
    ASSERT_TRUE(loaded->behaviorComponent);
    auto& set = *loaded->behaviorComponent;
    EXPECT_EQ(set.nodes.size(), nodes.size());
    EXPECT_EQ(set.links.size(), links.size());

    // Keyed by id because the order of the loaded nodes need not be that of the records.
    std::map<std::string, Json> saved;
    for (const auto& [n, _] : set.nodes) saved[n->get_id()] = n->data();
    for (const auto& original : nodes) {
        const std::string id = original["id"];
        SCOPED_TRACE(id);
        ASSERT_TRUE(saved.count(id));
        // The comparison runs from the original to the saved record, so extra saved fields are
        // allowed. A field lost on the way reads as null and fails against its old value.
        for (auto& [k, v] : original.items()) {
            // For list start values only the length is compared: {1, 2} has to come back with two
            // items.
            if (k == "startVal" && v.is_array()) {
                EXPECT_EQ(saved[id][k].size(), v.size());
                continue;
            }
            EXPECT_EQ(saved[id][k], v) << k;
        }
    }
    // The typed kinds took on the list type of what links into them.
    auto each = std::find_if(set.nodes.begin(), set.nodes.end(), [](auto& p) { return p.first->get_id() == "a7"; });
    // The iterator can be used without an end check, because the loop above has asserted that each
    // id is among the loaded nodes.
    EXPECT_EQ(each->first->inputs[0]->dataType, logic::Port::NUMBER_LIST);
    auto gate = std::find_if(set.nodes.begin(), set.nodes.end(), [](auto& p) { return p.first->get_id() == "b1"; });
    EXPECT_TRUE(gate->first->get_active());
    // Compares pointers, so the class has to list the very node held in the set and not another
    // one with equal settings.
    EXPECT_NE(std::find(loaded->triggers.begin(), loaded->triggers.end(), gate->first), loaded->triggers.end());
    // Has to stay after the last use of each and gate, which are iterators into set.nodes.
    set.cleanup();
}

}  // namespace
}  // namespace propstest
