#pragma once
// Evaluates expression trees. Globals (`variables`) persist between runs;
// locals, the declaration stack and the call depth start fresh with every
// execute. Programs come from downloaded game data, so every run is bounded:
// a step budget, a call-depth limit, a native stack guard, caps on array and
// text sizes and on the memory one run may allocate. Each limit throws an
// Exception flagged as a limit, which a program's try statement cannot catch.
//
// Work whose size a program controls (elements moved or compared, bytes
// copied, scanned or converted by built-ins and implicit conversions) is
// charged to the step budget in proportion (see Budget in Value.h), so no
// single step can freeze the frame.
//
// Typical host:
//     expr::Parser parser;
//     auto program = expr::Bytes::decode(expr::Bytes::encode(parser.parseString(text)));
//     expr::Interp in;                       // one per formula; its globals persist
//     in.variables["Math"] = expr::Builtins::math();
//     in.variables["A"] = expr::Value::number(a);
//     try { double r = in.execute(program).toFloat(); }
//     catch (const expr::Exception& e) { /* e.value(): a text, an Error, or what was thrown */ }
//
// A host that sets the same inputs before every run looks each one up once and
// then stores into its slot; a program notes where it found each global and
// operator on its first run, so later runs look up no names:
//     expr::Value& a = in.global("A");       // valid while "A" stays in `variables`
//     expr::Value& b = in.global("B");
//     for (each frame) {
//         a = expr::Value::real(x);
//         b = expr::Value::real(y);
//         double r = in.execute(program).toFloat();
//     }

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "expr/Exception.h"
#include "expr/Expr.h"
#include "expr/Heap.h"
#include "expr/Value.h"
#include "util/Sanitizers.h"

namespace expr {

// Hands out generations, each once: a NameTable takes a new one whenever it
// loses entries.
uint64_t nextNameGeneration();

// A table of names (the globals, the operators) whose entries stay where they
// are while it only grows: a tree node may note where it found its name and
// go there directly while the table's generation is unchanged. Whatever
// removes entries gives the table a new generation. Otherwise it is the
// standard map.
template <typename V>
class NameTable : public std::unordered_map<std::string, V> {
    using Map = std::unordered_map<std::string, V>;

public:
    using Map::Map;
    NameTable() = default;
    NameTable(const Map& m) : Map(m) {}
    NameTable(Map&& m) : Map(std::move(m)) {}
    NameTable& operator=(const Map& m) {
        Map::operator=(m);
        _generation = nextNameGeneration();
        return *this;
    }
    NameTable& operator=(Map&& m) {
        Map::operator=(std::move(m));
        _generation = nextNameGeneration();
        return *this;
    }
    NameTable& operator=(std::initializer_list<typename Map::value_type> entries) {
        Map::operator=(entries);
        _generation = nextNameGeneration();
        return *this;
    }
    NameTable(const NameTable& o) : Map(o) {}
    NameTable(NameTable&& o) noexcept : Map(std::move(o)) { o._generation = nextNameGeneration(); }
    NameTable& operator=(const NameTable& o) {
        Map::operator=(o);
        _generation = nextNameGeneration();
        return *this;
    }
    NameTable& operator=(NameTable&& o) noexcept {
        Map::operator=(std::move(o));
        _generation = nextNameGeneration();
        o._generation = nextNameGeneration();
        return *this;
    }
    template <typename... A>
    decltype(auto) erase(A&&... a) {
        _generation = nextNameGeneration();
        return Map::erase(std::forward<A>(a)...);
    }
    template <typename... A>
    decltype(auto) extract(A&&... a) {
        _generation = nextNameGeneration();
        return Map::extract(std::forward<A>(a)...);
    }
    template <typename... A>
    void merge(A&&...) = delete;
    void clear() noexcept {
        _generation = nextNameGeneration();
        Map::clear();
    }
    void swap(NameTable& o) noexcept {
        Map::swap(o);
        _generation = nextNameGeneration();
        o._generation = nextNameGeneration();
    }
    uint64_t generation() const { return _generation; }

private:
    uint64_t _generation = nextNameGeneration();
};

// Sanitizer builds make every native frame several times larger, so the same
// call depth needs more of the stack there.
inline constexpr size_t DEFAULT_STACK_BYTES = util::SANITIZED_BUILD ? 7u << 20 : 4u << 20;

struct Limits {
    uint64_t maxSteps = 1'000'000;        // node evaluations per execute
    int maxCallDepth = 200;               // nested script-function calls
    size_t maxStackBytes = DEFAULT_STACK_BYTES;  // native stack one execute may use (of the 8 MB main stack)
    size_t maxArrayLength = 1'000'000;    // elements of one array
    size_t maxStringLength = 1'000'000;   // bytes of one text
    size_t maxAllocation = 64u << 20;     // bytes (approximate) allocated per execute
    int maxTraceLines = 100;              // trace lines logged per execute; later ones are dropped
    size_t maxTraceLength = 4096;         // bytes of one trace line
};

class Interp {
public:
    Interp();
    explicit Interp(const Limits& limits);
    ~Interp();
    Interp(const Interp&) = delete;
    Interp& operator=(const Interp&) = delete;

