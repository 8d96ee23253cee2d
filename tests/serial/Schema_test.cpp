/*
 * Checks the byte form of type descriptors and schemas, the checksum of a schema, and the plan
 * Convert makes for turning stored fields into current ones. The descriptor tests compare written
 * bytes with hex text and then read them back, so both directions are pinned to one layout. The
 * Convert tests build small schemas with schemaOf and pass the current schema first and the stored
 * one second. Convert matches fields by name, and sameType decides whether a matched value has to
 * change type.
 */
#include <gtest/gtest.h>

#include "Hex.h"
#include "serial/Convert.h"
#include "serial/Schema.h"
#include "serial/Serializer.h"
#include "serial/enumSer/serial_PropTypeDesc.h"

using namespace serial;
using serialtest::hex;
using P = PropTypeDesc;
using Ser = enumSer::serial_PropTypeDesc;

namespace {

// Gives a FieldList that is present even when it has no elements. The cases need that difference:
// fields({}) encodes as 0A 01, while std::nullopt encodes as 0A 00.
FieldList fields(std::vector<std::optional<FieldDesc>> list) { return list; }

Bytes encode(const TypeDesc& t) {
    ClassRegistry reg;
    Serializer s(reg);
    s.begin();
    Ser::doSerialize(s, t);
    return s.end();
}

TEST(Descriptors, EncodeAndDecodeExactly) {
    // A tag byte is followed by its arguments, and a null descriptor is 00. Strings and lists
    // carry their length plus one, which keeps 00 free for null: "a.B" is 04 61 2E 42. A field of
    // PObj starts with its presence bits plus one. For x the head is 04, or 1 + 3, so name and
    // type both follow, around the opt byte: 02 78, 00, 02. A field with neither has head 01 and
    // only its opt byte, and a null field is 00.
    const std::pair<TypeDesc, const char*> cases[] = {
        {P::PInt(), "01"},
        {nullptr, "00"},
        {P::PArray(P::PString()), "09 04"},
        {P::PMap(P::PString(), P::PInt()), "08 04 01"},
        {P::PMap(nullptr, P::PInt()), "08 00 01"},
        {P::PSerializable(std::string("a.B")), "06 04 61 2E 42"},
        {P::PEnum(std::string()), "07 01"},
        {P::PEnum(std::nullopt), "07 00"},
        {P::PObj(fields({FieldDesc{std::string("x"), false, P::PFloat()}})), "0A 02 04 02 78 00 02"},
        {P::PObj(std::nullopt), "0A 00"},
        {P::PObj(fields({})), "0A 01"},
        {P::PObj(fields({FieldDesc{std::nullopt, true, nullptr}, std::nullopt})), "0A 03 01 01 00"},
        {P::PNull(P::PFlags(P::PAlias(P::PStruct()))), "0D 11 0B 12"},
        {P::PVector(P::PInt64()), "0C 10"},
    };
    ClassRegistry reg;
    Serializer s(reg);
    for (const auto& [t, bytes] : cases) {
        Bytes b = encode(t);
        EXPECT_EQ(hex(b), bytes) << descText(t);
        s.setInput(b, 0);
        EXPECT_TRUE(sameDesc(Ser::doUnserialize(s), t)) << bytes;
        // The whole input must be used up, or a value stored after the descriptor would be read
        // from the wrong place.
        EXPECT_EQ(s.inPos(), static_cast<int32_t>(b.size()));
    }
    EXPECT_EQ(P::PMap(P::PString(), P::PFloat())->toString(), "PMap(PString,PFloat)");
}

TEST(Descriptors, BadIndexRaises) {
    ClassRegistry reg;
    Serializer s(reg);
    Bytes b = hex("13");
    s.setInput(b, 0);
    try {
        Ser::doUnserialize(s);
        FAIL();
    } catch (const SerialError& e) {
        // 0x13 is 19, one past the 0x12 of PStruct, the highest tag.
        EXPECT_STREQ(e.what(), "Invalid enum index 19");
    }
    // The index byte is already consumed when the error is raised.
    EXPECT_EQ(s.inPos(), 1);
    // An element head of -2^31 is only a set of presence bits.
    Bytes lowest = hex("0A 02 80 00 00 00 80 00");
    s.setInput(lowest, 0);
    // The head is 80 followed by 00 00 00 80, the five-byte form of -2^31. It is not 0, so the
    // element must come out as present and not as null.
    TypeDesc t = Ser::doUnserialize(s);
    ASSERT_TRUE(t && t->fields && t->fields->size() == 1);
    EXPECT_TRUE((*t->fields)[0].has_value());

    // Deeply nested descriptors stop at the nesting limit.
    Bytes deep(5000, 0x09);
    s.setInput(deep, 0);
    EXPECT_THROW(Ser::doUnserialize(s), SerialError);
}

TEST(Schemas, ChecksumIsTheCrcOfTheSchemaWrittenWithIdZero) {
    Schema empty;
    EXPECT_EQ(empty.get_checkSum(), 1331224267);  // over 00 00 01 01
    empty.isFinal = true;
    EXPECT_EQ(empty.get_checkSum(), 1318761724);  // over 00 01 01 01

    Schema xy;
    xy.isFinal = true;
    xy.add("x", P::PInt());
    xy.add("name", P::PString());
    int32_t uid = xy.uid_;
    // The bytes are id 00, final 01, a list of two names (03, x, name) and a list of two types
    // (03, PInt, PString).
    EXPECT_EQ(xy.get_checkSum(), 1662437363);  // over 00 01 03 02 78 05 6E 61 6D 65 03 01 04
    EXPECT_EQ(xy.uid_, uid);
    // Taking the sum leaves the id as it was, and a different id does not change the sum.
    xy.uid_ = 99;
    EXPECT_EQ(xy.get_checkSum(), 1662437363);

    Schema flags;
    flags.isFinal = true;
    flags.add("x", P::PFlags(P::PInt()));
    flags.add("name", P::PString());
    // A PFlags wrapper changes the checksum although Convert::sameType treats it as equal to PInt,
    // so differing checksums do not mean that a field needs converting.
    EXPECT_NE(flags.get_checkSum(), xy.get_checkSum());
}

TEST(Schemas, RoundTripAsAKnownReference) {
    ClassRegistry reg;
    reg.add<Schema>("serial.Schema");
    Serializer s(reg);
    auto schema = std::make_shared<Schema>();
    schema->add("pos", P::PObj(fields({FieldDesc{std::string("x"), false, P::PInt()}})));
    schema->add("tags", P::PArray(P::PString()));
    auto back = s.unserializeAs<Schema>(s.serialize(schema));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->get_checkSum(), schema->get_checkSum());
    EXPECT_EQ(*back->fieldsNames, *schema->fieldsNames);

