#pragma once
// The reference kinds of the language's values: texts, arrays, maps, anonymous
// objects, functions, class objects, error values, iterators and local cells.
// Containers release their children through a queue, so dropping a deeply
// nested structure never recurses deeply.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "expr/Error.h"
#include "expr/Value.h"

namespace expr {

class Interp;

class HeapObject {
public:
    HeapObject();
    virtual ~HeapObject() = default;
    HeapObject(const HeapObject&) = delete;
    HeapObject& operator=(const HeapObject&) = delete;

    // A never-reused number: the identity of the object (maps keyed by object, ordering).
    const uint64_t serial;
    uint32_t mark = 0;

    // The objects this one references, for the cycle collector.
    virtual void children(std::vector<HeapObject*>& out) const { (void)out; }
    // Drops every reference this object holds (breaks a garbage cycle).
    virtual void clear() {}

protected:
    // Hands references over to the release queue instead of dropping them in place.
    static void release(std::vector<std::shared_ptr<HeapObject>>& refs);
    static void release(std::vector<Value>& values);
    static void release(Value& v);
};

class Str final : public HeapObject {
public:
    explicit Str(std::string v) : s(std::move(v)) {}
    const std::string s;
};

class Array final : public HeapObject {
public:
    ~Array() override { release(items); }
    void children(std::vector<HeapObject*>& out) const override;
    void clear() override { release(items); }
    std::vector<Value> items;
};

class AnonObject final : public HeapObject {
public:
    ~AnonObject() override;
    void children(std::vector<HeapObject*>& out) const override;
    void clear() override;
    // The field's value, or nullptr when the object has no such field.
    const Value* find(const std::string& name) const;
    void set(const std::string& name, Value v);
    std::vector<std::pair<std::string, Value>> fields;
};

// A map keyed by one kind of key, keeping entries in insertion order.
class MapObj final : public HeapObject {
public:
    enum class KeyKind : uint8_t { Int, Text, Enum, Object };
    explicit MapObj(KeyKind k) : keyKind(k) {}
    ~MapObj() override;
    void children(std::vector<HeapObject*>& out) const override;
    void clear() override;

    const KeyKind keyKind;
    Value get(const Value& key) const;
    void set(const Value& key, Value v);
    bool exists(const Value& key) const;
    bool remove(const Value& key);
    std::vector<Value> keys() const;
    std::vector<Value> values() const;
    size_t size() const { return entries.size(); }
    // Key and value pairs in insertion order.
    const std::vector<std::pair<Value, Value>>& entryList() const { return entries; }

private:
    struct Key {
        int64_t n = 0;
        std::string s;
        bool operator==(const Key& o) const { return n == o.n && s == o.s; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<std::string>()(k.s) ^ std::hash<int64_t>()(k.n); }
    };
    bool keyOf(const Value& v, Key& out) const;
    std::vector<std::pair<Value, Value>> entries;
    std::unordered_map<Key, size_t, KeyHash> index;
};

class Function : public HeapObject {
public:
    // Runs the function. self is the receiver of a method call, or null.
    virtual Value call(Interp& in, const Value& self, std::vector<Value>& args) = 0;
};

class ClassObj final : public HeapObject {
public:
    explicit ClassObj(std::string n) : name(std::move(n)) {}
    const std::string name;
    std::unordered_map<std::string, Value> statics;
};

class ErrorObj final : public HeapObject {
public:
    explicit ErrorObj(Error e) : error(std::move(e)) {}
    const Error error;
};

class Iterator : public HeapObject {
public:
    virtual bool hasNext() = 0;
    virtual Value next() = 0;
};

// The per-variable box that closures share.
class Cell final : public HeapObject {
public:
    explicit Cell(Value v) : r(std::move(v)) {}
    ~Cell() override { release(r); }
    void children(std::vector<HeapObject*>& out) const override;
    void clear() override { release(r); }
    Value r;
};

}  // namespace expr
