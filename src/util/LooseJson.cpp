/*
 * Each reader fetches a member and tests its JSON type before converting it, because the library's
 * get throws on a wrong type. A missing key, a record that is not an object and a null value all
 * come out as null and so take the same fallback.
 */
#include "util/LooseJson.h"

#include "util/Numbers.h"

namespace util::loose {

namespace {
// Returns a reference, either to the shared null or into the record, so it is valid only while the
// record lives unchanged.
const Json& member(const Json& record, const char* key) {
    static const Json none;
    if (!record.is_object()) return none;
    auto it = record.find(key);
    return it == record.end() ? none : *it;
}
}  // namespace

int32_t toInt(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) return toInt32Checked(static_cast<double>(value.get<uint64_t>()));
        int64_t v = value.get<int64_t>();
        if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
        // Outside the range the low 32 bits are kept, so -2147483649 becomes 2147483647.
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
    }
    if (value.is_number()) return toInt32Checked(value.get<double>());
    return 0;
}

double toNumber(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number()) return value.get<double>();
    return 0.0;
}

std::optional<std::string> toText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return std::string(value.get<bool>() ? "true" : "false");
    if (value.is_number_integer()) return value.dump();
    if (value.is_number()) return numberToText(value.get<double>());
    return std::nullopt;
}

int32_t readInt(const Json& record, const char* key) { return toInt(member(record, key)); }
// A fraction below one truncates to 0 and a text gives 0, so 0.5 and "true" are both false.
bool readFlag(const Json& record, const char* key) { return readInt(record, key) != 0; }
std::optional<std::string> readText(const Json& record, const char* key) { return toText(member(record, key)); }
double readNumber(const Json& record, const char* key) { return toNumber(member(record, key)); }

Json readList(const Json& record, const char* key) {
    const Json& v = member(record, key);
    return v.is_array() ? v : Json::array();
}

bool has(const Json& record, const char* key) { return !member(record, key).is_null(); }

}  // namespace util::loose
