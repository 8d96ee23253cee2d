// Number and text lists, and the nodes that count, iterate, change and order
// the lists they receive. Lists travel shared: changes reach every holder.

#include "LogicFixture.h"
#include "logic/data/ListCount.h"
#include "logic/data/ListEach.h"
#include "logic/data/ListModify.h"
#include "logic/data/ListOrder.h"
#include "logic/data/NumberList.h"
#include "logic/data/TextList.h"

namespace propstest {
namespace {

using namespace logic::data;
using logic::Port;

// Feeds the list nodes signals by calling evaluate with an object, an input number, a value, a
// text and a list, then reads what came out through sent and lines. What sent holds keeps growing
// until a test clears it, so the expected lines depend on the order of the calls before them.
// Contents are compared as joined text, while comparing the list pointers themselves shows whether
// a node passed on the same list or a copy. The helpers build nodes from records, link them as
// loading does, or set port types directly.
class ListsTest : public LogicTest {
protected:
    std::shared_ptr<ListBlock> numberList(Json start) {
        Json r = record(7, 5, {{"startVal", start}, {"tag", "path"}});
        return node<ListBlock>(NumberList::PATH, &r);
    }
    std::shared_ptr<ListBlock> textList(Json start) {
        Json r = record(7, 5, {{"startVal", start}, {"tag", "names"}});
        return node<ListBlock>(TextList::PATH, &r);
    }
    // Links `from`'s output to input 0 of `to`, as the reader does when loading.
    void linkList(const std::shared_ptr<logic::Node>& from, int32_t output, const std::shared_ptr<logic::Node>& to) {
        auto link = std::make_shared<logic::Link>();
        // connect takes the input port first and the output second. The port still lists the link
        // after this helper returns, which the typing test relies on when it cleans one up.
        link->connect(to->inputs[0], from->outputs[output]);
    }
    // Types a list input as a link would, keeping the recording link of "out".
    static void typeAs(const std::shared_ptr<logic::Node>& n, int32_t type) {
        // Setting dataType on the port goes around the link handling. That handling drops the
        // links of an output it retypes, and without its link sent would stay empty.
        n->inputs[0]->dataType = type;
        // Input 2 of a List Modify takes a single item, so it gets the item type of the list. List
        // Order is built with one input, and the size check keeps this from indexing past it.
        if (n->inputs.size() > 2) n->inputs[2]->dataType = type == Port::TEXT_LIST ? Port::TEXT : Port::NUMBER;
    }
};

// All steps act on one object's list, so each row depends on the rows above it: moving the PUSH or
// a POP changes the expected results after it.
TEST_F(ListsTest, NumberListSignalsReadAndChangeTheObjectsList) {
    struct Step {
        int32_t input;
        logic::Value value;
        logic::Text text;
        const char* sent;
    };
    // Positions count from 1 and are cut to whole numbers and clamped: on [1,2,5], 0.5 gives the
    // first item, 2.9 the second and 7 the last, while no value at all gives 0. FIND answers with
    // a position, or 0 when nothing matches. JOIN takes its text as separator, else the value's
    // text form, so 1 yields 1 1 2 1 5 run together as 11215; with neither it sends nothing. POP
    // takes from the end and is silent once the list is empty.
    const Step steps[] = {
        {ListBlock::PUSH, 5, none, nullptr},  // onto a copy of the start list
        {ListBlock::ALL, 1, none, "0:-|[1,2,5]"},
        {ListBlock::ONE, 0, none, "1:1"},
        {ListBlock::ONE, -3, none, "1:1"},
        {ListBlock::ONE, 0.5, none, "1:1"},
        {ListBlock::ONE, 7, none, "1:5"},
        {ListBlock::ONE, 2.9, none, "1:2"},
        {ListBlock::ONE, none, none, "1:0"},
        {ListBlock::FIND, 2, none, "4:2"},
        {ListBlock::FIND, 9, none, "4:0"},
        {ListBlock::JOIN, none, std::string("-"), "3:-|1-2-5"},
        {ListBlock::JOIN, 1, none, "3:-|11215"},
        {ListBlock::JOIN, none, none, nullptr},
        {ListBlock::POP, 1, none, "2:5"},
        {ListBlock::POP, 1, none, "2:2"},
        {ListBlock::POP, 1, none, "2:1"},
        {ListBlock::POP, 1, none, nullptr},
        {ListBlock::ONE, 1, none, "1:0"},
        {9, 1, none, nullptr},
    };
    auto n = numberList({1, 2});
    auto e = place(cls);
    util::log::Capture cap;
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.input) + " " + s.value.toText());
        // Dropping the earlier signals lets the check below compare against this step's output
        // alone.
        sent(n).clear();
        n->evaluate(e, s.input, s.value, s.text);
        // A null expectation means silence. It has to be split off here because a std::string
        // cannot be built from a null pointer.
        if (!s.sent)
            EXPECT_TRUE(sent(n).empty());
        else
            EXPECT_EQ(lines(n), std::vector<std::string>{s.sent});
    }
    EXPECT_TRUE(cap.contains("did not join!"));
    EXPECT_TRUE(cap.contains("join with string:-"));
    EXPECT_TRUE(cap.contains("unknown input in list block"));
    // The object's list was pushed to and then popped empty, yet the node's start list still holds
    // both items, because the first change worked on a copy.
    EXPECT_EQ(join(n->get_startVal()), "[1,2]");  // the start list is never changed
    EXPECT_EQ(n->statusText(), "1,2");
}