    // Input that stops before the lists gives null lists.
    Bytes cut = hex("05 00");
    // In the layout used for the checksum, 05 is the id and 00 the final flag, so nothing is left
    // for the two lists.
    back = s.unserializeAs<Schema>(cut);
    EXPECT_FALSE(back->fieldsNames);
    EXPECT_FALSE(back->fieldsTypes);
}

TEST(Schemas, DescriptorEnumSchemaListsEveryMember) {
    auto schema = Ser::getSchema();
    ASSERT_EQ(schema->fieldsNames->size(), 18u);
    // Tags start at 1 because 00 means null, so PObj with tag 0A sits at index 9.
    EXPECT_EQ((*schema->fieldsNames)[9], "PObj");
    EXPECT_EQ((*schema->fieldsTypes)[0], nullptr);
    EXPECT_EQ(descText((*schema->fieldsTypes)[5]), "PObj([{name:,opt:false,type:PString}])");
    EXPECT_FALSE(schema->isFinal);
}

std::shared_ptr<Schema> schemaOf(std::vector<std::pair<std::string, TypeDesc>> list, bool final = false) {
    auto s = std::make_shared<Schema>();
    for (auto& [n, t] : list) s->add(n, t);
    s->isFinal = final;
    return s;
}

TEST(Convert, PlansByName) {
    auto a = schemaOf({{"a", P::PInt()}, {"b", P::PString()}, {"c", P::PBool()}});
    struct Case {
        const char* name;
        std::shared_ptr<Schema> current;
        const char* text;
    };
    // The plan text has one entry for each current field. "s" means same index and same type, "@2"
    // takes the value from stored index 2, a type after the colon means the value is converted to
    // it, and "insert" gives the default for a name the stored schema lacks. For current c, a, b
    // against stored a, b, c the result is [@2,@0,@1].
    const Case cases[] = {
        {"unchanged", a, "[s,s,s]"},
        {"reordered", schemaOf({{"c", P::PBool()}, {"a", P::PInt()}, {"b", P::PString()}}), "[@2,@0,@1]"},
        {"retyped and added", schemaOf({{"a", P::PInt()}, {"b", P::PFloat()}, {"c", P::PBool()}, {"d", P::PBool()}}),
         "[s,@1:PFloat,s,insert:false]"},
        {"renamed", schemaOf({{"a", P::PInt()}, {"bee", P::PString()}, {"c", P::PBool()}}), "[s,insert:null,s]"},
        {"flags and alias", schemaOf({{"a", P::PFlags(P::PInt())}, {"b", P::PAlias(P::PString())}, {"c", P::PBool()}}),
         "[s,s,s]"},
        {"nullable is another type", schemaOf({{"a", P::PNull(P::PInt())}}), "[@0:PNull(PInt)]"},
        {"no fields", schemaOf({}), "[]"},
        {"defaults", schemaOf({{"l", P::PArray(P::PInt())}, {"f", P::PFloat()}, {"m", P::PMap(P::PString(), P::PInt())}}),
         "[insert:[],insert:0,insert:{}]"},
    };
    for (const Case& c : cases) EXPECT_EQ(Convert(*c.current, *a).toString(), c.text) << c.name;

    Convert renamed(*schemaOf({{"a", P::PInt()}, {"bee", P::PString()}}), *a);
    // read follows the stored schema, so it has three entries although the current schema has two
    // fields. A field known to both schemas is the same entry in read and write.
    ASSERT_EQ(renamed.read.size(), 3u);
    EXPECT_EQ(renamed.read[1]->to, nullptr);  // stored b is read and dropped
    EXPECT_EQ(renamed.write[0], renamed.read[0]);

    Convert fromEmpty(*a, *schemaOf({}));
    EXPECT_TRUE(fromEmpty.read.empty());
    EXPECT_EQ(fromEmpty.toString(), "[insert:0,insert:null,insert:false]");

    auto twice = schemaOf({{"a", P::PInt()}, {"a", P::PInt()}});
    Convert dup(*schemaOf({{"a", P::PInt()}}), *twice);
    // When a stored name occurs twice, the later one wins, so the value comes from index 1.
    EXPECT_EQ(dup.toString(), "[@1]");
}

