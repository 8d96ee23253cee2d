/*
 * Exercises CustomProperty, the node that stores and reads a value on an object under a
 * "name:Type" tag. The tag fixes the data type: input 0 stores silently, input 1 sends the stored
 * value, and input 2 adds to it and sends the result. Values live in the object's customProps
 * under the whole tag, so nodes with the same tag share them. The class keeps its own list of
 * declared tags, which grows when a node is given a new one and is searched up through the
 * parents.
 */
#include "logic/properties/CustomProperty.h"

#include "PropsFixture.h"
#include "util/Log.h"

namespace propstest {
namespace {

using logic::properties::CustomProperty;
using logic::properties::ObjectValue;
using ObjectValueTest = PropsTest;

// Returns a shared list, so a test can keep hold of the very list it hands to a node.
logic::List listOf(std::vector<logic::ListItem> items) {
    return std::make_shared<std::vector<logic::ListItem>>(std::move(items));
}

TEST_F(ObjectValueTest, TagsSplitIntoNameAndType) {
    struct Case {
        const char* tag;
        std::optional<std::string> name;
        int32_t type;
        bool warns;
    };
    // Type 1 is text, 2 number, 3 number list and 4 text list. The type must match exactly, so
    // "number" and the extra part in "a:b:c" both fall back to Number with a warning. The name is
    // whatever stands before the first colon.
    const Case cases[] = {
        {"score:Number", "score", 2, false}, {"title:Text", "title", 1, false},
        {"items:TextList", "items", 4, false}, {"ids:NumberList", "ids", 3, false},
        {"lives", "lives", 2, true},         {"a:b:c", "a", 2, true},
        {"", "", 2, true},                   {"x:number", "x", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        util::log::Capture cap;
        auto t = CustomProperty::parseTuple(c.tag);
        EXPECT_EQ(t.name, c.name);
        EXPECT_EQ(t.type, c.type);
        EXPECT_EQ(cap.contains("Warning: missing tag type '"), c.warns);
    }
    util::log::Capture cap;
    // Without a colon there is no type at all, and the warning then shows it as 'null'.
    CustomProperty::parseTuple("lives");
    EXPECT_TRUE(cap.contains("Warning: missing tag type 'null' assigning Number..."));
}

TEST_F(ObjectValueTest, SetGetAndAddByType) {
    struct Case {
        const char* what;
        const char* tag;
        std::optional<ObjectValue> before;  // stored before the signal
        int32_t input;
        logic::Value value;
        logic::Text text;
        logic::List list;
        std::optional<ObjectValue> after;  // none: nothing stored
        // False for the rows that set a value, since storing sends no signal.
        bool fires;
        logic::Value sentValue;
        logic::Text sentText;
        std::vector<logic::ListItem> sentList;
    };
    auto num = [](double d) { return std::optional<ObjectValue>(ObjectValue(d)); };
    auto txt = [](std::string s) { return std::optional<ObjectValue>(ObjectValue(std::move(s))); };
    // Text prefers the incoming text and falls back to the value, so 2.5 is stored as "2.5" and a
    // signal with neither stores "null". Adding sums numbers, 2 + 3 = 5, and appends to text, "ab"
    // with 7 making "ab7" without decimals. A number list takes the value and a text list the
    // text. Reading something never stored sends 0, "" or an empty list and stores nothing.
    const Case cases[] = {
        {"get Number from nothing", "s:Number", std::nullopt, 1, v(9), "t", nullptr, std::nullopt, true, v(0),
         std::nullopt, {}},
        {"get Text from nothing", "s:Text", std::nullopt, 1, v(9), "t", nullptr, std::nullopt, true, std::nullopt,
         "", {}},
        {"set Number", "s:Number", std::nullopt, 0, v(5), "t", nullptr, num(5), false, {}, {}, {}},
        {"set Text takes the text", "s:Text", std::nullopt, 0, v(5), "hi", nullptr, txt("hi"), false, {}, {}, {}},
        {"set Text without text takes the value", "s:Text", std::nullopt, 0, v(2.5), std::nullopt, nullptr,
         txt("2.5"), false, {}, {}, {}},
        {"set Text without anything", "s:Text", std::nullopt, 0, std::nullopt, std::nullopt, nullptr, txt("null"),
         false, {}, {}, {}},
        {"get Number", "s:Number", num(5), 1, v(1), std::nullopt, nullptr, num(5), true, v(5), std::nullopt, {}},
        {"+ Number from nothing", "s:Number", std::nullopt, 2, v(2), std::nullopt, nullptr, num(2), true, v(2),
         std::nullopt, {}},
        {"+ Number", "s:Number", num(2), 2, v(3), std::nullopt, nullptr, num(5), true, v(5), std::nullopt, {}},
        {"+ Text appends the value as text", "s:Text", txt("ab"), 2, v(7), std::nullopt, nullptr, txt("ab7"), true,
         std::nullopt, "ab7", {}},
        {"+ Text appends the text", "s:Text", txt("ab"), 2, v(7), "cd", nullptr, txt("abcd"), true, std::nullopt,
         "abcd", {}},
        {"get a list from nothing", "s:TextList", std::nullopt, 1, v(1), std::nullopt, nullptr, std::nullopt, true,
         std::nullopt, std::nullopt, {}},
        {"+ TextList from nothing", "s:TextList", std::nullopt, 2, v(1), "x", nullptr, std::nullopt, true,
         std::nullopt, std::nullopt, {std::string("x")}},
        {"+ NumberList from nothing", "s:NumberList", std::nullopt, 2, v(4), "x", nullptr, std::nullopt, true,
         std::nullopt, std::nullopt, {4.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json r = record(3, 1, {{"tag", c.tag}});
        auto n = node<CustomProperty>(CustomProperty::PATH, &r);
        auto e = place(cls, 0, 0, 1, "hero");
        if (c.before) e->customProps.emplace()[c.tag] = *c.before;
        n->evaluate(e, c.input, c.value, c.text, c.list);
        // The map exists after any evaluate, even one that only read, and the lines below rely on
        // that when they dereference it.
        ASSERT_TRUE(e->customProps);
        auto it = e->customProps->find(c.tag);
        // Where a list was added to, no expected stored value is given and the map is not checked.
        // The list that was sent is compared further down instead.
        if (c.after) {
            ASSERT_NE(it, e->customProps->end());
            EXPECT_EQ(it->second, *c.after);
        } else if (c.sentList.empty()) {
            EXPECT_EQ(it, e->customProps->end());
        }
        ASSERT_EQ(sent(n).size(), c.fires ? 1u : 0u);
        // A set sends nothing, so there is no first signal to look at.
        if (!c.fires) continue;
        const auto& s = sent(n)[0];
        EXPECT_EQ(s.value, c.sentValue);
        EXPECT_EQ(s.text, c.sentText);
        bool listType = std::string(c.tag).find("List") != std::string::npos;
        if (listType) {
            // A list type has to send a list even if nothing was stored: an empty one, not null.
            ASSERT_TRUE(s.list);
            EXPECT_EQ(*s.list, c.sentList);
        } else {
            EXPECT_FALSE(s.list);
        }
    }
}

// The two nodes share only their tag, yet the second reads the 5 that the first stored on a.
// Object b was never given a value and reads 0.
TEST_F(ObjectValueTest, ValuesAreSharedByTagAndListsByReference) {
    Json score = record(3, 1, {{"tag", "score:Number"}});
    auto setter = node<CustomProperty>(CustomProperty::PATH, &score);
    auto getter = node<CustomProperty>(CustomProperty::PATH, &score);
    auto a = place(cls, 0, 0, 1, "a");
    auto b = place(cls, 0, 0, 2, "b");
    setter->evaluate(a, 0, v(5), std::nullopt, nullptr);
    getter->evaluate(a, 1, v(1), std::nullopt, nullptr);
    getter->evaluate(b, 1, v(1), std::nullopt, nullptr);
    ASSERT_EQ(sent(getter).size(), 2u);
    EXPECT_EQ(sent(getter)[0].value, v(5));
    EXPECT_EQ(sent(getter)[1].value, v(0));

    Json items = record(3, 1, {{"tag", "items:TextList"}});
    auto list = node<CustomProperty>(CustomProperty::PATH, &items);
    list->evaluate(a, 2, std::nullopt, "x", nullptr);
    list->evaluate(a, 1, std::nullopt, std::nullopt, nullptr);
    // Holds the list sent before "y" is added. It must show "y" afterwards, because the object and
    // its receivers share one list.
    auto earlier = sent(list).back().list;
    list->evaluate(a, 2, std::nullopt, "y", nullptr);
    EXPECT_EQ(*earlier, (std::vector<logic::ListItem>{std::string("x"), std::string("y")}));

    Json ids = record(3, 1, {{"tag", "ids:NumberList"}});
    auto numbers = node<CustomProperty>(CustomProperty::PATH, &ids);
    auto given = listOf({1.0, 2.0});
    // Setting a list keeps the caller's list instead of copying it, so the 3 added afterwards
    // belongs to the stored list too. The last check compares pointers, not contents.
    numbers->evaluate(b, 0, std::nullopt, std::nullopt, given);
    given->emplace_back(3.0);  // another node changes the list it gave
    numbers->evaluate(b, 1, std::nullopt, std::nullopt, nullptr);
    EXPECT_EQ(sent(numbers).back().list, given);
}

TEST_F(ObjectValueTest, ResetClearsEveryValueOfTouchedObjects) {
    Json r = record(3, 1, {{"tag", "score:Number"}});
    auto n = node<CustomProperty>(CustomProperty::PATH, &r);
    auto touched = place(cls, 0, 0, 1, "t");
    auto other = place(cls, 0, 0, 2, "o");
    n->evaluate(touched, 0, v(5), std::nullopt, nullptr);
    (*touched->customProps)["name:Text"] = std::string("keep?");
    other->customProps.emplace()["score:Number"] = 3.0;
    // The reset empties the whole map of each object the node has evaluated, including
    // "name:Text", which is not this node's tag.
    logic::Node::resetAll(false);
    EXPECT_TRUE(touched->customProps->empty());
    EXPECT_EQ(other->customProps->size(), 1u);  // never evaluated by the node
    EXPECT_TRUE(n->entities.empty());

    n->evaluate(touched, 0, v(5), std::nullopt, nullptr);
    // Resetting a single object clears its values but leaves it in the node's list, unlike the
    // full reset above, which empties that list.
    n->resetEntity(touched);
    EXPECT_TRUE(touched->customProps->empty());
    EXPECT_EQ(n->entities.size(), 1u);

    // A gone object is skipped.
    touched->cleanup();
    // The fixture's list and the local variable both own the object, so both let go before the
    // reset meets the stale entry.
    made.clear();
    touched.reset();
    n->reset(true);
}

TEST_F(ObjectValueTest, TagsTypeThePortsAndGrowTheClassList) {
    // A node without a record has an empty tag and counts as Number, and it must not add that
    // empty tag to the class.
    auto palette = node<CustomProperty>(CustomProperty::PATH);
    EXPECT_EQ(palette->get_tag(), "");
    EXPECT_EQ(palette->get_dataType(), 2);
    EXPECT_EQ(palette->name, "Object Value");
    EXPECT_TRUE(cls->behaviorComponent->customProps.empty());

    Json r = record(3, 1, {{"tag", "title:Text"}});
    auto n = node<CustomProperty>(CustomProperty::PATH, &r);
    EXPECT_EQ(n->get_dataType(), 1);
    EXPECT_EQ(n->inputs[0]->dataType, 1);
    // Input 1 only asks for the value, so it stays a number whatever the tag says. The other two
    // inputs and the output follow the tag's type.
    EXPECT_EQ(n->inputs[1]->dataType, 2);
    EXPECT_EQ(n->inputs[2]->dataType, 1);
    EXPECT_EQ(n->outputs[0]->dataType, 1);
    // The class already lists this tag, so setting it again must not add a second entry. The new
    // one after it is appended.
    n->set_tag(std::string("title:Text"));
    n->set_tag(std::string("lives:Number"));
    EXPECT_EQ(cls->behaviorComponent->customProps, (std::vector<std::string>{"title:Text", "lives:Number"}));
    util::log::Capture cap;
    // A null tag is refused: the call logs an error and returns "", and the node keeps
    // "lives:Number".
    EXPECT_EQ(n->set_tag(std::nullopt), "");
    EXPECT_TRUE(cap.contains("ERROR - attempted to set null tag."));
    EXPECT_EQ(n->get_tag(), "lives:Number");

    // A null in the record is treated differently from one passed to the setter: it is turned into
    // an empty tag.
    Json nulled = record(3, 1, {{"tag", nullptr}});
    auto fromNull = node<CustomProperty>(CustomProperty::PATH, &nulled);
    EXPECT_EQ(fromNull->data()["tag"], "");
}

TEST_F(ObjectValueTest, ChangingTheTypeRemovesTheTypedPortsLinks) {
    Json r = record(3, 1, {{"tag", "score:Number"}});
    auto n = node<CustomProperty>(CustomProperty::PATH, &r);
    auto source = node<CustomProperty>(CustomProperty::PATH, &r);
    // Gives input 0 two links and inputs 1 and 2 one each, so that removing only the first link of
    // a port would be noticed.
    for (int32_t in : {0, 0, 1, 2}) {
        auto link = std::make_shared<logic::Link>();
        link->connect(n->inputs[in], source->outputs[0]);
    }
    n->invalidateLinks(2);  // same type: nothing
    EXPECT_EQ(n->inputs[0]->links.size(), 2u);
    // The node is of type 2, so 1 counts as a change. Only the ports that follow the tag lose
    // their links, and input 1 keeps its own.
    n->invalidateLinks(1);
    EXPECT_TRUE(n->inputs[0]->links.empty());
    EXPECT_TRUE(n->inputs[2]->links.empty());
    EXPECT_TRUE(n->outputs[0]->links.empty());
    EXPECT_EQ(n->inputs[1]->links.size(), 1u);
}

TEST_F(ObjectValueTest, NamesAreFoundUpTheAncestors) {
    auto parent = makeClass(2, "Parent");
    parent->behaviorComponent = std::make_shared<model::BehaviorComponent>(parent);
    parent->behaviorComponent->customProps = {"score:Number", "hp:Number"};
    // "hp:Number" is declared on both classes, so the collected list shows whether a repeated tag
    // is dropped.
    cls->behaviorComponent->customProps = {"title:Text", "hp:Number"};
    cls->parent = parent;
    EXPECT_EQ(CustomProperty::tupleForTagName(cls, "score"), "score:Number");
    EXPECT_EQ(CustomProperty::tupleForTagName(cls, "title"), "title:Text");
    EXPECT_EQ(CustomProperty::tupleForTagName(cls, "mana"), std::nullopt);
    std::vector<std::string> all;
    // Tags are gathered from the class itself first and then from its parent, and one already in
    // the list is not added again.
    CustomProperty::allTags(cls, all);
    EXPECT_EQ(all, (std::vector<std::string>{"title:Text", "hp:Number", "score:Number"}));
    parent->behaviorComponent->cleanup();
}

}  // namespace
}  // namespace propstest