TEST_F(ListsTest, TextListDiffersInItemsFindAndSharingTheSetList) {
    auto a = textList({"x"});
    auto b = textList(Json::array());
    auto nb = numberList(Json::array());
    auto e = place(cls);
    a->evaluate(e, ListBlock::PUSH, 3, none);  // no text: the value's text form
    // The pushed 3 is stored as the text "3" at position 2. Searching with the number alone
    // answers 0, and searching with the text on the next line answers 2.
    a->evaluate(e, ListBlock::FIND, 3, none);  // texts only: a number finds nothing
    a->evaluate(e, ListBlock::FIND, none, std::string("3"));
    a->evaluate(e, ListBlock::ONE, none, none);
    a->evaluate(e, ListBlock::ALL, 1, none);
    EXPECT_EQ(lines(a), (std::vector<std::string>{"4:0", "4:2", "1:-", "0:-|[x,3]"}));
    EXPECT_EQ(lines(a)[2], "1:-");  // no text where the number list sends 0

    // A text list keeps the list it is set to; a number list keeps a copy.
    b->evaluate(e, ListBlock::SET, none, none, sent(a).back().list);
    // This push goes into the very list that a holds for its object, because b was set to the list
    // a sent. That is why a reports [x,3,y] further down.
    b->evaluate(e, ListBlock::PUSH, none, std::string("y"));
    nb->evaluate(e, ListBlock::SET, none, none, nums({1}));
    auto given = nums({1});
    // The object already has a list from the first SET, so this one replaces it. The push of 2
    // that follows must land in the node's copy and leave given at [1].
    nb->evaluate(e, ListBlock::SET, none, none, given);
    nb->evaluate(e, ListBlock::PUSH, 2, none);
    a->evaluate(e, ListBlock::ALL, 1, none);
    EXPECT_EQ(join(sent(a).back().list), "[x,3,y]");
    EXPECT_EQ(join(given), "[1]");
}

