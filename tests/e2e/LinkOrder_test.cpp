// An output's links fire in the order of their input pins' heights on the
// canvas, pins laid out as the editor draws them, in the running program
// where no node is drawn. Equal heights keep the saved order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProgramFixture.h"
#include "core/BehaviorReader.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/Node.h"

namespace {

using pebbletest::Program;
using Json = logic::Node::Json;

Json card(const std::string& id, const std::string& path, int nIn, int nOut, double y, Json settings = Json::object()) {
    Json r = {{"inputCount", nIn}, {"outputCount", nOut}, {"name", id}, {"behaviorType", path},
              {"x", 0},           {"y", y},              {"group", ""}, {"id", id}};
    for (auto& [k, v] : settings.items()) r[k] = v;
    return r;
}

// A Once trigger fans out to two Object Value nodes of one Text value: "+"
// (input 2) of P at y 0, and "set" (input 0) of Q at y `qY`. P before Q
// leaves "1" on the object, Q before P "11".
struct Case {
    std::string name;
    double qY;
    bool savedPFirst;
    std::string left;
};

TEST_F(Program, FanOutsFireByTheInputPinsAsDrawn) {
    // Three-input nodes: input 0 stands 27 px below the node's top, input 2
    // 65 px. (Pins one row apart from the header down would give 20 and 44.)
    const std::vector<Case> table = {
        {"Q's pin higher", 32, true, "11"},            // 59 against 65
        {"equal, Q saved first", 38, false, "11"},     // 65 and 65
        {"equal, P saved first", 38, true, "1"},       // 65 and 65
        {"P's pin higher", 45, false, "1"},            // 72 against 65
    };
    launch();
    ASSERT_TRUE(playing());
    auto world = game::World::get_instance();
    auto pebble = world->library->byName(std::string("Pebble"));
    ASSERT_TRUE(pebble);
    Json nodes = Json::array(), links = Json::array();
    for (size_t i = 0; i < table.size(); ++i) {
        const std::string k = std::to_string(i);
        const Json tag = {{"tag", "order" + k + ":Text"}};
        nodes.push_back(card("fanT" + k, "logic.triggers.Once", 0, 1, 0, {{"resetOnLevelStart", false}}));
        nodes.push_back(card("fanP" + k, "logic.properties.CustomProperty", 3, 1, 0, tag));
        nodes.push_back(card("fanQ" + k, "logic.properties.CustomProperty", 3, 1, table[i].qY, tag));
        const Json toP = {{"input_id", "fanP" + k + "i2"}, {"output_id", "fanT" + k + "o0"}};
        const Json toQ = {{"input_id", "fanQ" + k + "i0"}, {"output_id", "fanT" + k + "o0"}};
        links.push_back(table[i].savedPFirst ? toP : toQ);
        links.push_back(table[i].savedPFirst ? toQ : toP);
    }
    // An Expression's pins the same way: its "eval" (input 2 of 3) stands at
    // 65, below Q's "set" at 32 + 27; the formula's 2 is appended after.
    nodes.push_back(card("fanTx", "logic.triggers.Once", 0, 1, 0, {{"resetOnLevelStart", false}}));
    nodes.push_back(card("fanEx", "logic.logic.Expression", 3, 1, 0, {{"expression", "2"}, {"params", 2}}));
    nodes.push_back(card("fanQx", "logic.properties.CustomProperty", 3, 1, 32, {{"tag", "orderx:Text"}}));
    nodes.push_back(card("fanPx", "logic.properties.CustomProperty", 3, 1, 200, {{"tag", "orderx:Text"}}));
    links.push_back({{"input_id", "fanExi2"}, {"output_id", "fanTxo0"}});
    links.push_back({{"input_id", "fanQxi0"}, {"output_id", "fanTxo0"}});
    links.push_back({{"input_id", "fanPxi2"}, {"output_id", "fanExo0"}});
    core::BehaviorReader::addBehaviorsFromJSON(
        *pebble, Json{{"data", {{"behavior", {{"nodes", nodes}, {"v", "2"}, {"links", links}}}}}});
    std::vector<std::shared_ptr<core::Entity>> pebbles;
    auto level = world->get_level();
    for (const auto& [key, entity] : level->entities)
        if (entity->entityClass == pebble) {
            level->makeSmartObject(entity);
            pebbles.push_back(entity);
        }
    ASSERT_FALSE(pebbles.empty());
    steps(3);
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].name);
        const std::string key = "order" + std::to_string(i) + ":Text";
        for (const auto& e : pebbles) {
            ASSERT_TRUE(e->customProps);
            auto it = e->customProps->find(key);
            ASSERT_NE(it, e->customProps->end()) << e->name;
            const auto* text = std::get_if<std::string>(&it->second);
            ASSERT_TRUE(text) << e->name;
            EXPECT_EQ(*text, table[i].left) << e->name;
        }
    }
    for (const auto& e : pebbles) {
        auto it = e->customProps->find("orderx:Text");
        ASSERT_NE(it, e->customProps->end()) << e->name;
        const auto* text = std::get_if<std::string>(&it->second);
        ASSERT_TRUE(text) << e->name;
        EXPECT_EQ(*text, "12") << e->name;
    }
}

// In the player alone an error met while playing is kept on the node, and
// no balloon (nor any other drawing) is made for it.
TEST_F(Program, PlayedErrorsMakeNoBalloonInThePlayerAlone) {
    launch();
    ASSERT_TRUE(playing());
    ASSERT_TRUE(Builder::playOnly);
    auto world = game::World::get_instance();
    auto pebble = world->library->byName(std::string("Pebble"));
    ASSERT_TRUE(pebble);
    const Json nodes = Json::array({card("urlT", "logic.triggers.Always", 0, 1, 0),
                                    card("urlL", "logic.gameflow.Link", 1, 1, 0, {{"url", nullptr}})});
    const Json links = Json::array({{{"input_id", "urlLi0"}, {"output_id", "urlTo0"}}});
    core::BehaviorReader::addBehaviorsFromJSON(
        *pebble, Json{{"data", {{"behavior", {{"nodes", nodes}, {"v", "2"}, {"links", links}}}}}});
    logic::Node::Ptr link;
    for (const auto& [n, _] : pebble->behaviorComponent->nodes)
        if (n->get_id() == "urlL") link = n;
    ASSERT_TRUE(link);
    auto level = world->get_level();
    for (const auto& [key, entity] : level->entities)
        if (entity->entityClass == pebble) level->makeSmartObject(entity);
    steps(3);
    EXPECT_EQ(link->errorMessage, std::optional<std::string>("No URL set"));
    EXPECT_FALSE(link->errorPopup);
    EXPECT_FALSE(link->sprite);
}

}  // namespace
