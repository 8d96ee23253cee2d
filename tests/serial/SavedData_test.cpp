/*
 * Checks saves that carry a description of their class layouts, and how loading copes when the
 * reader's classes have changed. ItemV1, ItemV2 and ItemV3 go under one name in separate
 * registries; a save made with the fixture's writer registry is loaded through the same or another
 * one. The order is fixed: beginSave, optional header bytes, objects, endSave with the header's
 * size, then beginLoad at that offset, getAnyRef and endLoad. The last test leaves saves aside and
 * drives single values by their type descriptor.
 */
#include <gtest/gtest.h>

#include "Hex.h"
#include "serial/Schema.h"
#include "serial/Serializer.h"

using namespace serial;
using serialtest::hex;
using P = PropTypeDesc;

namespace {

TypeDesc posType(const char* second) {
    return P::PObj(std::vector<std::optional<FieldDesc>>{FieldDesc{std::string("x"), false, P::PInt()},
                                                         FieldDesc{std::string(second), false, P::PInt()}});
}

// One class, "t.Item", in three layouts living in separate registries.
struct ItemV1 : Serializable {
    static int clid_;
    // getSerializeSchema asks this registry whether the class is final, so it must point to a live
    // registry that knows the class before a save or load needs the schema.
    static ClassRegistry* registry;
    int32_t a = 0;
    Text b;
    int32_t gone = 0;
    Value pos;
    ItemV1() { uid_ = Serializer::allocUID(); }
    explicit ItemV1(Blank) {}
    int getCLID() const override { return clid_; }
    void serialize(Serializer& s) override {
        s.addInt(a);
        s.addString(b);
        s.addInt(gone);
        s.writeValue(pos, posType("y"));
    }
    void unserialize(Serializer& s) override {
        a = s.getInt();
        b = s.getString();
        gone = s.getInt();
        pos = s.readValue(posType("y"));
    }
    std::shared_ptr<Schema> getSerializeSchema() override {
        // The fields stand in the order in which serialize writes them, so the two must be changed
        // together.
        auto schema = std::make_shared<Schema>();
        schema->add("a", P::PInt());
        schema->add("b", P::PString());
        schema->add("gone", P::PInt());
        schema->add("pos", posType("y"));
        schema->isFinal = registry->isClassFinal(clid_);
        return schema;
    }
};
int ItemV1::clid_ = -1;
ClassRegistry* ItemV1::registry = nullptr;

// Reordered, one field dropped, one added, a flags retype, and the record
// field's second member renamed.
struct ItemV2 : Serializable {
    static int clid_;
    static ClassRegistry* registry;
    Text b;
    int32_t a = 0;
    // Starts as true, so that false after loading shows that the loader supplied the value.
    bool c = true;
    Value pos;
    explicit ItemV2(Blank) {}
    int getCLID() const override { return clid_; }
    void serialize(Serializer& s) override {
        s.addString(b);
        s.addInt(a);
        s.addBool(c);
        s.writeValue(pos, posType("z"));
    }
    void unserialize(Serializer& s) override {
        b = s.getString();
        a = s.getInt();
        c = s.getBool();
        pos = s.readValue(posType("z"));
    }
    std::shared_ptr<Schema> getSerializeSchema() override {
        auto schema = std::make_shared<Schema>();
        schema->add("b", P::PString());
        // A value saved as a plain int is accepted for flags over an int.
        schema->add("a", P::PFlags(P::PInt()));
        schema->add("c", P::PBool());
        schema->add("pos", posType("z"));
        schema->isFinal = registry->isClassFinal(clid_);
        return schema;
    }
};
int ItemV2::clid_ = -1;
ClassRegistry* ItemV2::registry = nullptr;

// a turned into a float: a change the reader cannot convert.
struct ItemV3 : ItemV1 {
    static int clid_;
    explicit ItemV3(Blank b) : ItemV1(b) {}
    int getCLID() const override { return clid_; }
    std::shared_ptr<Schema> getSerializeSchema() override {
        auto schema = ItemV1::getSerializeSchema();
        (*schema->fieldsTypes)[0] = P::PFloat();
        // The base method looks up ItemV1's class index, so the flag is set directly for this
        // class.
        schema->isFinal = true;
        return schema;
    }
};
int ItemV3::clid_ = -1;

struct Filler : Serializable {
    static int clid_;
    explicit Filler(Blank) {}
    int getCLID() const override { return clid_; }
    void serialize(Serializer&) override {}
    void unserialize(Serializer&) override {}
    std::shared_ptr<Schema> getSerializeSchema() override { return std::make_shared<Schema>(); }
};
int Filler::clid_ = -1;

std::shared_ptr<ItemV1> item() {
    auto it = std::make_shared<ItemV1>();
    it->a = 7;
    it->b = "hi";
    it->gone = 3;
    auto pos = std::make_shared<Record>();
    pos->set("x", Value(1));
    pos->set("y", Value(2));
    it->pos = Value(pos);
    return it;
}

class SavedData : public ::testing::Test {
protected:
    ClassRegistry writer;
    void SetUp() override {
        // Saves carry layouts as Schema objects, so that class has to be registered as well.
        writer.add<Schema>("serial.Schema");
        writer.add<ItemV1>("t.Item");
        ItemV1::registry = &writer;
    }
    Bytes save(const SerializablePtr& obj, int32_t head = 0) {
        Serializer s(writer);
        s.beginSave();
        // The header goes in after beginSave; endSave then needs its length to place the SDB block
        // behind it.
        for (int i = 0; i < head; ++i) s.addByte(0xAA);
        s.addAnyRef(obj);
        return s.endSave(head);
    }
};

TEST_F(SavedData, EmptySave) {
    Serializer s(writer);
    s.beginSave();
    // 04 is the length of SDB plus one and 01 the version; the two zeros are all that follows in
    // an empty save.
    EXPECT_EQ(hex(s.endSave()), "04 53 44 42 01 00 00");
    s.beginSave();
    s.addByte(1);
    // One byte was written, but a header of two is claimed.
    EXPECT_THROW(s.endSave(2), OutsideBounds);
}

TEST_F(SavedData, SameLayoutSkipsTheSchemas) {
    auto original = item();
    Bytes data = save(original, 2);
    EXPECT_EQ(hex(Bytes(data.begin(), data.begin() + 7)), "AA AA 04 53 44 42 01");

    Serializer s(writer);
    s.beginLoad(data, 2);
    EXPECT_FALSE(s.converting());
    EXPECT_FALSE(s.reindexing());
    auto back = std::dynamic_pointer_cast<ItemV1>(s.getAnyRef());
    s.endLoad();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->a, 7);
    EXPECT_EQ(back->b, "hi");
    EXPECT_EQ(back->pos, original->pos);
}

