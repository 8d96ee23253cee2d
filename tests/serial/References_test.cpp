/*
 * Checks how objects and structs refer to each other in the written bytes, what identifies their
 * classes, and how damaged or conflicting input fails. Small classes stand for the cases: Node has
 * no relatives, Shape and Circle form a hierarchy, and Point is a struct. The fixture registers
 * all four, which must happen before a test creates a Serializer on that registry, since that
 * closes it to further classes. Tests compare the exact bytes written, read bytes back, or both.
 */
#include <gtest/gtest.h>

#include "Hex.h"
#include "serial/Schema.h"
#include "serial/Serializer.h"

using namespace serial;
using serialtest::hex;

namespace {

// A final class (no registered relatives): written without a class identifier.
struct Node : Serializable {
    // Holds -1 until a registry is given the class, which stores the class index here. Being
    // static, it is overwritten when another registry registers the class.
    static int clid_;
    int32_t value = 0;
    std::shared_ptr<Node> next;
    bool initRan = false;
    Node() { uid_ = Serializer::allocUID(); }
    // Used for reading: no id is allocated, because the object's id comes from the input.
    explicit Node(Blank) {}
    int getCLID() const override { return clid_; }
    void serialize(Serializer& s) override {
        s.addInt(value);
        s.addKnownRef(next);
    }
    void unserializeInit() override { initRan = true; }
    void unserialize(Serializer& s) override {
        // The reader has to call unserializeInit before the fields are read.
        EXPECT_TRUE(initRan);
        value = s.getInt();
        next = s.getKnownRef<Node>();
    }
    std::shared_ptr<Schema> getSerializeSchema() override { return std::make_shared<Schema>(); }
};
int Node::clid_ = -1;

// A small hierarchy: both classes carry identifiers.
struct Shape : Serializable {
    static int clid_;
    int32_t x = 0;
    Shape() { uid_ = Serializer::allocUID(); }
    explicit Shape(Blank) {}
    int getCLID() const override { return clid_; }
    void serialize(Serializer& s) override { s.addInt(x); }
    void unserialize(Serializer& s) override { x = s.getInt(); }
    std::shared_ptr<Schema> getSerializeSchema() override { return std::make_shared<Schema>(); }
};
int Shape::clid_ = -1;

struct Circle : Shape {
    static int clid_;
    int32_t radius = 0;
    Circle() = default;
    explicit Circle(Blank b) : Shape(b) {}
    int getCLID() const override { return clid_; }
    void serialize(Serializer& s) override {
        // The base fields go first, and unserialize must read them in the same order.
        Shape::serialize(s);
        s.addInt(radius);
    }
    void unserialize(Serializer& s) override {
        Shape::unserialize(s);
        radius = s.getInt();
    }
};
int Circle::clid_ = -1;

struct Point : StructSerializable {
    int32_t x = 0, y = 0;
    bool sloppy = false;  // reads one byte too few
    std::string structClassName() const override { return "t.Point"; }
    void customSerialize(Serializer& s) override {
        s.addInt(x);
        s.addInt(y);
    }
    void customUnserialize(Serializer& s) override {
        x = s.getInt();
        if (!sloppy) y = s.getInt();
    }
};

class References : public ::testing::Test {
protected:
    ClassRegistry registry;
    void SetUp() override {
        registry.add<Node>("t.Node");
        registry.add<Shape>("t.Shape");
        registry.add<Circle>("t.Circle", "t.Shape");
        registry.registerStruct("t.Point", [] { return std::make_shared<Point>(); });
    }
};

TEST(ClassIds, HashAndRegistryIdentifiers) {
    // Identifiers end up in written data, so these values must not change; with a different hash,
    // existing bytes would no longer name their classes.
    EXPECT_EQ(Serializer::hash(""), 2);
    EXPECT_EQ(Serializer::hash("abc"), 37445);
    EXPECT_EQ(Serializer::hash("server.PeerMsgEvent"), 58286);
    EXPECT_EQ(Serializer::hash("server.PeerMsgKeypress"), 70);
}

TEST_F(References, FinalClassesHaveNoIdentifier) {
    Serializer s(registry);
    EXPECT_TRUE(registry.isClassFinal(Node::clid_));
    EXPECT_FALSE(registry.isClassFinal(Shape::clid_));
    EXPECT_EQ(registry.clidOf(Circle::clid_), Serializer::hash("t.Circle"));
    // An index that no class has counts as final.
    EXPECT_TRUE(registry.isClassFinal(99));

    auto n = std::make_shared<Node>();
    n->uid_ = 5;
    n->value = 7;
    // The bytes are the id, the value and a null reference; nothing in them tells the class.
    EXPECT_EQ(hex(s.serialize(n)), "05 07 00");

    auto c = std::make_shared<Circle>();
    c->uid_ = 3;
    c->x = 1;
    c->radius = 2;
    // For a class with relatives, two identifier bytes, high byte first, stand between the id and
    // the fields.
    int32_t id = Serializer::hash("t.Circle");
    char head[16];
    std::snprintf(head, sizeof head, "03 %02X %02X", id >> 8, id & 0xFF);
    EXPECT_EQ(hex(s.serialize(c)), std::string(head) + " 01 02");
}

TEST_F(References, SubclassReadsBackByIdentifier) {
    Serializer w(registry), r(registry);
    auto c = std::make_shared<Circle>();
    c->x = 4;
    c->radius = 9;
    // Read as the base class: the identifier picks the subclass.
    auto back = r.unserialize(w.serialize(c), Shape::clid_);
    auto circle = std::dynamic_pointer_cast<Circle>(back);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->uid_, c->uid_);
    EXPECT_EQ(circle->x, 4);
    EXPECT_EQ(circle->radius, 9);
    // A base-class object where a subclass was expected is refused.
    auto plain = std::make_shared<Shape>();
    EXPECT_THROW(r.unserializeAs<Circle>(w.serialize(plain)), SerialError);
}

