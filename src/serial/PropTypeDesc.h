#pragma once
// The type of one serialized field, detailed enough to read, write and convert a
// value of it without the field's class at hand. Descriptors are immutable and
// shared; a null TypeDesc is a missing descriptor.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace serial {

class PropTypeDesc;
using TypeDesc = std::shared_ptr<const PropTypeDesc>;
using Text = std::optional<std::string>;

// One field of an anonymous record type.
struct FieldDesc {
    Text name;
    bool opt = false;
    TypeDesc type;
    bool operator==(const FieldDesc& o) const;
};

// A list of field descriptors; the list and its elements may be null.
using FieldList = std::optional<std::vector<std::optional<FieldDesc>>>;

class PropTypeDesc {
public:
    // Member index, as on the wire (written + 1).
    enum class Kind {
        PInt, PFloat, PBool, PString, PBytes, PSerializable, PEnum, PMap, PArray, PObj,
        PAlias, PVector, PNull, PUnknown, PDynamic, PInt64, PFlags, PStruct
    };
    static constexpr int MEMBER_COUNT = 18;

    Kind kind = Kind::PInt;
    Text path;        // PSerializable, PEnum: class path
    TypeDesc first;   // PMap key; PArray, PAlias, PVector, PNull, PFlags argument
    TypeDesc second;  // PMap value
    FieldList fields; // PObj

    static TypeDesc PInt();
    static TypeDesc PFloat();
    static TypeDesc PBool();
    static TypeDesc PString();
    static TypeDesc PBytes();
    static TypeDesc PSerializable(Text path);
    static TypeDesc PEnum(Text path);
    static TypeDesc PMap(TypeDesc key, TypeDesc value);
    static TypeDesc PArray(TypeDesc element);
    static TypeDesc PObj(FieldList fields);
    static TypeDesc PAlias(TypeDesc type);
    static TypeDesc PVector(TypeDesc element);
    static TypeDesc PNull(TypeDesc type);
    static TypeDesc PUnknown();
    static TypeDesc PDynamic();
    static TypeDesc PInt64();
    static TypeDesc PFlags(TypeDesc type);
    static TypeDesc PStruct();
    static TypeDesc make(Kind kind);

    static const char* memberName(Kind kind);
    // Member name, with the arguments in brackets: PArray(PInt), PMap(PString,PFloat).
    std::string toString() const;
    bool operator==(const PropTypeDesc& o) const;
};

// Structural equality of two possibly null descriptors.
bool sameDesc(const TypeDesc& a, const TypeDesc& b);
// Text form of a possibly null descriptor ("null").
std::string descText(const TypeDesc& t);

}  // namespace serial
