// Global values: one value per tag for the whole game, set and read by Global
// nodes of every class, with every listening object told of a change.

#include "LogicFixture.h"
#include "logic/logic/Global.h"
#include "logic/logic/Value.h"

namespace propstest {
namespace {

using logic::logic::Global;

// Builds Global nodes from a tag of the form "name:Type". The three constants are the node's
// inputs; GET sends the current value without changing it.
class GlobalTest : public LogicTest {
protected:
    std::shared_ptr<Global> global(const std::string& tag, const std::shared_ptr<EntityClass>& owner = nullptr,
                                   int32_t version = 1) {
        Json r = record(3, 1, {{"tag", tag}, {"version", version}});
        return node<Global>(Global::PATH, &r, owner);
    }
    static constexpr int32_t SET = 0, GET = 1, ADD = 2;
};

TEST_F(GlobalTest, ASetReachesEveryListeningObjectOfEveryClassOnce) {
    auto other = makeClass(2, "Enemy");
    // A class made by the test needs a behaviour component of its own before nodes can be given to
    // it.
    other->behaviorComponent = std::make_shared<model::BehaviorComponent>(other);
    auto mine = global("score:Number");
    auto theirs = global("score:Number", other);
    auto a = place(cls, 0, 0, 1, "a"), b = place(cls, 0, 0, 2, "b");
    auto x = place(other, 0, 0, 3, "x");
    // Registration goes by tag, not by node: two objects of the one class and one of the other are
    // listed together.
    EXPECT_EQ(Global::entitiesFor("score:Number").size(), 3u);
    mine->evaluate(a, SET, 5, none);
    // The setter sends once for itself; every other pair hears a "get".
    EXPECT_EQ(lines(mine), (std::vector<std::string>{"0:5", "0:5"}));
    EXPECT_EQ(sent(mine)[0].entity, "a");
    EXPECT_EQ(sent(mine)[1].entity, "b");
    EXPECT_EQ(lines(theirs), std::vector<std::string>{"0:5"});
    EXPECT_EQ(sent(theirs)[0].entity, "x");

    // A destroyed object, and a deleted node, are never signalled.
    auto gone = place(other, 0, 0, -7, "gone");
    gone->cleanup();
    theirs->cleanup();
    // The 5 is gone by now, so the sum is 0 + 2 = 2 rather than 7.
    mine->evaluate(a, ADD, 2, none);  // deleting a version-1 node put 0 in the value
    EXPECT_EQ(lines(mine), (std::vector<std::string>{"0:5", "0:5", "0:2", "0:2"}));
    EXPECT_EQ(sent(theirs).size(), 1u);
}

TEST_F(GlobalTest, EachTypeSetsAddsAndReadsItsValue) {
    struct Step {
        const char* tag;
        int32_t input;
        logic::Value value;
        logic::Text text;
        const char* sent;
    };
    // The rows build on each other, as a tag keeps its value from one to the next. A number stays
    // an integer until a fraction is added: 0 + 2 is int 2, then 2 + 0.5 is 2.5. Text appends, so
    // "abc" plus 3 is "abc3", while a set of 4 replaces it with "4". An unknown type such as Bool
    // is treated as Number.
    const Step steps[] = {
        {"n:Number", GET, 1, none, "0:int 0"},
        {"n:Number", ADD, 2, none, "0:int 2"},
        {"n:Number", ADD, 0.5, none, "0:2.5"},
        {"t:Text", GET, 1, none, "0:-|"},
        {"t:Text", SET, none, std::string("ab"), "0:-|ab"},
        {"t:Text", ADD, none, std::string("c"), "0:-|abc"},
        {"t:Text", ADD, 3, none, "0:-|abc3"},
        {"t:Text", SET, 4, none, "0:-|4"},
        {"l:NumberList", GET, 1, none, "0:-|[]"},
        {"l:NumberList", ADD, 4, none, "0:-|[4]"},
        {"l:NumberList", ADD, 5, none, "0:-|[4,5]"},
        {"w:TextList", ADD, none, std::string("hi"), "0:-|[hi]"},
        {"odd:Bool", SET, 3, none, "0:int 3"},
    };
    std::map<std::string, std::shared_ptr<Global>> nodes;
    auto e = place(cls);
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.tag) + " " + std::to_string(s.input));
        // A reference into the map, so a node made on the first row of a tag is found again by the
        // later rows.
        auto& n = nodes[s.tag];
        if (!n) n = global(s.tag);
        sent(n).clear();
        n->evaluate(e, s.input, s.value, s.text);
        ASSERT_EQ(sent(n).size(), 1u);
        const auto& got = sent(n)[0];
        // A "-" stands for no value, and "int " marks a whole-number value, which tells int 2 from
        // a 2 held as a double.
        std::string line = "0:" + (got.value ? std::string(got.value.isInt() ? "int " : "") + got.value.toText() : "-");
        if (got.text) line += "|" + *got.text;
        if (got.list) line += "|" + join(got.list);
        EXPECT_EQ(line, s.sent);
    }
    EXPECT_EQ(nodes["odd:Bool"]->get_dataType(), logic::Port::NUMBER);
}

