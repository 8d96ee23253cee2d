/*
 * Keeps the serializable classes in a vector whose positions serve as class indexes, with side
 * maps leading from a name or a class identifier back to the index. Registration fills the vector
 * and the name map. initClassIDS then derives identifiers from the inheritance links, checks them
 * for collisions and closes the class list, so indexOfClid finds nothing before that. Struct
 * makers and enum serializers sit in maps of their own, which stay open after the freeze.
 */
#include "serial/ClassRegistry.h"

#include "serial/SerialError.h"
#include "serial/enumSer/serial_PropTypeDesc.h"

namespace serial {

ClassRegistry::ClassRegistry() {
    // The one serializable enumeration of the system.
    registerEnum(enumSer::serial_PropTypeDesc::NAME,
                 {[](Serializer& s, const Value& v) {
                      // A null Value is passed on as a null descriptor, while a non-null value of
                      // another type raises.
                      const TypeDesc* t = v.get<TypeDesc>();
                      if (!t && !v.isNull()) throw SerialError("Invalid enum value " + v.toString());
                      enumSer::serial_PropTypeDesc::doSerialize(s, t ? *t : nullptr);
                  },
                  [](Serializer& s) { return Value(enumSer::serial_PropTypeDesc::doUnserialize(s)); }});
}

ClassRegistry& ClassRegistry::global() {
    static ClassRegistry registry;
    return registry;
}

// The index is the entry's position, so it depends on the order of registration.
int ClassRegistry::registerClass(const std::string& name, const std::string& superName, Factory make) {
    if (_frozen) throw SerialError("Too late to register class");
    int index = static_cast<int>(_classes.size());
    _classes.push_back({name, superName, std::move(make)});
    _byName[name] = index;
    return index;
}

// The result runs from 1 to 65423: it fits the two bytes addCLID writes and cannot be 0, which
// marks a final class. For "A" (65) the loop gives 1 * 223 + 65 = 288 and the result is 289.
int32_t ClassRegistry::hash(std::string_view name) {
    uint32_t v = 1;
    for (unsigned char c : name) v = v * 223u + c;
    return 1 + static_cast<int32_t>((v & 0x3FFFFFFFu) % 65423u);
}

int ClassRegistry::indexOf(const std::string& name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? -1 : it->second;
}

// Only classes joined by a registered superclass link get an identifier. With A, B extending A,
// and a lone C, the result holds hashes for A and B and 0 for C.
std::vector<int32_t> ClassRegistry::computeClids() const {
    size_t n = _classes.size();
    std::vector<bool> inHierarchy(n, false);
    for (size_t i = 0; i < n; ++i) {
        // Walk up through registered ancestors; both ends of each link need ids.
        std::string super = _classes[i].superName;
        // The step limit ends the walk if superclass names form a cycle.
        size_t steps = 0;
        while (!super.empty() && steps++ < n) {
            int a = indexOf(super);
            if (a < 0) break;
            inHierarchy[a] = true;
            inHierarchy[i] = true;
            super = _classes[a].superName;
        }
    }
    std::vector<int32_t> clids(n, 0);
    for (size_t i = 0; i < n; ++i)
        if (inHierarchy[i]) clids[i] = hash(_classes[i].name);
    return clids;
}

// Everything is worked out in locals first, so a conflict raises with the registry still open and
// its members untouched.
void ClassRegistry::initClassIDS() {
    if (_frozen) return;
    std::vector<int32_t> clids = computeClids();
    std::unordered_map<int32_t, int> byClid;
    for (size_t i = 0; i < clids.size(); ++i) {
        // Final classes all share 0, so they must stay out of the collision check.
        if (clids[i] == 0) continue;
        auto it = byClid.find(clids[i]);
        if (it != byClid.end())
            throw SerialError("Conflicting CLID between " + _classes[it->second].name + " and " + _classes[i].name);
        byClid.emplace(clids[i], static_cast<int>(i));
    }
    _clids = std::move(clids);
    _byClid = std::move(byClid);
    _frozen = true;
}

// Recomputed at each call, because a class registered later can still turn another's 0 into an
// identifier.
int32_t ClassRegistry::clidBeforeFreeze(int index) const {
    if (index < 0) return 0;
    std::vector<int32_t> clids = computeClids();
    return static_cast<size_t>(index) < clids.size() ? clids[index] : 0;
}

int ClassRegistry::indexOfClid(int32_t clid) const {
    auto it = _byClid.find(clid);
    return it == _byClid.end() || clid == 0 ? -1 : it->second;
}

bool ClassRegistry::isClassFinal(int index) const { return clidOf(index) == 0; }

SerializablePtr ClassRegistry::make(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _classes.size())
        throw SerialError("No class at index " + std::to_string(index));
    return _classes[index].make();
}

void ClassRegistry::registerStruct(const std::string& name, StructFactory make) { _structs[name] = std::move(make); }

StructPtr ClassRegistry::makeStruct(const std::string& name) const {
    auto it = _structs.find(name);
    return it == _structs.end() ? nullptr : it->second();
}

void ClassRegistry::registerEnum(const std::string& serializerName, EnumSerializer ser) {
    _enums[serializerName] = std::move(ser);
}

// The pointer leads into the map's own element, which stays in place when other names are added.
const ClassRegistry::EnumSerializer* ClassRegistry::enumSerializer(const std::string& serializerName) const {
    auto it = _enums.find(serializerName);
    return it == _enums.end() ? nullptr : &it->second;
}

}  // namespace serial