TEST_F(ListsTest, ListsStartFromTheStartListPerObjectAndPersistentObjectsKeepThemOnReset) {
    auto n = numberList({1, 2});
    auto keepCls = makeClass(3, "Keeper");
    // This setting is what makes objects of the class keep their lists through the reset below;
    // objects of cls lose theirs.
    keepCls->persistence = "global";
    auto a = place(cls, 0, 0, 1, "a"), b = place(cls, 0, 0, 2, "b");
    n->evaluate(a, ListBlock::PUSH, 5, none);
    // Object b is asked after a received its push of 5 and still answers with the plain start
    // list, so the change stayed with a.
    n->evaluate(b, ListBlock::ALL, 1, none);
    EXPECT_EQ(join(sent(n).back().list), "[1,2]");
    auto kept = place(keepCls, 0, 0, 3, "kept");
    n->evaluate(kept, ListBlock::PUSH, 7, none);
    logic::Node::resetAll(false);
    EXPECT_FALSE(n->states.has(a));
    // An assertion, not an expectation, because the next check dereferences what find returns.
    ASSERT_TRUE(n->states.has(kept));
    EXPECT_EQ(join(*n->states.find(kept)), "[1,2,7]");

    // A record without startVal must still give a list that exists and is empty, not a null one.
    Json bare = record(7, 5);
    auto empty = node<ListBlock>(NumberList::PATH, &bare);
    ASSERT_TRUE(empty->get_startVal());
    EXPECT_TRUE(empty->get_startVal()->empty());
    EXPECT_EQ(empty->statusText(), "[empty]");
    // The pushes for a and kept did not reach the saved form, which still holds the two start
    // items as doubles.
    EXPECT_EQ(n->data(Json::object(), true)["startVal"], Json({1.0, 2.0}));
}

TEST_F(ListsTest, ListCountAndListEachAllAtOnce) {
    Json rc = record(1, 1), re = record(1, 2);
    auto count = node(ListCount::PATH, &rc);
    auto each = node<ListEach>(ListEach::PATH, &re);
    auto e = place(cls);
    count->evaluate(e, 0, 1, none, nums({4, 5, 6}));
    count->evaluate(e, 0, 1, none, nums({}));
    // A missing list counts as 0, just like an empty one.
    count->evaluate(e, 0, 1, none, nullptr);
    EXPECT_EQ(lines(count), (std::vector<std::string>{"0:3", "0:0", "0:0"}));
    each->evaluate(e, 0, 1, none, nums({1, 2, 3}));
    // Without a delay the items and the closing signal on output 1 leave within the one evaluate
    // call, so no iteration is left over and the node needs no tick.
    EXPECT_EQ(lines(each), (std::vector<std::string>{"0:1", "0:2", "0:3", "1:1"}));
    EXPECT_FALSE(each->get_active());
}

TEST_F(ListsTest, ListEachWithADelaySendsOneItemPerDelayOnTheFrameTick) {
    display::Clock::useManual(1000);
    Json re = record(1, 2, {{"delay", 5}});
    auto each = node<ListEach>(ListEach::PATH, &re);
    // The class's triggers are how the think calls below reach the node; nothing else in this test
    // ticks it.
    cls->triggers.push_back(each);
    auto a = place(cls, 0, 0, 1, "a"), b = place(cls, 0, 0, 2, "b");
    a->running = b->running = true;
    auto list = nums({1, 2, 3});
    each->evaluate(a, 0, 1, none, list);
    EXPECT_TRUE(each->get_active());
    std::vector<std::pair<int, std::string>> got;  // (ms, line)
    // Ticks every 125 ms: frame clock times exact in binary.
    for (int ms = 1000; ms <= 2500; ms += 125) {
        // The clock is moved before evaluate and think so that both work with the same moment.
        display::Clock::set(ms);
        if (ms == 1250) each->evaluate(b, 0, 1, none, nums({7, 8}));
        // Counted after b's start, so b's first item, the 7 sent at once at 1250, is left out of
        // got. The first item of a went out before the loop.
        const size_t before = sent(each).size();
        cls->think(a, ms / 1000.0);
        cls->think(b, ms / 1000.0);
        for (size_t i = before; i < sent(each).size(); ++i)
            got.emplace_back(ms, sent(each)[i].entity + lines(each)[i]);
    }
    EXPECT_EQ(lines(each)[0], "0:1");
    // A delay of 5 spaces the items 500 ms apart, counted from each object's own start. Object a
    // started at 1000 and sends at 1500 and 2000; b started at 1250 and sends at 1750. The done
    // signal on output 1 leaves in the same tick as the last item, not one delay later.
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{
                       {1500, "a0:2"}, {1750, "b0:8"}, {1750, "b1:1"}, {2000, "a0:3"}, {2000, "a1:1"}}));
    EXPECT_FALSE(each->get_active());
    // Both objects ran at the same time, so the count has to come back to 0 after both have
    // finished, not after the first.
    EXPECT_EQ(each->activeIterators, 0);
}

