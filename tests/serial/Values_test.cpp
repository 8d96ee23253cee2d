/*
 * Pins the byte format of the serializer's basic and dynamic values, and its behaviour on short,
 * oversized or invalid input. Tests write through the fixture's single serializer, then load bytes
 * into it again and read them in the same order, since plain values carry no type mark. Missing
 * bytes read as zero for integers, but floats, doubles, strings and byte blocks raise
 * OutsideBounds when data is short. Container counts and nesting depth are bounded as well, so a
 * few input bytes cannot cause a huge loop or endless recursion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Hex.h"
#include "serial/Serializer.h"

using namespace serial;
using serialtest::hex;

namespace {

struct WriteCase {
    const char* name;
    std::function<void(Serializer&)> write;
    const char* bytes;
};

// The registry is declared before the serializer because members are initialized in that order and
// the serializer is constructed from it.
class Values : public ::testing::Test {
protected:
    ClassRegistry registry;
    Serializer s{registry};

    // Runs the callback between begin and end, so each call yields only the bytes of that
    // callback.
    Bytes write(const std::function<void(Serializer&)>& f) {
        s.begin();
        f(s);
        return s.end();
    }
    void read(const Bytes& b) { s.setInput(b, 0); }
};

TEST_F(Values, WritersProduceExactBytes) {
    Array nums = {Value(5), Value(300)};
    // Integers from 0 to 127 take one byte. Others take 80 and four little-endian bytes, so 1000,
    // or 0x3E8, is 80 E8 03 00 00. Strings, arrays, maps and byte blocks store their count plus
    // one, with 00 for null. A class id is the exception in byte order, with its high byte first.
    // Dynamic values start with a prefix, and the counts of dynamic objects and arrays are stored
    // without the extra one: two elements are 07 02.
    const WriteCase cases[] = {
        {"int 0", [](Serializer& s) { s.addInt(0); }, "00"},
        {"int 127", [](Serializer& s) { s.addInt(127); }, "7F"},
        {"int 128", [](Serializer& s) { s.addInt(128); }, "80 80 00 00 00"},
        {"int 1000", [](Serializer& s) { s.addInt(1000); }, "80 E8 03 00 00"},
        {"int -1", [](Serializer& s) { s.addInt(-1); }, "80 FF FF FF FF"},
        {"string null", [](Serializer& s) { s.addString(std::nullopt); }, "00"},
        {"string empty", [](Serializer& s) { s.addString(std::string()); }, "01"},
        {"string abc", [](Serializer& s) { s.addString(std::string("abc")); }, "04 61 62 63"},
        {"float 1", [](Serializer& s) { s.addFloat(1.0); }, "00 00 80 3F"},
        {"float huge", [](Serializer& s) { s.addFloat(1e300); }, "00 00 80 7F"},
        {"float -huge", [](Serializer& s) { s.addFloat(-1e300); }, "00 00 80 FF"},
        {"double 1", [](Serializer& s) { s.addDouble(1.0); }, "00 00 00 00 00 00 F0 3F"},
        {"int64", [](Serializer& s) { s.addInt64((int64_t(1) << 32) + 2); }, "02 00 00 00 01 00 00 00"},
        {"clid", [](Serializer& s) { s.addCLID(0x1234); }, "12 34"},
        {"bool", [](Serializer& s) { s.addBool(true); s.addBool(false); }, "01 00"},
        {"byte", [](Serializer& s) { s.addByte(0x1FF); }, "FF"},
        {"array null", [](Serializer& s) { s.addArray(std::optional<std::vector<int32_t>>(), [&](int32_t v) { s.addInt(v); }); }, "00"},
        {"array empty", [](Serializer& s) { s.addArray(std::vector<int32_t>(), [&](int32_t v) { s.addInt(v); }); }, "01"},
        {"array ints", [](Serializer& s) { s.addArray(std::vector<int32_t>{5, 300}, [&](int32_t v) { s.addInt(v); }); },
         "03 05 80 2C 01 00 00"},
        {"bytes sub", [](Serializer& s) { Bytes b = {1, 2, 3, 4}; s.addBytesSub(&b, 1, 2); }, "03 02 03"},
        {"map", [](Serializer& s) {
             std::map<std::string, int32_t> m = {{"a", 1}, {"b", 2}};
             s.addMap(&m, [&](const std::string& k) { s.addString(k); }, [&](int32_t v) { s.addInt(v); });
         }, "03 02 61 01 02 62 02"},
        {"dyn null", [](Serializer& s) { s.addDynamic(Value()); }, "00"},
        {"dyn true", [](Serializer& s) { s.addDynamic(Value(true)); }, "02"},
        {"dyn 7", [](Serializer& s) { s.addDynamic(Value(7)); }, "03 07"},
        {"dyn 2.5", [](Serializer& s) { s.addDynamic(Value(2.5)); }, "04 00 00 20 40"},
        {"dyn object", [](Serializer& s) {
             auto r = std::make_shared<Record>();
             r->set("a", Value(1));
             s.addDynamic(Value(r));
         }, "05 01 02 61 03 01"},
        {"dyn array", [](Serializer& s) { s.addDynamic(Value::array({Value(true), Value()})); }, "07 02 02 00"},
        {"dyn string", [](Serializer& s) { s.addDynamic(Value("hi")); }, "06 03 68 69"},
        {"dyn bytes", [](Serializer& s) { s.addDynamic(Value(Bytes{9})); }, "08 02 09"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(write(c.write)), c.bytes) << c.name;

    // The stored length is 127 + 1 = 128, which no longer fits the one-byte form. The text
    // therefore has a five-byte length, and 5 + 127 gives 132 bytes.
    Bytes text127 = write([](Serializer& s) { s.addString(std::string(127, 'x')); });
    EXPECT_EQ(hex(Bytes(text127.begin(), text127.begin() + 5)), "80 80 00 00 00");
    EXPECT_EQ(text127.size(), 132u);
}

TEST_F(Values, ReadersInvertWriters) {
    Bytes b = write([](Serializer& s) {
        s.addInt(-5);
        s.addInt(1000);
        s.addInt32(INT32_MIN);
        // Gives both 32-bit halves a value of their own, so swapped or lost halves would show.
        s.addInt64(INT64_MIN + 7);
        s.addFloat(0.1);
        s.addDouble(0.1);
        s.addString(std::string("h\xC3\xA9llo"));
        s.addBytes(Bytes{0, 255});
        s.addCLID(0xBEEF);
        s.addDynamic(Value::array({Value(-3), Value("x"), Value::record()}));
    });
    read(b);
    EXPECT_EQ(s.getInt(), -5);
    EXPECT_EQ(s.getInt(), 1000);
    EXPECT_EQ(s.getInt32(), INT32_MIN);
    EXPECT_EQ(s.getInt64(), INT64_MIN + 7);
    // 0.1 was rounded to the nearest 32-bit float on writing, and widening it again does not
    // restore the lost digits.
    EXPECT_EQ(s.getFloat(), 0.10000000149011612);
    EXPECT_EQ(s.getDouble(), 0.1);
    EXPECT_EQ(s.getString(), "h\xC3\xA9llo");
    EXPECT_EQ(s.getBytes(), (Bytes{0, 255}));
    EXPECT_EQ(s.getCLID(), 0xBEEF);
    Value d = s.getDynamic();
    EXPECT_EQ(d.toString(), "[-3,x,{}]");
    EXPECT_EQ(s.inPos(), static_cast<int32_t>(b.size()));
}

TEST_F(Values, FloatNarrowingKeepsSpecialValues) {
    Bytes b = write([](Serializer& s) {
        s.addFloat(std::numeric_limits<double>::quiet_NaN());
        s.addFloat(-0.0);
        s.addFloat(3.4028235e38);           // rounds down to the largest float
        s.addFloat(3.4028235677973366e38);  // half-way above it: ties go to infinity
        s.addFloat(1e-50);                  // underflows to zero
    });
    read(b);
    EXPECT_TRUE(std::isnan(s.getFloat()));
    // -0.0 compares equal to 0.0, so only the sign bit shows that the sign was kept.
    EXPECT_TRUE(std::signbit(s.getFloat()));
    EXPECT_EQ(s.getFloat(), static_cast<double>(std::numeric_limits<float>::max()));
    EXPECT_EQ(s.getFloat(), INFINITY);
    EXPECT_EQ(s.getFloat(), 0.0);
}

TEST_F(Values, MissingBytesReadAsZero) {
    Bytes c8 = hex("C8");
    read(c8);
    // Only 80 starts the long form. Any other first byte is the value itself, so C8 reads as 200
    // although the writer would use five bytes for 200.
    EXPECT_EQ(s.getInt(), 200);

    Bytes partial = hex("80 01 02");
    read(partial);
    // The two missing high bytes count as zero. The position still advances by the full five
    // bytes, past the end of the three-byte input.
    EXPECT_EQ(s.getInt(), 0x0201);
    EXPECT_EQ(s.inPos(), 5);

    Bytes three = hex("01 02 03");
    read(three);
    EXPECT_EQ(s.getInt32(), 0x030201);
    EXPECT_EQ(s.inPos(), 4);
    // From here on each read starts beyond the data and sees zero, which is false for a bool and
    // null for strings, dynamics and arrays.
    EXPECT_EQ(s.getByte(), 0);
    EXPECT_FALSE(s.getBool());
    EXPECT_EQ(s.getString(), std::nullopt);
    EXPECT_EQ(s.getDynamic(), Value());
    EXPECT_EQ(s.getArray([&] { return s.getInt(); }), std::nullopt);

    Bytes empty;
    read(empty);
    EXPECT_EQ(s.getString(), std::nullopt);
    Bytes one = hex("01");
    read(one);
    // 01 is length zero plus one, an empty string, as opposed to the null read from no bytes at
    // all.
    EXPECT_EQ(s.getString(), std::string());
}

TEST_F(Values, ShortOrOverlongReadsRaiseOutsideBounds) {
    Bytes three = hex("01 02 03");
    read(three);
    EXPECT_THROW(s.getFloat(), OutsideBounds);
    // A failed float or double read consumes nothing, so the position stays at 0.
    EXPECT_EQ(s.inPos(), 0);
    EXPECT_THROW(s.getDouble(), OutsideBounds);
    EXPECT_EQ(s.inPos(), 0);

    Bytes longText = hex("05 61 62");
    read(longText);
    EXPECT_THROW(s.getString(), OutsideBounds);
    // 05 announces four characters and only two follow. The length byte stays consumed, unlike in
    // the fixed-size reads above.
    EXPECT_EQ(s.inPos(), 1);

    Bytes negative = hex("80 FE FF FF FF");  // length -3
    read(negative);
    EXPECT_THROW(s.getBytes(), OutsideBounds);

    s.begin();
    Bytes four = {1, 2, 3, 4};
    // Start 3 plus length 2 ends at 5, one past the four bytes.
    EXPECT_THROW(s.addBytesSub(&four, 3, 2), OutsideBounds);
    EXPECT_THROW(s.addBytesSub(&four, -1, 1), OutsideBounds);
}

TEST_F(Values, HostileCountsFailFastInsteadOfLooping) {
    // Counts near 2^31 with almost no bytes behind them.
    const char* inputs[] = {
        "80 FF FF FF 7F 01",  // array
        "07 80 FF FF FF 7F",  // dynamic array
        "05 80 FF FF FF 7F",  // dynamic object
        "05 03 02 61 03",     // object claiming more fields than remain
    };
    Bytes arr = hex(inputs[0]);
    read(arr);
    // Elements read past the end would just be zeros and never fail by themselves, so the count
    // has to be checked against the remaining input.
    EXPECT_THROW(s.getArray([&] { return s.getInt(); }), OutsideBounds);
    for (int i = 1; i < 4; ++i) {
        Bytes b = hex(inputs[i]);
        read(b);
        EXPECT_THROW(s.getDynamic(), OutsideBounds) << inputs[i];
    }
    // A negative count from the five-byte form is an empty container.
    Bytes neg = hex("80 FE FF FF FF");
    read(neg);
    // The stored count is -2, and less one it is -3. The array is present but empty, whereas
    // getBytes raises on the same five bytes.
    auto a = s.getArray([&] { return s.getInt(); });
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->empty());
}

TEST_F(Values, DynamicNestingIsBounded) {
    Bytes deep(1000, 0x07);  // arrays of one array each...
    // Turns the bytes into 07 01 07 01 and so on, which makes 500 nested arrays.
    for (size_t i = 1; i < deep.size(); i += 2) deep[i] = 0x01;
    read(deep);
    EXPECT_THROW(s.getDynamic(), SerialError);

    // Writing refuses what could not be read back, and does not loop on a cycle.
    auto a = std::make_shared<Array>();
    a->push_back(Value(a));
    s.begin();
    EXPECT_THROW(s.addDynamic(Value(a)), SerialError);
    // The array holds a shared pointer to itself, so it would never be freed unless the cycle is
    // broken here.
    a->clear();
}

TEST_F(Values, DynamicErrors) {
    Bytes bad = hex("09");
    read(bad);
    try {
        s.getDynamic();
        FAIL();
    } catch (const SerialError& e) {
        // 09 lies just past 08, the prefix for bytes.
        EXPECT_STREQ(e.what(), "Invalid dynamic prefix 9");
    }
    s.begin();
    // An int64 has a plain writer, addInt64, but no dynamic form, and a type descriptor is refused
    // in the same way.
    EXPECT_THROW(s.addDynamic(Value(int64_t(5))), SerialError);
    EXPECT_THROW(s.addDynamic(Value(PropTypeDesc::PInt())), SerialError);
    try {
        s.addDynamic(Value(std::make_shared<ValueMap>()));
    } catch (const SerialError& e) {
        EXPECT_STREQ(e.what(), "Unsupported dynamic Map");
    }
}

}  // namespace
