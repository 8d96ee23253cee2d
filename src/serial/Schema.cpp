/*
 * Holds a class's field names and types and reduces them to a checksum that tells one layout from
 * another. The checksum runs over the bytes serialize writes, so the write order here is part of
 * each layout's identity. Serializer::beginLoad compares stored checksums with fresh ones to
 * decide whether old data needs converting.
 */
#include "serial/Schema.h"

#include <array>

#include "serial/Serializer.h"
#include "serial/enumSer/serial_PropTypeDesc.h"

namespace serial {

int Schema::clid_ = -1;

namespace {
// IEEE 802.3 CRC-32, reflected.
uint32_t crc32(const Bytes& bytes) {
    // One entry per byte value, built on first use, so the loop below handles a byte per step
    // instead of a bit.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}
}  // namespace

Schema::Schema() : fieldsNames(std::vector<Text>()), fieldsTypes(std::vector<TypeDesc>()) {
    uid_ = Serializer::allocUID();
}

// The two lists are matched by position, so a name and its type must go in together.
void Schema::add(const std::string& name, TypeDesc type) {
    if (!fieldsNames) fieldsNames.emplace();
    if (!fieldsTypes) fieldsTypes.emplace();
    fieldsNames->push_back(name);
    fieldsTypes->push_back(std::move(type));
}

int32_t Schema::get_checkSum() {
    // The schema's own class is final, so written as a reference it is its id
    // (here 0, so that ids never change the sum) and then its fields.
    static ClassRegistry scratch;
    // Building a serializer freezes its registry; using a separate one leaves the global class
    // list open.
    Serializer s(scratch);
    s.begin();
    s.addInt(0);
    serialize(s);
    return static_cast<int32_t>(crc32(s.end()));
}

// unserialize must read in this same order, and a change to it alters every class's checksum.
void Schema::serialize(Serializer& s) {
    s.addBool(isFinal);
    s.addArray(fieldsNames, [&](const Text& n) { s.addString(n); });
    s.addArray(fieldsTypes, [&](const TypeDesc& t) { enumSer::serial_PropTypeDesc::doSerialize(s, t); });
}

void Schema::unserialize(Serializer& s) {
    isFinal = s.getBool();
    fieldsNames = s.getArray([&] { return s.getString(); });
    fieldsTypes = s.getArray([&] { return enumSer::serial_PropTypeDesc::doUnserialize(s); });
}

std::shared_ptr<Schema> Schema::getSerializeSchema() {
    auto schema = std::make_shared<Schema>();
    schema->add("isFinal", PropTypeDesc::PBool());
    schema->add("fieldsNames", PropTypeDesc::PArray(PropTypeDesc::PString()));
    schema->add("fieldsTypes", PropTypeDesc::PArray(PropTypeDesc::PEnum(std::string(enumSer::serial_PropTypeDesc::ENUM_PATH))));
    // Finality is asked of the registry because registering a subclass is what ends it.
    schema->isFinal = ClassRegistry::global().isClassFinal(clid_);
    return schema;
}

}  // namespace serial