TEST_F(ListsTest, ListEachEndsWithDoneWhenItsListShrinksAndANewListRestartsTheOldOne) {
    display::Clock::useManual(0);
    Json re = record(1, 2, {{"delay", 1}});
    auto each = node<ListEach>(ListEach::PATH, &re);
    auto e = place(cls);
    auto list = nums({1, 2, 3, 4});
    each->evaluate(e, 0, 1, none, list);
    // The 9s are not taken over: the second line sent is 1 again, the first item of the list
    // already running.
    each->evaluate(e, 0, 1, none, nums({9, 9}));  // restarts the running list from its first item
    list->resize(1);                              // shrinks under the iteration
    // Input -1 is the tick, called here directly. The next position is 2, but the list now has one
    // item, so done goes out in place of an item.
    each->evaluate(e, -1, 200, none);
    EXPECT_EQ(lines(each), (std::vector<std::string>{"0:1", "0:1", "1:1"}));
    EXPECT_EQ(each->activeIterators, 0);
    each->evaluate(e, 1, 1, none, nums({5, 6}));  // "stop" does not iterate
    EXPECT_EQ(sent(each).size(), 3u);
}

TEST_F(ListsTest, LinkingAListTypesTheInputRenamesAndRetypesTheOutput) {
    auto texts_ = textList(Json::array());
    auto numbers = numberList(Json::array());
    Json re = record(1, 2), rc = record(1, 1);
    auto each = node<ListEach>(ListEach::PATH, &re);
    auto count = node(ListCount::PATH, &rc);
    linkList(texts_, 0, each);
    // The linked type shows in three places: the node's name, the list input, and the output,
    // which carries single items and so becomes TEXT, not TEXT_LIST.
    EXPECT_EQ(each->name, "Text List Each");
    EXPECT_EQ(each->inputs[0]->dataType, Port::TEXT_LIST);
    EXPECT_EQ(each->outputs[0]->dataType, Port::TEXT);
    EXPECT_TRUE(each->outputs[0]->links.empty());  // the sink's link went
    linkList(numbers, 0, count);
    EXPECT_EQ(count->name, "Number List Count");
    util::log::Capture cap;
    // The input is already fixed to number lists, so a text list's link is reported and changes
    // neither type nor name.
    linkList(texts_, 0, count);
    EXPECT_TRUE(cap.contains("ERROR! invalid datatype found! cannot switch from '3' to '4'"));
    EXPECT_EQ(count->name, "Number List Count");

    // Taking the last list link away: back to either list type and the plain name.
    count->inputs[0]->links.back()->cleanup();
    // front needs a link to be left on the port: two were connected, and the cleanup above was
    // called on the last one.
    auto link = count->inputs[0]->links.front();
    count->onLinkChanged(link, 2);
    EXPECT_EQ(count->name, "List Count");
    EXPECT_EQ(count->inputs[0]->dataType, Port::ANY_LIST);
}

