// The Expression node: per-object inputs A to F, formulas run on "eval".

#include <cmath>

#include "DataFixture.h"
#include "logic/Link.h"
#include "logic/Port.h"
#include "logic/logic/Expression.h"
#include "util/Log.h"

namespace propstest {
namespace {

using logic::logic::Expression;

// Builds Expression nodes from a formula and runs them. The inputs are the letters from A on,
// followed by "eval" as the last one.
class ExpressionTest : public DataTest {
protected:
    std::shared_ptr<Expression> expression(const std::string& formula, int32_t version = 1, int32_t params = 2) {
        // One input more than params, to make room for "eval".
        Json r = record(params + 1, 1, {{"expression", formula}, {"params", params}, {"version", version}});
        return node<Expression>(Expression::PATH, &r);
    }
    // Sets A, B... for the object, then runs "eval"; returns what was sent.
    double run(const std::shared_ptr<Expression>& n, const std::vector<double>& in,
               const std::shared_ptr<core::Entity>& e = nullptr) {
        // Without a given object each run gets a new one, so letters that are not set have the
        // node's start values and nothing carries over from an earlier run.
        auto obj = e ? e : place(cls);
        // The list must not be longer than the node's params: one value too many would land on
        // "eval" and start a run of its own.
        for (size_t i = 0; i < in.size(); ++i) n->evaluate(obj, static_cast<int32_t>(i), in[i], std::nullopt, nullptr);
        size_t before = sent(n).size();
        // "eval" is found from the end because its index moves with params: 2 for two letters, 6
        // for six.
        n->evaluate(obj, static_cast<int32_t>(n->inputs.size()) - 1, v(1), std::nullopt, nullptr);
        EXPECT_EQ(sent(n).size(), before + 1);
        // NaN equals nothing, so a node that has sent nothing also fails the caller's comparison
        // instead of passing for a 0.
        return sent(n).empty() ? std::nan("") : *sent(n).back().value;
    }
};

TEST_F(ExpressionTest, FormulasAndResultRules) {
    struct Case {
        const char* formula;
        int32_t version;
        std::vector<double> in;
        double out;
    };
    // Version 1 cuts the result to a whole number towards zero, so 7 / 2 gives 3 and -7 / 2 gives
    // -3; version 2 keeps 3.5. Infinity passes in version 2 but becomes 0 in version 1, and NaN is
    // 0 in both. A text counts as the number it begins with, or 0. In version 1, 3e9 wraps at 32
    // bits: 3000000000 - 4294967296 = -1294967296.
    const Case cases[] = {
        {"A + B", 1, {2, 3}, 5},
        {"A / B", 1, {7, 2}, 3},
        {"A / B", 2, {7, 2}, 3.5},
        {"-7 / 2", 1, {}, -3},
        {"1 / 0", 2, {}, INFINITY},
        {"1 / 0", 1, {}, 0},
        {"0 / 0", 1, {}, 0},
        {"0 / 0", 2, {}, 0},
        {"'12abc'", 2, {}, 12},
        {"'abc'", 2, {}, 0},
        {"'.5'", 2, {}, 0.5},
        {"'-.25'", 2, {}, -0.25},
        {"' +.5e1kg'", 2, {}, 5},
        {"'.'", 2, {}, 0},
        {"'-.e1'", 2, {}, 0},
        {"null", 2, {}, 0},
        {"a * A", 1, {3}, 9},
        {"Math.max(A, B) + Math.round(2.5)", 2, {4, 9}, 12},
        {"Std.int(-2.7) + Std.parseInt('41x')", 1, {}, 39},
        {"var s = 0; for (i in 0...4) s += i; s", 1, {}, 6},
        {"", 1, {}, 0},
        {"3e9", 1, {}, -1294967296},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.formula) + " v" + std::to_string(c.version));
        auto n = expression(c.formula, c.version);
        // The message is dereferenced just when the check fails, which is when there is one.
        EXPECT_FALSE(n->errorMessage) << *n->errorMessage;
        EXPECT_EQ(run(n, c.in), c.out);
    }
}