TEST(Convert, FinalFlagChangeIsRefused) {
    try {
        // Neither schema has fields, so the final flag is the only difference that can cause the
        // throw.
        Convert(*schemaOf({}, true), *schemaOf({}, false));
        FAIL();
    } catch (const SerialError& e) {
        EXPECT_STREQ(e.what(), "TODO : handle final flag change");
    }
}

TEST(Convert, SameTypeRules) {
    auto obj = [](bool opt) { return P::PObj(fields({FieldDesc{std::string("x"), opt, P::PInt()}})); };
    // PFlags counts as PInt whatever it wraps, even null, and PAlias is looked through, also
    // inside maps and arrays. PNull is not looked through, and the opt flag of an object field is
    // part of its type.
    EXPECT_TRUE(Convert::sameType(P::PInt(), P::PFlags(P::PString())));
    EXPECT_TRUE(Convert::sameType(P::PAlias(P::PInt()), P::PAlias(P::PFlags(nullptr))));
    EXPECT_TRUE(Convert::sameType(P::PMap(P::PInt(), P::PArray(P::PInt())), P::PMap(P::PFlags(nullptr), P::PArray(P::PAlias(P::PInt())))));
    EXPECT_TRUE(Convert::sameType(obj(false), obj(false)));
    EXPECT_FALSE(Convert::sameType(obj(false), obj(true)));
    EXPECT_FALSE(Convert::sameType(P::PInt(), P::PNull(P::PInt())));
    EXPECT_FALSE(Convert::sameType(P::PEnum(std::string("a")), P::PEnum(std::string("b"))));
    EXPECT_FALSE(Convert::sameType(P::PInt(), nullptr));
}

}  // namespace
