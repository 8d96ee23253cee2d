// Property nodes read from a saved behaviour by their class paths and driven
// by the class's per-frame update of a placed object.
#include "PropsFixture.h"
#include "core/BehaviorReader.h"
#include "game/World.h"
#include "logic/properties/CustomProperty.h"

namespace propstest {
namespace {

// Sends 10 every frame.
class Tick : public logic::Node {
public:
    using Node::Node;
    static constexpr const char* PATH = "test.Tick";
    // Ignores the entity's state and the time passed in, so a graph gets the same 10 each frame
    // and its results can be worked out by hand.
    void trigger(const EntityPtr& e, double) override { evaluateOutputs(e, 0, 10.0, std::nullopt, nullptr); }
};

// The id doubles as the name, and link ids are built from it: "Vi0" is input 0 of node V and "To0"
// is output 0 of node T. Entries in extra are copied last, so they win over a base field with the
// same key.
Json nodeRecord(const std::string& id, const char* type, int32_t nIn, int32_t nOut, Json extra = Json::object()) {
    Json r{{"inputCount", nIn}, {"outputCount", nOut}, {"name", id}, {"behaviorType", type},
           {"x", 0},            {"y", 0},              {"group", ""}, {"id", id}};
    for (auto& [k, v] : extra.items()) r[k] = v;
    return r;
}

class BehaviourTest : public PropsTest {
protected:
    void SetUp() override {
        PropsTest::SetUp();
        // The reader finds a node kind by its class path, so Tick has to be registered before load
        // is called. The factory gives it no inputs and one output, and marks it as an active
        // trigger so that it runs without an incoming signal.
        logic::Node::registerKind(Tick::PATH, [](const auto& cls, const auto* rec) {
            auto t = std::make_shared<Tick>(cls);
            t->setup(rec, 0, 1);
            t->isTrigger = true;
            t->_active = true;
            return t;
        });
    }
    // Undoes the registration before the base fixture is torn down, so the kind does not stay
    // registered after the test.
    void TearDown() override {
        logic::Node::unregisterKind(Tick::PATH);
        PropsTest::TearDown();
    }
    // Wraps nodes and links in the nested reply that the reader expects. Without a target class
    // the graph goes into the fixture's cls.
    void load(const Json& nodes, const Json& links, const std::shared_ptr<EntityClass>& into = nullptr) {
        Json reply{{"data", {{"behavior", {{"nodes", nodes}, {"v", "2"}, {"links", links}}}}}, {"id", 8}, {"version", 1}};
        core::BehaviorReader::addBehaviorsFromJSON(into ? *into : *cls, reply);
    }
};

// T sends 10 into V, which sets the x velocity and passes the 10 on to C. C adds it to its stored
// total and sends the total to R, which turns the object by that much.
TEST_F(BehaviourTest, ASavedGraphMovesAndCountsEveryFrame) {
    Json nodes = Json::array({
        nodeRecord("T", Tick::PATH, 0, 1),
        nodeRecord("V", "logic.properties.Physics", 3, 3),
        nodeRecord("C", "logic.properties.CustomProperty", 3, 1, {{"tag", "steps:Number"}}),
        nodeRecord("R", "logic.properties.Rotation", 2, 2),
    });
    Json links = Json::array({
        {{"input_id", "Vi0"}, {"output_id", "To0"}},
        {{"input_id", "Ci2"}, {"output_id", "Vo0"}},
        {{"input_id", "Ri1"}, {"output_id", "Co0"}},
    });
    load(nodes, links);
    ASSERT_EQ(cls->behaviorComponent->nodes.size(), 4u);
    EXPECT_EQ(cls->behaviorComponent->customProps, std::vector<std::string>{"steps:Number"});

    auto e = place(cls, 0, 0, 1, "hero");
    auto body = giveBody(e, 0, 0);
    e->think(0);
    e->think(0);
    // The velocity is set, not added, so after two frames it is still 10 * 27.3 = 273.
    EXPECT_NEAR(body->get_velocity().x, 273, 1e-9);
    ASSERT_TRUE(e->customProps);
    // The total went 0, 10, 20 over the two frames.
    EXPECT_EQ((*e->customProps)["steps:Number"], logic::properties::ObjectValue(20.0));
    EXPECT_EQ(e->get_rot(), 30);  // turned by 10, then by 20
}

// In a legacy game whose offsets are not zero, "x out" and "y out" chained
// into further Position nodes keep the object where the first one put it,
// frame after frame.
TEST_F(BehaviourTest, ChainedPositionsInALegacyGameHoldTheObjectStill) {
    game::World::get_instance()->vantrelVersion = 1;
    auto [lx, ly] = game::World::legacyOffsets(10, 10);
    Entity::legacyOffsetX = lx;
    Entity::legacyOffsetY = ly;
    // With offsets of zero the test would pass without checking anything, so it stops here in that
    // case.
    ASSERT_NE(lx, 0);
    ASSERT_NE(ly, 0);
    const Json pixels{{"pixelUnits", true}, {"resetVelocity", false}};
    Json nodes = Json::array({nodeRecord("T", Tick::PATH, 0, 1)});
    // The X nodes are chained through input 0 and output 0, the Y nodes through input 1 and output
    // 1. An offset left in an output would be carried into the next node and show up as a position
    // other than 10.
    for (const char* id : {"X1", "X2", "X3", "Y1", "Y2"})
        nodes.push_back(nodeRecord(id, "logic.properties.Position", 4, 2, pixels));
    Json links = Json::array({
        {{"input_id", "X1i0"}, {"output_id", "To0"}},
        {{"input_id", "X2i0"}, {"output_id", "X1o0"}},
        {{"input_id", "X3i0"}, {"output_id", "X2o0"}},
        {{"input_id", "Y1i1"}, {"output_id", "To0"}},
        {{"input_id", "Y2i1"}, {"output_id", "Y1o1"}},
    });
    load(nodes, links);
    ASSERT_EQ(cls->behaviorComponent->nodes.size(), 6u);
    auto e = place(cls, 0, 0, 1, "hero");
    auto body = giveBody(e, 50, 70);
    // Three frames also catch a drift that builds up from one frame to the next, as each chain
    // starts again from T's 10.
    for (int frame = 1; frame <= 3; ++frame) {
        e->think(0);
        EXPECT_DOUBLE_EQ(body->get_position().x, 10) << "frame " << frame;
        EXPECT_DOUBLE_EQ(body->get_position().y, 10) << "frame " << frame;
    }
}

// A saved Position node fed every frame on each of its inputs, in pixels and
// in grid cells: with "resetVelocity" every move stops the falling body, and
// without it every move leaves the body's speed as it was.
TEST_F(BehaviourTest, EveryPositionInputResetsTheVelocityOnlyWhenAsked) {
    const char* const inputNames[] = {"x", "y", "+x", "+y"};
    // Raised before each use, so the 4 * 2 * 2 = 16 combinations get the ids 11 to 26.
    int32_t classId = 10;
    for (int32_t input = 0; input < 4; ++input)
        for (bool pixels : {true, false})
            for (bool reset : {false, true}) {
                const std::string row = std::string(inputNames[input]) +
                                        (pixels ? " pixels" : " cells") + (reset ? " reset" : " kept");
                SCOPED_TRACE(row);
                // Each combination has a class of its own, so a graph loaded for an earlier one
                // cannot also move this object.
                auto mover = makeClass(++classId, "Mover");
                Json nodes = Json::array({nodeRecord("T", Tick::PATH, 0, 1),
                                          nodeRecord("P", "logic.properties.Position", 4, 2,
                                                     {{"pixelUnits", pixels}, {"resetVelocity", reset}})});
                Json links = Json::array({{{"input_id", "Pi" + std::to_string(input)}, {"output_id", "To0"}}});
                load(nodes, links, mover);
                ASSERT_TRUE(mover->behaviorComponent);
                auto e = place(mover, 0, 0, classId, "hero");
                auto body = giveBody(e, 50, 70);
                // Both parts are nonzero, so a reset that cleared only the axis being moved would
                // be noticed.
                body->set_velocity({3, 40});
                e->think(0);
                // Without this check the "kept" rows would also pass if the node never ran.
                EXPECT_NE(body->get_position(), (physics::Vec2{50, 70}));  // it was moved
                const physics::Vec2 expected = reset ? physics::Vec2{0, 0} : physics::Vec2{3, 40};
                EXPECT_EQ(body->get_velocity(), expected);
                mover->behaviorComponent->cleanup();
            }
}

}  // namespace
}  // namespace propstest
