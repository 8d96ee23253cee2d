#pragma once
// What programs can reach besides their own values: the members of arrays,
// texts, maps and iterators, the "Math" and "Std" objects and "trace". Nothing
// here touches files, processes, the network or the engine.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "expr/Heap.h"
#include "expr/Value.h"

namespace expr {

class Interp;

class NativeFunction final : public Function {
public:
    using Fn = std::function<Value(Interp& in, const Value& self, std::vector<Value>& args)>;
    explicit NativeFunction(Fn f) : _fn(std::move(f)) {}
    Value call(Interp& in, const Value& self, std::vector<Value>& args) override { return _fn(in, self, args); }

private:
    Fn _fn;
};

// A method read off a value ("a.push"): calling it runs on that value.
class BoundMethod final : public Function {
public:
    BoundMethod(Value receiver, std::string name) : _receiver(std::move(receiver)), _name(std::move(name)) {}
    ~BoundMethod() override { release(_receiver); }
    Value call(Interp& in, const Value& self, std::vector<Value>& args) override;
    void children(std::vector<HeapObject*>& out) const override;
    void clear() override { release(_receiver); }

private:
    Value _receiver;
    std::string _name;
};

class IntIterator final : public Iterator {
public:
    IntIterator(int32_t from, int32_t to) : _cur(from), _end(to) {}
    bool hasNext() override { return _cur < _end; }
    Value next() override { return Value::integer(_cur++); }

private:
    int32_t _cur, _end;
};

// Walks a snapshot of values (a map's values or keys).
class ValuesIterator final : public Iterator {
public:
    explicit ValuesIterator(std::vector<Value> v) : _values(std::move(v)) {}
    ~ValuesIterator() override { release(_values); }
    bool hasNext() override { return _i < _values.size(); }
    Value next() override { return _i < _values.size() ? _values[_i++] : Value(); }
    void children(std::vector<HeapObject*>& out) const override;
    void clear() override { release(_values); }

private:
    std::vector<Value> _values;
    size_t _i = 0;
};

// Walks an array by index, seeing elements added while it runs.
class ArrayIterator final : public Iterator {
public:
    explicit ArrayIterator(Value array) : _array(std::move(array)) {}
    ~ArrayIterator() override { release(_array); }
    bool hasNext() override;
    Value next() override;
    void children(std::vector<HeapObject*>& out) const override;
    void clear() override { release(_array); }

private:
    Value _array;
    size_t _i = 0;
};

class Builtins {
public:
    // Whether values of this kind have a method of this name.
    static bool hasMethod(Value::Kind kind, const std::string& name);
    static Value callMethod(Interp& in, const Value& recv, const std::string& name, std::vector<Value>& args);
    // Member read on a built-in value: "length", a bound method, or null.
    static Value member(Interp& in, const Value& recv, const std::string& name);

    // The shared "Math" and "Std" class objects.
    static const Value& math();
    static const Value& standard();
    static Value trace();
    // Seeds the generator behind Math.random and Std.random.
    static void seedRandom(uint32_t seed);
    // One draw of Math.random: a number in [0, 1) from the program-wide generator.
    static double random();
};

}  // namespace expr
