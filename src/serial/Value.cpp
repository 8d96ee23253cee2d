/*
 * Gives dynamic values their text form, equality and key order, and keeps the fields of records.
 * Each operation looks at which alternative the variant holds. Text and equality go down into
 * arrays and records, while the key order compares containers by address, so changing a
 * container's contents never moves it within a map.
 */
#include "serial/Value.h"

#include "util/Numbers.h"

namespace serial {

// Setting a name again replaces its value in place: after a, b, a the order is still a, b.
void Record::set(const std::string& name, Value v) {
    auto it = _index.find(name);
    if (it != _index.end()) {
        _fields[it->second].second = std::move(v);
        return;
    }
    // The size before the append is the new field's position, so this must precede the
    // emplace_back.
    _index.emplace(name, _fields.size());
    _fields.emplace_back(name, std::move(v));
}

// The pointer goes into the field vector: setting a new name may move the fields and leave it
// dangling.
const Value* Record::get(const std::string& name) const {
    auto it = _index.find(name);
    return it == _index.end() ? nullptr : &_fields[it->second].second;
}

Value Value::array(Array items) { return Value(std::make_shared<Array>(std::move(items))); }

bool Value::isNull() const {
    // Only the shared pointer kinds have get(), so an empty text, false or 0 is not null.
    return std::visit(
        [](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) return true;
            else if constexpr (requires { x.get(); }) return x == nullptr;
            else return false;
        },
        v);
}

std::string Value::toString() const {
    // Must come first: the branches below dereference the held pointer without a check.
    if (isNull()) return "null";
    if (auto b = get<bool>()) return *b ? "true" : "false";
    if (auto i = get<int32_t>()) return std::to_string(*i);
    if (auto i = get<int64_t>()) return std::to_string(*i);
    if (auto d = get<double>()) return util::numberToText(*d);
    if (auto s = get<std::string>()) return *s;
    if (auto b = get<Bytes>()) {
        static const char* hex = "0123456789abcdef";
        std::string out;
        for (uint8_t c : *b) {
            // High half first: byte 63 gives 3 and 15, written "3f".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        return out;
    }
    if (auto a = get<std::shared_ptr<Array>>()) {
        std::string out = "[";
        for (size_t i = 0; i < (*a)->size(); ++i) {
            if (i) out += ',';
            out += (**a)[i].toString();
        }
        return out + "]";
    }
    if (auto r = get<std::shared_ptr<Record>>()) {
        std::string out = "{";
        bool firstField = true;
        for (const auto& [name, value] : (*r)->fields()) {
            out.append(firstField ? "" : ", ").append(name).append(": ").append(value.toString());
            firstField = false;
        }
        return out + "}";
    }
    if (auto m = get<std::shared_ptr<ValueMap>>()) {
        std::string out = "{";
        bool firstEntry = true;
        for (const auto& [k, value] : (*m)->entries) {
            out.append(firstEntry ? "" : ", ").append(k.toString()).append(" => ").append(value.toString());
            firstEntry = false;
        }
        return out + "}";
    }
    if (auto o = get<SerializablePtr>()) return (*o)->toString();
    if (auto t = get<TypeDesc>()) return (*t)->toString();
    if (auto s = get<StructPtr>()) return (*s)->toString();
    return "null";
}

bool Value::operator==(const Value& o) const {
    // Kinds must match before as() is used below, which throws on another kind. A 32-bit 1 thus
    // differs from a 64-bit 1.
    if (v.index() != o.v.index()) return false;
    if (auto a = get<std::shared_ptr<Array>>()) {
        const auto& b = o.as<std::shared_ptr<Array>>();
        if (*a == b) return true;
        if (!*a || !b) return false;
        return **a == *b;
    }
    if (auto r = get<std::shared_ptr<Record>>()) {
        const auto& q = o.as<std::shared_ptr<Record>>();
        if (*r == q) return true;
        if (!*r || !q) return false;
        // Compares the fields in order, so {a: 1, b: 2} differs from {b: 2, a: 1}.
        return (*r)->fields() == q->fields();
    }
    if (auto t = get<TypeDesc>()) return sameDesc(*t, o.as<TypeDesc>());
    if (auto d = get<double>()) return *d == o.as<double>();
    // Texts and bytes compare by content here; maps, objects and structs by pointer.
    return v == o.v;
}

bool KeyLess::operator()(const Value& a, const Value& b) const {
    // Keys of different kinds are ordered by their place in the variant, which keeps the order
    // consistent in a mixed map.
    if (a.v.index() != b.v.index()) return a.v.index() < b.v.index();
    if (auto i = a.get<int32_t>()) return *i < b.as<int32_t>();
    if (auto s = a.get<std::string>()) return *s < b.as<std::string>();
    // Two separately built descriptors with the same text are one key.
    if (auto t = a.get<TypeDesc>()) return descText(*t) < descText(b.as<TypeDesc>());
    if (auto o = a.get<SerializablePtr>()) return o->get() < b.as<SerializablePtr>().get();
    if (auto o = a.get<StructPtr>()) return o->get() < b.as<StructPtr>().get();
    if (auto r = a.get<std::shared_ptr<Record>>()) return r->get() < b.as<std::shared_ptr<Record>>().get();
    // Arrays with equal contents are two keys here, though operator== calls them equal.
    if (auto r = a.get<std::shared_ptr<Array>>()) return r->get() < b.as<std::shared_ptr<Array>>().get();
    if (auto m = a.get<std::shared_ptr<ValueMap>>()) return m->get() < b.as<std::shared_ptr<ValueMap>>().get();
    if (auto x = a.get<int64_t>()) return *x < b.as<int64_t>();
    if (auto d = a.get<double>()) return *d < b.as<double>();
    if (auto x = a.get<bool>()) return *x < b.as<bool>();
    if (auto x = a.get<Bytes>()) return *x < b.as<Bytes>();
    // Two plain nulls end here, neither less than the other, so a map holds one such key.
    return false;
}

}  // namespace serial
