// The Number node: one number per placed object, set, added to and sent on.

#include "PropsFixture.h"
#include "logic/logic/Kinds.h"
#include "logic/logic/Value.h"
#include "util/Log.h"

namespace propstest {
namespace {

using logic::logic::Value;

class NumberTest : public PropsTest {
protected:
    void SetUp() override {
        PropsTest::SetUp();
        // The kinds are registered before a test asks for a node by its path.
        logic::logic::Kinds::registerAll();
    }
    std::shared_ptr<Value> number(double start, int32_t mode = Value::ROUND_NONE) {
        Json r = record(3, 1, {{"startVal", start}, {"tag", "speed"}, {"roundMode", mode}});
        return node<Value>(Value::PATH, &r);
    }
    // Input numbers of the node, in the order of its ports.
    static constexpr int32_t SET = 0, GET = 1, ADD = 2;
};

TEST_F(NumberTest, EachObjectKeepsItsOwnNumberFromTheStartValue) {
    auto n = number(10);
    auto a = place(cls, 0, 0, 1, "a"), b = place(cls, 0, 0, 2, "b");
    n->evaluate(a, GET, v(1), std::nullopt, nullptr);  // never set: the start value
    n->evaluate(a, ADD, v(5), std::nullopt, nullptr);  // sends the sum at once
    n->evaluate(b, SET, v(-3), std::nullopt, nullptr);  // sends nothing
    n->evaluate(b, GET, std::nullopt, std::nullopt, nullptr);
    n->evaluate(a, ADD, std::nullopt, std::nullopt, nullptr);  // no value adds 0
    // Five signals go in and four come out, because SET is silent.
    ASSERT_EQ(sent(n).size(), 4u);
    std::vector<std::pair<std::string, double>> got;
    for (const auto& s : sent(n)) got.emplace_back(s.entity, *s.value);
    // The second 15 comes from adding nothing: the sum is still sent. The -3 of b shows that the
    // two objects don't share a number.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, double>>{{"a", 10}, {"a", 15}, {"b", -3}, {"a", 15}}));
    EXPECT_EQ(sent(n)[0].output, 0);
    EXPECT_FALSE(sent(n)[0].text);
}

TEST_F(NumberTest, RoundingModesMakeStoredNumbersWhole) {
    struct Case {
        int32_t mode;
        double in, stored;
    };
    // Halves round towards the larger number, so 2.5 becomes 3 and -2.5 becomes -2. Rounding down
    // goes below zero as well, taking -1.2 to -2. An unknown mode such as 9 keeps the fraction.
    // With rounding on, 1e300 and NaN are stored as 0.
    const Case cases[] = {{Value::ROUND_NONE, 2.5, 2.5},     {Value::ROUND_NEAREST, 2.5, 3},
                          {Value::ROUND_NEAREST, -2.5, -2},  {Value::ROUND_UP, 1.2, 2},
                          {Value::ROUND_DOWN, -1.2, -2},     {9, 1.75, 1.75},
                          {Value::ROUND_DOWN, 1e300, 0},     {Value::ROUND_NEAREST, std::nan(""), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.in));
        auto n = number(0, c.mode);
        auto e = place(cls);
        // Rounding happens as the number is stored, and the GET after it only reads the result.
        n->evaluate(e, SET, v(c.in), std::nullopt, nullptr);
        n->evaluate(e, GET, v(1), std::nullopt, nullptr);
        ASSERT_EQ(sent(n).size(), 1u);
        EXPECT_EQ(*sent(n)[0].value, c.stored);
    }
}

TEST_F(NumberTest, SavedSettingsLoadAndWriteBack) {
    Json r = record(3, 1, {{"startVal", 2.7}, {"tag", "speed"}, {"roundMode", 4}});
    auto n = node<Value>(Value::PATH, &r);
    EXPECT_EQ(n->get_startVal(), 2.7);  // stored as saved, not rounded by the later mode
    EXPECT_EQ(n->roundMode, 4);
    EXPECT_EQ(n->get_tag(), std::optional<std::string>("speed"));
    ASSERT_EQ(n->inputs.size(), 3u);
    Json out = n->data();
    EXPECT_EQ(out["behaviorType"], Value::PATH);
    EXPECT_EQ(out["startVal"], 2.7);
    EXPECT_EQ(out["roundMode"], 4);
    EXPECT_EQ(out["tag"], "speed");

    // Made without a record, so these are the kind's own defaults.
    auto fresh = node<Value>(Value::PATH);
    EXPECT_EQ(fresh->get_startVal(), 0);
    EXPECT_EQ(fresh->roundMode, Value::ROUND_NONE);
    EXPECT_EQ(fresh->name, "Number");
}

TEST_F(NumberTest, ResetsForgetNumbersOfObjectsThatStartOver) {
    auto n = number(4);
    auto e = place(cls);
    auto gone = place(cls, 0, 0, -5, "spawned");
    n->evaluate(e, SET, v(9), std::nullopt, nullptr);
    n->evaluate(gone, SET, v(9), std::nullopt, nullptr);
    EXPECT_EQ(gone->nodeRefs->size(), 1u);  // a run-time object tells the node when it goes
    // Calls the node's own handler directly, so the object itself is not cleaned up.
    n->onDespawn(gone);
    EXPECT_EQ(n->states.count(gone), 0u);

    // Forgets the 9 of this one object, so the next GET falls back to the start value 4.
    n->resetEntity(e);
    n->evaluate(e, GET, v(1), std::nullopt, nullptr);
    EXPECT_EQ(*sent(n).back().value, 4);
    // Stores a number again, because otherwise there would be nothing left for resetAll to clear.
    n->evaluate(e, SET, v(9), std::nullopt, nullptr);
    logic::Node::resetAll(false);
    EXPECT_TRUE(n->states.empty());

    util::log::Capture cap;
    // A signal without an object has no number to look up; it has to be logged and must not crash.
    n->evaluate(nullptr, GET, v(1), std::nullopt, nullptr);
    EXPECT_TRUE(cap.contains("evaluate called with null entity!"));
}

}  // namespace
}  // namespace propstest
