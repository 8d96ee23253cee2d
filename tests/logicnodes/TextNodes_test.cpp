// The text operation nodes: case, compare, length, sanitize, to number, clipboard.

#include "DataFixture.h"
#include "display/Clipboard.h"
#include "logic/data/ClipboardCopy.h"
#include "logic/data/TextCase.h"
#include "logic/data/TextCompare.h"
#include "logic/data/TextLength.h"
#include "logic/data/TextSanitize.h"
#include "logic/data/ToNumber.h"
#include "util/Log.h"

namespace propstest {
namespace {

using namespace logic::data;
using logic::Text;

TEST_F(DataTest, TextCaseChangesOnlyAsciiLetters) {
    struct Case {
        int32_t mode;
        std::string in, out;
    };
    // Mode 0 raises, 1 lowers and 2 raises only the first letter; an unknown mode such as 7 passes
    // the text on as it is. The two bytes of a UTF-8 é are left alone. In mode 2 they count as the
    // start of the text, so the t after them stays small.
    const Case cases[] = {{0, "hello World", "HELLO WORLD"}, {0, "\xC3\xA9t\xC3\xA9", "\xC3\xA9T\xC3\xA9"},
                          {1, "MiXeD 42", "mixed 42"},       {2, "hello world", "Hello world"},
                          {2, "", ""},                       {2, "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
                          {7, "As Is", "As Is"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.in);
        Json r = record(1, 1, {{"mode", c.mode}});
        auto n = node(TextCase::PATH, &r);
        n->evaluate(place(cls), 0, v(3), c.in, nullptr);
        ASSERT_EQ(sent(n).size(), 1u);
        EXPECT_EQ(*sent(n)[0].text, c.out);
        // The number that came with the text travels on beside the changed text.
        EXPECT_EQ(*sent(n)[0].value, 3);
    }
    auto n = node(TextCase::PATH);
    n->evaluate(place(cls), 0, v(3), std::nullopt, nullptr);
    // A number alone is not turned into text here, so nothing goes out.
    EXPECT_TRUE(sent(n).empty());
}

TEST_F(DataTest, TextCompareModes) {
    struct Case {
        int32_t mode;
        Text a;  // none: the node's "hsv"
        std::string b;
        bool yes;
    };
    // With a as the stored text and b as the incoming one, mode 0 asks whether they are equal, 1
    // whether a contains b, 2 whether a starts with b, and 3 whether b contains a. An empty search
    // text is found in anything. Mode 9 is unknown and answers no even for equal texts.
    const Case cases[] = {{0, "abc", "abc", true},  {0, "ABC", "abc", false}, {1, "abc", "", true},
                          {1, "ABC", "b", false},   {1, "xabcx", "abc", true}, {2, "abc", "ab", true},
                          {2, "abc", "bc", false},  {2, "ab", "abc", false},   {3, "", "anything", true},
                          {3, "abc", "xxabcxx", true}, {3, "abc", "ab", false}, {9, "a", "a", false},
                          {0, std::nullopt, "default", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.a.value_or("<hsv>") + " / " + c.b);
        Json r = record(2, 2, {{"mode", c.mode}, {"hsv", "default"}});
        auto n = node(TextCompare::PATH, &r);
        auto e = place(cls);
        // Input 0 only stores the text to compare with, which is why nothing may have been sent
        // yet. Without this call the record's "hsv" takes its place.
        if (c.a) n->evaluate(e, 0, std::nullopt, *c.a, nullptr);
        EXPECT_TRUE(sent(n).empty());
        n->evaluate(e, 1, v(4), c.b, nullptr);
        ASSERT_EQ(sent(n).size(), 1u);
        // The answer is the choice of output, 0 for yes and 1 for no; the incoming text and number
        // pass through unchanged.
        EXPECT_EQ(sent(n)[0].output, c.yes ? 0 : 1);
        EXPECT_EQ(*sent(n)[0].text, c.b);
        EXPECT_EQ(*sent(n)[0].value, 4);
    }
}

TEST_F(DataTest, TextCompareStateIsPerObjectAndResets) {
    Json r = record(2, 2, {{"mode", 0}, {"hsv", "start"}});
    auto n = node<TextCompare>(TextCompare::PATH, &r);
    auto a = place(cls, 0, 0, -4), p = placePersistent("p");
    n->evaluate(a, 0, std::nullopt, std::string("x"), nullptr);
    n->evaluate(p, 0, std::nullopt, std::string("y"), nullptr);
    n->reset(false);  // a goes back to "hsv"; the persistent object keeps "y"
    n->evaluate(a, 1, std::nullopt, std::string("start"), nullptr);
    n->evaluate(p, 1, std::nullopt, std::string("y"), nullptr);
    // Had a kept its "x", comparing with "start" would have come out of output 1.
    EXPECT_EQ(sent(n)[0].output, 0);
    EXPECT_EQ(sent(n)[1].output, 0);
    // The reset dropped the text of a, so it needs a new one for cleanup to remove. The single
    // state left afterwards is that of p.
    n->evaluate(a, 0, std::nullopt, std::string("x"), nullptr);
    a->cleanup();  // a run-time object's text goes with it
    EXPECT_EQ(n->states.size(), 1u);
}

TEST_F(DataTest, TextLengthCountsBytes) {
    auto n = node(TextLength::PATH);
    auto e = place(cls);
    n->evaluate(e, 0, std::nullopt, std::string("\xC3\xA9"), nullptr);
    n->evaluate(e, 0, v(12345), std::nullopt, nullptr);
    n->evaluate(e, 0, std::nullopt, std::string(""), nullptr);
    // The two-byte é counts as 2. A number without text counts as 0, not as the five digits of
    // 12345.
    EXPECT_EQ(values(n), (std::vector<double>{2, 0, 0}));
    EXPECT_FALSE(sent(n)[0].text);
}

TEST_F(DataTest, TextSanitizeLogsEveryBadByte) {
    struct Case {
        Text text;
        std::optional<double> value;
        int32_t output;
        Text out;
        int logged;
    };
    // Line breaks and the bytes up to 0x7F in the first case pass, while a tab or a byte above
    // that range sends the signal to output 1. The text goes out unchanged either way. Each bad
    // byte is logged, so one é gives two lines. A number alone becomes text, and a signal with
    // neither uses output 1 without logging.
    const Case cases[] = {{"plain text\r\n~\x7F", std::nullopt, 0, "plain text\r\n~\x7F", 0},
                          {"tab\there", std::nullopt, 1, "tab\there", 1},
                          {"caf\xC3\xA9", std::nullopt, 1, "caf\xC3\xA9", 2},
                          {"", std::nullopt, 0, "", 0},
                          {std::nullopt, 2.5, 0, "2.5", 0},
                          {std::nullopt, std::nullopt, 1, std::nullopt, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("<none>"));
        auto n = node(TextSanitize::PATH);
        // Has to exist before the call below, and is new for each case so that the counts don't
        // add up.
        util::log::Capture log;
        n->evaluate(place(cls), 0, c.value, c.text, nullptr);
        ASSERT_EQ(sent(n).size(), 1u);
        EXPECT_EQ(sent(n)[0].output, c.output);
        EXPECT_EQ(sent(n)[0].text, c.out);
        EXPECT_FALSE(sent(n)[0].value);
        int lines = 0;
        // Each matching line adds one; other log lines are ignored.
        for (const auto& l : log.lines()) lines += l.find("TextSanitize scrubbing invalid char: '") != std::string::npos;
        EXPECT_EQ(lines, c.logged);
    }
}

TEST_F(DataTest, ToNumberReadsTheLeadingNumber) {
    struct Case {
        std::string in;
        double out;
    };
    // Leading spaces are skipped and reading stops at the first character that doesn't fit, so "
    // 42.5kg" gives 42.5 and "1,5" gives 1. Hexadecimal works, 0x1A being 16 + 10 = 26. Infinity
    // is accepted by name, but "nan" gives 0 like other text without a number.
    const Case cases[] = {{" 42.5kg", 42.5}, {"abc", 0},      {"", 0},          {"-1e3", -1000}, {"0x1A", 26},
                          {"inf", INFINITY}, {"-Infinity", -INFINITY}, {"nan", 0}, {"1,5", 1},   {".5", 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        auto n = node(ToNumber::PATH);
        n->evaluate(place(cls), 0, std::nullopt, c.in, nullptr);
        EXPECT_EQ(values(n), std::vector<double>{c.out});
    }
    auto n = node(ToNumber::PATH);
    n->evaluate(place(cls), 0, v(7), std::nullopt, nullptr);  // a value alone passes
    n->evaluate(place(cls), 0, std::nullopt, std::nullopt, nullptr);  // nothing: nothing sent
    // Checked once after both calls, so a send from the empty signal would show up as a second
    // entry.
    EXPECT_EQ(values(n), std::vector<double>{7});
}

TEST_F(DataTest, ClipboardCopiesTextValueOrEmpty) {
    auto n = node(ClipboardCopy::PATH);
    auto& clipboard = display::Clipboard::generalClipboard();
    struct Case {
        Text text;
        std::optional<double> value;
        std::string copied;
    };
    // Text wins over a number when both are there, a number alone is converted, and with neither
    // the word "empty" is copied.
    for (const auto& c : {Case{"player one", 3, "player one"}, Case{std::nullopt, 3, "3"},
                          Case{std::nullopt, 0.25, "0.25"}, Case{std::nullopt, std::nullopt, "empty"}}) {
        n->evaluate(place(cls), 0, c.value, c.text, nullptr);
        EXPECT_EQ(clipboard.getData(display::ClipboardFormats::TEXT_FORMAT), c.copied);
        // One node serves all the cases and its sends pile up, so the latest is the one to look
        // at.
        EXPECT_EQ(*sent(n).back().text, c.copied);
        EXPECT_FALSE(sent(n).back().value);
    }
}

}  // namespace
}  // namespace propstest