TEST_F(SavedData, ChangedLayoutIsConverted) {
    Bytes data = save(item());
    ClassRegistry reader;
    reader.add<Schema>("serial.Schema");
    reader.add<Filler>("t.Filler");  // shifts the item's class index
    reader.add<ItemV2>("t.Item");
    ItemV2::registry = &reader;

    Serializer s(reader);
    s.beginLoad(data, 0);
    // The two flags have separate reasons: the layout differs, and the item's class index moved
    // from 1 to 2.
    EXPECT_TRUE(s.converting());
    EXPECT_TRUE(s.reindexing());
    auto back = std::dynamic_pointer_cast<ItemV2>(s.getAnyRef());
    s.endLoad();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->b, "hi");
    EXPECT_EQ(back->a, 7);
    EXPECT_FALSE(back->c);  // new field: its type's default
    // Members are matched by name: x keeps its 1, y is dropped, and z gets its type's default, 0.
    EXPECT_EQ(back->pos.toString(), "{x: 1, z: 0}");
}

TEST_F(SavedData, OnlyIndexesDiffer) {
    Bytes data = save(item());
    ClassRegistry reader;
    reader.add<Schema>("serial.Schema");
    reader.add<Filler>("t.Filler");
    int index = reader.add<ItemV1>("t.Item");
    ItemV1::registry = &reader;
    Serializer s(reader);
    s.beginLoad(data, 0);
    EXPECT_FALSE(s.converting());
    EXPECT_TRUE(s.reindexing());
    auto back = s.getAnyRef();
    ASSERT_TRUE(back);
    // The save holds the writer's index, 1, yet the object is made through the reader's index, 2.
    EXPECT_EQ(back->getCLID(), index);
    // The local registry ends with this test, so the static pointer must not stay on it.
    ItemV1::registry = &writer;
}

TEST_F(SavedData, UnconvertibleValueRaises) {
    Bytes data = save(item());
    ClassRegistry reader;
    reader.add<Schema>("serial.Schema");
    reader.add<ItemV3>("t.Item");
    ItemV1::registry = &reader;
    Serializer s(reader);
    // Loading starts without an error; the conversion fails only when the object with the value 7
    // is read.
    s.beginLoad(data, 0);
    try {
        s.getAnyRef();
        FAIL();
    } catch (const SerialError& e) {
        EXPECT_STREQ(e.what(), "Cannot convert 7 from PInt to PFloat");
    }
    ItemV1::registry = &writer;
}

TEST_F(SavedData, BadBlocksRaise) {
    Bytes data = save(item());
    ClassRegistry other;
    other.add<Schema>("serial.Schema");
    Serializer s(other);
    // In order: a class that the reader does not have, the letters SDC, a null string, version 2,
    // and a size of 0x10000000 bytes with nothing behind it.
    const std::pair<Bytes, const char*> cases[] = {
        {data, "Missing class t.Item found in SDB data"},
        {hex("04 53 44 43 01 00 00"), "Invalid SDB data"},
        {hex("00"), "Invalid SDB data"},
        {hex("04 53 44 42 02 00 00"), "Unsupported SDB version 2"},
        {hex("04 53 44 42 01 00 80 00 00 00 10"), "OutsideBounds"},
    };
    for (const auto& [bytes, text] : cases) {
        try {
            s.beginLoad(bytes, 0);
            ADD_FAILURE() << text;
        } catch (const SerialError& e) {
            EXPECT_STREQ(e.what(), text);
        }
        // Called after a failed beginLoad too, since the same Serializer goes on to the next row.
        s.endLoad();
    }
}