// The built-in functions as a formula calls them; the arguments of each row
// give a different answer when a function takes them in the other order.
TEST_F(ExpressionTest, BuiltInFunctionsTakeTheirArgumentsInOrder) {
    struct Case {
        const char* formula;
        std::vector<double> in;
        double out;
    };
    // Rounding sends halves upwards, so -2.5 becomes -2 and 2.5 becomes 3. Text results are read
    // as numbers afterwards: substr(1, 3) of '314159' is '141', thus 141, while substr(3, 1) is
    // '1'. A slice whose start lies behind its end is empty and has length 0.
    const Case cases[] = {
        {"Math.atan2(A, B)", {1, 2}, std::atan2(1.0, 2.0)},
        {"Math.atan2(A, B)", {-3, 0.5}, std::atan2(-3.0, 0.5)},
        {"Math.pow(A, B)", {2, 3}, 8},
        {"Math.pow(A, B)", {9, 0.5}, 3},
        {"Math.min(A, B)", {7, 2}, 2},
        {"Math.min(A, B)", {2, 7}, 2},
        {"Math.max(A, B)", {7, 2}, 7},
        {"Math.max(A, B)", {2, 7}, 7},
        {"Math.log(A) / Math.log(B)", {8, 2}, std::log(8.0) / std::log(2.0)},
        {"Math.abs(A)", {-2.5}, 2.5},
        {"Math.sqrt(A)", {16}, 4},
        {"Math.exp(A)", {2}, std::exp(2.0)},
        {"Math.sin(A)", {0.5}, std::sin(0.5)},
        {"Math.cos(A)", {0.5}, std::cos(0.5)},
        {"Math.tan(A)", {0.5}, std::tan(0.5)},
        {"Math.asin(A)", {0.5}, std::asin(0.5)},
        {"Math.acos(A)", {0.5}, std::acos(0.5)},
        {"Math.atan(A)", {0.5}, std::atan(0.5)},
        {"Math.floor(A)", {-2.5}, -3},
        {"Math.ceil(A)", {-2.5}, -2},
        {"Math.round(A)", {-2.5}, -2},
        {"Math.round(A)", {2.5}, 3},
        {"Math.ffloor(A)", {2.7}, 2},
        {"Math.fceil(A)", {2.2}, 3},
        {"Math.fround(A)", {-0.5}, 0},
        {"Math.PI", {}, M_PI},
        {"Math.isNaN(Math.sqrt(A)) ? 5 : 6", {-1}, 5},
        {"Math.isFinite(A / B) ? 5 : 6", {1, 0}, 6},
        {"'314159'.substr(A, B)", {1, 3}, 141},
        {"'314159'.substr(A, B)", {3, 1}, 1},
        {"'314159'.indexOf('1', A)", {2}, 3},
        {"'314159'.lastIndexOf('1')", {}, 3},
        {"'314159'.charAt(A)", {2}, 4},
        {"'314159'.charCodeAt(A)", {2}, 52},
        {"'3-1-4'.split('-')[B]", {0, 2}, 4},
        {"[3, 1, 4].slice(A, B).length", {1, 3}, 2},
        {"[3, 1, 4].slice(A, B).length", {3, 1}, 0},
        {"[3, 1, 4].indexOf(A)", {4}, 2},
        {"[5, 6].concat([7])[A]", {2}, 7},
        {"Std.int(A)", {-2.7}, -2},
        {"Std.parseInt('0x1F')", {}, 31},
        {"Std.parseFloat('2.5e1x')", {}, 25},
        {"Std.string(A).length", {-12.5}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        // Version 2, since the whole-number rule of version 1 would cut the fractions these rows
        // compare.
        auto n = expression(c.formula, 2);
        ASSERT_FALSE(n->errorMessage) << *n->errorMessage;
        EXPECT_DOUBLE_EQ(run(n, c.in), c.out);
    }
}

TEST_F(ExpressionTest, EachObjectKeepsItsOwnValuesFromTheStartValues) {
    // One start value is saved as a number and one as a text. "2.7" loads as 2 even though version
    // 2 keeps fractions in results, so an untouched object computes 10 + 2 = 12.
    Json r = record(3, 1, {{"expression", "A + B"}, {"default0", 10}, {"default1", "2.7"}, {"version", 2}});
    auto n = node<Expression>(Expression::PATH, &r);
    EXPECT_EQ(n->defaults[1], 2);  // saved start values load as whole numbers
    auto a = place(cls, 0, 0, 1), b = place(cls, 0, 0, 2), p = placePersistent("p");
    EXPECT_EQ(run(n, {2, 3}, a), 5);
    EXPECT_EQ(run(n, {}, b), 12);  // only "eval": the start values
    EXPECT_EQ(run(n, {1}, a), 4);  // B stays 3
    run(n, {5, 5}, p);
    // A plain reset drops a's 1 and 3, which brings back the start values, but leaves p its 5 and
    // 5.
    n->reset(false);
    EXPECT_EQ(run(n, {}, a), 12);
    EXPECT_EQ(run(n, {}, p), 10);  // a persistent object keeps its values
}

TEST_F(ExpressionTest, RunTimeFailuresSendZero) {
    struct Case {
        const char* formula;
        const char* message;
    };
    // These formulas all compile; they fail when run. A comparison does so because its true or
    // false cannot be cast to the number the node sends. For the rows that hit a limit just the
    // common prefix is given.
    const Case cases[] = {{"A > B", "Unknown error:Invalid Cast"},
                          {"undefinedName + 1", "Unknown error:EUnknownVariable(undefinedName)"},
                          {"throw 'boom'", "Unknown error:boom"},
                          // Over the limits: they fail like any other error.
                          {"while (true) {}", "Unknown error:"},
                          {"function f(n) { return f(n + 1); } f(0)", "Unknown error:"},
                          {"var s = 'x'; while (true) s = s + s; s", "Unknown error:"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        auto n = expression(c.formula);
        util::log::Capture log;
        EXPECT_EQ(run(n, {1, 2}), 0);
        // rfind with position 0 tests whether the message starts with the expected text.
        EXPECT_EQ(n->errorMessage.value_or("").rfind(c.message, 0), 0u) << n->errorMessage.value_or("");
        EXPECT_TRUE(log.contains("ERROR:Unknown error:"));
    }
}

// A failed compilation replaces the stored text and sets the error, but not the program: the run
// still computes 4 * 2 = 8 while the getter returns the bad text.
TEST_F(ExpressionTest, ABadFormulaKeepsTheLastOneThatCompiled) {
    auto n = expression("A * 2");
    util::log::Capture log;
    n->set_expression("A * + ");
    EXPECT_EQ(n->errorMessage, "Unknown error:EUnexpected(+)");
    EXPECT_TRUE(log.contains("Unknown exception : EUnexpected(+)"));
    EXPECT_EQ(*n->get_expression(), "A * + ");
    EXPECT_EQ(run(n, {4}), 8);
}

// Every formula set is logged once it has compiled or failed to; a null one is not.
TEST_F(ExpressionTest, EveryFormulaSetIsLoggedAfterItsCompilation) {
    // Starts before the node is built, so that the lines logged while the record loads are caught
    // too.
    util::log::Capture log;
    auto n = expression("A * 2");  // as a saved behaviour is read
    n->set_expression("A * + ");
    n->set_expression(std::nullopt);
    std::vector<std::string> seen;
    for (const auto& line : log.lines())
        for (const char* mark : {"SET EXPR:", "NEW EXPR:", "Unknown exception : "})
            if (auto at = line.find(mark); at != std::string::npos) seen.push_back(line.substr(at));
    // "SET EXPR:" comes before the compilation and "NEW EXPR:" after it, also after a failed one,
    // with the error between them. A null formula ends after its first line.
    EXPECT_EQ(seen, (std::vector<std::string>{"SET EXPR:A * 2", "NEW EXPR:A * 2", "SET EXPR:A * + ",
                                              "Unknown exception : EUnexpected(+)", "NEW EXPR:A * + ",
                                              "SET EXPR:null"}));
}

TEST_F(ExpressionTest, WithoutAProgramNothingIsSent) {
    auto n = node<Expression>(Expression::PATH);  // from the palette: no formula yet
    util::log::Capture log;
    auto e = place(cls);
    // Input 2 is "eval" here, behind A and B. Unlike a formula that fails while running, which
    // sends 0, a node without a program sends nothing.
    n->evaluate(e, 2, v(1), std::nullopt, nullptr);
    EXPECT_TRUE(sent(n).empty());
    EXPECT_TRUE(log.contains("ERROR: null program found in Expression!"));
    EXPECT_EQ(n->errorMessage, "Invalid expression found");
}

TEST_F(ExpressionTest, AFramesFormulasShareOneBudgetOfSteps) {
    // The step count is shared by all nodes, so a new frame is started to drop what earlier tests
    // may have used.
    logic::Node::startFrame();
    auto n = expression("while (true) {}");
    // Each endless loop uses up its own limit of steps, so this many runs fit into the frame's
    // budget. The three runs after them are stopped by the budget instead.
    const uint64_t runsBeforeCut = logic::Node::MAX_FORMULA_STEPS_PER_FRAME / Expression::limits().maxSteps;
    util::log::Capture log;
    for (uint64_t i = 0; i < runsBeforeCut + 3; ++i) EXPECT_EQ(run(n, {}), 0);  // each still sends 0
    EXPECT_EQ(log.count("ERROR:Unknown error:Step limit exceeded"), runsBeforeCut);
    // Logged once for the frame, however many runs are stopped; the node's error message tells the
    // two limits apart.
    EXPECT_EQ(log.count("formulas of this frame stopped after 500000 steps"), 1u);
    EXPECT_EQ(n->errorMessage, "Unknown error:Step limit of the frame exceeded");

    // Ordinary formulas run again in the next frame, and only use what they need.
    logic::Node::startFrame();
    auto sum = expression("A + B");
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(run(sum, {2, 3}), 5);
    // Counts over the whole log: still the one line of the first frame, so the 1000 sums stayed
    // within the new budget.
    EXPECT_EQ(log.count("formulas of this frame stopped"), 1u);
    // Leaves a full budget to whatever runs next.
    logic::Node::startFrame();
}

TEST_F(ExpressionTest, ABadTextIsCompiledOnceAndTheLogGetsItsBeginningOnly) {
    const std::string huge = "A * + " + std::string(1 << 20, ' ');
    util::log::Capture log;
    auto n = expression(huge);
    auto e = place(cls);
    for (int i = 0; i < 5; ++i) n->evaluate(e, 2, v(1), std::nullopt, nullptr);
    EXPECT_TRUE(sent(n).empty());
    EXPECT_EQ(log.count("SET EXPR:"), 1u);
    EXPECT_EQ(log.count("null program found"), 0u);  // compiled when set, not again per run
    size_t logged = 0;
    for (const auto& line : log.lines()) logged += line.size();
    // The formula alone is over a million characters long, and with five runs after it, logging it
    // whole even once would go far beyond this.
    EXPECT_LT(logged, 2000u);

    // A thrown 64 KB text fails the run; its message in the log is cut short.
    auto thrower = expression("var s = 'x'; while (s.length < 65536) s = s + s; throw s");
    // Drops the lines logged while the thrower compiled, so the checks below see its run alone.
    log.clear();
    EXPECT_EQ(run(thrower, {}), 0);
    // The node keeps the message whole: 14 characters of prefix and 65536 of text make the 65550
    // bytes that the shortened log line names. The text doubles from 1 and so stops at exactly
    // 2^16.
    EXPECT_EQ(thrower->errorMessage.value_or("").size(), std::string("Unknown error:").size() + 65536);
    for (const auto& line : log.lines()) EXPECT_LT(line.size(), 400u);
    EXPECT_EQ(log.count("(65550 bytes)"), 1u);
}

TEST_F(ExpressionTest, ChangingTheInputsKeepsTheEvalLinks) {
    auto n = expression("A + B + C + D", 2, 2);
    auto sender = node(Expression::PATH);
    auto toEval = std::make_shared<logic::Link>();
    // With two letters "eval" is input 2. The link made here has to follow that port, not the
    // index.
    toEval->connect(n->inputs[2], sender->outputs[0]);
    EXPECT_EQ(n->inputs[2]->name, "eval");

    // C and D are put in before "eval", which moves from index 2 to 4. Its index and id must move
    // along, because the id is built from the node's id and the index.
    n->set_params(4);
    ASSERT_EQ(n->inputs.size(), 5u);
    EXPECT_EQ(n->inputs[4]->name, "eval");
    EXPECT_EQ(n->inputs[4]->index, 4);
    EXPECT_EQ(n->inputs[4]->get_id(), n->get_id() + "i4");
    EXPECT_EQ(n->inputs[4]->links.size(), 1u);
    EXPECT_EQ(n->inputs[2]->name, "C");
    auto toD = std::make_shared<logic::Link>();
    toD->connect(n->inputs[3], sender->outputs[0]);

    auto e = place(cls);
    EXPECT_EQ(run(n, {1, 2, 3, 4}, e), 10);
    n->set_params(2);
    EXPECT_EQ(n->inputs.size(), 3u);
    EXPECT_EQ(n->inputs[2]->links.size(), 1u);  // "eval" kept its link
    EXPECT_EQ(sender->outputs[0]->links.size(), 2u);  // its sink and "eval": D's link is gone
    // C and D have no input any more, but the object still holds 3 and 4 for them, so the sum
    // stays 1 + 2 + 3 + 4.
    EXPECT_EQ(run(n, {}, e), 10);  // values of removed inputs stay
    Json saved = n->data();
    EXPECT_EQ(saved["params"], 2);
    EXPECT_EQ(saved["inputCount"], 3);
    EXPECT_EQ(saved["expression"], "A + B + C + D");
}

// A run stores the inputs into the interpreter's globals without naming them:
// they must land under the right names whatever formula runs, after a formula
// overwrote them, and in an interpreter that replaced the node's own.
TEST_F(ExpressionTest, InputsReachEveryFormulaTheNodeIsGiven) {
    auto n = expression("A + B", 2, 6);
    auto e = place(cls);
    EXPECT_EQ(run(n, {1, 2, 3, 4, 5, 6}, e), 3);
    struct Step {
        const char* formula;
        double out;
    };
    // The object keeps A to F as 1 to 6 through all steps: the first gives 6 * 100 + 5 * 10 + 3 =
    // 653. After the third has overwritten A and Math, the fourth still gives 1 + max(4, 2) = 5,
    // which needs both restored.
    const Step steps[] = {
        {"F * 100 + e * 10 + c", 653},
        {"7", 7},                       // uses no input
        {"A = 'text'; Math = null; B", 2},  // overwrites an input and a library
        {"A + Math.max(d, b)", 5},      // both are set again before the next run
        {"a + f", 7},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.formula);
        n->set_expression(step.formula);
        EXPECT_FALSE(n->errorMessage) << *n->errorMessage;
        EXPECT_EQ(run(n, {}, e), step.out);
    }
    // The new interpreter knows none of the inputs yet. The same formula must give 1 + 6 = 7
    // again, and 10 + 60 = 70 once new values are set.
    n->interp = std::make_unique<expr::Interp>(Expression::limits());
    EXPECT_EQ(run(n, {}, e), 7);
    EXPECT_EQ(run(n, {10, 20, 30, 40, 50, 60}, e), 70);
}

TEST_F(ExpressionTest, SavedRecordRoundTrips) {
    Json r = record(4, 1, {{"expression", "A"}, {"default2", 7}, {"params", 3}, {"version", 2}, {"tag", "dmg"}});
    auto n = node<Expression>(Expression::PATH, &r);
    Json saved = n->data();
    // Loads a second node from what the first one saved, so a key lost in either direction shows
    // up in the checks below.
    auto again = node<Expression>(Expression::PATH, &saved);
    EXPECT_EQ(again->get_params(), 3);
    EXPECT_EQ(again->version, 2);
    EXPECT_EQ(again->defaults[2], 7);
    EXPECT_EQ(again->get_tag(), std::optional<std::string>("dmg"));
    EXPECT_EQ(again->inputs.back()->name, "eval");
    auto old = node<Expression>(Expression::PATH, &(r = record(3, 1, {{"expression", "A / 2"}})));
    EXPECT_EQ(old->version, 1);  // records without the key keep the old whole-number rule
}

}  // namespace
}  // namespace propstest
