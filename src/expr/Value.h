#pragma once
// One dynamic value of the expression language: null, Bool, Int (32-bit), Float
// (64-bit) or a reference (text, array, map, anonymous object, function, class
// object, error value, iterator). A float that is whole and within -1..255 is
// held as an Int.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace expr {

class HeapObject;
struct Error;

class Value {
public:
    enum class Kind : uint8_t { Null, Bool, Int, Float, String, Array, Map, Object, Function, Class, Enum, Iterator };

    Value() = default;
    static Value boolean(bool b);
    static Value integer(int32_t i);
    // Normalises: whole numbers from -1 to 255 become Int.
    static Value number(double f);
    // Keeps a Float even when whole (for host inputs that must stay real numbers).
    static Value real(double f);
    static Value string(std::string s);
    static Value error(const Error& e);
    static Value ref(Kind k, std::shared_ptr<HeapObject> obj);

    Kind kind() const { return _kind; }
    bool isNull() const { return _kind == Kind::Null; }
    bool isBool() const { return _kind == Kind::Bool; }
    bool isInt() const { return _kind == Kind::Int; }
    bool isFloat() const { return _kind == Kind::Float; }
    bool isNumeric() const { return _kind == Kind::Int || _kind == Kind::Float; }
    bool isString() const { return _kind == Kind::String; }
    bool isRef() const { return _kind >= Kind::String; }

    bool boolValue() const { return _b; }
    int32_t intValue() const { return _i; }
    double floatValue() const { return _f; }
    const std::string& stringValue() const;  // only for String
    HeapObject* object() const { return _ref.get(); }
    const std::shared_ptr<HeapObject>& shared() const { return _ref; }
    template <typename T>
    T* as() const {
        return static_cast<T*>(_ref.get());
    }
    // The Error held by an Enum value, or nullptr.
    const Error* errorValue() const;

    // The language's conversions; none of them fails.
    int32_t toInt() const;
    double toFloat() const;
    std::string toString() const;

private:
    Kind _kind = Kind::Null;
    union {
        bool _b;
        int32_t _i;
        double _f = 0;
    };
    std::shared_ptr<HeapObject> _ref;
};

// The step budget of the run in progress on this thread. Work whose size a
// program controls (elements moved, compared or converted, bytes copied or
// scanned) is charged to it in proportion, so that one step of a program buys
// a bounded amount of work however large its values are. Outside a run
// (Interp::execute installs one) nothing is charged.
class Budget {
public:
    // One step (about the time of one evaluated tree node) pays for one
    // element, for this many bytes copied or compared as a block, or for this
    // many bytes read one at a time.
    static constexpr uint64_t COPIED_BYTES_PER_STEP = 64;
    static constexpr uint64_t SCANNED_BYTES_PER_STEP = 16;

    Budget(uint64_t& used, uint64_t max);
    ~Budget();
    Budget(const Budget&) = delete;
    Budget& operator=(const Budget&) = delete;

    // Each throws the step limit (a limit, see Exception) once the run's budget is spent.
    static void spend(uint64_t steps);
    static void spendCopied(uint64_t bytes) { spend(bytes / COPIED_BYTES_PER_STEP); }
    static void spendScanned(uint64_t bytes) { spend(bytes / SCANNED_BYTES_PER_STEP); }
    static void spendElements(uint64_t elements) { spend(elements); }
    // The steps left to the run in progress (the largest value outside a run).
    static uint64_t remaining();

    // Suspends charging, for work the program does not pay for (error texts
    // made for the host).
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        Budget* _saved;
    };

private:
    uint64_t& _used;
    uint64_t _max;
    Budget* _previous;
};

enum class Cmp : uint8_t { EQ, NE, LT, LE, GT, GE };

// The single comparison rule behind ==, !=, <, <=, > and >=.
bool compare(Cmp op, const Value& a, const Value& b);
// Holds when equal to the Bool true: true, 1 and 1.0 only.
bool isTrue(const Value& v);

// Float to Int by truncation; NaN and values outside the 32-bit range give -2147483648.
int32_t floatToInt(double f);
// The leading integer of a text as atoi reads it (wrapping at 32 bits), 0 when none.
int32_t leadingInt(std::string_view s);
// The leading decimal number of a text; found reports whether there was one.
double leadingFloat(std::string_view s, bool* found = nullptr);
// Float text form: "%.15g", with "nan", "inf" and "-inf".
std::string floatText(double f);

}  // namespace expr
