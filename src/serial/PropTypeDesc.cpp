/*
 * Builds, prints and compares the descriptors that say how a field's value is laid out. The
 * factories fill in only the members their kind uses and leave the others null, which lets one
 * comparison serve every kind. Printing and comparing recurse through descText and sameDesc, so a
 * missing nested descriptor is handled at each level.
 */
#include "serial/PropTypeDesc.h"

namespace serial {

namespace {
// Must keep the order of Kind, since memberName uses the enum's value as the position here.
const char* const NAMES[PropTypeDesc::MEMBER_COUNT] = {
    "PInt", "PFloat", "PBool", "PString", "PBytes", "PSerializable", "PEnum", "PMap", "PArray",
    "PObj", "PAlias", "PVector", "PNull", "PUnknown", "PDynamic", "PInt64", "PFlags", "PStruct"};

// Shared by the factories that need no field list; fields stays null in what it makes.
TypeDesc with(PropTypeDesc::Kind kind, Text path, TypeDesc first, TypeDesc second) {
    auto d = std::make_shared<PropTypeDesc>();
    d->kind = kind;
    d->path = std::move(path);
    d->first = std::move(first);
    d->second = std::move(second);
    return d;
}
}  // namespace

// Names compare as optionals, so a missing name equals another missing name but not an empty one.
bool FieldDesc::operator==(const FieldDesc& o) const {
    return name == o.name && opt == o.opt && sameDesc(type, o.type);
}

TypeDesc PropTypeDesc::make(Kind kind) { return with(kind, std::nullopt, nullptr, nullptr); }
TypeDesc PropTypeDesc::PInt() { return make(Kind::PInt); }
TypeDesc PropTypeDesc::PFloat() { return make(Kind::PFloat); }
TypeDesc PropTypeDesc::PBool() { return make(Kind::PBool); }
TypeDesc PropTypeDesc::PString() { return make(Kind::PString); }
TypeDesc PropTypeDesc::PBytes() { return make(Kind::PBytes); }
TypeDesc PropTypeDesc::PSerializable(Text path) { return with(Kind::PSerializable, std::move(path), nullptr, nullptr); }
TypeDesc PropTypeDesc::PEnum(Text path) { return with(Kind::PEnum, std::move(path), nullptr, nullptr); }
TypeDesc PropTypeDesc::PMap(TypeDesc key, TypeDesc value) { return with(Kind::PMap, std::nullopt, std::move(key), std::move(value)); }
TypeDesc PropTypeDesc::PArray(TypeDesc element) { return with(Kind::PArray, std::nullopt, std::move(element), nullptr); }
// Filled in by hand because with takes no field list.
TypeDesc PropTypeDesc::PObj(FieldList fields) {
    auto d = std::make_shared<PropTypeDesc>();
    d->kind = Kind::PObj;
    d->fields = std::move(fields);
    return d;
}
TypeDesc PropTypeDesc::PAlias(TypeDesc type) { return with(Kind::PAlias, std::nullopt, std::move(type), nullptr); }
TypeDesc PropTypeDesc::PVector(TypeDesc element) { return with(Kind::PVector, std::nullopt, std::move(element), nullptr); }
TypeDesc PropTypeDesc::PNull(TypeDesc type) { return with(Kind::PNull, std::nullopt, std::move(type), nullptr); }
TypeDesc PropTypeDesc::PUnknown() { return make(Kind::PUnknown); }
TypeDesc PropTypeDesc::PDynamic() { return make(Kind::PDynamic); }
TypeDesc PropTypeDesc::PInt64() { return make(Kind::PInt64); }
TypeDesc PropTypeDesc::PFlags(TypeDesc type) { return with(Kind::PFlags, std::nullopt, std::move(type), nullptr); }
TypeDesc PropTypeDesc::PStruct() { return make(Kind::PStruct); }

const char* PropTypeDesc::memberName(Kind kind) { return NAMES[static_cast<int>(kind)]; }

std::string descText(const TypeDesc& t) { return t ? t->toString() : "null"; }

// Nested descriptors print inside the brackets: a nullable array of ints gives
// PNull(PArray(PInt)).
std::string PropTypeDesc::toString() const {
    std::string s = memberName(kind);
    switch (kind) {
    case Kind::PSerializable:
    case Kind::PEnum:
        return s + "(" + (path ? *path : "null") + ")";
    case Kind::PMap:
        return s + "(" + descText(first) + "," + descText(second) + ")";
    case Kind::PArray:
    case Kind::PAlias:
    case Kind::PVector:
    case Kind::PNull:
    case Kind::PFlags:
        return s + "(" + descText(first) + ")";
    case Kind::PObj: {
        // A null list prints as PObj(null), an empty one as PObj([]).
        if (!fields) return s + "(null)";
        s += "([";
        for (size_t i = 0; i < fields->size(); ++i) {
            if (i) s += ",";
            const auto& f = (*fields)[i];
            if (!f) {
                s += "null";
                continue;
            }
            s += "{name:" + (f->name ? *f->name : "null") + ",opt:" + (f->opt ? "true" : "false") +
                 ",type:" + descText(f->type) + "}";
        }
        return s + "])";
    }
    // Kinds without arguments print as the bare member name.
    default:
        return s;
    }
}

// Compares every member whatever the kind, with fields compared in order down to their types.
// Aliases are not looked through here, so PAlias(PInt) differs from PInt, although
// Convert::sameType accepts that pair.
bool PropTypeDesc::operator==(const PropTypeDesc& o) const {
    return kind == o.kind && path == o.path && sameDesc(first, o.first) && sameDesc(second, o.second) &&
           fields == o.fields;
}

// The pointer test settles two nulls as well as one shared descriptor; after it, a single null
// means a mismatch.
bool sameDesc(const TypeDesc& a, const TypeDesc& b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return *a == *b;
}

}  // namespace serial
