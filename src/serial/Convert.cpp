/*
 * Plans how an object stored under one schema is read as another, matching fields by name. The
 * constructor lists the stored fields, pairing each with the current type of the same name, then
 * lists the current fields, reusing the stored entry where there is one and adding a defaulted
 * entry where there is none. Serializer::convertRef reads along the first list and writes along
 * the second. sameType decides which values pass unconverted, and getDefault fills the gaps.
 */
#include "serial/Convert.h"

#include <map>

#include "serial/SerialError.h"

namespace serial {

using K = PropTypeDesc::Kind;

Convert::Convert(const Schema& current, const Schema& stored) {
    // Either list of a schema may be null; these empty lists stand in and, being static, outlive
    // the references below.
    static const std::vector<Text> noNames;
    static const std::vector<TypeDesc> noTypes;
    const auto& cNames = current.fieldsNames ? *current.fieldsNames : noNames;
    const auto& cTypes = current.fieldsTypes ? *current.fieldsTypes : noTypes;
    const auto& sNames = stored.fieldsNames ? *stored.fieldsNames : noNames;
    const auto& sTypes = stored.fieldsTypes ? *stored.fieldsTypes : noTypes;
    // A types list shorter than its names list yields null descriptors for the rest.
    auto typeAt = [](const std::vector<TypeDesc>& types, size_t i) { return i < types.size() ? types[i] : nullptr; };

    std::map<Text, TypeDesc> currentByName;
    for (size_t i = 0; i < cNames.size(); ++i) currentByName[cNames[i]] = typeAt(cTypes, i);

    if (current.isFinal != stored.isFinal) throw SerialError("TODO : handle final flag change");

    std::map<Text, std::shared_ptr<ConvertField>> storedByName;
    for (size_t i = 0; i < sNames.size(); ++i) {
        auto it = currentByName.find(sNames[i]);
        TypeDesc now = it == currentByName.end() ? nullptr : it->second;
        // A field the class has dropped still gets an entry, with a null current type, because its
        // bytes must be read to reach the next field.
        auto entry = std::make_shared<ConvertField>(typeAt(sTypes, i), now);
        if (now) {
            if (sameType(entry->from, now)) entry->same = true;
            else entry->defaultValue = getDefault(now);
        }
        entry->index = static_cast<int32_t>(read.size());
        read.push_back(entry);
        storedByName[sNames[i]] = entry;
    }
    // With stored fields a, b and current fields b, c, read holds a at 0 and b at 1, while write
    // holds that same b entry followed by a new entry for c.
    for (size_t i = 0; i < cNames.size(); ++i) {
        auto it = storedByName.find(cNames[i]);
        if (it != storedByName.end()) {
            write.push_back(it->second);
            continue;
        }
        auto entry = std::make_shared<ConvertField>(nullptr, typeAt(cTypes, i));
        entry->defaultValue = getDefault(entry->to);
        write.push_back(entry);
    }
}

bool Convert::sameType(const TypeDesc& a, const TypeDesc& b) {
    if (!a || !b) return !a && !b;
    // Ints and flags are both written with addInt, so their values are interchangeable.
    if (a->kind == K::PInt && b->kind == K::PFlags) return true;
    if (a->kind == K::PFlags && b->kind == K::PInt) return true;
    if (a->kind == K::PAlias) return sameType(a->first, b);
    if (b->kind == K::PAlias) return sameType(a, b->first);
    if (a->kind == K::PMap && b->kind == K::PMap) return sameType(a->first, b->first) && sameType(a->second, b->second);
    if (a->kind == b->kind && (a->kind == K::PArray || a->kind == K::PVector || a->kind == K::PNull))
        return sameType(a->first, b->first);
    // Record fields are compared by position, so the same fields in another order count as a
    // different type and go through convertValue, which matches by name.
    if (a->kind == K::PObj && b->kind == K::PObj) {
        if (!a->fields || !b->fields) return !a->fields && !b->fields;
        if (a->fields->size() != b->fields->size()) return false;
        for (size_t i = 0; i < a->fields->size(); ++i) {
            const auto& fa = (*a->fields)[i];
            const auto& fb = (*b->fields)[i];
            if (!fa || !fb) {
                if (fa || fb) return false;
                continue;
            }
            if (fa->name != fb->name || fa->opt != fb->opt || !sameType(fa->type, fb->type)) return false;
        }
        return true;
    }
    return sameDesc(a, b);
}

// Types not listed here, such as strings, enums, objects and PNull, default to null.
Value Convert::getDefault(const TypeDesc& t) {
    if (!t) return Value();
    switch (t->kind) {
    case K::PInt:
    case K::PFlags:
        return Value(0);
    case K::PFloat:
        return Value(0.0);
    case K::PBool:
        return Value(false);
    case K::PInt64:
        return Value(int64_t(0));
    case K::PArray:
    case K::PVector:
        return Value::array();
    case K::PMap: {
        MapKeys keys = MapKeys::Identity;
        if (t->first && t->first->kind == K::PString) keys = MapKeys::String;
        else if (t->first && t->first->kind == K::PInt) keys = MapKeys::Int;
        return Value(std::make_shared<ValueMap>(keys));
    }
    case K::PAlias:
        return getDefault(t->first);
    default:
        return Value();
    }
}

// An "s" marks a field with the same type and place, "@1" one that was at stored position 1, and
// "@1:PFloat" one whose type changed as well.
std::string Convert::toString() const {
    std::string out = "[";
    for (size_t i = 0; i < write.size(); ++i) {
        const ConvertField& w = *write[i];
        if (i) out += ",";
        if (!w.from) out.append("insert:").append(w.defaultValue.toString());
        else if (w.same && static_cast<size_t>(w.index) == i) out.append("s");
        else if (w.same) out.append("@").append(std::to_string(w.index));
        else out.append("@").append(std::to_string(w.index)).append(":").append(descText(w.to));
    }
    return out + "]";
}

}  // namespace serial
