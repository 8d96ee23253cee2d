// The Text node: one text per placed object, set, appended to, cut and split.

#include "LogicFixture.h"
#include "logic/data/TextBlock.h"

namespace propstest {
namespace {

using logic::data::TextBlock;

class TextTest : public LogicTest {
protected:
    std::shared_ptr<TextBlock> text(const std::string& start) {
        Json r = record(5, 2, {{"startVal", start}, {"tag", "name"}});
        return node<TextBlock>(TextBlock::PATH, &r);
    }
};

TEST_F(TextTest, SignalsReadAndChangeEachObjectsText) {
    struct Step {
        int32_t input;
        logic::Value value;
        logic::Text text;
        logic::List list;
        // The output number comes first and the text follows the bar; a list is shown in brackets.
        const char* sent;  // nullptr: nothing
    };
    // The steps share one node and one object, so each starts from the text left by the one
    // before. CHAR counts from 1: 1 gives H, 5 gives o, while 0 and 6 give an empty text. 1.9 is
    // cut to 1, and the text "2" is read as a number. SET joins a list with commas. SET with
    // nothing stores the word "null", and ADD with nothing appends it again.
    const Step steps[] = {
        {TextBlock::CHAR, 1, none, nullptr, "0:-|H"},
        {TextBlock::CHAR, 5, none, nullptr, "0:-|o"},
        {TextBlock::CHAR, 0, none, nullptr, "0:-|"},
        {TextBlock::CHAR, 6, none, nullptr, "0:-|"},
        {TextBlock::CHAR, 1.9, none, nullptr, "0:-|H"},
        {TextBlock::CHAR, none, std::string("2"), nullptr, "0:-|e"},
        {TextBlock::CHAR, none, std::string("x"), nullptr, "0:-|"},
        {TextBlock::ADD, none, std::string("!"), nullptr, "0:-|Hello!"},
        {TextBlock::ADD, 3, none, nullptr, "0:-|Hello!3"},
        {TextBlock::SET, none, none, texts({"x", "y"}), nullptr},
        {TextBlock::GET, 1, none, nullptr, "0:-|x,y"},
        {TextBlock::SET, 3, none, nullptr, nullptr},
        {TextBlock::GET, 1, none, nullptr, "0:-|3"},
        {TextBlock::SET, none, none, nullptr, nullptr},
        {TextBlock::ADD, none, none, nullptr, "0:-|nullnull"},
    };
    auto n = text("Hello");
    auto e = place(cls);
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.input) + " " + s.value.toText());
        // Leaves only this step's signals to compare, and none at all for a silent SET.
        sent(n).clear();
        n->evaluate(e, s.input, s.value, s.text, s.list);
        if (!s.sent)
            EXPECT_TRUE(sent(n).empty());
        else
            EXPECT_EQ(lines(n), std::vector<std::string>{s.sent});
    }
}

TEST_F(TextTest, SplitKeepsEmptyPartsAndCutsBytesOnTheEmptySeparator) {
    auto n = text("a,b,,c");
    auto e = place(cls);
    util::log::Capture cap;
    n->evaluate(e, TextBlock::SPLIT, none, std::string(","));
    n->evaluate(e, TextBlock::SPLIT, none, std::string(""));
    n->evaluate(e, TextBlock::SPLIT, none, std::string(";"));
    EXPECT_EQ(lines(n), (std::vector<std::string>{"1:-|[a,b,,c]", "1:-|[a,,,b,,,,,c]", "1:-|[a,b,,c]"}));
    // The empty separator gives one part per byte, and the commas of "a,b,,c" are parts too: a , b
    // , , c makes six. The sizes are checked because the joined lines for "," and ";" look the
    // same, although the latter is a single part.
    EXPECT_EQ(sent(n)[1].list->size(), 6u);
    EXPECT_EQ(sent(n)[2].list->size(), 1u);
    EXPECT_TRUE(cap.contains("split 'a,b,,c' on ','"));
}

TEST_F(TextTest, ObjectsKeepTheirOwnTextsAndStartOverOnReset) {
    auto n = text("ab");
    auto a = place(cls, 0, 0, 1, "a"), b = place(cls, 0, 0, 2, "b");
    n->evaluate(a, TextBlock::ADD, none, std::string("c"));  // from the start text
    // Reading is enough to give b a text of its own: it takes "ab" here and still has it after the
    // start text changes.
    n->evaluate(b, TextBlock::GET, 1, none);
    n->set_startVal("zz");  // objects with a text keep it
    n->evaluate(a, TextBlock::GET, 1, none);
    n->evaluate(b, TextBlock::GET, 1, none);
    EXPECT_EQ(lines(n), (std::vector<std::string>{"0:-|abc", "0:-|ab", "0:-|abc", "0:-|ab"}));

    auto gone = spawned();
    n->evaluate(gone, TextBlock::SET, none, std::string("x"));
    // Storing a text made the node register itself with the run-time object, which is how
    // cleanup() can reach it.
    EXPECT_EQ(gone->nodeRefs->size(), 1u);
    gone->cleanup();  // the run-time object tells the node
    EXPECT_FALSE(n->states.has(gone));
    // The texts of a and b are still held here, so this call has something to clear.
    logic::Node::resetAll(false);
    EXPECT_TRUE(n->states.empty());
}

TEST_F(TextTest, StatusShowsTheStartTextAndRecordsWithoutOneStartEmpty) {
    struct Case {
        const char* start;
        const char* status;
    };
    // A text of only a space is shown in quotes, as it would otherwise be invisible in the status.
    for (const Case& c : {Case{"Hi", "Hi"}, Case{" ", "\" \""}, Case{"", "empty"}}) {
        auto n = text(c.start);
        EXPECT_EQ(n->statusText(), c.status);
    }
    Json bare = record(5, 2);
    auto n = node<TextBlock>(TextBlock::PATH, &bare);
    EXPECT_EQ(n->get_startVal(), "");
    n->evaluate(place(cls), TextBlock::GET, 1, none);
    EXPECT_EQ(lines(n), std::vector<std::string>{"0:-|"});
    // The missing setting is saved as an empty text, so the next load finds the field.
    EXPECT_EQ(n->data()["startVal"], "");
    // The second output, used by SPLIT, carries lists and is typed so from the start.
    EXPECT_EQ(n->outputs[1]->dataType, logic::Port::TEXT_LIST);
}

}  // namespace
}  // namespace propstest