TEST_F(References, SharedObjectsAndCyclesAreWrittenOnce) {
    Serializer s(registry);
    auto a = std::make_shared<Node>();
    auto b = std::make_shared<Node>();
    a->uid_ = 1;
    b->uid_ = 2;
    a->value = 10;
    b->value = 20;
    a->next = b;
    b->next = a;  // cycle
    Bytes bytes = s.serialize(a);
    // After id 1 and value 10 comes id 2 with its value 20. The last 01 repeats an id already
    // written, so no fields follow it and the cycle ends.
    EXPECT_EQ(hex(bytes), "01 0A 02 14 01");
    // Breaks the cycle, since two nodes that hold each other by shared pointer would never be
    // freed.
    b->next = nullptr;

    auto back = s.unserializeAs<Node>(bytes);
    ASSERT_TRUE(back && back->next);
    EXPECT_EQ(back->next->next, back);
    back->next->next = nullptr;

    // Two objects with one id: the second is a back-reference to the first.
    auto c = std::make_shared<Node>();
    c->uid_ = 1;
    a->next = c;
    EXPECT_EQ(hex(s.serialize(a)), "01 0A 01");
}

TEST_F(References, NullAndEmptyInput) {
    Serializer s(registry);
    EXPECT_EQ(hex(s.serialize(nullptr)), "00");
    EXPECT_EQ(s.unserialize(hex("00"), Node::clid_), nullptr);
    EXPECT_EQ(s.unserialize(Bytes(), Node::clid_), nullptr);
}

TEST_F(References, ReadingRaisesTheIdCounter) {
    Serializer s(registry);
    Serializer::UID = 3;
    // A first byte of 80 announces four more, low byte first: 0x01000005 is 16777221. Only the low
    // 24 bits, 5, are held against the counter, which rises from 3 to 5 and then hands out 6.
    auto n = s.unserialize(hex("80 05 00 00 01 07 00"), Node::clid_);  // id 16777221
    EXPECT_EQ(n->uid_, 16777221);
    EXPECT_EQ(Serializer::allocUID(), 6);
}

TEST_F(References, UnknownClassesRaise) {
    Serializer s(registry);
    EXPECT_THROW(s.unserialize(hex("05 12 34 01"), Shape::clid_), SerialError);
    // Here the two bytes after the id are a class index, 0x63 = 99, not a hashed identifier.
    Bytes badIndex = hex("05 00 63");
    s.setInput(badIndex, 0);
    EXPECT_THROW(s.getAnyRef(), SerialError);
}

TEST_F(References, AnyRefCarriesTheClassIndex) {
    Serializer s(registry);
    auto n = std::make_shared<Node>();
    n->uid_ = 2;
    n->value = 1;
    s.begin();
    s.addAnyRef(n);
    Bytes bytes = s.end();
    char expect[32];
    std::snprintf(expect, sizeof expect, "02 00 %02X 01 00", Node::clid_);
    EXPECT_EQ(hex(bytes), expect);
    s.setInput(bytes, 0);
    auto back = std::dynamic_pointer_cast<Node>(s.getAnyRef());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value, 1);
}