    using Locals = std::unordered_map<std::string, std::shared_ptr<Cell>>;
    struct DeclaredEntry {
        std::string n;
        std::shared_ptr<Cell> old;
    };
    using Binop = std::function<Value(const ExprPtr& left, const ExprPtr& right)>;
    using BaseOp = std::function<Value(const Value& a, const Value& b)>;

    NameTable<Value> variables;
    Locals locals;
    NameTable<Binop> binops;
    int depth = 0;
    bool inTry = false;
    std::vector<DeclaredEntry> declared;
    Value returnValue;
    Limits limits;

    // Runs a program and returns the value of its last statement or of a
    // top-level return. Values returned stay intact until the next execute.
    Value execute(const ExprPtr& e);
    Value exprReturn(const ExprPtr& e);
    Value expr(const ExprPtr& e);

    // A global's value in place. A host that sets the same inputs before every
    // run keeps the reference and stores into it, with no name lookup; it stays
    // valid while the entry is in `variables` (programs never remove globals).
    Value& global(const std::string& name) { return variables[name]; }

    static Locals duplicate(const Locals& l);
    void restore(size_t count);
    Value resolve(const std::string& name);

    Value get(const Value& o, const std::string& name);
    Value set(const Value& o, const std::string& name, Value v);
    Value fcall(const Value& o, const std::string& name, std::vector<Value>& args);
    Value call(const Value& self, const Value& callee, std::vector<Value>& args);
    Value cnew(const std::string& path, std::vector<Value>& args);
    static bool isMap(const Value& v);
    Value getMapValue(const Value& map, const Value& key);
    void setMapValue(const Value& map, const Value& key, Value v);
    Value assign(const ExprPtr& target, const ExprPtr& value);
    void assignOp(const std::string& op, BaseOp f);
    Value evalAssignOp(const std::string& op, const BaseOp& f, const ExprPtr& target, const ExprPtr& value);
    Value increment(const ExprPtr& target, bool prefix, int delta);
    void whileLoop(const ExprPtr& cond, const ExprPtr& body);
    void doWhileLoop(const ExprPtr& cond, const ExprPtr& body);
    void forLoop(const std::string& var, const ExprPtr& iterated, const ExprPtr& body);
    Value makeIterator(Value v);
    Value posInfos();
    void initOps();

    // Helpers for built-in functions: all allocation goes through here so that
    // the run's memory budget and the cycle collector see it.
    Value newArray(std::vector<Value> items);
    Value newString(std::string s);
    Value concat(const std::string& a, const std::string& b);
    void charge(size_t bytes);
    void checkArrayLength(size_t n);
    template <typename T, typename... A>
    std::shared_ptr<T> track(A&&... args) {
        // Own control block, so a weak reference does not pin the object's memory.
        std::shared_ptr<T> p(std::make_unique<T>(std::forward<A>(args)...));
        charge(sizeof(T));
        remember(p);
        return p;
    }

    uint64_t steps() const { return _steps; }
    // Whether one more trace line may be logged in this run (a looping trace
    // must not flood the log).
    bool takeTraceLine();
    // Breaks the reference cycles of everything unreachable from `variables`.
    // A run starts with one once COLLECT_OBJECTS more objects are tracked, or
    // COLLECT_BYTES more were allocated, since the last: a few large cycles
    // must not pile up either.
    static constexpr size_t COLLECT_OBJECTS = 16384;
    static constexpr size_t COLLECT_BYTES = size_t(1) << 20;
    void collectGarbage();
    size_t trackedCount() const { return _tracked.size(); }

    // Adds the value plus delta by the language's "+" (used by ++ and --).
    Value addDelta(const Value& old, int delta);
    Value plus(const Value& a, const Value& b);

private:
    friend class ScriptFunction;
    void remember(const std::shared_ptr<HeapObject>& p);
    void checkStack();
    void step();
    // Fast paths for the usual shapes of return, break and continue, which
    // otherwise travel as (slow) C++ exceptions.
    enum class Flow { Normal, Continue, Break };
    Flow runBody(const ExprPtr& body);
    Flow bodyFlow(const ExprPtr& e);
    Value tailValue(const ExprPtr& e, bool& returned);
    void declare(const std::string& name);
    // A name's global, through the slot its node noted: nullptr when there is
    // none / created as null when there is none.
    Value* findGlobal(const Expr& ident);
    Value& globalSlot(const Expr& ident);
    Value identValue(const Expr& ident);
    Value elementRead(const Value& a, const Value& index);
    void elementWrite(const Value& a, const Value& index, Value v);
    Value mapLiteral(const Expr& e);
    Value makeFunction(const Expr& e);

    uint64_t _steps = 0;
    int _traceLines = 0;
    size_t _allocated = 0;
    uintptr_t _stackBase = 0;
    bool _running = false;
    std::vector<std::weak_ptr<HeapObject>> _tracked;
    size_t _pruneAt = 4096;
    size_t _collectAt = COLLECT_OBJECTS;
    size_t _allocatedSinceCollect = 0;
    uint32_t _epoch = 0;
};

}  // namespace expr