TEST_F(GlobalTest, ListsAreSharedAndUnsetListsAreNewEachTime) {
    auto n = global("path:NumberList");
    auto e = place(cls);
    n->evaluate(e, GET, 1, none);
    n->evaluate(e, GET, 1, none);
    // Two reads of an unset list give two different objects, so changing one of them cannot alter
    // the global value or the other.
    EXPECT_NE(sent(n)[0].list, sent(n)[1].list);  // the empty list is not stored
    auto list = nums({1});
    // The global takes over this very list, not a copy, which is why the change on the next line
    // shows up in a later read.
    n->evaluate(e, SET, none, none, list);
    list->emplace_back(2.0);  // downstream changes reach the global value
    n->evaluate(e, GET, 1, none);
    EXPECT_EQ(sent(n).back().list, list);
    EXPECT_EQ(join(sent(n).back().list), "[1,2]");
    // After a reset puts the integer 0 in it, a list global reads an empty list.
    logic::Node::resetAll(false);
    n->evaluate(e, GET, 1, none);
    // Ends the test on a null list, which the next line would dereference.
    ASSERT_TRUE(sent(n).back().list);
    EXPECT_TRUE(sent(n).back().list->empty());
}

// A plain reset sets the version 1 value to 0 and keeps the version 2 text. A reset with true
// clears the version 2 value too.
TEST_F(GlobalTest, VersionDecidesWhatAResetKeeps) {
    auto v1 = global("a:Number", nullptr, 1);
    auto v2 = global("b:Text", nullptr, 2);
    auto e = place(cls);
    v1->evaluate(e, SET, 9, none);
    v2->evaluate(e, SET, none, std::string("kept"));
    logic::Node::resetAll(false);
    v1->evaluate(e, GET, 1, none);
    v2->evaluate(e, GET, 1, none);
    EXPECT_EQ(lines(v1).back(), "0:0");
    EXPECT_EQ(lines(v2).back(), "0:-|kept");
    logic::Node::resetAll(true);
    v2->evaluate(e, GET, 1, none);
    EXPECT_EQ(lines(v2).back(), "0:-|");
}

TEST_F(GlobalTest, TagsTypesAndRegistrationFollowTheClassTree) {
    auto child = makeClass(5, "Boss");
    child->behaviorComponent = std::make_shared<model::BehaviorComponent>(child);
    // The parent must be set before the object is placed: the node belongs to the parent class,
    // and the object of the child class is registered through that tie.
    child->parent = cls;
    auto g = global("hp:Number");
    auto boss = place(child, 0, 0, 4, "boss");
    EXPECT_EQ(Global::entitiesFor("hp:Number"), std::vector<std::shared_ptr<Entity>>{boss});

    util::log::Capture cap;
    EXPECT_EQ(Global::parseTuple("speed").type, logic::Port::NUMBER);
    EXPECT_TRUE(cap.contains("Warning: missing tag type 'null' assigning Number..."));
    // The second part of the tag decides the type and a third one is ignored. Type names are
    // case-sensitive: "text" is not recognised and falls back to Number.
    EXPECT_EQ(Global::parseTuple("who:TextList:x").type, logic::Port::TEXT_LIST);
    EXPECT_EQ(Global::parseTuple("who:text").type, logic::Port::NUMBER);
    EXPECT_EQ(Global::tupleForTagName("hp"), std::optional<std::string>("hp:Number"));

    // A record's type wins over the tag's; without one the tag's stays.
    Json typed = record(3, 1, {{"tag", "name:Text"}, {"version", 1}, {"dataType", 2}});
    // The saved dataType overrules the Text in the tag. The record without that key, next, takes
    // its type from the tag.
    EXPECT_EQ(node<Global>(Global::PATH, &typed)->get_dataType(), logic::Port::NUMBER);
    Json untyped = record(3, 1, {{"tag", "name:Text"}});
    auto text = node<Global>(Global::PATH, &untyped);
    EXPECT_EQ(text->get_dataType(), logic::Port::TEXT);
    EXPECT_EQ(text->outputs[0]->dataType, logic::Port::TEXT);
    // Input 1 is "get", a mere trigger, so it stays a Number port while "out" takes the type of
    // the tag.
    EXPECT_EQ(text->inputs[1]->dataType, logic::Port::NUMBER);

    // A retyping deletes the links of "set", "+" and "out" first.
    text->invalidateLinks(logic::Port::NUMBER);
    EXPECT_TRUE(text->outputs[0]->links.empty());
    // A null tag is refused and logged, and the node keeps the tag it had.
    text->set_tag(std::nullopt);
    EXPECT_TRUE(cap.contains("ERROR - attempted to set null tag."));
    EXPECT_EQ(text->get_tag(), std::optional<std::string>("name:Text"));
    Json bare = record(3, 1);
    auto shared = node<Global>(Global::PATH, &bare);
    EXPECT_EQ(shared->get_tag(), std::optional<std::string>(""));
    EXPECT_TRUE(Global::entryFor(""));
}

}  // namespace
}  // namespace propstest