TEST_F(References, StructsAreFramedAndShared) {
    Serializer s(registry);
    auto p = std::make_shared<Point>();
    p->x = 1;
    p->y = 2;
    s.begin();
    s.addStruct(p);
    s.addStruct(p);
    s.addStruct(nullptr);
    Bytes bytes = s.end();
    // 03 starts a new struct: its name with the length plus one (08 for seven characters), the
    // fields, and FF as end mark. 02 00 refers back to struct 0, and the lone 00 is null.
    EXPECT_EQ(hex(bytes), "03 08 74 2E 50 6F 69 6E 74 01 02 FF 02 00 00");

    s.setInput(bytes, 0);
    StructPtr first = s.getStruct();
    EXPECT_EQ(s.getStruct(), first);
    EXPECT_EQ(s.getStruct(), nullptr);
    EXPECT_EQ(std::static_pointer_cast<Point>(first)->y, 2);

    const std::pair<const char*, const char*> bad[] = {
        {"03 04 74 2E 51 00", "Missing struct class t.Q"},
        {"04", "assert"},
    };
    for (auto [in, msg] : bad) {
        Bytes b = hex(in);
        s.setInput(b, 0);
        try {
            s.getStruct();
            ADD_FAILURE() << in;
        } catch (const SerialError& e) {
            EXPECT_STREQ(e.what(), msg);
        }
    }
}

TEST_F(References, StructReadingTooLittleIsRejected) {
    ClassRegistry reg;
    reg.registerStruct("t.Point", [] {
        auto p = std::make_shared<Point>();
        p->sloppy = true;
        return p;
    });
    Serializer s(reg);
    // The sloppy reader stops after x, so 02 stands where the end mark FF is expected.
    Bytes b = hex("03 08 74 2E 50 6F 69 6E 74 01 02 FF");
    s.setInput(b, 0);
    EXPECT_THROW(s.getStruct(), SerialError);
}

TEST_F(References, RemapGivesFreshIdsOnce) {
    Serializer s(registry);
    auto n = std::make_shared<Node>();
    n->uid_ = 1;
    s.set_remapIds(true);
    s.serialize(n);
    int32_t fresh = n->uid_;
    EXPECT_NE(fresh, 1);
    s.serialize(n);
    EXPECT_EQ(n->uid_, fresh);
    // The table keeps the id that the object had before, 1, and is dropped when remapping is
    // turned off.
    EXPECT_EQ(s.remapObjs()->at(n), 1);
    s.set_remapIds(false);
    EXPECT_EQ(s.remapObjs(), nullptr);
}

TEST(Registry, FreezesAtFirstSerializer) {
    ClassRegistry reg;
    reg.add<Node>("t.Node");
    Serializer s(reg);
    try {
        reg.registerClass("t.Late", "", nullptr);
        FAIL();
    } catch (const SerialError& e) {
        EXPECT_STREQ(e.what(), "Too late to register class");
    }
    EXPECT_EQ(reg.classCount(), 1);
}

TEST(Registry, ConflictingIdentifiersFailTheFirstSerializer) {
    ClassRegistry reg;
    auto make = [] { return SerializablePtr(); };
    // Registering the two clashing subclasses succeeds; the constructor of the first Serializer
    // finds the conflict. No object is needed for that, so a factory returning null will do.
    reg.registerClass("t.Base", "", make);
    reg.registerClass("t.C93", "t.Base", make);
    reg.registerClass("t.C200", "t.Base", make);
    try {
        Serializer s(reg);
        FAIL();
    } catch (const SerialError& e) {
        EXPECT_STREQ(e.what(), "Conflicting CLID between t.C93 and t.C200");
    }
}

TEST_F(References, DeepObjectChainsAreBounded) {
    Serializer s(registry);
    // Node ids 1, 2, 3, ... each pointing to the next: 300 levels.
    Bytes b;
    // One byte holds ids up to 127, as hex 80 starts the long form. At 128 the loop writes a null
    // reference and stops, so the input is complete and the exception comes from the nesting
    // depth.
    for (int i = 1; i <= 300; ++i) {
        b.push_back(static_cast<uint8_t>(i <= 127 ? i : 0));
        if (i > 127) break;
        b.push_back(0);
    }
    EXPECT_THROW(s.unserialize(b, Node::clid_), SerialError);
}

}  // namespace