TEST(TypedValues, ByTypeDescriptor) {
    ClassRegistry reg;
    Serializer s(reg);
    auto ab = P::PObj(std::vector<std::optional<FieldDesc>>{FieldDesc{std::string("a"), false, P::PInt()},
                                                            FieldDesc{std::string("b"), false, P::PString()}});
    auto rec = std::make_shared<Record>();
    rec->set("a", Value(5));
    auto write = [&](const Value& v, const TypeDesc& t) {
        s.begin();
        s.writeValue(v, t);
        return s.end();
    };
    // The leading byte is 0 for a null record, 1 while b is unset and 2 once it is there; an unset
    // b takes no bytes of its own. In 02 78 the first byte is the string's length plus one.
    EXPECT_EQ(hex(write(Value(rec), ab)), "01 05");
    rec->set("b", Value("x"));
    EXPECT_EQ(hex(write(Value(rec), ab)), "02 05 02 78");
    EXPECT_EQ(hex(write(Value(), ab)), "00");
    EXPECT_EQ(hex(write(Value(), P::PNull(P::PInt()))), "00");
    EXPECT_EQ(hex(write(Value(5), P::PNull(P::PInt()))), "01 05");
    EXPECT_EQ(hex(write(Value(), P::PInt())), "00");

    auto map = std::make_shared<ValueMap>(MapKeys::String);
    map->entries[Value("k")] = Value(1.5);
    Bytes m = write(Value(map), P::PMap(P::PString(), P::PFloat()));
    // The count plus one, the key k with its length plus one, and 1.5 as a four-byte float, low
    // byte first.
    EXPECT_EQ(hex(m), "02 02 6B 00 00 C0 3F");
    s.setInput(m, 0);
    EXPECT_EQ(s.readValue(P::PMap(P::PString(), P::PFloat())).toString(), "{k => 1.5}");

    // Counts of -2^31 read as empty containers.
    Bytes lowest = hex("80 00 00 00 80");
    for (const TypeDesc& t : {P::PArray(P::PInt()), P::PMap(P::PInt(), P::PInt())}) {
        s.setInput(lowest, 0);
        EXPECT_EQ(s.readValue(t).toString(), t->kind == P::Kind::PMap ? "{}" : "[]");
    }

    // A presence byte other than 1 also means that a value follows.
    Bytes present = hex("07 05");
    s.setInput(present, 0);
    EXPECT_EQ(s.readValue(P::PNull(P::PInt())), Value(5));

    // One element, whose byte 0A selects PObj; the input ends before its field list, which reads
    // as null.
    Bytes descs = hex("02 0A");
    s.setInput(descs, 0);
    Value list = s.readValue(P::PArray(P::PEnum(std::string("serial.PropTypeDesc"))));
    EXPECT_EQ(list.toString(), "[PObj(null)]");

    EXPECT_THROW(write(Value(1), P::PEnum(std::string("no.Such"))), SerialError);

    // An enum without a serializer is skipped when known to carry no data, else refused.
    auto color = P::PEnum(std::string("t.Color"));
    Bytes wide = hex("80 01 02 03 04 05");
    s.setInput(wide, 0);
    try {
        s.readValue(color);
        ADD_FAILURE();
    } catch (const SerialError& e) {
        EXPECT_STREQ(e.what(), "No enum unserializer found for t.Color");
    }
    // Unlike a class, an enum can still be marked once a Serializer exists.
    reg.markSkipSerialize("t.Color");
    s.setInput(wide, 0);
    EXPECT_EQ(s.readValue(color), Value());
    // Only the leading number is skipped: 80 and its four bytes make five, and 05 is left over.
    // The narrow 03 below takes a single byte.
    EXPECT_EQ(s.inPos(), 5);
    Bytes narrow = hex("03 07");
    s.setInput(narrow, 0);
    EXPECT_EQ(s.readValue(color), Value());
    EXPECT_EQ(s.inPos(), 1);
    EXPECT_THROW(write(Value(1), P::PUnknown()), SerialError);
    try {
        s.convertValue(Value(), P::PFloat(), P::PInt());
        FAIL();
    } catch (const SerialError& e) {
        EXPECT_STREQ(e.what(), "Cannot convert null from PFloat to PInt");
    }
    // Null carries over to a type that can be null; the int above cannot hold it.
    EXPECT_EQ(s.convertValue(Value(), P::PInt(), P::PString()), Value());
}

}  // namespace
