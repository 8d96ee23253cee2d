/*
 * Exercises the Extractor node, which reads one property of an object and sends it on through its
 * output. A test builds the node from a JSON record or with its defaults, places an object, calls
 * evaluate, and looks at what sent(n) recorded. That recording depends on the link between the
 * node and its sink from the fixture, so a test that changes the output's type has to connect the
 * sink again. The later tests cover reading from another object found by id and reading values
 * declared by tag on a class or its parent.
 */
#include "logic/properties/Extractor.h"

#include "PropsFixture.h"
#include "logic/properties/CustomProperty.h"
#include "util/Log.h"

namespace propstest {
namespace {

using logic::properties::Extractor;
using ExtractorTest = PropsTest;

TEST_F(ExtractorTest, ReadsTheBuiltInProperties) {
    struct Case {
        const char* prop;
        std::function<void(Entity&)> prepare;
        // A numeric property replaces the incoming value and lets the text "in" pass. The name
        // does the reverse: no value, and the text becomes "hero".
        logic::Value value;
        logic::Text text;
    };
    // Positions, alpha and scales are cut to whole numbers toward zero: 12.9 gives 12, -3.7 gives
    // -3, alpha 0.456 gives 45 and scale 0.333 gives 33. The starting value keeps its fraction.
    // For y, the placed 32 plus the bound centre 16 makes 48. Without an image alpha reads 0, and
    // without a body so does the velocity.
    const Case cases[] = {
        {"x", [](Entity& e) { e.runTimePos = math::Vector2D{12.9, 0}; }, v(12), "in"},
        {"x", [](Entity& e) { e.runTimePos = math::Vector2D{-3.7, 0}; }, v(-3), "in"},
        {"y", [](Entity& e) { e.get_image()->boundCenter = display::Point(16, 16); }, v(48), "in"},
        {"alpha", [](Entity& e) { e.get_image()->set_alpha(0.456); }, v(45), "in"},
        {"alpha", [](Entity& e) { e.set_image(nullptr); }, v(0), "in"},
        {"rotation", [](Entity& e) { e.rotate(-30, false, false); }, v(-30), "in"},
        {"x scale", [](Entity& e) { e.currentScale.reset(1.5, 1); }, v(150), "in"},
        {"y scale", [](Entity& e) { e.currentScale.reset(1.5, 0.333); }, v(33), "in"},
        {"starting value", [](Entity& e) { e.startValue = 2.5; }, v(2.5), "in"},
        {"id", [](Entity&) {}, v(-4), "in"},
        {"name", [](Entity&) {}, std::nullopt, "hero"},
        {"x velocity", [](Entity&) {}, v(0), "in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prop);
        Json r = record(1, 1, {{"prop", c.prop}});
        auto n = node<Extractor>(Extractor::PATH, &r);
        auto e = place(cls, 0, 32, -4, "hero");
        c.prepare(*e);
        auto list = std::make_shared<std::vector<logic::ListItem>>();
        // 99 is no row's expected value, so a node that merely passed its input on would fail each
        // numeric row.
        n->evaluate(e, 0, v(99), "in", list);
        ASSERT_EQ(sent(n).size(), 1u);
        EXPECT_EQ(sent(n)[0].value, c.value);
        EXPECT_EQ(sent(n)[0].text, c.text);
        EXPECT_EQ(sent(n)[0].list, list);  // the incoming list goes on
        EXPECT_EQ(sent(n)[0].entity, "hero");
    }
}

// The body's velocity is divided by 27.3: 54.6 reads as 2 and -27.3 as -1, so the sign is kept.
TEST_F(ExtractorTest, VelocityIsReadInTheVelocityNodesUnit) {
    Json rx = record(1, 1, {{"prop", "x velocity"}});
    Json ry = record(1, 1, {{"prop", "y velocity"}});
    auto nx = node<Extractor>(Extractor::PATH, &rx);
    auto ny = node<Extractor>(Extractor::PATH, &ry);
    auto e = place(cls);
    auto body = giveBody(e, 0, 0);
    body->set_velocity({54.6, -27.3});
    nx->evaluate(e, 0, v(1), std::nullopt, nullptr);
    ny->evaluate(e, 0, v(1), std::nullopt, nullptr);
    EXPECT_NEAR(*sent(nx)[0].value, 2, 1e-12);
    EXPECT_NEAR(*sent(ny)[0].value, -1, 1e-12);

    // An object without a body logs an error, yet the signal still goes on with 0.
    auto bare = place(cls);
    util::log::Capture cap;
    nx->evaluate(bare, 0, v(1), std::nullopt, nullptr);
    EXPECT_TRUE(cap.contains("ERROR: missing physics, cannot extract velocity"));
    EXPECT_EQ(sent(nx).back().value, v(0));
}

TEST_F(ExtractorTest, ABodyIsReadWhereItIs) {
    cls->dynamicRender = true;
    Json r = record(1, 1, {{"prop", "x"}});
    auto n = node<Extractor>(Extractor::PATH, &r);
    auto e = place(cls);
    // A decoy: if the node read this position instead of the body's, it would send 500 rather than
    // 40.
    e->runTimePos = math::Vector2D{500, 500};
    giveBody(e, 40.8, 0);
    n->evaluate(e, 0, v(1), std::nullopt, nullptr);
    EXPECT_EQ(sent(n)[0].value, v(40));
}

TEST_F(ExtractorTest, ChoosingAPropertyTypesTheOutputAndStatus) {
    auto n = node<Extractor>(Extractor::PATH);
    EXPECT_EQ(n->statusText(), "this x");
    EXPECT_EQ(n->get_prop(), "x");
    auto sink = std::make_shared<logic::Link>();
    auto other = node<Extractor>(Extractor::PATH);
    sink->connect(other->inputs[0], n->outputs[0]);
    // One link is the fixture's sink, the other is the one just made.
    ASSERT_EQ(n->outputs[0]->links.size(), 2u);
    n->set_prop(std::string("y"));
    EXPECT_EQ(n->outputs[0]->links.size(), 2u);  // same type keeps the links
    // The name is text (type 1) while x and y are numbers, so the output changes type and loses
    // its links.
    n->set_prop(std::string("name"));
    EXPECT_EQ(n->get_dataType(), 1);
    EXPECT_EQ(n->outputs[0]->dataType, 1);
    EXPECT_TRUE(n->outputs[0]->links.empty());

    // The field is assigned directly, so the status text changes only through the updateStatus
    // call that follows.
    n->targetId = -2;
    n->updateStatus();
    EXPECT_EQ(n->statusText(), "other name");
    auto e = place(cls, 0, 0, 5, "me");
    n->outputs[0]->links.clear();
    // The sink lost its link when the output became text. Without this one nothing would be
    // recorded and back() would have no element to return.
    auto again = std::make_shared<logic::Link>();
    again->connect(sinks[n.get()]->inputs[0], n->outputs[0]);
    n->evaluate(e, 0, v(1), std::nullopt, nullptr);
    EXPECT_EQ(sent(n).back().text, "me");  // a negative id reads this object
}

TEST_F(ExtractorTest, AnotherObjectIsFoundByIdAndKeptWhileItLives) {
    Json r = record(1, 1, {{"targetId", 42}, {"prop", "id"}});
    auto n = node<Extractor>(Extractor::PATH, &r);
    auto me = place(cls, 0, 0, 1, "me");
    {
        util::log::Capture cap;
        n->evaluate(me, 0, v(1), std::nullopt, nullptr);
        EXPECT_TRUE(cap.contains("ERROR! unable to locate target 42"));
        EXPECT_TRUE(sent(n).empty());
    }
    auto target = place(cls, 0, 0, 42, "target");
    // The map key differs from the id, so the target has to be found by the id 42 it carries.
    level->entities["k42"] = target;
    n->evaluate(me, 0, v(1), std::nullopt, nullptr);
    ASSERT_EQ(sent(n).size(), 1u);
    EXPECT_EQ(sent(n)[0].value, v(42));
    EXPECT_EQ(sent(n)[0].entity, "me");  // fired for the evaluating object

    // Left the level but alive: still the target until a reset.
    level->entities.clear();
    n->evaluate(me, 0, v(1), std::nullopt, nullptr);
    EXPECT_EQ(sent(n).size(), 2u);
    // The reset drops the kept target. The level is empty by now, so the next evaluate finds
    // nothing and the count stays at 2.
    logic::Node::resetAll(false);
    n->evaluate(me, 0, v(1), std::nullopt, nullptr);
    EXPECT_EQ(sent(n).size(), 2u);

    // Gone for good: not found, and the level is searched again.
    level->entities["k42"] = target;
    n->evaluate(me, 0, v(1), std::nullopt, nullptr);
    EXPECT_EQ(sent(n).size(), 3u);
    level->entities.clear();
    // The level, the fixture's list and the local variable each hold the target. All three must
    // let go, or it would stay alive and the node would go on reading it.
    made.erase(std::remove(made.begin(), made.end(), target), made.end());
    target.reset();
    n->evaluate(me, 0, v(1), std::nullopt, nullptr);
    EXPECT_EQ(sent(n).size(), 3u);
    auto newcomer = place(cls, 0, 0, 42, "newcomer");
    level->entities["k42"] = newcomer;
    // Both objects have the id 42, so only the name shows which one was read. Switching to it
    // retypes the output, which is why the sink is linked again below.
    n->set_prop(std::string("name"));
    auto link = std::make_shared<logic::Link>();
    link->connect(sinks[n.get()]->inputs[0], n->outputs[0]);
    n->evaluate(me, 0, v(1), std::nullopt, nullptr);
    EXPECT_EQ(sent(n).back().text, "newcomer");
}

TEST_F(ExtractorTest, ObjectValuesAreReadByName) {
    auto parent = makeClass(2, "Parent");
    parent->behaviorComponent = std::make_shared<model::BehaviorComponent>(parent);
    // The list is declared only on the parent, so the "coins" row passes only if the lookup climbs
    // from cls.
    parent->behaviorComponent->customProps = {"coins:NumberList"};
    cls->parent = parent;
    cls->behaviorComponent->customProps = {"score:Number", "title:Text"};

    struct Case {
        const char* prop;
        int32_t type;
        // Empty means that nothing is stored on the object, even where the class declares the tag.
        std::optional<logic::properties::ObjectValue> stored;
        logic::Value value;
        logic::Text text;
        bool list;
        bool nullLine;
    };
    auto coins = std::make_shared<std::vector<logic::ListItem>>(std::vector<logic::ListItem>{1.0});
    // A declared number with nothing stored reads as 0 and a text as "", each with a log line. The
    // undeclared "mana" stays a number and reads x, which is 0 for an object placed at the origin.
    const Case cases[] = {
        {"score", 2, 7.0, v(7), "in", false, false},
        {"score", 2, std::nullopt, v(0), "in", false, true},
        {"title", 1, std::string("boss"), std::nullopt, "boss", false, false},
        {"title", 1, std::nullopt, std::nullopt, "", false, true},
        {"coins", 3, coins, std::nullopt, std::nullopt, true, false},
        {"mana", 2, std::nullopt, v(0), "in", false, false},  // unknown: keeps reading x
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prop);
        // Capturing starts before the node is built, so lines logged while it takes in its record
        // count as well.
        util::log::Capture cap;
        Json r = record(1, 1, {{"prop", c.prop}});
        auto n = node<Extractor>(Extractor::PATH, &r);
        EXPECT_EQ(n->get_dataType(), c.type);
        auto e = place(cls);
        if (c.stored) {
            // Values are stored under the whole tag, such as "score:Number", so the bare name is
            // first turned into its tag. Rows with a stored value all name a declared property, so
            // the result can be dereferenced.
            auto tag = logic::properties::CustomProperty::tupleForTagName(cls, c.prop);
            e->customProps.emplace()[*tag] = *c.stored;
        }
        n->evaluate(e, 0, v(1), "in", nullptr);
        ASSERT_EQ(sent(n).size(), 1u);
        EXPECT_EQ(sent(n)[0].value, c.value);
        EXPECT_EQ(sent(n)[0].text, c.text);
        EXPECT_EQ(static_cast<bool>(sent(n)[0].list), c.list);
        EXPECT_EQ(cap.contains("Extracted null custom prop"), c.nullLine);
        if (std::string(c.prop) == "mana") {
            EXPECT_TRUE(cap.contains("ERROR - no type found for custom prop:mana"));
        }
    }
    parent->behaviorComponent->cleanup();
}

}  // namespace
}  // namespace propstest
