#pragma once
// The table of serializable classes: their names, superclasses, empty-instance
// makers and class identifiers, plus the struct classes and enum serializers the
// reader may look up by name. Classes register in a fixed order at start-up;
// the first serializer built on a registry freezes it, and only then are class
// identifiers fixed. A name read from input is only ever looked up here.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "serial/Serializable.h"
#include "serial/StructSerializable.h"
#include "serial/Value.h"

namespace serial {

class ClassRegistry {
public:
    using Factory = std::function<SerializablePtr()>;
    using StructFactory = std::function<StructPtr()>;
    struct EnumSerializer {
        std::function<void(Serializer&, const Value&)> doSerialize;
        std::function<Value(Serializer&)> doUnserialize;
    };

    ClassRegistry();

    // The registry of this program's classes.
    static ClassRegistry& global();

    // Appends a class and returns its index. superName is the full name of its
    // direct base class, or empty. Raises once the identifiers exist.
    int registerClass(const std::string& name, const std::string& superName, Factory make);
    // Registers T (which has a static int clid_ and a T(Blank) constructor) and
    // stores its index in T::clid_.
    template <typename T>
    int add(const std::string& name, const std::string& superName = "") {
        T::clid_ = registerClass(name, superName, [] { return std::make_shared<T>(Blank{}); });
        return T::clid_;
    }

    // Computes the class identifiers and freezes the class list (once).
    void initClassIDS();
    bool frozen() const { return _frozen; }

    // Class identifier of a full class name.
    static int32_t hash(std::string_view name);

    int classCount() const { return static_cast<int>(_classes.size()); }
    const std::string& className(int index) const { return _classes.at(index).name; }
    // Index of a class name; -1 when not registered.
    int indexOf(const std::string& name) const;
    // Class identifier by index: 0 for a final class or an index out of range.
    int32_t clidOf(int index) const {
        if (!_frozen) return clidBeforeFreeze(index);
        return index >= 0 && static_cast<size_t>(index) < _clids.size() ? _clids[static_cast<size_t>(index)] : 0;
    }
    // Class index owning a non-zero identifier; -1 for none.
    int indexOfClid(int32_t clid) const;
    // True when the index lies outside the classes or its identifier is 0.
    bool isClassFinal(int index) const;
    // An empty instance of class index (no constructor work, no fresh id).
    SerializablePtr make(int index) const;

    void registerStruct(const std::string& name, StructFactory make);
    StructPtr makeStruct(const std::string& name) const;

    // Enum serializers by their class name ("serial.enumSer." + path with '_').
    void registerEnum(const std::string& serializerName, EnumSerializer ser);
    const EnumSerializer* enumSerializer(const std::string& serializerName) const;
    // Enums that are known but carry the "skipSerialize" marker.
    void markSkipSerialize(const std::string& enumPath) { _skip.insert(enumPath); }
    bool isSkipSerialize(const std::string& enumPath) const { return _skip.count(enumPath) != 0; }

private:
    struct Entry {
        std::string name;
        std::string superName;
        Factory make;
    };
    std::vector<int32_t> computeClids() const;
    int32_t clidBeforeFreeze(int index) const;

    std::vector<Entry> _classes;
    std::unordered_map<std::string, int> _byName;
    std::vector<int32_t> _clids;
    std::unordered_map<int32_t, int> _byClid;
    bool _frozen = false;
    std::unordered_map<std::string, StructFactory> _structs;
    std::unordered_map<std::string, EnumSerializer> _enums;
    std::unordered_set<std::string> _skip;
};

}  // namespace serial