TEST_F(ListsTest, ListModifyInsertsRemovesAndReplacesInTheSharedList) {
    struct Case {
        int32_t mode;
        double index;
        const char* result;
    };
    // Positions count from 1. INSERT puts the item before the given position, with 0 or less
    // meaning the front and 10 the end of a list of three. REMOVE past the end changes nothing.
    // REPLACE past the end fills the gap with 0, so position 5 gives [1,2,3,0,9]. An unknown mode,
    // 7 here, passes the list on unchanged.
    const Case cases[] = {{ListModify::INSERT, 2, "[1,9,2,3]"},  {ListModify::INSERT, 0, "[9,1,2,3]"},
                          {ListModify::INSERT, -4, "[9,1,2,3]"}, {ListModify::INSERT, 10, "[1,2,3,9]"},
                          {ListModify::REMOVE, 2, "[1,3]"},      {ListModify::REMOVE, 5, "[1,2,3]"},
                          {ListModify::REPLACE, 3, "[1,2,9]"},   {ListModify::REPLACE, 5, "[1,2,3,0,9]"},
                          {7, 1, "[1,2,3]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " at " + std::to_string(c.index));
        // The source is built anew for each case because the edit happens in its own list and
        // would carry over.
        auto source = numberList({1, 2, 3});
        Json rm = record(3, 1, {{"mode", c.mode}});
        auto modify = node<ListModify>(ListModify::PATH, &rm);
        typeAs(modify, Port::NUMBER_LIST);
        auto e = place(cls);
        source->evaluate(e, ListBlock::ALL, 1, none);
        // The list and the position have to arrive first. They are stored silently, and the item
        // on input 2 does the work and sends, hence exactly one signal below.
        modify->evaluate(e, 0, none, none, sent(source).back().list);
        modify->evaluate(e, 1, c.index, none);
        modify->evaluate(e, 2, 9, none);
        ASSERT_EQ(sent(modify).size(), 1u);
        EXPECT_EQ(join(sent(modify)[0].list), c.result);
        // Without copy the Number List's own list for the object changed too.
        EXPECT_EQ(join(*source->states.find(e)), c.result);
    }
}

TEST_F(ListsTest, ListModifyCopiesWhenAskedAndExplainsWhatItCannotDo) {
    Json rm = record(3, 1, {{"mode", 1}, {"copy", true}});
    auto modify = node<ListModify>(ListModify::PATH, &rm);
    EXPECT_EQ(modify->statusText(), "Copy & Insert");
    auto e = place(cls);
    util::log::Capture cap;
    // An item that arrives before a list logs a warning and sends nothing.
    modify->evaluate(e, 2, 9, none);
    EXPECT_TRUE(cap.contains("Warning, cannot modify missing list :/"));
    EXPECT_TRUE(sent(modify).empty());
    auto list = nums({1, 2});
    modify->evaluate(e, 0, none, none, list);
    // The attempt fails for want of a type but still sends the list on, which puts it at index 0
    // of what was sent. The two real inserts are therefore at 1 and 2.
    modify->evaluate(e, 2, 9, none);  // input still untyped
    EXPECT_TRUE(cap.contains("Error! I have no idea what type of list for insert :("));
    typeAs(modify, Port::NUMBER_LIST);
    modify->evaluate(e, 2, 9, none);
    modify->evaluate(e, 2, 8, none);
    // No position was given, so both items went to the front, 9 first and then 8 before it. The 9
    // is still there because the second insert continued on the copy made earlier.
    EXPECT_EQ(join(sent(modify).back().list), "[8,9,1,2]");
    EXPECT_EQ(sent(modify)[1].list, sent(modify)[2].list);  // the same copy every time
    EXPECT_EQ(join(list), "[1,2]");

    Json bare = record(3, 1);
    auto noMode = node<ListModify>(ListModify::PATH, &bare);
    noMode->evaluate(e, 0, none, none, list);
    noMode->evaluate(e, 2, 9, none);
    EXPECT_TRUE(cap.contains("Error! Invalid MODIFY mode found:0"));
    // A record without a mode reads as 0, which is no valid mode: an error is logged and the list
    // goes out as it came.
    EXPECT_EQ(join(sent(noMode).back().list), "[1,2]");
    EXPECT_EQ(noMode->statusText(), "Unknown");

    // A huge position is refused rather than growing the list without end.
    Json rr = record(3, 1, {{"mode", 3}});
    auto replace = node<ListModify>(ListModify::PATH, &rr);
    typeAs(replace, Port::NUMBER_LIST);
    replace->evaluate(e, 0, none, none, list);
    // 2e9 still fits a signed 32-bit integer, so the refusal comes from the size of the position
    // and not from a failed conversion.
    replace->evaluate(e, 1, 2e9, none);
    replace->evaluate(e, 2, 1, none);
    EXPECT_EQ(join(sent(replace).back().list), "[1,2]");
}

TEST_F(ListsTest, ListOrderSortsStablyReversesAndShuffles) {
    struct Case {
        int32_t mode;
        bool numSort;
        bool textItems;
        std::vector<std::string> in;
        const char* out;
    };
    // In the first row 2.7 and 2.1 count as equal and keep their order, as a stable sort must.
    // Plain text sorting runs downwards, so b comes before a and 9 before 10. With numSort the
    // numbers come first, rising, and texts that are no numbers keep their order behind them,
    // which leaves Zed, Amy, Bob untouched. An unknown mode sends the list as it is.
    const Case cases[] = {
        {ListOrder::SORT, false, false, {"2.7", "1", "2.1", "-0.5"}, "[-0.5,1,2.7,2.1]"},
        {ListOrder::SORT, false, true, {"10", "9", "b", "a"}, "[b,a,9,10]"},
        {ListOrder::SORT, true, true, {"10", "9", "b", "a"}, "[9,10,b,a]"},
        {ListOrder::SORT, true, true, {"Zed", "Amy", "Bob"}, "[Zed,Amy,Bob]"},
        {ListOrder::SORT, true, true, {" 1e1x", "-3", "2.5"}, "[-3,2.5, 1e1x]"},
        {ListOrder::REVERSE, false, false, {"1", "2", "3"}, "[3,2,1]"},
        {ListOrder::SORT + 9, false, false, {"2", "1"}, "[2,1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        Json ro = record(1, 1, {{"mode", c.mode}, {"numSort", c.numSort}});
        auto order = node<ListOrder>(ListOrder::PATH, &ro);
        typeAs(order, c.textItems ? Port::TEXT_LIST : Port::NUMBER_LIST);
        logic::List l = logic::newList();
        for (const auto& s : c.in) {
            if (c.textItems)
                l->emplace_back(s);
            else
                l->emplace_back(std::stod(s));
        }
        // The value 4 and the text travel with the list; the value is checked below to arrive
        // unchanged.
        order->evaluate(place(cls), 0, 4, std::string("t"), l);
        ASSERT_EQ(sent(order).size(), 1u);
        EXPECT_EQ(join(sent(order)[0].list), c.out);
        EXPECT_EQ(sent(order)[0].list, l);  // in place, no copy
        EXPECT_EQ(*sent(order)[0].value, 4);
    }
}

TEST_F(ListsTest, ShuffleMovesEveryItemAndCopyLeavesTheSenderAlone) {
    // Every draw of a list of three: each item leaves its place.
    for (double r1 : {0.0, 0.4, 0.6, 0.99})
        for (double r2 : {0.0, 0.99}) {
            std::vector<double> draws = {r1, r2};
            size_t next = 0;
            // The draws alternate, so a third one would start over at r1. The script refers to
            // locals of this pass and must be replaced before it is called in a later one, as the
            // next pass and the loop below do.
            logic::logic::RandomSource::script = [&] { return draws[next++ % 2]; };
            Json ro = record(1, 1, {{"mode", ListOrder::SHUFFLE}});
            auto order = node<ListOrder>(ListOrder::PATH, &ro);
            auto l = nums({1, 2, 3});
            order->evaluate(place(cls), 0, 1, none, l);
            // Item i + 1 started at index i. For three items this leaves two possible results,
            // [2,3,1] and [3,1,2].
            for (size_t i = 0; i < 3; ++i) EXPECT_NE(std::get<double>((*l)[i]), double(i + 1)) << r1 << " " << r2;
        }
    // A list of two may keep its order: a draw below 0.5 leaves [1,2], and 0.5 itself swaps.
    for (double r : {0.49, 0.5}) {
        logic::logic::RandomSource::script = [r] { return r; };
        Json ro = record(1, 1, {{"mode", ListOrder::SHUFFLE}, {"copy", true}});
        auto order = node<ListOrder>(ListOrder::PATH, &ro);
        auto l = nums({1, 2});
        order->evaluate(place(cls), 0, 1, none, l);
        EXPECT_EQ(join(sent(order)[0].list), r < 0.5 ? "[1,2]" : "[2,1]");
        // The swapped case is the telling one, since with 0.49 the sent list and the sender's look
        // alike anyway.
        EXPECT_EQ(join(l), "[1,2]");
        EXPECT_EQ(order->statusText(), "Copy & Shuffle");
    }
}

}  // namespace
}  // namespace propstest
