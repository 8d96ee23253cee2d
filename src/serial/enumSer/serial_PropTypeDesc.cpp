/*
 * Turns type descriptors into bytes and back, and describes that layout as a schema. Writer and
 * reader recurse through nested descriptors and must take the same arguments in the same order,
 * since nothing in the stream marks where an argument starts. A change to the arguments of a kind
 * therefore has to be made in all three functions.
 */
#include "serial/enumSer/serial_PropTypeDesc.h"

#include "serial/Schema.h"
#include "serial/Serializer.h"
#include "util/Numbers.h"

namespace serial::enumSer {

using K = PropTypeDesc::Kind;

void serial_PropTypeDesc::doSerialize(Serializer& s, const TypeDesc& t) {
    if (!t) return s.addByte(0);
    // The shift by one keeps 0 free for null: the first kind is written as 1.
    s.addByte(static_cast<int>(t->kind) + 1);
    switch (t->kind) {
    case K::PSerializable:
    case K::PEnum:
        s.addString(t->path);
        break;
    case K::PMap:
        doSerialize(s, t->first);
        doSerialize(s, t->second);
        break;
    case K::PArray:
    case K::PAlias:
    case K::PVector:
    case K::PNull:
    case K::PFlags:
        doSerialize(s, t->first);
        break;
    case K::PObj:
        s.addArray(t->fields, [&](const std::optional<FieldDesc>& f) {
            if (!f) return s.addByte(0);
            // Bit 0 tells of a name, bit 1 of a type, and the added 1 keeps 0 for a null field.
            // With both it writes 1 + 2 + 1 = 4; with neither, 1.
            s.addInt((f->name ? 1 : 0) + (f->type ? 2 : 0) + 1);
            if (f->name) s.addString(f->name);
            s.addBool(f->opt);
            if (f->type) doSerialize(s, f->type);
        });
        break;
    // The other kinds have no arguments: their one byte is the whole descriptor.
    default:
        break;
    }
}

TypeDesc serial_PropTypeDesc::doUnserialize(Serializer& s) {
    int t = s.getByte();
    if (t == 0) return nullptr;
    // Checked before the cast below, as a larger number matches no kind. The highest valid byte is
    // MEMBER_COUNT itself, because of the shift by one.
    if (t > PropTypeDesc::MEMBER_COUNT) throw SerialError("Invalid enum index " + std::to_string(t));
    // Descriptors nest one byte per level; keep the reader's depth bounded.
    Serializer::Nesting nesting(s);
    auto d = std::make_shared<PropTypeDesc>();
    d->kind = static_cast<K>(t - 1);
    switch (d->kind) {
    case K::PSerializable:
    case K::PEnum:
        d->path = s.getString();
        break;
    case K::PMap:
        d->first = doUnserialize(s);
        d->second = doUnserialize(s);
        break;
    case K::PArray:
    case K::PAlias:
    case K::PVector:
    case K::PNull:
    case K::PFlags:
        d->first = doUnserialize(s);
        break;
    case K::PObj:
        d->fields = s.getArray([&]() -> std::optional<FieldDesc> {
            int e = s.getInt();
            if (e == 0) return std::nullopt;
            // The number comes from the stream, and a plain e - 1 would overflow for the lowest
            // int. A 4 gives 3: both name and type follow.
            int b = util::wrapSub(e, 1);
            FieldDesc f;
            if (b & 1) f.name = s.getString();
            // Read whatever the bits say, and between name and type, as it was written.
            f.opt = s.getBool();
            if (b & 2) f.type = doUnserialize(s);
            return f;
        });
        break;
    default:
        break;
    }
    return d;
}

std::shared_ptr<Schema> serial_PropTypeDesc::getSchema() {
    auto schema = std::make_shared<Schema>();
    // Names the enum by its path, so the schema can refer to descriptors within descriptors
    // without endless nesting.
    TypeDesc self = PropTypeDesc::PEnum(std::string(ENUM_PATH));
    auto args = [](std::vector<TypeDesc> types) {
        std::vector<std::optional<FieldDesc>> list;
        for (auto& t : types) list.push_back(FieldDesc{std::string(), false, t});
        return PropTypeDesc::PObj(std::move(list));
    };
    // Runs in kind order and adds one name and one entry each time, so both lists share the index
    // that the wire byte gives less 1.
    for (int i = 0; i < PropTypeDesc::MEMBER_COUNT; ++i) {
        K k = static_cast<K>(i);
        schema->fieldsNames->push_back(std::string(PropTypeDesc::memberName(k)));
        TypeDesc entry;
        switch (k) {
        case K::PSerializable:
        case K::PEnum:
            entry = args({PropTypeDesc::PString()});
            break;
        case K::PMap:
            // Both argument types, as on the wire.
            entry = args({self, self});
            break;
        case K::PArray:
        case K::PAlias:
        case K::PVector:
        case K::PNull:
        case K::PFlags:
            entry = args({self});
            break;
        case K::PObj:
            // A single argument: the array of field records, not one argument per field.
            entry = args({PropTypeDesc::PArray(PropTypeDesc::PObj(std::vector<std::optional<FieldDesc>>{
                FieldDesc{std::string("name"), false, PropTypeDesc::PString()},
                FieldDesc{std::string("opt"), false, PropTypeDesc::PBool()},
                FieldDesc{std::string("type"), false, self}}))});
            break;
        default:
            break;
        }
        // Kinds without arguments add a null entry, which keeps the later ones at their index.
        schema->fieldsTypes->push_back(entry);
    }
    return schema;
}

}  // namespace serial::enumSer
