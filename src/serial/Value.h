#pragma once
// A value of any kind the serializer can write by its run-time kind (dynamic
// values) or by a type descriptor (saved data): null, booleans, 32- and 64-bit
// integers, floats, texts, byte strings, arrays, anonymous records, maps,
// serializable objects, descriptor enum values and struct values. Containers
// are shared, like the objects they stand for.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "serial/PropTypeDesc.h"
#include "serial/Serializable.h"
#include "serial/StructSerializable.h"

namespace serial {

using Bytes = std::vector<uint8_t>;

class Value;
struct ValueMap;
using Array = std::vector<Value>;

class Record;

class Value {
public:
    using Storage = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, Bytes,
                                 std::shared_ptr<Array>, std::shared_ptr<Record>, std::shared_ptr<ValueMap>,
                                 SerializablePtr, TypeDesc, StructPtr>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v(b) {}
    Value(int32_t i) : v(i) {}
    Value(int64_t i) : v(i) {}
    Value(double d) : v(d) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(Bytes b) : v(std::move(b)) {}
    Value(std::shared_ptr<Array> a) : v(std::move(a)) {}
    Value(std::shared_ptr<Record> r) : v(std::move(r)) {}
    Value(std::shared_ptr<ValueMap> m) : v(std::move(m)) {}
    Value(SerializablePtr o) : v(std::move(o)) {}
    Value(TypeDesc t) : v(std::move(t)) {}
    Value(StructPtr s) : v(std::move(s)) {}

    static Value array(Array items = {});
    static Value record() { return Value(std::make_shared<Record>()); }

    // Null, or a null pointer of any object kind.
    bool isNull() const;
    template <typename T>
    bool is() const { return std::holds_alternative<T>(v); }
    template <typename T>
    const T& as() const { return std::get<T>(v); }
    template <typename T>
    const T* get() const { return std::get_if<T>(&v); }

    // Text form for messages: null, true, 12, 0.5, text, [1,2], {a: 1}.
    std::string toString() const;
    // Structural equality (objects, structs and maps by identity).
    bool operator==(const Value& o) const;

    Storage v;
};

// An anonymous record: named fields in the order they were first set.
class Record {
public:
    void set(const std::string& name, Value v);
    const Value* get(const std::string& name) const;
    bool has(const std::string& name) const { return _index.count(name) != 0; }
    const std::vector<std::pair<std::string, Value>>& fields() const { return _fields; }
    size_t size() const { return _fields.size(); }

private:
    std::vector<std::pair<std::string, Value>> _fields;
    std::unordered_map<std::string, size_t> _index;
};

// How a map orders and matches its keys.
enum class MapKeys { Int, String, Enum, Identity };

// Orders keys of one map kind: integers by value, texts by content, enum values
// by their text form, anything else by identity.
struct KeyLess {
    bool operator()(const Value& a, const Value& b) const;
};

struct ValueMap {
    explicit ValueMap(MapKeys k = MapKeys::Identity) : keys(k) {}
    MapKeys keys;
    std::map<Value, Value, KeyLess> entries;
};

}  // namespace serial
